#pragma once

#include "support/Result.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace zort {

// Writes `bytes` as the file at `path`, and only ever as a regular file:
// - a path that exists and is not a regular file (a device, a FIFO, a
//   directory) is refused; a symbolic link is followed to its target, which
//   must be a regular file or absent, and the link itself is kept;
// - a file its owner may not write (read-only on Windows) is refused, and so
//   is a device name such as CON on Windows;
// - the bytes go to a new temporary file beside the target (created with
//   O_EXCL), are flushed to the disk and renamed over the target, so a
//   reader sees the old file or the new one, never a part;
// - the temporary file is removed on every error, and on SIGINT, SIGTERM or
//   SIGHUP while it exists (several replacing files may be open at once).
// Errors are CannotWrite, with the reason.
// Who may read what is written: as the system's defaults allow, or its
// owner alone (mode 0600 whatever the file had; on Windows the user's own
// folders already keep it so), for files that hold personal data.
enum class Readers { Default, OwnerOnly };
[[nodiscard]] Result<void> WriteFileReplacing(const std::filesystem::path& path,
                                              std::span<const std::uint8_t> bytes,
                                              Readers readers = Readers::Default);

// The same, written piece by piece: the bytes go to the temporary file as
// they come, and only commit() puts it in the target's place. Dropped
// without a commit (an error, or a signal), it leaves nothing behind.
class ReplacingFile {
  public:
    [[nodiscard]] static Result<ReplacingFile> Create(const std::filesystem::path& path,
                                                      Readers readers = Readers::Default);
    ReplacingFile(ReplacingFile&&) noexcept;
    ReplacingFile& operator=(ReplacingFile&&) = delete;
    ~ReplacingFile();

    [[nodiscard]] Result<void> write(std::span<const std::uint8_t> bytes);
    [[nodiscard]] Result<void> commit();

  private:
    struct State;
    explicit ReplacingFile(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace zort
