#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

// ADIF's tagged form (ADI), as amateur radio loggers write their logs: a
// header ended by <EOH>, then records of fields <NAME:LENGTH>DATA or
// <NAME:LENGTH:TYPE>DATA, each record ended by <EOR>. Names are in any
// case and text between fields is ignored. Read as loggers really write
// it:
// - a file without <EOH> has no header: what stands before its first field
//   is skipped (a byte order mark, a title, the indentation of an export);
// - lengths count bytes, but where a length cut in bytes ends inside a
//   UTF-8 character or leaves text before the next tag, and the same length
//   counted in UTF-8 characters reads cleanly, characters are taken (as
//   several loggers write them);
// - a record longer than 1 MiB (a picture in an application field) is
//   passed over, said by its number, and the records after it are read.
namespace zort::adif {

struct Field {
    std::string name; // in upper case
    std::string data; // its bytes, in the file's encoding
    // Where the field stands in its record's bytes: from its '<' to the end
    // of its data.
    std::size_t begin = 0;
    std::size_t end = 0;
};

struct Record {
    std::vector<Field> fields;
    std::uint64_t number = 0; // from 1
    std::uint64_t offset = 0; // where the record's bytes start in the file
    // Longer than Reader::kMaxRecordBytes: its fields are not kept.
    bool oversize = false;
    // Every byte from the end of the previous record (or the header) to the
    // end of this one's <EOR>, when the reader keeps them; of an oversize
    // record only those after the last that went to the spill.
    std::string bytes;
    std::size_t endOfRecord = 0; // where the <EOR> tag starts in `bytes`

    const Field* field(std::string_view name) const; // name in upper case
    // A field's data without blanks around it; empty when there is none.
    std::string_view value(std::string_view name) const;
};

// Where and why a log is damaged.
struct Damage {
    std::uint64_t offset = 0; // byte offset in the text read
    std::uint64_t record = 0; // the record it is in, from 1
    std::string what;         // in Polish
};
// As the programs say it: "bajt N, rekord M: what".
std::string DamageText(const Damage& damage);

class Reader {
  public:
    // No record is kept longer, nor a header: 1 MiB, far above any
    // logger's but one that embeds a picture.
    static constexpr std::size_t kMaxRecordBytes = std::size_t{1} << 20;

    enum class Next { Record, End, Damaged };

    // With `keepBytes`, every byte read is handed back: the header's, each
    // record's, the tail's, and those of an oversize record through
    // `spill` as they are read.
    Reader(std::streambuf& input, bool keepBytes, std::function<void(std::string_view)> spill = {});

    // The bytes before the first record: the header up to and including
    // <EOH>, or without one what stands before the first field (kept
    // bytes only). Read on the first call of either.
    const std::string& header();
    Next next(Record& record);
    const Damage& damage() const { return damage_; }
    // The bytes after the last record's <EOR>, at the end.
    const std::string& tail() const { return tail_; }
    // Whether some field's length was read as counting characters.
    bool lengthsInCharacters() const { return lengthsInCharacters_; }

  private:
    struct Tag {
        std::string name; // upper case
        std::optional<std::uint64_t> length;
    };
    enum class Read { Tag, Text, End, Damaged };
    int get();
    void unget(int c);
    int peek();
    Read readTag(Tag& tag, std::string* kept);
    bool readData(const Tag& tag, std::string& data);
    bool skipData(std::uint64_t length, std::string* kept);
    Next fail(std::uint64_t offset, std::string what);
    void readHeader();
    void spillKept(std::string& kept);

    std::streambuf& input_;
    bool keepBytes_;
    std::function<void(std::string_view)> spill_;
    std::uint64_t offset_ = 0;
    std::string back_;   // bytes given back, read again last first
    std::string replay_; // the header's bytes read again as records
    std::size_t replayAt_ = 0;
    bool headerRead_ = false;
    std::string header_;
    std::string tail_;
    std::uint64_t records_ = 0;
    std::optional<Next> finished_;
    bool lengthsInCharacters_ = false;
    Damage damage_;
};

} // namespace zort::adif
