#pragma once

#include "support/Result.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>

namespace zort {

// How large a file of one kind may be, and the kind's name for the message
// that refuses a larger one ("plik ma N bajtów, a plik zasad najwyżej M").
struct FileLimit {
    std::uint64_t maxSize;
    std::string_view kind; // in Polish, the subject of the sentence
};

// The whole contents of one file, owned.
class FileBytes {
  public:
    FileBytes() = default;
    static FileBytes CopyOf(std::span<const std::uint8_t> bytes);
    // Room for a file of `size` bytes, to be read into writable(). TooLarge
    // above the limit, or when there is no memory for it.
    static Result<FileBytes> ForSize(std::uint64_t size, const FileLimit& limit);

    std::span<const std::uint8_t> bytes() const { return {data_.get(), size_}; }
    std::span<std::uint8_t> writable() { return {data_.get(), size_}; }
    std::uint64_t size() const { return size_; }

  private:
    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t size_ = 0;
};

// The reasons a file's reading fails for, whatever the system.
Error NotARegularFile();
Error ShrankWhileRead();

// Opens `path` once (never blocking, whatever is there), checks on what was
// opened that it is a regular file on a disk within `limit`,
// and reads it through that handle. Another program may replace or delete
// the file meanwhile; a file that shrinks while it is read is an error, one
// that grows is read up to the size it had when opened. The POSIX and the
// Windows file layers each implement it.
// Errors: CannotRead (with the system's reason, or "not a regular file"),
// TooLarge.
[[nodiscard]] Result<FileBytes> ReadRegularFile(const std::filesystem::path& path,
                                                const FileLimit& limit);

} // namespace zort
