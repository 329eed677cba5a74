/*
 * Serialises contacts, each with why it is unplaced, into a memory buffer that spills to a
 * temporary file, and reads them back in the order put. Write and Read mirror each other: values
 * carry no names, so both must go through the same values in the same order. Reading back takes
 * the file first and then the buffer, entry by entry, and carries an incomplete tail over to the
 * next piece.
 */
#include "award/ContactStore.h"

#include <charconv>
#include <string_view>
#include <vector>

namespace zort::award {
namespace {

// Each value as its length, ':' and its bytes; an entry ends with a line
// break.
class Writer {
  public:
    explicit Writer(std::string& out) : out_(out) {}
    // "SP" goes out as 2:SP and an empty value as 0:, so a value may itself hold colons or line
    // breaks without any escaping.
    Writer& operator<<(std::string_view value) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value.size()).ptr;
        out_.append(digits, end).append(1, ':').append(value);
        return *this;
    }
    Writer& number(std::uint64_t value) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        return *this << std::string_view(digits, static_cast<std::size_t>(end - digits));
    }
    Writer& list(const std::vector<std::string>& values) {
        number(values.size());
        for (const std::string& value : values)
            *this << value;
        return *this;
    }
    Writer& clue(const ClueRead& clue) {
        return number(static_cast<unsigned>(clue.clue)) << clue.field << clue.value;
    }

  private:
    std::string& out_;
};

class Reader {
  public:
    explicit Reader(std::string_view in) : in_(in) {}
    bool ok() const { return ok_; }
    std::string_view rest() const { return in_; }
    // Copies the bytes, because the view points into the text being read, which forEach erases
    // from and appends to between pieces.
    std::string text() { return std::string(view()); }
    // The next value, in the text read.
    std::string_view view() {
        const auto colon = in_.find(':');
        std::size_t length = 0;
        // Fails when the length, the colon or part of the value is not there, which is how an
        // entry cut off at the end of a piece shows itself. The failure sticks, so Read can run
        // through its remaining fields on empty values and test ok() once at the end.
        if (!ok_ || colon == std::string_view::npos ||
            std::from_chars(in_.data(), in_.data() + colon, length).ec != std::errc() ||
            in_.size() - colon - 1 < length) {
            ok_ = false;
            return {};
        }
        const std::string_view value = in_.substr(colon + 1, length);
        in_.remove_prefix(colon + 1 + length);
        return value;
    }
    std::uint64_t number() {
        const std::string_view value = view();
        // Stays 0 when the read failed, so a count taken from a cut-off entry starts no loop.
        std::uint64_t n = 0;
        std::from_chars(value.data(), value.data() + value.size(), n);
        return n;
    }
    std::vector<std::string> list() {
        std::vector<std::string> values;
        // No entry of ours holds more values than it has bytes.
        for (std::uint64_t n = number(); ok_ && n > 0 && n <= in_.size(); --n)
            values.push_back(text());
        return values;
    }
    ClueRead clue() {
        ClueRead read;
        read.clue = static_cast<Clue>(number());
        read.field = text();
        read.value = text();
        return read;
    }

  private:
    std::string_view in_;
    bool ok_ = true;
};

void Write(std::string& out, const Contact& contact, const Unplaced& unplaced) {
    Writer w(out);
    w << contact.call << contact.station << contact.date << contact.time << contact.band
      << contact.mode << contact.file << contact.source << contact.code << contact.viaCall
      << contact.viaDate << contact.qslSent << contact.qslVia << contact.address
      << contact.regionKey << contact.propMode << contact.bandRx;
    w.number(contact.record).number(contact.confirmed).number(contact.confirmations);
    w.number(contact.share);
    w.number(static_cast<unsigned>(contact.clue));
    // No group is written as 0 and a group as its value plus 1, so a group whose value is 0 stays
    // distinct from none.
    w.number(contact.group ? static_cast<unsigned>(*contact.group) + 1 : 0);
    const Placement& p = unplaced.placement;
    w.number(static_cast<unsigned>(unplaced.why));
    w << p.regionKey.value_or("") << p.province.value_or("");
    // The two texts above are written as empty when absent; these flags tell an absent value from
    // one that is present but empty.
    w.number(p.regionKey.has_value()).number(p.province.has_value());
    w.list(p.candidates);
    w.number(p.source.has_value());
    if (p.source)
        w.clue(*p.source);
    w.number(p.agreed.size());
    for (const ClueRead& clue : p.agreed)
        w.clue(clue);
    w << p.code;
    w.number(p.locatorShare);
    w.number(p.conflict.has_value());
    if (p.conflict)
        w.clue(p.conflict->first).clue(p.conflict->second);
    w.number(p.dead.size());
    for (const DeadClue& dead : p.dead)
        w.clue(dead.clue).number(static_cast<unsigned>(dead.why)).list(dead.detail);
    w.number(p.portableAtHome) << p.stationCall << p.stationDate;
    out += '\n';
}

bool Read(Reader& r, Contact& contact, Unplaced& unplaced) {
    for (std::string* value :
         {&contact.call, &contact.station, &contact.date, &contact.time, &contact.band,
          &contact.mode, &contact.file, &contact.source, &contact.code, &contact.viaCall,
          &contact.viaDate, &contact.qslSent, &contact.qslVia, &contact.address, &contact.regionKey,
          &contact.propMode, &contact.bandRx})
        *value = r.text();
    contact.record = r.number();
    contact.confirmed = r.number() != 0;
    contact.confirmations = static_cast<unsigned>(r.number());
    contact.share = static_cast<unsigned>(r.number());
    contact.clue = static_cast<Clue>(r.number());
    if (const auto group = r.number(); group > 0)
        contact.group = static_cast<ham::ModeGroup>(group - 1);
    Placement& p = unplaced.placement;
    unplaced.why = static_cast<Unplaced::Why>(r.number());
    std::string region = r.text(), province = r.text();
    if (r.number())
        p.regionKey = std::move(region);
    if (r.number())
        p.province = std::move(province);
    p.candidates = r.list();
    if (r.number())
        p.source = r.clue();
    // Testing ok() on each turn ends the loop at the first clue that is cut off, whatever count
    // was read.
    for (std::uint64_t n = r.number(); r.ok() && n > 0; --n)
        p.agreed.push_back(r.clue());
    p.code = r.text();
    p.locatorShare = static_cast<unsigned>(r.number());
    if (r.number()) {
        // Read in a statement of its own: C++ does not fix the order in which arguments of one
        // call are evaluated, so two r.clue() calls in emplace could swap the pair.
        ClueRead stronger = r.clue();
        p.conflict.emplace(std::move(stronger), r.clue());
    }
    for (std::uint64_t n = r.number(); r.ok() && n > 0; --n) {
        DeadClue dead;
        dead.clue = r.clue();
        dead.why = static_cast<Dead>(r.number());
        dead.detail = r.list();
        p.dead.push_back(std::move(dead));
    }
    p.portableAtHome = r.number() != 0;
    p.stationCall = r.text();
    p.stationDate = r.text();
    // The closing line break is checked but not consumed; forEach steps over it. An entry whose
    // values are all here but whose line break has yet to arrive counts as incomplete.
    return r.ok() && r.rest().starts_with('\n');
}

// 65,536 bytes. The put that brings the buffer to this size or beyond writes it out whole.
constexpr std::size_t kBatch = std::size_t{1} << 16;

} // namespace

Result<void> ContactStore::put(const Contact& contact, const Unplaced& unplaced) {
    Write(buffer_, contact, unplaced);
    ++size_;
    return buffer_.size() < kBatch ? Result<void>() : flush();
}

Result<void> ContactStore::flush() {
    if (buffer_.empty())
        return {};
    if (!file_) {
        auto created = TemporaryFile::Create();
        if (!created)
            return created.error();
        file_.emplace(std::move(*created));
    }
    if (auto written = file_->write(buffer_); !written)
        return written.error();
    // Reached only after a successful write. From here the entries live in the file alone, so
    // forEach does not deliver them a second time from the buffer.
    buffer_.clear();
    return {};
}

Result<void>
ContactStore::forEach(const std::function<void(const Contact&, const Unplaced&)>& each) {
    std::string pending;
    auto parse = [&] {
        std::string_view rest = pending;
        for (;;) {
            // A new reader and new objects for each attempt, since a failed one leaves the reader
            // failed and the objects half filled. An incomplete entry is parsed again from its
            // start when the next piece arrives.
            Reader reader(rest);
            Contact contact;
            Unplaced unplaced;
            if (!Read(reader, contact, unplaced))
                break;
            each(contact, unplaced);
            rest = reader.rest().substr(1);
        }
        // Keeps only the unread tail: with 100 bytes pending and 30 in rest, the first 70 go. rest
        // points into pending, so nothing may use it after this.
        pending.erase(0, pending.size() - rest.size());
    };
    if (file_) {
        if (auto read = file_->readBack([&](std::string_view piece) {
                pending += piece;
                parse();
            });
            !read)
            return read.error();
    }
    // What is still in memory follows what went to the file.
    pending += buffer_;
    parse();
    return {};
}

} // namespace zort::award
