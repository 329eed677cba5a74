#pragma once

#include "Result.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace zort {

// The largest data library the programs read: 64 MiB. A string table of
// all 65,536 IDs at the 240 characters the program reads is about 32 MB,
// and real libraries are a few hundred KB; anything larger is refused
// before a byte of it is read.
inline constexpr std::uint64_t kMaxLibraryFileSize = std::uint64_t{64} << 20;

// The whole contents of one file, owned.
class FileBytes {
  public:
    FileBytes() = default;
    static FileBytes CopyOf(std::span<const std::uint8_t> bytes);

    std::span<const std::uint8_t> bytes() const { return {data_.get(), size_}; }
    std::uint64_t size() const { return size_; }

  private:
    friend Result<FileBytes> ReadRegularFile(const std::filesystem::path&, std::uint64_t);
    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t size_ = 0;
};

// Opens `path` once (never blocking, whatever is there), checks on the open
// descriptor that it is a regular file of at most `maxSize` bytes, and reads
// it through that descriptor. A file that shrinks while it is read is an
// error; one that grows is read up to the size it had when opened.
// Errors: CannotRead (with the system's reason, or "not a regular file"),
// TooLarge.
[[nodiscard]] Result<FileBytes> ReadRegularFile(const std::filesystem::path& path,
                                                std::uint64_t maxSize);

} // namespace zort
