#include "FileBytes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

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

Error SystemError(ErrorKind kind, int error) {
    return Error{kind, std::strerror(error)};
}

} // namespace

FileBytes FileBytes::CopyOf(std::span<const std::uint8_t> bytes) {
    FileBytes copy;
    copy.data_ = std::make_unique_for_overwrite<std::uint8_t[]>(bytes.size());
    copy.size_ = bytes.size();
    std::copy(bytes.begin(), bytes.end(), copy.data_.get());
    return copy;
}

Result<FileBytes> ReadRegularFile(const std::filesystem::path& path, std::uint64_t maxSize) {
    // O_NONBLOCK: a FIFO or a device put in the file's place cannot make
    // the open wait. What was opened is then checked, not the name.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        return SystemError(ErrorKind::CannotRead, errno);
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0)
        return SystemError(ErrorKind::CannotRead, errno);
    if (!S_ISREG(status.st_mode))
        return Error{ErrorKind::CannotRead, "to nie jest zwykły plik"};
    const auto size = static_cast<std::uint64_t>(status.st_size);
    if (size > maxSize) {
        return Error{ErrorKind::TooLarge, "plik ma " + std::to_string(size) +
                                              " bajtów, a biblioteka danych najwyżej " +
                                              std::to_string(maxSize)};
    }
    FileBytes file;
    try {
        file.data_ = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    } catch (const std::bad_alloc&) {
        return Error{ErrorKind::TooLarge, "za mało pamięci na " + std::to_string(size) + " bajtów"};
    }
    file.size_ = static_cast<std::size_t>(size);
    std::size_t done = 0;
    while (done < file.size_) {
        const ssize_t got = ::read(fd.get(), file.data_.get() + done, file.size_ - done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return SystemError(ErrorKind::CannotRead, errno);
        }
        if (got == 0)
            return Error{ErrorKind::CannotRead, "plik skrócił się w trakcie czytania"};
        done += static_cast<std::size_t>(got);
    }
    return file;
}

} // namespace zort
