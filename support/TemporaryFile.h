#pragma once

#include "support/Result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace zort {

// The system's temporary folder: TMPDIR on POSIX systems, GetTempPath on
// Windows. An error (CannotWrite, with the reason) when there is none.
[[nodiscard]] Result<std::filesystem::path> TemporaryFolder();

// A file for what waits outside memory until it is read back once: made in
// the system's temporary folder, read and written by the program alone, gone when it is dropped
// (or the program ends). Every failure is an error (CannotWrite, with the
// system's reason), never a silent loss.
class TemporaryFile {
  public:
    [[nodiscard]] static Result<TemporaryFile> Create();
    TemporaryFile(TemporaryFile&&) noexcept;
    TemporaryFile& operator=(TemporaryFile&&) noexcept;
    ~TemporaryFile();

    [[nodiscard]] Result<void> write(std::string_view bytes);
    // Hands back everything written, from the start, in pieces.
    [[nodiscard]] Result<void> readBack(const std::function<void(std::string_view)>& piece);

  private:
    struct Handle;
    explicit TemporaryFile(std::unique_ptr<Handle> handle);
    std::unique_ptr<Handle> handle_;
};

} // namespace zort
