#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

// ADIF's tagged form (ADI), as amateur radio loggers write their logs: an
// optional header ended by <EOH>, then records of fields <NAME:LENGTH>DATA
// or <NAME:LENGTH:TYPE>DATA, each record ended by <EOR>. Names are in any
// case, lengths count bytes, and text between fields is ignored.
namespace zort::adif {

// Data without the blanks, tabs and line breaks around it.
std::string_view Trimmed(std::string_view data);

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
    // Every byte from the end of the previous record (or the header) to the
    // end of this one's <EOR>, when the reader keeps them.
    std::string bytes;
    std::size_t endOfRecord = 0; // where the <EOR> tag starts in `bytes`

    const Field* field(std::string_view name) const; // name in upper case
    // A field's data without blanks around it; empty when there is none.
    std::string_view value(std::string_view name) const;
};

// Where and why a log is damaged.
struct Damage {
    std::uint64_t offset = 0; // byte offset in the file
    std::uint64_t record = 0; // the record it is in, from 1
    std::string what;         // in Polish
};

class Reader {
  public:
    // No record is longer: 1 MiB, far above any logger's.
    static constexpr std::size_t kMaxRecordBytes = std::size_t{1} << 20;

    enum class Next { Record, End, Damaged };

    Reader(std::streambuf& input, bool keepBytes);

    // The header's bytes up to and including <EOH> (and the text after it
    // on its line is the first record's), empty when there is none. Read
    // on the first call of either.
    const std::string& header();
    Next next(Record& record);
    const Damage& damage() const { return damage_; }
    // The bytes after the last record's <EOR>, at the end.
    const std::string& tail() const { return tail_; }

  private:
    struct Tag {
        std::string name; // upper case
        std::optional<std::uint64_t> length;
        std::size_t begin = 0; // where its '<' stands in the bytes kept
    };
    enum class Read { Tag, Text, End, Damaged };
    int get();
    void keep(char c);
    Read readTag(Tag& tag, std::string* kept);
    bool readData(std::uint64_t length, std::string& data, std::string* kept);
    Next fail(std::uint64_t offset, std::string what);
    void readHeader();

    std::streambuf& input_;
    bool keepBytes_;
    std::uint64_t offset_ = 0;
    int pending_ = -1; // a byte read ahead and given back
    bool headerRead_ = false;
    std::string header_;
    std::string tail_;
    std::uint64_t records_ = 0;
    std::optional<Next> finished_;
    Damage damage_;
};

} // namespace zort::adif
