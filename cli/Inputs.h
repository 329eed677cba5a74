#pragma once

#include "Command.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zort::cli {

// How the text of an input is written.
enum class Encoding { Utf8, Cp1250 };

// "utf-8" or "cp1250" (and their usual spellings); nothing for others.
std::optional<Encoding> ParseEncoding(std::string_view name);

// The --encoding option into `encoding` (nothing when not given); false,
// after a usage error said, when it names an encoding not known.
bool EncodingOption(const Arguments& arguments, Context& context,
                    std::optional<Encoding>& encoding);

class TextBuffer;

// An input file or standard input, opened for reading as text: every
// reader (lines, CSV, ADIF) reads its bytes from text().
// - Text saved in UTF-16 (with its byte order mark, as "Unicode text" is
//   saved) is read through a conversion to UTF-8; UTF-32 is refused.
// - An input that is nothing but NUL bytes (/dev/zero, a sparse file) is no
//   text: it reads as empty, and finish() says why.
class Input {
  public:
    Input(std::string name, bool interactive, std::unique_ptr<TextBuffer> buffer);
    Input(Input&&) noexcept;
    Input& operator=(Input&&) noexcept;
    ~Input();

    const std::string& name() const { return name_; }
    bool interactive() const { return interactive_; } // a terminal: each answer at once
    bool utf16() const;                                 // converted from UTF-16
    std::streambuf& text();

    // Where a byte of text() stands in the file: the same offset, or for
    // UTF-16 the offset of its unit.
    std::uint64_t fileOffset(std::uint64_t textOffset) const;

    // After the readers met the end: whether the input was read whole.
    // When not (a read error, or nothing but NUL bytes), says why in one line.
    bool finish(std::ostream& err) const;

  private:
    std::string name_;
    bool interactive_ = false;
    std::unique_ptr<TextBuffer> buffer_;
};

// Opens `path` ("-" for standard input, the context's); a file that cannot
// be opened, a directory, or UTF-32 text is said in one line.
std::optional<Input> OpenInput(const std::string& path, Context& context);

// Turns the bytes of an input's records into UTF-8 as the user's file has
// them: UTF-8 where they are, Windows-1250 (the Polish spreadsheet
// default) where they are not, unless the encoding is given. The guess is
// made at the first letter outside ASCII and said on standard error once
// when it is Windows-1250; a later record that does not fit the guess is
// read the other way, and said once too.
class TextDecoder {
  public:
    TextDecoder(std::string inputName, std::optional<Encoding> given, std::ostream& err);
    // Settles how the next record (all its bytes) is read, then decode()
    // reads each of its pieces so. `where` names the record for a message
    // ("wiersz 12").
    void settle(std::string_view recordBytes, std::string_view where);
    std::string decode(std::string_view bytes) const;
    // Whether the record settled last is read as Windows-1250.
    bool readsCp1250() const { return recordCp1250_; }
    // The encoding given, or the one the input has shown so far: nothing
    // while all of it was ASCII.
    std::optional<Encoding> shown() const { return encoding_; }

  private:
    std::string inputName_;
    std::optional<Encoding> encoding_;
    bool given_;
    bool recordCp1250_ = false; // the record being decoded, against the guess
    bool saidMixed_ = false;
    std::ostream& err_;
};

// Whether an output path is the file an input names, through links and
// hard links too: the input "-" is standard input when that is a regular
// file; the output "-" (standard output) is no file.
bool SameFile(const std::string& output, const std::string& input, const Context& context);

// An input's lines, numbered from 1, each at most kMaxLineLength bytes
// (`cut` says when a line was longer), without the UTF-8 BOM that may open
// the input. A line ends at LF, CR or CRLF, as Unix, old Mac and Windows
// programs end it.
class InputLines {
  public:
    static constexpr std::size_t kMaxLineLength = 4096;
    explicit InputLines(Input& input) : input_(input) {}
    bool next();

    std::string line;
    bool cut = false;
    std::size_t number = 0;

  private:
    Input& input_;
    bool afterCr_ = false; // an LF right after a CR ends no line
};

} // namespace zort::cli
