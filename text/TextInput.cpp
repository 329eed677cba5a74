#include "text/TextInput.h"

#include "support/InputFile.h"
#include "text/TextCodec.h"

#include <algorithm>
#include <deque>
#include <span>
#include <streambuf>
#include <variant>

namespace zort {
namespace {

// How the file's bytes are text.
enum class Form { Bytes, Utf16Little, Utf16Big, Utf32 };

// The form a file's first bytes announce by their byte order mark, once
// there are enough of them to tell (nothing while they may still be one).
std::optional<Form> FormOf(std::string_view first, bool atEnd) {
    auto has = [&](std::string_view mark) { return first.starts_with(mark); };
    auto mayBe = [&](std::string_view mark) {
        return !atEnd && first.size() < mark.size() && mark.starts_with(first);
    };
    using namespace std::string_view_literals;
    for (auto [mark, form] :
         {std::pair{"\xFF\xFE\0\0"sv, Form::Utf32}, {"\0\0\xFE\xFF"sv, Form::Utf32}}) {
        if (has(mark))
            return form;
        if (mayBe(mark))
            return std::nullopt;
    }
    if (has("\xFF\xFE"))
        return Form::Utf16Little;
    if (has("\xFE\xFF"))
        return Form::Utf16Big;
    return Form::Bytes;
}

// Text in UTF-16 saved without its byte order mark (as some exports are):
// its first units all ASCII characters, each with a zero byte on the same
// side; the form, or nothing.
std::optional<Form> BomlessUtf16(std::string_view first) {
    auto isText = [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b == '\t' || b == '\n' || b == '\r' || (b >= 0x20 && b < 0x7F);
    };
    constexpr std::size_t kUnitsLookedAt = 4;
    if (first.size() < 2 * kUnitsLookedAt)
        return std::nullopt;
    bool little = true, big = true;
    for (std::size_t i = 0; i < 2 * kUnitsLookedAt; i += 2) {
        little = little && isText(first[i]) && first[i + 1] == 0;
        big = big && first[i] == 0 && isText(first[i + 1]);
    }
    return little ? std::optional(Form::Utf16Little)
           : big  ? std::optional(Form::Utf16Big)
                  : std::nullopt;
}

constexpr const char* kUtf32Refused =
    "tekst w UTF-32, którego program nie czyta: zapisz go w UTF-8, Windows-1250 albo UTF-16";

// A file of NUL bytes is no text: this many at the start decide it.
constexpr std::size_t kLeadingNulLimit = std::size_t{64} << 10;

// UTF-16 text keeps where its recent pieces came from, back this far, so
// that a damaged place is said by its offset in the file.
constexpr std::uint64_t kOffsetsKept = std::uint64_t{4} << 20;

} // namespace

// The bytes an input's readers read: a file or a stream, read in pieces as
// they come (never waiting for more than one read gives), its byte order
// mark read, UTF-16 converted to UTF-8, and a start of NUL bytes held back
// until text follows it.
class TextBuffer : public std::streambuf {
  public:
    TextBuffer(InputFile file) : source_(std::move(file)) {}
    TextBuffer(std::streambuf& stream) : source_(&stream) {}

    // Reads the byte order mark, if any; the form it announces. A regular
    // file (where reading more never waits) without one is looked at a
    // little further for UTF-16 saved without its mark.
    Form open() {
        constexpr std::size_t kLongestMark = 4;
        char first[8];
        std::size_t have = 0;
        std::optional<Form> form;
        while (!(form = FormOf({first, have}, false))) {
            const std::size_t got = readRaw({first + have, kLongestMark - have});
            if (got == 0) {
                form = FormOf({first, have}, true);
                break;
            }
            have += got;
        }
        std::size_t mark = *form == Form::Utf16Little || *form == Form::Utf16Big ? 2 : 0;
        if (*form == Form::Bytes && size()) {
            for (std::size_t got = 1; have < sizeof first && got > 0; have += got)
                got = readRaw({first + have, sizeof first - have});
            form = BomlessUtf16({first, have}).value_or(Form::Bytes);
        }
        form_ = *form;
        pending_.assign(first + mark, have - mark);
        fileOffset_ = mark;
        return form_;
    }

    bool utf16() const { return form_ == Form::Utf16Little || form_ == Form::Utf16Big; }
    std::optional<std::uint64_t> size() const {
        const auto* file = std::get_if<InputFile>(&source_);
        return file ? file->size() : std::nullopt;
    }
    const std::string& failure() const { return failure_; }

    std::uint64_t fileOffset(std::uint64_t textOffset) const {
        if (!utf16())
            return textOffset;
        // The piece that holds the offset, or the oldest one kept.
        auto piece = std::find_if(pieces_.rbegin(), pieces_.rend(),
                                  [&](const Piece& p) { return p.textStart <= textOffset; });
        if (piece == pieces_.rend())
            return pieces_.empty() ? 2 : pieces_.front().fileStart;
        std::uint64_t file = piece->fileStart;
        const std::string& text = piece->text;
        for (std::size_t i = 0; i < text.size() && piece->textStart + i < textOffset;) {
            const auto lead = static_cast<unsigned char>(text[i]);
            const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            file += length == 4 ? 4 : 2; // a pair of surrogates, else one unit
            i += length;
        }
        return file;
    }

  protected:
    int_type underflow() override {
        while (!finished_) {
            std::string piece = nextPiece();
            if (piece.empty()) {
                finished_ = true;
                if (leadingNuls_ > 0 && failure_.empty())
                    failure_ = "to same bajty zerowe, nie tekst";
                break;
            }
            if (inLeadingNuls_) {
                const std::size_t nuls =
                    std::find_if(piece.begin(), piece.end(), [](char c) { return c != 0; }) -
                    piece.begin();
                leadingNuls_ += nuls;
                if (leadingNuls_ >= kLeadingNulLimit) {
                    failure_ = "zaczyna się od ponad " + std::to_string(kLeadingNulLimit) +
                               " bajtów zerowych: to nie jest tekst";
                    finished_ = true;
                    break;
                }
                if (nuls == piece.size())
                    continue;
                // Those of this piece are in it already; only the ones
                // held back from earlier pieces go before it.
                inLeadingNuls_ = false;
                piece.insert(0, leadingNuls_ - nuls, '\0');
                leadingNuls_ = 0;
            }
            out_ = std::move(piece);
            setg(out_.data(), out_.data(), out_.data() + out_.size());
            return traits_type::to_int_type(out_[0]);
        }
        return traits_type::eof();
    }

  private:
    static constexpr std::size_t kPiece = std::size_t{64} << 10;

    // Up to into.size() bytes of the source, as many as one read gives;
    // 0 at its end or on an error (said by failure()).
    std::size_t readRaw(std::span<char> into) {
        if (auto* file = std::get_if<InputFile>(&source_)) {
            auto got = file->read(into);
            if (!got) {
                failure_ = "błąd odczytu: " + got.error().message;
                return 0;
            }
            return *got;
        }
        std::streambuf& stream = *std::get<std::streambuf*>(source_);
        if (traits_type::eq_int_type(stream.sgetc(), traits_type::eof()))
            return 0;
        const std::streamsize ready = std::max<std::streamsize>(stream.in_avail(), 1);
        return static_cast<std::size_t>(
            stream.sgetn(into.data(), std::min<std::streamsize>(ready, into.size())));
    }

    // The next piece of text; empty at the end.
    std::string nextPiece() {
        for (;;) {
            std::string raw = std::move(pending_);
            pending_.clear();
            if (raw.empty()) {
                raw.resize(kPiece);
                raw.resize(readRaw(raw));
            }
            if (!utf16())
                return raw;
            const bool atEnd = raw.empty();
            std::string text = converted(raw, atEnd);
            if (!text.empty() || atEnd)
                return text;
        }
    }

    // UTF-16 bytes read, with those left from before, as UTF-8: all of them
    // at the end, else up to the last whole unit that ends no pair early.
    std::string converted(const std::string& raw, bool atEnd) {
        carry_ += raw;
        std::u16string units;
        std::size_t used = 0;
        for (; used + 1 < carry_.size(); used += 2) {
            const auto a = static_cast<unsigned char>(carry_[used]);
            const auto b = static_cast<unsigned char>(carry_[used + 1]);
            units.push_back(
                static_cast<char16_t>(form_ == Form::Utf16Big ? (a << 8) | b : (b << 8) | a));
        }
        // A pair of surrogates is never split between two pieces.
        if (!atEnd && !units.empty() && units.back() >= 0xD800 && units.back() <= 0xDBFF) {
            units.pop_back();
            used -= 2;
        }
        const std::uint64_t fileStart = fileOffset_;
        fileOffset_ += used;
        carry_.erase(0, used);
        std::string text = Utf16ToUtf8(units);
        if (atEnd && !carry_.empty()) { // half a unit at the end
            text += "\xEF\xBF\xBD";
            fileOffset_ += carry_.size();
            carry_.clear();
        }
        if (!text.empty())
            keepOffsets(fileStart, text);
        return text;
    }

    void keepOffsets(std::uint64_t fileStart, const std::string& text) {
        pieces_.push_back({textOffset_, fileStart, text});
        textOffset_ += text.size();
        keptBytes_ += text.size();
        while (pieces_.size() > 1 && keptBytes_ - pieces_.front().text.size() >= kOffsetsKept) {
            keptBytes_ -= pieces_.front().text.size();
            pieces_.pop_front();
        }
    }

    std::variant<InputFile, std::streambuf*> source_;
    Form form_ = Form::Bytes;
    std::string pending_; // read while looking for the byte order mark
    std::string carry_;   // UTF-16 bytes not yet converted
    std::string out_;
    std::string failure_;
    bool finished_ = false;
    bool inLeadingNuls_ = true;
    std::size_t leadingNuls_ = 0;

    struct Piece {
        std::uint64_t textStart;
        std::uint64_t fileStart;
        std::string text;
    };
    std::deque<Piece> pieces_;
    std::uint64_t keptBytes_ = 0;
    std::uint64_t textOffset_ = 0;
    std::uint64_t fileOffset_ = 0;
};

TextInput::TextInput(std::string name, bool interactive, std::unique_ptr<TextBuffer> buffer)
    : name_(std::move(name)), interactive_(interactive), buffer_(std::move(buffer)) {}
TextInput::TextInput(TextInput&&) noexcept = default;
TextInput& TextInput::operator=(TextInput&&) noexcept = default;
TextInput::~TextInput() = default;

Result<TextInput> TextInput::OpenFile(const std::filesystem::path& path, std::string name,
                                      InputFile::Kind kind) {
    auto file = InputFile::Open(path, kind);
    if (!file)
        return file.error();
    auto buffer = std::make_unique<TextBuffer>(std::move(*file));
    if (buffer->open() == Form::Utf32)
        return Error{ErrorKind::CannotRead, kUtf32Refused};
    return TextInput(std::move(name), false, std::move(buffer));
}

Result<TextInput> TextInput::OfStream(std::streambuf& stream, std::string name, bool interactive) {
    auto buffer = std::make_unique<TextBuffer>(stream);
    // At a terminal nothing is read ahead: the user types as it answers.
    if (!interactive && buffer->open() == Form::Utf32)
        return Error{ErrorKind::CannotRead, kUtf32Refused};
    return TextInput(std::move(name), interactive, std::move(buffer));
}

bool TextInput::utf16() const {
    return buffer_->utf16();
}

std::optional<std::uint64_t> TextInput::size() const {
    return buffer_->size();
}

std::streambuf& TextInput::text() {
    return *buffer_;
}

std::uint64_t TextInput::fileOffset(std::uint64_t textOffset) const {
    return buffer_->fileOffset(textOffset);
}

std::optional<std::string> TextInput::failure() const {
    if (buffer_->failure().empty())
        return std::nullopt;
    return buffer_->failure();
}

} // namespace zort
