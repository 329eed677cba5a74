#pragma once

#include "data/DataLibrary.h"
#include "data/DataString.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The data library's records: where each value stands in them, the IDs
// they live at, and the one walk over the region records that every part
// of the program reads regions by. Record texts are Windows-1250 as read
// (cut at kRecordCapacity and at a NUL).
namespace zort {

inline constexpr std::uint16_t kFirstRangeId = 1;
inline constexpr std::uint16_t kLastRangeId = 5150;
inline constexpr std::int32_t kFirstRegionId = 10000;
// A string table has no IDs above this, whatever the header says.
inline constexpr std::int32_t kLastStringId = 0xFFFF;

// The header string (ID 0): "VVVV DDDDDDDDDD TTTTTT *N", the library's
// version and its second part (shown to the user), the maker tag compared
// at start-up, and after the first '*' the last region ID. Positions are
// 1-based; only the first 30 characters are read (kHeaderCapacity).
class HeaderRecord {
  public:
    static constexpr std::uint16_t kId = 0;
    static constexpr long kVersionAt = 1;
    static constexpr long kVersionLength = 4;
    static constexpr long kVersionDetailAt = 6;
    static constexpr long kVersionDetailLength = 10;
    static constexpr long kMakerTagAt = 17;
    static constexpr long kMakerTagLength = 6;
    static constexpr char kLastRegionIdMark = '*';

    constexpr explicit HeaderRecord(std::string_view text) : text_(text) {}
    constexpr std::string_view version() const { return Field(text_, kVersionAt, kVersionLength); }
    constexpr std::string_view versionDetail() const {
        return Field(text_, kVersionDetailAt, kVersionDetailLength);
    }
    constexpr std::string_view makerTag() const {
        return Field(text_, kMakerTagAt, kMakerTagLength);
    }
    // What follows the first '*', where the last region ID is written; the
    // whole text when it has no '*'.
    constexpr std::string_view lastRegionIdText() const {
        const auto mark = text_.find(kLastRegionIdMark);
        return mark == std::string_view::npos ? text_ : text_.substr(mark + 1);
    }

  private:
    std::string_view text_;
};

// A range record: "LLLLL-HHHHH-RR…", the lowest and the highest key of the
// codes it holds and the key of their region. Positions are 1-based.
class RangeRecord {
  public:
    static constexpr long kLowestKeyAt = 1;
    static constexpr long kHighestKeyAt = 7;
    static constexpr long kKeyLength = 5;
    static constexpr long kRegionKeyAt = 13;
    static constexpr long kRegionKeyLength = 2;
    // The characters the keys and the region key lie in: all a search reads.
    static constexpr std::size_t kReadLength = kRegionKeyAt + kRegionKeyLength - 1;
    // The characters the two keys lie in.
    static constexpr std::size_t kKeysLength = kHighestKeyAt + kKeyLength - 1;

    constexpr explicit RangeRecord(std::string_view text) : text_(text) {}
    constexpr std::string_view lowestKey() const { return Field(text_, kLowestKeyAt, kKeyLength); }
    constexpr std::string_view highestKey() const {
        return Field(text_, kHighestKeyAt, kKeyLength);
    }
    constexpr std::string_view regionKey() const {
        return Field(text_, kRegionKeyAt, kRegionKeyLength);
    }
    constexpr std::string_view text() const { return text_; }

  private:
    std::string_view text_;
};

// A region record: "RR P province;county;locality;…", the region's key,
// its POLSKA designator, then the names, each ended by ';' but the last
// locality.
class RegionRecord {
  public:
    static constexpr long kKeyAt = 1;
    static constexpr long kKeyLength = 2;
    static constexpr long kPolskaAt = 4;
    static constexpr long kNamesAt = 6;
    static constexpr char kSeparator = ';';

    constexpr explicit RegionRecord(std::string_view text) : text_(text) {}
    constexpr std::string_view key() const { return Field(text_, kKeyAt, kKeyLength); }
    constexpr std::string_view polska() const { return Field(text_, kPolskaAt, 1); }
    // Everything from the province on.
    constexpr std::string_view names() const { return FieldFrom(text_, kNamesAt); }
    // The province and the county: each the text up to the next ';',
    // empty (and nothing passed over) when no ';' follows.
    std::string_view province() const;
    std::string_view county() const;
    // The rest split at each ';': always one locality at least, an empty
    // one when the record ends at a ';'.
    std::vector<std::string_view> localities() const;
    constexpr std::string_view text() const { return text_; }

  private:
    std::string_view text_;
};

// A region as every part of the program shows it: UTF-8, converted from
// the library's Windows-1250 once, here.
struct Region {
    std::string zortDesignator; // the region's key
    std::string polskaDesignator;
    std::string provinceName;
    std::string countyName;
    std::vector<std::string> localities; // in record order
};

// A region key (at most two characters) as a number, its length above its
// characters: different keys, different numbers.
std::uint32_t RegionKeyNumber(std::string_view key);

// The region a record describes, under the key the search found it by.
Region RegionOf(const RegionRecord& record);

// The first region record from kFirstRegionId up to `lastRegionId` whose
// key reads as `key`, as a search looks for it; an ID with no string reads
// as an empty record. Its ID, or nothing.
std::optional<std::uint16_t> FirstRegionWithKey(const DataLibrary& library,
                                                std::int32_t lastRegionId, std::string_view key);

// One region record as the walk meets it. Its key is read for every ID;
// the whole record only when asked for.
class RegionEntry {
  public:
    std::uint16_t id = 0;
    bool stored = false; // the ID has a string
    // The first ID with its key, stored or not: the record a search reads
    // for that key (this one's own ID when no earlier one has it).
    std::uint16_t firstIdOfKey = 0;
    bool firstOfKey() const { return firstIdOfKey == id; }
    std::string_view key() const { return key_; }
    // The record as read: empty when the ID has no string.
    RegionRecord record() const;

  private:
    friend void WalkRegionRecords(const DataLibrary&, std::int64_t,
                                  const std::function<void(const RegionEntry&)>&);
    RegionEntry(const DataLibrary::Units& units, std::string& text) : units_(units), text_(text) {}
    const DataLibrary::Units& units_;
    std::string& text_;
    mutable bool converted_ = false;
    std::string_view key_;
};

// Every region ID from kFirstRegionId up to `lastId` (at most
// kLastStringId), in order.
void WalkRegionRecords(const DataLibrary& library, std::int64_t lastId,
                       const std::function<void(const RegionEntry&)>& visit);

// The regions a search can reach: of the stored records up to the last
// region ID, the first of each key, the key not empty; in ID order.
void ForEachRegion(const DataLibrary& library, std::int32_t lastRegionId,
                   const std::function<void(std::uint16_t id, const RegionRecord&)>& visit);

} // namespace zort
