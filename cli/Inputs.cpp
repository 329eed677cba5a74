/*
 * Opens a command's text inputs, settles the encoding of their records and cuts them into lines.
 * EncodingOption reads the user's choice, OpenInput or OpenInputAt yields a TextInput, and
 * DecoderFor combines the two, while InputLines takes bytes straight from the TextInput it was
 * given. Its next returns false at the end of the bytes whatever the cause, so InputWhole has to
 * be asked afterwards.
 */
#include "cli/Inputs.h"

#include "support/Ascii.h"
#include "support/InputFile.h"
#include "support/Paths.h"

#include <ostream>
#include <streambuf>

namespace zort::cli {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

} // namespace

std::optional<Encoding> ParseEncoding(std::string_view name) {
    const std::string lower = ascii::Lower(name);
    if (lower == "utf-8" || lower == "utf8")
        return Encoding::Utf8;
    if (lower == "cp1250" || lower == "windows-1250" || lower == "win1250")
        return Encoding::Cp1250;
    return std::nullopt;
}

bool SameFile(const std::string& output, const std::string& input, const Context& context) {
    if (output == "-")
        return false;
    const auto written = IdentityOf(PathOf(output));
    // An output without an identity is no input's file; testing it first also keeps two empty
    // optionals from matching.
    return written && written == (input == "-" ? context.inputFile : IdentityOf(PathOf(input)));
}

bool EncodingOption(const Arguments& arguments, Context& context,
                    std::optional<Encoding>& encoding) {
    const auto name = arguments.value(kEncodingOption);
    if (!name)
        return true;
    encoding = ParseEncoding(*name);
    if (!encoding)
        UsageError(context, "nieznane kodowanie „" + *name + "”: utf-8 albo cp1250");
    return encoding.has_value();
}

Result<TextInput> OpenInputAt(const std::string& path, Context& context) {
    auto input = path == "-" ? TextInput::OfStream(*context.in.rdbuf(), "standardowe wejście",
                                                   context.inputIsTerminal)
                             : TextInput::OpenFile(PathOf(path), path);
    if (!input)
        return Error{ErrorKind::CannotRead,
                     (path == "-" ? "standardowe wejście" : path) + ": " + input.error().message};
    return input;
}

std::optional<TextInput> OpenInput(const std::string& path, Context& context) {
    auto input = OpenInputAt(path, context);
    if (!input) {
        context.err << "zort-cli: " << input.error().message << "\n";
        return std::nullopt;
    }
    return std::move(*input);
}

bool InputWhole(const TextInput& input, std::ostream& err) {
    const auto failure = input.failure();
    if (failure)
        err << "zort-cli: " << input.name() << ": " << *failure << "\n";
    return !failure;
}

TextDecoder DecoderFor(const TextInput& input, std::optional<Encoding> given, Context& context) {
    std::ostream& err = context.err;
    // UTF-16 input overrides the encoding given: its records are decoded as UTF-8. The decoder's
    // callback refers to context.err, which must outlive it.
    return TextDecoder(input.name(), input.utf16() ? Encoding::Utf8 : given,
                       [&err](const std::string& note) { err << "zort-cli: " << note << "\n"; });
}

bool InputLines::next() {
    line.clear();
    cut = false;
    std::streambuf& text = input_.text();
    bool any = false;
    for (;;) {
        const int c = text.sbumpc();
        if (c == std::char_traits<char>::eof())
            break;
        // afterCr_ lasts between calls: in "a\r\nb" the CR ends line a, and the next call drops
        // the LF and goes on with b.
        const bool lfAfterCr = afterCr_ && c == '\n';
        afterCr_ = c == '\r';
        if (lfAfterCr)
            continue;
        any = true;
        if (c == '\n' || c == '\r')
            break;
        // Bytes past the limit are still read, so the next call starts at a new line.
        if (line.size() < kMaxLineLength)
            line.push_back(static_cast<char>(c));
        else
            cut = true;
    }
    // An empty line has set any at its LF or CR, so only an end with nothing before it stops the
    // reader: "a\n" gives one line, not two.
    if (!any)
        return false;
    if (++number == 1 && line.starts_with(kUtf8Bom))
        line.erase(0, kUtf8Bom.size());
    return true;
}

} // namespace zort::cli
