// The POSIX layer of input files and file identities.
#include "InputFile.h"
#include "SystemReason.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zort {
namespace {

// Device and inode together name a file: an inode number alone repeats across file systems, while
// two hard links share both.
FileIdentity IdentityOfStatus(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

Error ReadFailure(int error) {
    return Error{ErrorKind::CannotRead, SystemReason(error)};
}

} // namespace

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
    struct stat status {};
    // stat rather than lstat, so a symbolic link yields its target's identity; any failure gives
    // nothing, not just a missing file.
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return IdentityOfStatus(status);
}

std::optional<FileIdentity> IdentityOfStandardInput() {
    struct stat status {};
    if (::fstat(STDIN_FILENO, &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return IdentityOfStatus(status);
}

bool StandardInputIsTerminal() {
    return ::isatty(STDIN_FILENO) == 1;
}

bool StandardOutputIsTerminal() {
    return ::isatty(STDOUT_FILENO) == 1;
}

Result<InputFile> InputFile::Open(const std::filesystem::path& path) {
    // Blocking, as a reader of a FIFO expects; a directory is found on
    // what was opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return Error{ErrorKind::CannotRead, "nie można otworzyć: " + SystemReason(errno)};
    InputFile file(fd);
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode))
        return Error{ErrorKind::CannotRead, SystemReason(EISDIR)};
    return file;
}

InputFile::InputFile(InputFile&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
}

InputFile::~InputFile() {
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
}

Result<std::size_t> InputFile::read(std::span<char> into) {
    // A signal that interrupts the read before it gives data is no failure: the loop tries again.
    // Zero means the end, so the buffer must not be empty.
    for (;;) {
        const ssize_t got = ::read(static_cast<int>(handle_), into.data(), into.size());
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            return ReadFailure(errno);
    }
}

} // namespace zort
