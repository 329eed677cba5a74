#pragma once

#include "data/DataLibrary.h"
#include "lookup/PostalSearch.h"
#include "lookup/RangeRule.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace zort {

// Answers many codes from an open data library, each exactly as a fresh
// SearchPostalCode on that library would: the first enclosing range by ID
// (FirstRanges), records cut as the search reads them, partial codes with
// blanks, the first region record up to the last region ID. For batches;
// the window keeps searching afresh. The library is the caller's and must
// outlive the index.
class PostalIndex {
  public:
    PostalIndex(const DataLibrary& library, std::int32_t lastRegionId);

    // The outcome for the code field's text (six characters, blanks as
    // spaces). The reference stays valid as long as the index.
    [[nodiscard]] const TLookupResult& Search(std::string_view fieldText);

  private:
    void IndexRegions(std::int32_t lastRegionId);
    const TLookupResult& RegionResult(const RangeRecord& range);

    const DataLibrary& library_;
    FirstRanges ranges_;
    std::unordered_map<std::uint32_t, std::uint16_t> regionByKey_; // first region ID
    std::unordered_map<std::uint16_t, TLookupResult> results_;     // by region ID
};

} // namespace zort
