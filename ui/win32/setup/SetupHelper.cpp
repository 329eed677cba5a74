// zort-setup.exe: what the installer and the uninstaller cannot do safely in
// their own script language, whose strings end at 1,023 characters. It
// never shows anything: it answers by its exit status, and the script says
// to the user what that means.
//   zort-setup path-add FOLDER
//       adds FOLDER to the system's PATH unless one entry already is it:
//       0 added, 3 added to a PATH that did not exist, 2 already there
//   zort-setup path-remove FOLDER [--created]
//       takes the last entry that is FOLDER out of the system's PATH as it
//       is now; with --created a PATH left empty is removed, as it was
//       absent before the install: 0 removed, 2 not there
//   zort-setup running FOLDER
//       whether zort.exe or zort-cli.exe from FOLDER is running: 0 none,
//       2 running (their names printed on one line, separated by ", ")
//   zort-setup bundled FILE [SHA256]
//       prints FILE's SHA-256; 0 when it is the library the installer put
//       there (its SHA-256 is the one recorded then, or, when none was
//       recorded, its version text is that of a library older installers
//       brought), 2 when it is the user's own
// Every other status (1) is a failure, said in one line on the error stream;
// nothing has been changed then.
#include "data/DataLibrary.h"
#include "support/WindowsHandle.h"
#include "ui/win32/setup/PathEntries.h"

#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

#include <bcrypt.h>
#include <tlhelp32.h>

namespace {

using zort::windows::Handle;
namespace entries = zort::path_entries;

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kNoChange = 2;
constexpr int kCreated = 3;

constexpr const wchar_t* kEnvironmentKey =
    L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
constexpr const wchar_t* kPathValue = L"Path";
// What the libraries of the installers that recorded no checksum begin
// their version text with.
constexpr std::u16string_view kOlderBundledVersion = u"demo ";
constexpr const wchar_t* kProgramNames[] = {L"zort.exe", L"zort-cli.exe"};

int Fail(const char* what, DWORD error) {
    std::fprintf(stderr, "zort-setup: %s: error %lu\n", what, static_cast<unsigned long>(error));
    return kFailed;
}

// A checksum as given on the command line, to compare with ours.
std::string LowerAscii(std::wstring_view text) {
    std::string lower;
    for (const wchar_t c : text)
        lower += c >= L'A' && c <= L'Z' ? static_cast<char>(c - L'A' + 'a')
                 : c < 0x80             ? static_cast<char>(c)
                                        : '?';
    return lower;
}

std::u16string U16(std::wstring_view text) {
    return {text.begin(), text.end()};
}
std::wstring Wide(std::u16string_view text) {
    return {text.begin(), text.end()};
}

// The system's PATH, read whole, with its registry type.
class SystemPath {
  public:
    LSTATUS open() {
        HKEY key = nullptr;
        const LSTATUS status =
            ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kEnvironmentKey, 0,
                            KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_WOW64_64KEY, &key);
        key_ = key;
        return status;
    }
    ~SystemPath() {
        if (key_)
            ::RegCloseKey(key_);
    }

    // Reads the value; a value that grows while it is read is read again.
    LSTATUS read() {
        for (int attempt = 0; attempt < 16; ++attempt) {
            DWORD size = 0;
            LSTATUS status = ::RegQueryValueExW(key_, kPathValue, nullptr, &type_, nullptr, &size);
            if (status == ERROR_FILE_NOT_FOUND) {
                absent_ = true;
                value_.clear();
                type_ = REG_EXPAND_SZ; // what Windows itself keeps PATH as
                return ERROR_SUCCESS;
            }
            if (status != ERROR_SUCCESS)
                return status;
            std::vector<wchar_t> data(size / sizeof(wchar_t) + 1);
            DWORD got = size;
            status = ::RegQueryValueExW(key_, kPathValue, nullptr, &type_,
                                        reinterpret_cast<BYTE*>(data.data()), &got);
            if (status == ERROR_MORE_DATA)
                continue;
            if (status != ERROR_SUCCESS)
                return status;
            if ((type_ != REG_SZ && type_ != REG_EXPAND_SZ) || got % sizeof(wchar_t) != 0 ||
                got > size)
                return ERROR_INVALID_DATA;
            value_.assign(data.data(), got / sizeof(wchar_t));
            if (!value_.empty() && value_.back() == L'\0')
                value_.pop_back(); // the terminator, not part of the text
            absent_ = false;
            return ERROR_SUCCESS;
        }
        return ERROR_MORE_DATA;
    }

    // Writes the value with its own type, then reads it back: what was not
    // stored whole is a failure.
    LSTATUS write(const std::wstring& value) {
        const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
        LSTATUS status = ::RegSetValueExW(key_, kPathValue, 0, type_,
                                          reinterpret_cast<const BYTE*>(value.c_str()), bytes);
        if (status != ERROR_SUCCESS)
            return status;
        return verify(value);
    }

    LSTATUS remove() { return ::RegDeleteValueW(key_, kPathValue); }

    const std::wstring& value() const { return value_; }
    bool absent() const { return absent_; }

  private:
    LSTATUS verify(const std::wstring& wanted) {
        const DWORD type = type_;
        const LSTATUS status = read();
        if (status != ERROR_SUCCESS)
            return status;
        return value_ == wanted && type_ == type ? ERROR_SUCCESS : ERROR_INVALID_DATA;
    }

    HKEY key_ = nullptr;
    DWORD type_ = REG_EXPAND_SZ;
    std::wstring value_;
    bool absent_ = false;
};

// Tells the programs that are running that the environment has changed.
void AnnounceEnvironment() {
    ::SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                          reinterpret_cast<LPARAM>(L"Environment"), SMTO_ABORTIFHUNG, 5000,
                          nullptr);
}

int AddToPath(const std::wstring& folder) {
    SystemPath path;
    if (const LSTATUS status = path.open(); status != ERROR_SUCCESS)
        return Fail("cannot open the environment key", status);
    if (const LSTATUS status = path.read(); status != ERROR_SUCCESS)
        return Fail("cannot read PATH whole", status);
    if (entries::Contains(U16(path.value()), U16(folder)))
        return kNoChange;
    const bool created = path.absent();
    if (const LSTATUS status = path.write(Wide(entries::WithAdded(U16(path.value()), U16(folder))));
        status != ERROR_SUCCESS)
        return Fail("cannot write PATH", status);
    AnnounceEnvironment();
    return created ? kCreated : kDone;
}

int RemoveFromPath(const std::wstring& folder, bool created) {
    SystemPath path;
    if (const LSTATUS status = path.open(); status != ERROR_SUCCESS)
        return Fail("cannot open the environment key", status);
    if (const LSTATUS status = path.read(); status != ERROR_SUCCESS)
        return Fail("cannot read PATH whole", status);
    const auto removed = entries::WithRemoved(U16(path.value()), U16(folder));
    if (path.absent() || !removed)
        return kNoChange;
    const LSTATUS status = created && removed->empty() ? path.remove() : path.write(Wide(*removed));
    if (status != ERROR_SUCCESS)
        return Fail("cannot write PATH", status);
    AnnounceEnvironment();
    return kDone;
}

// The folder of a program's image, and its file name.
std::pair<std::wstring_view, std::wstring_view> FolderAndName(std::wstring_view image) {
    const std::size_t slash = image.find_last_of(L"\\/");
    if (slash == std::wstring_view::npos)
        return {std::wstring_view(), image};
    return {image.substr(0, slash), image.substr(slash + 1)};
}

// The folder's whole path in its long form, as a program's image path
// names it (C:\PROGRA~1 is C:\Program Files); itself when it has none.
std::wstring LongForm(const std::wstring& folder) {
    std::wstring full(32768, L'\0');
    DWORD length =
        ::GetFullPathNameW(folder.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0 || length >= full.size())
        return folder;
    full.resize(length);
    std::wstring wide(32768, L'\0');
    length = ::GetLongPathNameW(full.c_str(), wide.data(), static_cast<DWORD>(wide.size()));
    if (length == 0 || length >= wide.size())
        return full;
    wide.resize(length);
    return wide;
}

int FindRunning(const std::wstring& given) {
    const std::wstring folder = LongForm(given);
    const Handle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.valid())
        return Fail("cannot list the running programs", ::GetLastError());
    PROCESSENTRY32W process{};
    process.dwSize = sizeof process;
    std::wstring names; // "zort.exe, zort-cli.exe", as the installer's box says them
    std::wstring image(32768, L'\0');
    for (BOOL more = ::Process32FirstW(snapshot.get(), &process); more;
         more = ::Process32NextW(snapshot.get(), &process)) {
        if (process.th32ProcessID == ::GetCurrentProcessId())
            continue;
        const Handle opened(
            ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process.th32ProcessID));
        DWORD length = static_cast<DWORD>(image.size());
        if (!opened.valid() ||
            !::QueryFullProcessImageNameW(opened.get(), 0, image.data(), &length))
            continue;
        const auto [imageFolder, name] = FolderAndName(std::wstring_view(image.data(), length));
        if (!entries::SameFolder(U16(imageFolder), U16(folder)))
            continue;
        for (const wchar_t* program : kProgramNames) {
            if (::CompareStringOrdinal(name.data(), static_cast<int>(name.size()), program, -1,
                                       TRUE) == CSTR_EQUAL) {
                if (names.find(program) == std::wstring::npos)
                    names += (names.empty() ? L"" : L", ") + std::wstring(program);
            }
        }
    }
    std::printf("%ls", names.c_str());
    return names.empty() ? kDone : kNoChange;
}

// The file's SHA-256 in lower-case hexadecimal, or nothing.
std::string Sha256(const std::wstring& file, DWORD& error) {
    const Handle input(::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!input.valid()) {
        error = ::GetLastError();
        return {};
    }
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    std::array<UCHAR, 32> digest{};
    std::vector<UCHAR> buffer(1 << 16);
    bool ok = BCRYPT_SUCCESS(
                  ::BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0)) &&
              BCRYPT_SUCCESS(::BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0));
    for (DWORD got = 1; ok && got > 0;) {
        ok = ::ReadFile(input.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got,
                        nullptr) &&
             BCRYPT_SUCCESS(::BCryptHashData(hash, buffer.data(), got, 0));
    }
    ok = ok && BCRYPT_SUCCESS(::BCryptFinishHash(hash, digest.data(), digest.size(), 0));
    error = ok ? 0 : ::GetLastError();
    if (hash)
        ::BCryptDestroyHash(hash);
    if (algorithm)
        ::BCryptCloseAlgorithmProvider(algorithm, 0);
    if (!ok)
        return {};
    std::string hex;
    for (const UCHAR byte : digest) {
        hex += "0123456789abcdef"[byte >> 4];
        hex += "0123456789abcdef"[byte & 15];
    }
    return hex;
}

bool HasOlderBundledVersion(const std::wstring& file) {
    const auto library = zort::DataLibrary::Open(std::filesystem::path(file));
    if (!library)
        return false;
    const auto version = library->StoredString(0);
    return version && version->starts_with(kOlderBundledVersion);
}

int CheckBundled(const std::wstring& file, const std::wstring& recorded) {
    DWORD error = 0;
    const std::string sha = Sha256(file, error);
    if (sha.empty())
        return Fail("cannot read the library", error);
    std::printf("%s\n", sha.c_str());
    const bool bundled =
        recorded.empty() ? HasOlderBundledVersion(file) : LowerAscii(recorded) == sha;
    return bundled ? kDone : kNoChange;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const std::vector<std::wstring> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == L"path-add")
        return AddToPath(args[1]);
    if ((args.size() == 2 || (args.size() == 3 && args[2] == L"--created")) &&
        args[0] == L"path-remove")
        return RemoveFromPath(args[1], args.size() == 3);
    if (args.size() == 2 && args[0] == L"running")
        return FindRunning(args[1]);
    if ((args.size() == 2 || args.size() == 3) && args[0] == L"bundled")
        return CheckBundled(args[1], args.size() == 3 ? args[2] : std::wstring());
    std::fprintf(stderr, "usage: zort-setup path-add|path-remove|running|bundled ...\n");
    return kFailed;
}
