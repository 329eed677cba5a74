#include "Inputs.h"

#include "Cp1250.h"
#include "SystemReason.h"
#include "TextCodec.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <istream>
#include <ostream>

#include <unistd.h>

namespace zort::cli {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// UTF-16 (either byte order) read as UTF-8, a chunk of units at a time,
// through the codec's conversion (an unpaired surrogate becomes U+FFFD).
class Utf16ToUtf8Buffer : public std::streambuf {
  public:
    Utf16ToUtf8Buffer(std::streambuf& source, bool bigEndian)
        : source_(source), bigEndian_(bigEndian) {}

  protected:
    int_type underflow() override {
        std::u16string units;
        for (std::optional<char16_t> unit; units.size() < kChunk && (unit = nextUnit());)
            units.push_back(*unit);
        // A pair of surrogates is never split between two chunks.
        if (!units.empty() && units.back() >= 0xD800 && units.back() <= 0xDBFF)
            if (const auto low = nextUnit())
                units.push_back(*low);
        text_ = Utf16ToUtf8(units);
        if (text_.empty())
            return traits_type::eof();
        setg(text_.data(), text_.data(), text_.data() + text_.size());
        return traits_type::to_int_type(text_[0]);
    }

  private:
    static constexpr std::size_t kChunk = 2048;

    std::optional<char16_t> nextUnit() {
        const int first = source_.sbumpc();
        if (first == traits_type::eof())
            return std::nullopt;
        const int second = source_.sbumpc();
        if (second == traits_type::eof())
            return char16_t{0xFFFD}; // half a unit at the end
        return static_cast<char16_t>(bigEndian_ ? (first << 8) | second : (second << 8) | first);
    }

    std::streambuf& source_;
    bool bigEndian_;
    std::string text_;
};

// Reads one line (without its "\n") of at most InputLines::kMaxLineLength
// bytes; `cut` tells whether it was longer. False at the end of the input.
bool ReadLine(std::istream& in, std::string& line, bool& cut) {
    line.clear();
    cut = false;
    std::streambuf* buffer = in.rdbuf();
    bool any = false;
    for (;;) {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            if (!any)
                in.setstate(std::ios::eofbit);
            return any;
        }
        any = true;
        if (c == '\n')
            return true;
        if (line.size() < InputLines::kMaxLineLength)
            line.push_back(static_cast<char>(c));
        else
            cut = true;
    }
}

// Looks at the input's first two bytes: a UTF-16 byte order mark makes the
// input read through the conversion; anything else is left as it was.
void ReadUtf16AsUtf8(Input& input) {
    std::streambuf& source = *input.stream->rdbuf();
    const int first = source.sgetc();
    if (first != 0xFF && first != 0xFE)
        return;
    source.sbumpc();
    const int second = source.sgetc();
    const bool little = first == 0xFF && second == 0xFE;
    const bool big = first == 0xFE && second == 0xFF;
    if (!little && !big) {
        source.sungetc();
        return;
    }
    source.sbumpc();
    input.buffer = std::make_unique<Utf16ToUtf8Buffer>(source, big);
    input.owned = std::make_unique<std::istream>(input.buffer.get());
    input.stream = input.owned.get();
    input.utf16 = true;
}

} // namespace

std::optional<Encoding> ParseEncoding(std::string_view name) {
    std::string lower;
    for (char c : name)
        lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    if (lower == "utf-8" || lower == "utf8")
        return Encoding::Utf8;
    if (lower == "cp1250" || lower == "windows-1250" || lower == "win1250")
        return Encoding::Cp1250;
    return std::nullopt;
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return a != "-" && b != "-" && std::filesystem::equivalent(a, b, ec);
}

bool EncodingOption(const ParsedArguments& arguments, Context& context, const char* command,
                    std::optional<Encoding>& encoding) {
    const auto name = arguments.value("encoding");
    if (!name)
        return true;
    encoding = ParseEncoding(*name);
    if (!encoding)
        UsageError(context.err, "nieznane kodowanie „" + *name + "”: utf-8 albo cp1250", command);
    return encoding.has_value();
}

std::optional<Input> OpenInput(const std::string& path, std::istream& standardInput,
                               std::ostream& err) {
    Input input;
    if (path == "-") {
        input.name = "standardowe wejście";
        input.stream = &standardInput;
        input.interactive = &standardInput == &std::cin && ::isatty(STDIN_FILENO) == 1;
    } else {
        input.name = path;
        std::error_code ec;
        if (std::filesystem::is_directory(path, ec)) {
            err << "zort-cli: " << path << ": to jest katalog\n";
            return std::nullopt;
        }
        auto file = std::make_unique<std::ifstream>(path, std::ios::binary);
        if (!*file) {
            err << "zort-cli: " << path << ": nie można otworzyć: " << SystemReason(errno) << "\n";
            return std::nullopt;
        }
        input.stream = file.get();
        input.owned = std::move(file);
    }
    if (!input.interactive)
        ReadUtf16AsUtf8(input);
    return input;
}

TextDecoder::TextDecoder(std::string inputName, std::optional<Encoding> given, std::ostream& err)
    : inputName_(std::move(inputName)), encoding_(given), given_(given.has_value()), err_(err) {}

void TextDecoder::settle(std::string_view recordBytes, std::string_view where) {
    recordCp1250_ = false;
    if (given_) {
        recordCp1250_ = encoding_ == Encoding::Cp1250;
        return;
    }
    const bool ascii = std::all_of(recordBytes.begin(), recordBytes.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        return;
    const bool utf8 = IsValidUtf8(recordBytes);
    if (!encoding_) {
        encoding_ = utf8 ? Encoding::Utf8 : Encoding::Cp1250;
        if (!utf8)
            err_ << "zort-cli: " << inputName_ << ": to nie jest UTF-8; czytam jako Windows-1250 "
                 << "(inne kodowanie wskaże --encoding)\n";
    }
    recordCp1250_ = encoding_ == Encoding::Cp1250 || !utf8;
    if (encoding_ == Encoding::Utf8 && !utf8 && !saidMixed_) {
        saidMixed_ = true;
        err_ << "zort-cli: " << inputName_ << ", " << where
             << ": to nie jest UTF-8; takie miejsca czytam jako Windows-1250\n";
    }
}

std::string TextDecoder::decode(std::string_view bytes) const {
    if (!recordCp1250_)
        return std::string(bytes);
    return Cp1250ToUtf8(bytes);
}

bool InputLines::next() {
    if (!ReadLine(*input_.stream, line, cut))
        return false;
    if (++number == 1 && line.starts_with(kUtf8Bom))
        line.erase(0, kUtf8Bom.size());
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

bool InputLines::readWhole(std::ostream& err) const {
    if (!input_.stream->bad())
        return true;
    err << "zort-cli: " << input_.name << ": błąd odczytu\n";
    return false;
}

} // namespace zort::cli
