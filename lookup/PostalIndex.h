#pragma once

#include "DataLibrary.h"
#include "PostalSearch.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zort {

// Answers many codes from an open data library, each exactly as a fresh
// SearchPostalCode on that library would: the first enclosing range by ID,
// records cut as the search reads them, keys compared by unsigned byte,
// partial codes with blanks, the first region record up to the last region
// ID. For batches; the window keeps searching afresh. The library is the
// caller's and must outlive the index.
class PostalIndex {
  public:
    PostalIndex(const DataLibrary& library, std::int32_t lastRegionId);

    // The outcome for the code field's text (six characters, blanks as
    // spaces). The reference stays valid as long as the index.
    [[nodiscard]] const TLookupResult& Search(std::string_view fieldText);

  private:
    struct Range {
        std::array<char, 14> text; // positions 1 to 14 as the search reads them
        std::uint8_t length = 0;
        std::string_view field(long position, long count) const;
    };

    void IndexRanges();
    void IndexRegions(std::int32_t lastRegionId);
    std::uint16_t FirstRangeFor(std::string_view key) const;
    const TLookupResult& RegionResult(const Range& range);

    const DataLibrary& library_;
    std::vector<Range> ranges_;                                    // ranges_[id - 1]
    std::vector<std::uint16_t> rangeByKey_;                        // by key rank; 0 for none
    std::unordered_map<std::uint32_t, std::uint16_t> regionByKey_; // first region ID
    std::unordered_map<std::uint16_t, TLookupResult> results_;     // by region ID
};

} // namespace zort
