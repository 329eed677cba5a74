// The POSIX layer of input files and file identities.
#include "support/InputFile.h"
#include "support/SystemReason.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zort {
namespace {

// An inode number is unique only within its device, so both are kept.
FileIdentity IdentityOfStatus(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

Error ReadFailure(int error) {
    return Error{ErrorKind::CannotRead, SystemReason(error)};
}

} // namespace

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
    struct stat status {};
    // stat follows a symbolic link, so a link and its target give the same identity. Any failure
    // gives nothing, not just a missing file.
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

Result<InputFile> InputFile::Open(const std::filesystem::path& path, Kind kind) {
    // Blocking, as a reader of a FIFO expects, unless only a regular file
    // will do: then nothing waits, and the kind is found on what was opened.
    const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | (kind == Kind::Regular ? O_NONBLOCK : 0);
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0)
        return Error{ErrorKind::CannotRead, "nie można otworzyć: " + SystemReason(errno)};
    // From here the object owns fd, so each error return below closes it through the destructor.
    InputFile file(fd);
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return Error{ErrorKind::CannotRead, "nie można otworzyć: " + SystemReason(errno)};
    // open with O_RDONLY succeeds on a directory, so it has to be refused here.
    if (S_ISDIR(status.st_mode))
        return Error{ErrorKind::CannotRead, SystemReason(EISDIR)};
    if (S_ISREG(status.st_mode))
        file.size_ = static_cast<std::uint64_t>(status.st_size);
    // O_NONBLOCK was needed only for the open; once the file is known to be regular, that one flag
    // is cleared and the others stay.
    if (kind == Kind::Regular) {
        if (!S_ISREG(status.st_mode))
            return Error{ErrorKind::CannotRead, "to nie jest zwykły plik"};
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    return file;
}

// The source is left with -1, which its destructor skips, so the descriptor is closed only once.
InputFile::InputFile(InputFile&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)), size_(other.size_) {}

// Swapping hands the old descriptor to `other`, whose destructor closes it later; self-assignment
// changes nothing.
InputFile& InputFile::operator=(InputFile&& other) noexcept {
    std::swap(handle_, other.handle_);
    std::swap(size_, other.size_);
    return *this;
}

InputFile::~InputFile() {
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
}

// Returns after the first read that succeeds, so a count below into.size() does not mean the end;
// only 0 does, and an empty `into` gives 0 as well. A read interrupted by a signal before any byte
// came is started again.
Result<std::size_t> InputFile::read(std::span<char> into) {
    for (;;) {
        const ssize_t got = ::read(static_cast<int>(handle_), into.data(), into.size());
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            return ReadFailure(errno);
    }
}

} // namespace zort
