// The Windows layer of input files and file identities: handles opened by
// their UTF-16 paths, shared so that other programs go on using the files.
#include "support/InputFile.h"
#include "support/SystemReason.h"
#include "support/WindowsHandle.h"

#include <cerrno>

namespace zort {
namespace {

using windows::Handle;

// Gives nothing for a pipe, a console or an invalid handle, since only a file on a disk has a
// volume and an index to compare.
std::optional<FileIdentity> IdentityOfHandle(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (::GetFileType(handle) != FILE_TYPE_DISK ||
        !::GetFileInformationByHandle(handle, &information))
        return std::nullopt;
    // The index comes in two 32-bit halves: high 1 and low 2 make 4294967298. The high half is
    // widened before the shift, which would otherwise push it out of 32 bits.
    return FileIdentity{information.dwVolumeSerialNumber,
                        (std::uint64_t{information.nFileIndexHigh} << 32) |
                            information.nFileIndexLow};
}

// GetConsoleMode succeeds only on a console handle, so its success is the answer and the mode
// itself is not used. A redirected stream gives false.
bool IsConsole(DWORD which) {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(which), &mode) != 0;
}

} // namespace

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
    // Links are followed; a folder opens too, with the backup flag.
    const Handle file(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid())
        return std::nullopt;
    return IdentityOfHandle(file.get());
}

// The standard handle belongs to the process, so it is only looked at here and not closed.
std::optional<FileIdentity> IdentityOfStandardInput() {
    return IdentityOfHandle(::GetStdHandle(STD_INPUT_HANDLE));
}

bool StandardInputIsTerminal() {
    return IsConsole(STD_INPUT_HANDLE);
}

bool StandardOutputIsTerminal() {
    return IsConsole(STD_OUTPUT_HANDLE);
}

Result<InputFile> InputFile::Open(const std::filesystem::path& path, Kind kind) {
    HANDLE handle = ::CreateFileW(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // Taken before GetFileAttributesW, which may overwrite the last error.
        const DWORD error = ::GetLastError();
        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        // Without the backup flag a directory fails to open, so its attributes are asked for to
        // report it as a directory and not with the open's own error.
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return Error{ErrorKind::CannotRead, SystemReason(EISDIR)};
        return Error{ErrorKind::CannotRead, "nie można otworzyć: " + windows::Reason(error)};
    }
    // From here the object owns the handle, and the error return below closes it.
    InputFile file(reinterpret_cast<std::intptr_t>(handle));
    LARGE_INTEGER size{};
    const bool disk = ::GetFileType(handle) == FILE_TYPE_DISK;
    // The size stays empty for pipes and consoles, and also when the query fails; the file is
    // still usable then.
    if (disk && ::GetFileSizeEx(handle, &size))
        file.size_ = static_cast<std::uint64_t>(size.QuadPart);
    if (kind == Kind::Regular && !disk)
        return Error{ErrorKind::CannotRead, "to nie jest zwykły plik"};
    return file;
}

// The empty state is INVALID_HANDLE_VALUE, which the destructor skips, so a moved-from object
// closes nothing.
InputFile::InputFile(InputFile&& other) noexcept
    : handle_(std::exchange(other.handle_, reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE))),
      size_(other.size_) {}

// The old handle passes to `other` and is closed when that is destroyed.
InputFile& InputFile::operator=(InputFile&& other) noexcept {
    std::swap(handle_, other.handle_);
    std::swap(size_, other.size_);
    return *this;
}

InputFile::~InputFile() {
    const HANDLE handle = reinterpret_cast<HANDLE>(handle_);
    if (handle != INVALID_HANDLE_VALUE)
        ::CloseHandle(handle);
}

Result<std::size_t> InputFile::read(std::span<char> into) {
    DWORD got = 0;
    // ReadFile counts in 32 bits, so one read is capped at 1 GiB. Without the cap a span of
    // exactly 4 GiB would be cast to 0, and the read would look like the end of the file.
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(into.size(), 1u << 30));
    if (::ReadFile(reinterpret_cast<HANDLE>(handle_), into.data(), wanted, &got, nullptr))
        return std::size_t{got};
    const DWORD error = ::GetLastError();
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF)
        return std::size_t{0}; // the writer of a pipe is done
    return Error{ErrorKind::CannotRead, windows::Reason(error)};
}

} // namespace zort
