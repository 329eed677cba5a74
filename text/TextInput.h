#pragma once

#include "support/InputFile.h"
#include "support/Result.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <streambuf>
#include <string>

namespace zort {

class TextBuffer;

// A text input, a file or a stream (standard input), opened for reading:
// every reader (lines, CSV, ADIF) reads its bytes from text().
// - Text saved in UTF-16 (with its byte order mark, as "Unicode text" is
//   saved) is read through a conversion to UTF-8; UTF-32 is refused.
// - An input that is nothing but NUL bytes (/dev/zero, a sparse file) is no
//   text: it reads as empty, and failure() says why.
// It reads in pieces as they come, never waiting for more than one read
// gives (a program answering line by line through a pipe goes on).
class TextInput {
  public:
    // A named file; errors (CannotRead) are said as zort-cli says them
    // after the path ("nie można otworzyć: …", "to jest katalog", "tekst w
    // UTF-32, …").
    [[nodiscard]] static Result<TextInput> OpenFile(const std::filesystem::path& path,
                                                    std::string name,
                                                    InputFile::Kind kind = InputFile::Kind::Any);
    // A stream of another's; at a terminal (`interactive`) nothing is read
    // ahead for a byte order mark.
    [[nodiscard]] static Result<TextInput> OfStream(std::streambuf& stream, std::string name,
                                                    bool interactive);
    TextInput(TextInput&&) noexcept;
    TextInput& operator=(TextInput&&) noexcept;
    ~TextInput();

    const std::string& name() const { return name_; }
    bool interactive() const { return interactive_; } // a terminal: each answer at once
    bool utf16() const;                               // converted from UTF-16
    std::streambuf& text();

    // A regular file's size in bytes; nothing for a stream or a pipe.
    std::optional<std::uint64_t> size() const;

    // Where a byte of text() stands in the file: the same offset, or for
    // UTF-16 the offset of its unit.
    std::uint64_t fileOffset(std::uint64_t textOffset) const;

    // After the readers met the end: why the input was not read whole (a
    // read error, or nothing but NUL bytes), or nothing when it was.
    std::optional<std::string> failure() const;

  private:
    TextInput(std::string name, bool interactive, std::unique_ptr<TextBuffer> buffer);
    std::string name_;
    bool interactive_ = false;
    std::unique_ptr<TextBuffer> buffer_;
};

} // namespace zort
