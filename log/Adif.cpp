/*
 * Reads a log from a stream buffer one record at a time, so the whole file need not be in memory.
 * The bytes are consumed through get(), which keeps the offset; readTag() parses what follows a
 * '<', readData() takes a field's data by count, and next() joins them into a record. The header
 * is consumed before the first record, whichever of header() and next() is called first. The end
 * or any damage is stored in finished_, and later calls of next() repeat it. With keepBytes, the
 * header, the records' bytes and the tail joined in order give back an undamaged input.
 */
#include "Adif.h"

namespace zort::adif {
namespace {

constexpr std::size_t kMaxNameLength = 64;
// Ten digits stay far below the limit of 64 bits. An eleventh ends the digit loop in readTag()
// and, being no '>', makes the tag damaged.
constexpr std::size_t kMaxLengthDigits = 10;
constexpr int kEnd = std::char_traits<char>::eof();

// Takes an int so that the end-of-input value can be tested too; it falls in none of the ranges.
bool IsNameCharacter(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

// The result is a view into `data` and lives no longer than it does. Text made only of blanks
// returns early, since substr() would throw on npos.
std::string_view Trimmed(std::string_view data) {
    const auto first = data.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return data.substr(first, data.find_last_not_of(" \t\r\n") - first + 1);
}

// When a name occurs twice in a record, the first field is the one found.
const Field* Record::field(std::string_view name) const {
    for (const Field& f : fields) {
        if (f.name == name)
            return &f;
    }
    return nullptr;
}

// The view points into the record, so it must be used or copied before the record goes to next()
// again, which clears it.
std::string_view Record::value(std::string_view name) const {
    const Field* f = field(name);
    return f ? Trimmed(f->data) : std::string_view();
}

Reader::Reader(std::streambuf& input, bool keepBytes) : input_(input), keepBytes_(keepBytes) {}

// A byte given back comes before the stream and is counted again, which is why readTag() takes one
// off offset_ when it gives it back. Stream bytes are 0 to 255, so -1 can mean that none is
// waiting. The end of input does not move the offset.
int Reader::get() {
    int c;
    if (pending_ >= 0) {
        c = pending_;
        pending_ = -1;
    } else {
        c = input_.sbumpc();
        if (c == kEnd)
            return kEnd;
    }
    ++offset_;
    return c;
}

Reader::Next Reader::fail(std::uint64_t offset, std::string what) {
    // records_ counts finished records, so the one being read is the next number; damage in the
    // header is reported with record 1.
    damage_ = {offset, records_ + 1, std::move(what)};
    finished_ = Next::Damaged;
    return Next::Damaged;
}

// After a '<': a tag's name, and its length when it has one, up to its
// '>'. Text when what follows the '<' is no tag (the '<' and what was read
// stay text); Damaged when the input ends inside a tag.
Reader::Read Reader::readTag(Tag& tag, std::string* kept) {
    // The caller has already consumed the '<', so it stands one byte back.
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
        tag.name.push_back(Upper(static_cast<char>(c)));
    }
    if (c == kEnd) {
        fail(at, "znacznik nie został zamknięty przed końcem pliku");
        return Read::Damaged;
    }
    if (tag.name.empty() || (c != ':' && c != '>')) {
        // Matters for "<<CALL:6>SP1ABC": the second '<' ends the first attempt and, read again,
        // starts the real tag.
        pending_ = c; // text: the byte is read again as such
        --offset_;
        return Read::Text;
    }
    take(c);
    if (c == '>')
        return Read::Tag;
    std::uint64_t length = 0;
    std::size_t digits = 0;
    while ((c = get()) != kEnd && c >= '0' && c <= '9' && digits < kMaxLengthDigits) {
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
    // After the colon there is no way back to text: "<CALL:>" or "<CALL:x>" is damage, because
    // without a length the start of the next field is unknown.
    if (c != '>' || digits == 0) {
        fail(at, "znacznik <" + tag.name + " nie ma postaci <NAZWA:DŁUGOŚĆ>");
        return Read::Damaged;
    }
    take(c);
    tag.length = length;
    return Read::Tag;
}

// Data is taken by count alone, so a '<' or even "<EOR>" inside it is plain data. The kept bytes
// get it only when it is whole.
bool Reader::readData(std::uint64_t length, std::string& data, std::string* kept) {
    data.clear();
    for (std::uint64_t i = 0; i < length; ++i) {
        const int c = get();
        if (c == kEnd)
            return false;
        data.push_back(static_cast<char>(c));
    }
    if (kept)
        kept->append(data);
    return true;
}

void Reader::readHeader() {
    headerRead_ = true;
    // Only peeks: a '<' here belongs to the first record and must stay in the stream.
    const int first = input_.sgetc();
    if (first == kEnd || first == '<')
        return; // no header
    std::string* kept = keepBytes_ ? &header_ : nullptr;
    Tag tag;
    std::string data;
    int c;
    while ((c = get()) != kEnd) {
        if (kept)
            kept->push_back(static_cast<char>(c));
        if (c != '<')
            continue;
        const std::uint64_t at = offset_ - 1;
        const Read read = readTag(tag, kept);
        if (read == Read::Damaged)
            return;
        if (read == Read::Text)
            continue;
        if (tag.name == "EOH")
            return;
        // Data of header fields is stepped over by its length, so an "<EOH>" inside it does not
        // end the header. The size is tested first, so that an oversized field is not read at all.
        if (tag.length && (*tag.length > kMaxRecordBytes || !readData(*tag.length, data, kept))) {
            fail(at, "pole nagłówka " + tag.name + " sięga za koniec pliku");
            return;
        }
    }
    fail(0, "nagłówek nie kończy się znacznikiem <EOH>");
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
    record.number = records_ + 1;
    record.offset = offset_;
    std::string* kept = keepBytes_ ? &record.bytes : nullptr;
    std::uint64_t length = 0; // of the record, kept or not
    Tag tag;
    int c;
    while ((c = get()) != kEnd) {
        // Counts the bytes this loop takes; the data of each field is added further down, once it
        // is read.
        if (++length > kMaxRecordBytes)
            return fail(record.offset, "rekord dłuższy niż 1 MiB");
        if (c != '<') {
            if (kept)
                kept->push_back(static_cast<char>(c));
            continue;
        }
        const std::uint64_t at = offset_ - 1;
        // Taken before the '<' is kept, so it is the tag's own position. In
        // "\n<CALL:6>SP1ABC<EOR>" the field has begin 1 and end 15, and endOfRecord is 15. Without
        // kept bytes these positions are 0.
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
        // Refused before readData() runs, so a huge stated length does not fill memory first.
        if (*tag.length > kMaxRecordBytes)
            return fail(at, "pole " + tag.name + " ma długość " + std::to_string(*tag.length) +
                                ", więcej niż rekord może mieć");
        Field field;
        field.name = tag.name;
        field.begin = begin;
        if (!readData(*tag.length, field.data, kept))
            return fail(at, "pole " + tag.name + " o długości " + std::to_string(*tag.length) +
                                " sięga za koniec pliku");
        length += *tag.length;
        field.end = kept ? kept->size() : 0;
        record.fields.push_back(std::move(field));
    }
    // The end: what follows the last <EOR> is text, unless it has fields.
    if (!record.fields.empty())
        return fail(record.offset, "ostatni rekord nie kończy się znacznikiem <EOR>");
    // Only text without fields gets here, such as a last line break.
    if (kept)
        tail_ = *kept;
    finished_ = Next::End;
    return Next::End;
}

} // namespace zort::adif
