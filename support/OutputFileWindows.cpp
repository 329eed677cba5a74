// The Windows layer of replacing files: a new file beside the target,
// flushed and moved over it in one step (MoveFileEx), removed on any error
// and when Ctrl+C or Ctrl+Break ends the program.
#include "support/OutputFile.h"
#include "support/Paths.h"
#include "support/SystemReason.h"
#include "support/TemporaryName.h"
#include "support/WindowsHandle.h"

#include <atomic>
#include <cwchar>
#include <string>

namespace zort {
namespace {

using windows::Handle;

Error CannotWrite(const std::filesystem::path& path, const std::string& why) {
    return Error{ErrorKind::CannotWrite, TextOf(path) + ": " + why};
}

Error SystemFailure(const std::filesystem::path& path, DWORD error) {
    return CannotWrite(path, windows::Reason(error));
}

// The temporary files a console break must take with it, one slot each.
constexpr std::size_t kSlots = 8;
constexpr std::size_t kMaxPath = 32768;
wchar_t g_temporary[kSlots][kMaxPath];
std::atomic<bool> g_used[kSlots];

BOOL WINAPI RemoveTemporaries(DWORD) {
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        if (g_used[slot])
            ::DeleteFileW(g_temporary[slot]);
    }
    return FALSE; // and the program ends as it would have
}

std::size_t TakeSlot(const std::filesystem::path& temporary) {
    static const bool installed = ::SetConsoleCtrlHandler(RemoveTemporaries, TRUE) != 0;
    (void)installed;
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        bool expected = false;
        if (g_used[slot].load() || temporary.native().size() >= kMaxPath)
            continue;
        std::wcscpy(g_temporary[slot], temporary.c_str());
        if (g_used[slot].compare_exchange_strong(expected, true))
            return slot;
    }
    return kSlots;
}

void FreeSlot(std::size_t slot) {
    if (slot < kSlots)
        g_used[slot] = false;
}

// Whether the path names one of the devices Windows keeps in every folder
// (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, with any extension, and
// CONIN$ and CONOUT$) or the device namespace itself (\\.\).
bool IsDeviceName(const std::filesystem::path& path) {
    if (path.native().starts_with(L"\\\\.\\"))
        return true;
    std::wstring stem = path.filename().native();
    stem = stem.substr(0, stem.find(L'.'));
    while (!stem.empty() && stem.back() == L' ')
        stem.pop_back(); // as Windows ignores them
    for (wchar_t& c : stem) {
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"}) {
        if (stem == device)
            return true;
    }
    return stem.size() == 4 && (stem.starts_with(L"COM") || stem.starts_with(L"LPT")) &&
           stem[3] >= L'1' && stem[3] <= L'9';
}

// Where the bytes must go: the path, or the file a link at it leads to,
// which must be a regular file on a disk, writable, or absent.
Result<std::filesystem::path> ResolveTarget(const std::filesystem::path& path) {
    if (IsDeviceName(path))
        return CannotWrite(path, "to urządzenie, nie plik");
    const Handle existing(::CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!existing.valid()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return path;
        return SystemFailure(path, error);
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (::GetFileType(existing.get()) != FILE_TYPE_DISK ||
        !::GetFileInformationByHandle(existing.get(), &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return CannotWrite(path, "istnieje i nie jest zwykłym plikiem");
    if (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        return CannotWrite(path, "plik jest tylko do odczytu");
    std::wstring final(kMaxPath, L'\0');
    const DWORD length = ::GetFinalPathNameByHandleW(existing.get(), final.data(),
                                                     static_cast<DWORD>(final.size()), 0);
    if (length == 0 || length >= final.size())
        return path;
    final.resize(length);
    return std::filesystem::path(final);
}

} // namespace

bool ProcessRuns(std::uint64_t process) {
    if (process == 0 || process > 0xFFFFFFFFu)
        return false;
    const Handle running(
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process)));
    if (!running.valid())
        return ::GetLastError() != ERROR_INVALID_PARAMETER; // no such process
    DWORD code = 0;
    return !::GetExitCodeProcess(running.get(), &code) || code == STILL_ACTIVE;
}

struct ReplacingFile::State {
    std::filesystem::path path;      // as the user gave it, for messages
    std::filesystem::path target;    // where the bytes go
    std::filesystem::path temporary; // where they are written first
    std::size_t slot = kSlots;
    Handle file;
};

Result<ReplacingFile> ReplacingFile::Create(const std::filesystem::path& path, Readers) {
    auto target = ResolveTarget(path);
    if (!target)
        return target.error();
    RemoveStaleTemporaries(*target);
    auto state = std::make_unique<State>();
    state->path = path;
    state->target = *target;
    for (int attempt = 0; !state->file.valid() && attempt < 100; ++attempt) {
        state->temporary = TemporaryNameOf(*target, ::GetCurrentProcessId(), attempt);
        state->file = Handle(::CreateFileW(state->temporary.c_str(), GENERIC_WRITE, 0, nullptr,
                                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!state->file.valid() && ::GetLastError() != ERROR_FILE_EXISTS)
            return SystemFailure(path, ::GetLastError());
    }
    if (!state->file.valid())
        return CannotWrite(path, "nie można utworzyć pliku tymczasowego");
    state->slot = TakeSlot(state->temporary);
    return ReplacingFile(std::move(state));
}

ReplacingFile::ReplacingFile(std::unique_ptr<State> state) : state_(std::move(state)) {}
ReplacingFile::ReplacingFile(ReplacingFile&&) noexcept = default;

ReplacingFile::~ReplacingFile() {
    if (!state_)
        return;
    state_->file = Handle();
    ::DeleteFileW(state_->temporary.c_str());
    FreeSlot(state_->slot);
}

Result<void> ReplacingFile::write(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        DWORD wrote = 0;
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        if (!::WriteFile(state_->file.get(), bytes.data(), wanted, &wrote, nullptr))
            return SystemFailure(state_->path, ::GetLastError());
        bytes = bytes.subspan(wrote);
    }
    return {};
}

Result<void> ReplacingFile::commit() {
    if (!::FlushFileBuffers(state_->file.get()))
        return SystemFailure(state_->path, ::GetLastError());
    state_->file = Handle();
    const bool moved = ::MoveFileExW(state_->temporary.c_str(), state_->target.c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    const DWORD error = moved ? 0 : ::GetLastError();
    if (!moved)
        ::DeleteFileW(state_->temporary.c_str());
    FreeSlot(state_->slot);
    const std::filesystem::path target = state_->target;
    state_.reset();
    if (!moved)
        return SystemFailure(target, error);
    return {};
}

} // namespace zort
