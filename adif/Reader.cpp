#include "adif/Reader.h"

#include "support/Ascii.h"
#include "text/TextCodec.h"

#include <algorithm>

namespace zort::adif {
namespace {

constexpr std::size_t kMaxNameLength = 64;
constexpr std::size_t kMaxLengthDigits = 10;
constexpr int kEnd = std::char_traits<char>::eof();
// The kept bytes of an oversize record go to the spill in pieces this big.
constexpr std::size_t kSpillPiece = std::size_t{64} << 10;

bool IsNameCharacter(int c) {
    return c >= 0 && c < 0x80 && (ascii::IsLetterOrDigit(static_cast<char>(c)) || c == '_');
}

bool IsBlank(int c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// How many bytes the UTF-8 character that `lead` starts has (1 for any
// byte that starts none, so that nothing waits for more).
std::size_t Utf8Length(char lead) {
    const auto c = static_cast<unsigned char>(lead);
    return c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 1;
}

// Whether the bytes end inside a UTF-8 character.
bool EndsInsideCharacter(std::string_view data) {
    for (std::size_t back = 1; back <= 3 && back <= data.size(); ++back) {
        const char c = data[data.size() - back];
        if (!IsContinuation(c))
            return Utf8Length(c) > back;
    }
    return false;
}

// The UTF-8 characters the bytes start.
std::size_t CharactersStarted(std::string_view data) {
    return static_cast<std::size_t>(
        std::count_if(data.begin(), data.end(), [](char c) { return !IsContinuation(c); }));
}

} // namespace

const Field* Record::field(std::string_view name) const {
    for (const Field& f : fields) {
        if (f.name == name)
            return &f;
    }
    return nullptr;
}

std::string DamageText(const Damage& damage) {
    return "bajt " + std::to_string(damage.offset) + ", rekord " + std::to_string(damage.record) +
           ": " + damage.what;
}

std::string_view Record::value(std::string_view name) const {
    const Field* f = field(name);
    return f ? ascii::Trimmed(f->data) : std::string_view();
}

Reader::Reader(std::streambuf& input, bool keepBytes, std::function<void(std::string_view)> spill)
    : input_(input), keepBytes_(keepBytes), spill_(std::move(spill)) {}

int Reader::get() {
    int c;
    if (!back_.empty()) {
        c = static_cast<unsigned char>(back_.back());
        back_.pop_back();
    } else if (replayAt_ < replay_.size()) {
        c = static_cast<unsigned char>(replay_[replayAt_++]);
        if (replayAt_ == replay_.size()) {
            replay_.clear();
            replay_.shrink_to_fit();
            replayAt_ = 0;
        }
    } else {
        c = input_.sbumpc();
        if (c == kEnd)
            return kEnd;
    }
    ++offset_;
    return c;
}

void Reader::unget(int c) {
    back_.push_back(static_cast<char>(c));
    --offset_;
}

int Reader::peek() {
    const int c = get();
    if (c != kEnd)
        unget(c);
    return c;
}

Reader::Next Reader::fail(std::uint64_t offset, std::string what) {
    damage_ = {offset, records_ + 1, std::move(what)};
    finished_ = Next::Damaged;
    return Next::Damaged;
}

// After a '<': a tag's name, and its length when it has one, up to its
// '>'. Text when what follows the '<' is no tag (the '<' and what was read
// stay text); Damaged when the input ends inside a tag.
Reader::Read Reader::readTag(Tag& tag, std::string* kept) {
    const std::uint64_t at = offset_ - 1;
    tag.name.clear();
    tag.length.reset();
    auto take = [&](int c) {
        if (kept)
            kept->push_back(static_cast<char>(c));
    };
    int c;
    while ((c = get()) != kEnd && IsNameCharacter(c) && tag.name.size() < kMaxNameLength) {
        take(c);
        tag.name.push_back(ascii::ToUpper(static_cast<char>(c)));
    }
    if (c == kEnd) {
        fail(at, "znacznik nie został zamknięty przed końcem pliku");
        return Read::Damaged;
    }
    if (tag.name.empty() || (c != ':' && c != '>')) {
        unget(c); // text: the byte is read again as such
        return Read::Text;
    }
    take(c);
    if (c == '>')
        return Read::Tag;
    std::uint64_t length = 0;
    std::size_t digits = 0;
    while ((c = get()) != kEnd && ascii::IsDigit(static_cast<char>(c)) &&
           digits < kMaxLengthDigits) {
        take(c);
        length = length * 10 + static_cast<std::uint64_t>(c - '0');
        ++digits;
    }
    if (c == ':') { // the data type, which tells nothing the length does not
        take(c);
        std::size_t typeLength = 0;
        while ((c = get()) != kEnd && IsNameCharacter(c) && typeLength++ < kMaxNameLength)
            take(c);
    }
    if (c == kEnd) {
        fail(at, "znacznik <" + tag.name + " nie został zamknięty przed końcem pliku");
        return Read::Damaged;
    }
    if (c != '>' || digits == 0) {
        fail(at, "znacznik <" + tag.name + " nie ma postaci <NAZWA:DŁUGOŚĆ>");
        return Read::Damaged;
    }
    take(c);
    tag.length = length;
    return Read::Tag;
}

// The field's data: its length in bytes, unless the reading in bytes ends
// inside a character or leaves text before what follows, and the length in
// UTF-8 characters reads cleanly. False when the input ends first.
bool Reader::readData(const Tag& tag, std::string& data) {
    const std::uint64_t length = *tag.length;
    data.clear();
    for (std::uint64_t i = 0; i < length; ++i) {
        const int c = get();
        if (c == kEnd)
            return false;
        data.push_back(static_cast<char>(c));
    }
    if (ascii::IsAscii(data))
        return true; // bytes and characters agree
    auto endsClean = [&](std::string_view value) {
        const int next = peek();
        return !EndsInsideCharacter(value) && (next == kEnd || next == '<' || IsBlank(next));
    };
    if (endsClean(data))
        return true;
    // The characters started so far and the last few bytes are kept as
    // each byte comes, so that reading stays linear in the field's length.
    std::string more;
    std::size_t started = CharactersStarted(data);
    auto endsInside = [&] {
        constexpr std::size_t kLongest = 4; // bytes of a UTF-8 character
        if (more.size() >= kLongest)
            return EndsInsideCharacter(std::string_view(more).substr(more.size() - kLongest));
        const std::size_t fromData = std::min(data.size(), kLongest - more.size());
        return EndsInsideCharacter(data.substr(data.size() - fromData) + more);
    };
    while (started < length || endsInside()) {
        const int c = get();
        if (c == kEnd)
            break;
        more.push_back(static_cast<char>(c));
        if (!IsContinuation(static_cast<char>(c)) && ++started > length)
            break; // never: no character is empty
    }
    const std::string characters = data + more;
    if (started == length && IsValidUtf8(characters) && endsClean(characters)) {
        data = characters;
        lengthsInCharacters_ = true;
        return true;
    }
    for (auto it = more.rbegin(); it != more.rend(); ++it)
        unget(static_cast<unsigned char>(*it));
    return true;
}

// Passes over the data of a field of an oversize record, keeping its bytes
// for the spill when they are kept.
bool Reader::skipData(std::uint64_t length, std::string* kept) {
    for (std::uint64_t i = 0; i < length; ++i) {
        const int c = get();
        if (c == kEnd)
            return false;
        if (kept) {
            kept->push_back(static_cast<char>(c));
            if (kept->size() >= kSpillPiece)
                spillKept(*kept);
        }
    }
    return true;
}

void Reader::spillKept(std::string& kept) {
    if (spill_ && !kept.empty())
        spill_(kept);
    kept.clear();
}

// The header: its bytes up to <EOH>. A file whose first record ends before
// any <EOH> has none: what stands before its first field is passed over,
// and from that field on the bytes are read again as records.
void Reader::readHeader() {
    headerRead_ = true;
    std::string bytes; // all that was read, offset 0 on
    std::optional<std::size_t> firstField;
    auto noHeader = [&] {
        const std::size_t from = firstField.value_or(bytes.size());
        if (keepBytes_)
            header_ = bytes.substr(0, from);
        // Bytes given back follow those read.
        replay_ = bytes.substr(from) + std::string(back_.rbegin(), back_.rend());
        replayAt_ = 0;
        back_.clear();
        offset_ = from;
    };
    Tag tag;
    std::string data;
    int c;
    while ((c = get()) != kEnd) {
        bytes.push_back(static_cast<char>(c));
        if (bytes.size() > kMaxRecordBytes) {
            if (firstField)
                return noHeader();
            fail(0, "nagłówek dłuższy niż 1 MiB i bez znacznika <EOH>");
            return;
        }
        if (c != '<')
            continue;
        const std::uint64_t at = offset_ - 1;
        const Read read = readTag(tag, &bytes);
        if (read == Read::Damaged)
            return;
        if (read == Read::Text || (!tag.length && tag.name != "EOH" && tag.name != "EOR"))
            continue;
        if (!tag.length && tag.name == "EOH") {
            if (keepBytes_)
                header_ = std::move(bytes);
            return;
        }
        if (!firstField)
            firstField = static_cast<std::size_t>(at);
        if (!tag.length || bytes.size() + *tag.length > kMaxRecordBytes)
            return noHeader(); // an <EOR>, or a field the header could not hold
        if (!readData(tag, data)) {
            fail(at, "pole " + tag.name + " o długości " + std::to_string(*tag.length) +
                         " sięga za koniec pliku");
            return;
        }
        bytes += data;
    }
    if (firstField)
        return noHeader(); // a record without <EOR>: said as such when read
    std::string_view text = bytes;
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    if (!ascii::Trimmed(text).empty()) {
        fail(0, "to nie jest dziennik ADIF: nie ma w nim ani znacznika <EOH>, ani pól "
                "<NAZWA:DŁUGOŚĆ>");
        return;
    }
    if (keepBytes_)
        header_ = std::move(bytes);
}

const std::string& Reader::header() {
    if (!headerRead_)
        readHeader();
    return header_;
}

Reader::Next Reader::next(Record& record) {
    if (!headerRead_)
        readHeader();
    if (finished_)
        return *finished_;
    record.fields.clear();
    record.bytes.clear();
    record.oversize = false;
    record.endOfRecord = 0;
    record.number = records_ + 1;
    record.offset = offset_;
    std::string* kept = keepBytes_ ? &record.bytes : nullptr;
    // Past the limit the record is oversize: its fields go, its bytes to
    // the spill.
    auto fits = [&](std::uint64_t more) {
        if (!record.oversize && offset_ - record.offset + more > kMaxRecordBytes) {
            record.oversize = true;
            record.fields.clear();
            if (kept)
                spillKept(*kept);
        }
        return !record.oversize;
    };
    Tag tag;
    int c;
    while ((c = get()) != kEnd) {
        fits(0);
        if (c != '<') {
            if (kept) {
                kept->push_back(static_cast<char>(c));
                if (record.oversize && kept->size() >= kSpillPiece)
                    spillKept(*kept);
            }
            continue;
        }
        const std::uint64_t at = offset_ - 1;
        const std::size_t begin = kept ? kept->size() : 0;
        if (kept)
            kept->push_back('<');
        const Read read = readTag(tag, kept);
        if (read == Read::Damaged)
            return Next::Damaged;
        if (read == Read::Text)
            continue;
        if (tag.name == "EOR" && !tag.length) {
            record.endOfRecord = begin;
            ++records_;
            return Next::Record;
        }
        if (!tag.length)
            continue; // a tag with no data is no field: text
        auto pastTheEnd = [&] {
            return fail(at, "pole " + tag.name + " o długości " + std::to_string(*tag.length) +
                                " sięga za koniec pliku");
        };
        if (!fits(*tag.length)) {
            if (!skipData(*tag.length, kept))
                return pastTheEnd();
            continue;
        }
        Field field;
        field.name = tag.name;
        field.begin = begin;
        if (!readData(tag, field.data))
            return pastTheEnd();
        if (kept)
            kept->append(field.data);
        field.end = kept ? kept->size() : 0;
        record.fields.push_back(std::move(field));
    }
    // The end: what follows the last <EOR> is text, unless it has fields.
    if (!record.fields.empty() || record.oversize)
        return fail(record.offset, "ostatni rekord nie kończy się znacznikiem <EOR>");
    if (kept)
        tail_ = *kept;
    finished_ = Next::End;
    return Next::End;
}

} // namespace zort::adif
