#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

// The fuzzer's input as a named file, as the programs are given one: a
// file in memory, named through /proc, gone with the object.
class NamedFile {
  public:
    NamedFile(const std::uint8_t* data, std::size_t size) : fd_(::memfd_create("input", 0)) {
        for (std::size_t done = 0; fd_ >= 0 && done < size;) {
            const ssize_t wrote = ::write(fd_, data + done, size - done);
            if (wrote <= 0)
                break;
            done += static_cast<std::size_t>(wrote);
        }
    }
    ~NamedFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    NamedFile(const NamedFile&) = delete;
    NamedFile& operator=(const NamedFile&) = delete;
    bool ok() const { return fd_ >= 0; }
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

  private:
    int fd_;
};
