#pragma once

#include "data/DataLibrary.h"
#include "data/Records.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zort {

// The rule a search finds a code's range by, in one place: a range record
// (as read: Windows-1250, cut at 240 characters and at a NUL) encloses a
// key when its lowest key is not above the key and its highest key not
// below it, each compared with the key
// as a string (byte by byte, unsigned; a text that is the start of a longer
// one comes first). A code's range is the first by ID that encloses it.
bool RangeEncloses(const RangeRecord& record, std::string_view key);

inline constexpr std::uint32_t kLastCode = 99999;
// The first and last code of a run of codes, as numbers.
using CodeSpan = std::pair<std::uint32_t, std::uint32_t>;

// A code as people write it, "NN-NNN" (below 100000).
std::string CodeText(std::uint32_t code);

// A range record's lowest and highest keys as numbers, when both are five
// digits; the lowest may lie above the highest.
std::optional<CodeSpan> RangeKeysOf(const RangeRecord& record);

// Every key's first range, read once from the library's range records (IDs
// 1 to 5150): for the batches, check, find and the award. The window's one
// search scans the records instead, afresh (PostalSearch.h), by the same
// rule. The library must outlive this.
class FirstRanges {
  public:
    explicit FirstRanges(const DataLibrary& library);

    // The first range that encloses `key`: an ID, or 0 for none. Keys a
    // code field makes (five characters, each a blank or a digit) are
    // looked up; any other text is compared with every range.
    std::uint16_t firstFor(std::string_view key) const;
    // A range record's start as read (its keys and region key).
    RangeRecord record(std::uint16_t id) const;

    // The codes 00000 to 99999 in order, in runs that have the same first
    // range (0 where none encloses them).
    struct Run {
        std::uint32_t first;
        std::uint32_t last;
        std::uint16_t range;
    };
    std::vector<Run> codeRuns() const;

  private:
    struct Record {
        std::array<char, RangeRecord::kReadLength> text;
        std::uint8_t length = 0;
    };
    std::vector<Record> records_;          // records_[id - 1]
    std::vector<std::uint16_t> byKeyRank_; // the first range of each key, 0 for none
};

} // namespace zort
