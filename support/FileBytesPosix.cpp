// The POSIX file layer: one descriptor, opened without blocking.
#include "support/FileBytes.h"
#include "support/SystemReason.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zort {
namespace {

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

Error SystemError(int error) {
    return Error{ErrorKind::CannotRead, SystemReason(error)};
}

} // namespace

Result<FileBytes> ReadRegularFile(const std::filesystem::path& path, const FileLimit& limit) {
    // O_NONBLOCK: a FIFO or a device put in the file's place cannot make
    // the open wait. What was opened is then checked, not the name.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        return SystemError(errno);
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0)
        return SystemError(errno);
    if (S_ISDIR(status.st_mode))
        return SystemError(EISDIR);
    if (!S_ISREG(status.st_mode))
        return NotARegularFile();
    auto file = FileBytes::ForSize(static_cast<std::uint64_t>(status.st_size), limit);
    if (!file)
        return file.error();
    const std::span<std::uint8_t> into = file->writable();
    std::size_t done = 0;
    while (done < into.size()) {
        const ssize_t got = ::read(fd.get(), into.data() + done, into.size() - done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return SystemError(errno);
        }
        if (got == 0)
            return ShrankWhileRead();
        done += static_cast<std::size_t>(got);
    }
    return file;
}

} // namespace zort
