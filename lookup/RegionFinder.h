#pragma once

#include "data/DataLibrary.h"
#include "data/Records.h"
#include "lookup/Gazetteer.h"
#include "lookup/RangeRule.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zort {

// A region whose county or one of whose localities matches a searched text.
struct FoundRegion {
    std::uint16_t regionId = 0;
    Region region;
    std::string match; // the county or locality that matched (UTF-8)
    std::string gmina; // the locality's gmina, when the gazetteer names it (UTF-8)
    // How it matched, best first: the whole name, the name's start, whole
    // words inside it, part of a word.
    enum class Kind { Exact, Start, Word, Part };
    Kind kind = Kind::Part;
    bool wholeWord = false; // the text matched whole words of it
    // The codes of the locality when the gazetteer names it, else those
    // that lead to this region in a search, merged.
    std::vector<CodeSpan> codes;
};

// The text as compared: letters without their diacritics and in lower case
// ("Łódź" and "LODZ" both read "lodz"), hyphens as blanks, every run of
// blanks as one and none at either end ("Bielsko-Biała " reads
// "bielsko biala"). Windows-1250 in and out.
std::string FoldForMatch(std::string_view cp1250);

// The regions the search can reach (region records up to the last region
// ID, the first for each key) whose county name or localities contain
// `text` (Windows-1250) as folded; the best matches first (see Kind), each
// kind in region order. With a gazetteer, every locality of each region is
// looked at too, each with its gmina and its own codes (a village of the
// same name in three counties is found three times); the region record's
// localities the gazetteer does not name (a city's districts) as before.
// Only the `most` best are given; `total` counts them all.
struct FoundRegions {
    std::vector<FoundRegion> best;
    std::size_t total = 0;
};
[[nodiscard]] FoundRegions FindRegions(const DataLibrary& library, std::int32_t lastRegionId,
                                       std::string_view text, const Gazetteer* gazetteer = nullptr,
                                       std::size_t most = SIZE_MAX);

} // namespace zort
