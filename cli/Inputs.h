#pragma once

#include "Command.h"

#include <cstddef>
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
bool EncodingOption(const ParsedArguments& arguments, Context& context, const char* command,
                    std::optional<Encoding>& encoding);

// An input file or standard input, opened for reading. Text saved in
// UTF-16 (with its byte order mark, as "Unicode text" is saved) is read
// through a conversion to UTF-8.
struct Input {
    std::string name;         // for messages: the path, or "standardowe wejście"
    bool interactive = false; // a terminal: each answer is shown at once
    bool utf16 = false;       // converted from UTF-16
    std::istream* stream = nullptr;
    std::unique_ptr<std::istream> owned;
    std::unique_ptr<std::streambuf> buffer;
};

// Opens `path` ("-" for standard input); a file that cannot be opened, or
// a directory, is said in one line.
std::optional<Input> OpenInput(const std::string& path, std::istream& standardInput,
                               std::ostream& err);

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

  private:
    std::string inputName_;
    std::optional<Encoding> encoding_;
    bool given_;
    bool recordCp1250_ = false; // the record being decoded, against the guess
    bool saidMixed_ = false;
    std::ostream& err_;
};

// Whether two paths lead to one file, through links too ("-" is none).
bool SameFile(const std::string& a, const std::string& b);

// An input's lines, numbered from 1, each at most kMaxLineLength bytes
// (`cut` says when a line was longer), without the UTF-8 BOM that may open
// the input or the CR that may end a line.
class InputLines {
  public:
    static constexpr std::size_t kMaxLineLength = 4096;
    explicit InputLines(Input& input) : input_(input) {}
    bool next();
    // At the end of the input: whether it was all read; says why not.
    bool readWhole(std::ostream& err) const;

    std::string line;
    bool cut = false;
    std::size_t number = 0;

  private:
    Input& input_;
};

} // namespace zort::cli
