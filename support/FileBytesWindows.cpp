// The Windows file layer: one handle, opened by its UTF-16 path, shared so
// that another program may replace or delete the file meanwhile.
#include "support/FileBytes.h"
#include "support/SystemReason.h"
#include "support/WindowsHandle.h"

#include <cerrno>
#include <string>

#include <windows.h>

namespace zort {
namespace {

using windows::Handle;

Error SystemError(DWORD error) {
    return Error{ErrorKind::CannotRead, windows::Reason(error)};
}

} // namespace

Result<FileBytes> ReadRegularFile(const std::filesystem::path& path, const FileLimit& limit) {
    // A directory cannot be opened this way, and a device, a pipe or the
    // console opens at once; what was opened is then checked, not the name.
    const Handle file(::CreateFileW(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return Error{ErrorKind::CannotRead, SystemReason(EISDIR)};
        return SystemError(error);
    }
    if (::GetFileType(file.get()) != FILE_TYPE_DISK)
        return NotARegularFile();
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(file.get(), &information))
        return SystemError(::GetLastError());
    if (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))
        return NotARegularFile();
    const std::uint64_t size =
        (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
    auto bytes = FileBytes::ForSize(size, limit);
    if (!bytes)
        return bytes.error();
    const std::span<std::uint8_t> into = bytes->writable();
    std::size_t done = 0;
    while (done < into.size()) {
        // The size is at most the cap, far below what one read can take.
        const DWORD wanted = static_cast<DWORD>(into.size() - done);
        DWORD got = 0;
        if (!::ReadFile(file.get(), into.data() + done, wanted, &got, nullptr))
            return SystemError(::GetLastError());
        if (got == 0)
            return ShrankWhileRead();
        done += got;
    }
    return bytes;
}

} // namespace zort
