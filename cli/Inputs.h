#pragma once

#include "cli/Command.h"
#include "text/TextDecoder.h"
#include "text/TextInput.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zort::cli {

// "utf-8" or "cp1250" (and their usual spellings); nothing for others.
std::optional<Encoding> ParseEncoding(std::string_view name);

// The --encoding option into `encoding` (nothing when not given); false,
// after a usage error said, when it names an encoding not known.
bool EncodingOption(const Arguments& arguments, Context& context,
                    std::optional<Encoding>& encoding);

// An input file or standard input (the context's), opened as text
// (TextInput.h); a file that cannot be opened, a directory, or UTF-32 text
// is said in one line.
std::optional<TextInput> OpenInput(const std::string& path, Context& context);

// The same as a result: why it cannot be opened, its name first.
Result<TextInput> OpenInputAt(const std::string& path, Context& context);

// After its readers met the end: whether the input was read whole; when
// not, says why in one line.
bool InputWhole(const TextInput& input, std::ostream& err);

// The decoder of an input's records, its notes said on standard error.
TextDecoder DecoderFor(const TextInput& input, std::optional<Encoding> given, Context& context);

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
    explicit InputLines(TextInput& input) : input_(input) {}
    bool next();

    std::string line;
    bool cut = false;
    std::size_t number = 0;

  private:
    TextInput& input_;
    bool afterCr_ = false; // an LF right after a CR ends no line
};

} // namespace zort::cli
