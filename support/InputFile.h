#pragma once

#include "support/Result.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace zort {

// Which file a path or an open file is: its device (volume) and its number
// there, so that an output is told apart from every input, through links
// and hard links too.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The file at `path`, links followed; nothing when there is none.
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);
// Standard input's file when it is a regular file (a redirection from one).
std::optional<FileIdentity> IdentityOfStandardInput();

// Whether standard input and standard output are terminals (consoles).
bool StandardInputIsTerminal();
bool StandardOutputIsTerminal();

// A file read once from its start to its end, in pieces as they come: a
// named file of any kind (a pipe or a terminal as well). The POSIX and the
// Windows file layers each implement it.
class InputFile {
  public:
    // What may be opened: a file of any kind, or only a regular file (a
    // window's choice: a FIFO would keep it waiting, a device never end),
    // opened without waiting and checked on what was opened.
    enum class Kind { Any, Regular };

    // Errors (CannotRead) are said as zort-cli says them after the path:
    // "to jest katalog", "to nie jest zwykły plik", or "nie można otworzyć: "
    // and the system's reason.
    [[nodiscard]] static Result<InputFile> Open(const std::filesystem::path& path,
                                                Kind kind = Kind::Any);
    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;
    ~InputFile();

    // As many bytes as one read gives, at most into.size(); 0 at the end.
    [[nodiscard]] Result<std::size_t> read(std::span<char> into);
    // A regular file's size when it was opened; nothing for other kinds.
    std::optional<std::uint64_t> size() const { return size_; }

  private:
    explicit InputFile(std::intptr_t handle) : handle_(handle) {}
    std::intptr_t handle_;
    std::optional<std::uint64_t> size_;
};

} // namespace zort
