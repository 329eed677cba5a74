#pragma once

#include "data/DataLibrary.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zort {

// What a check of a data library says: facts about it, and findings, that
// is, what is wrong with it or can never be read. Texts are UTF-8, Polish.
struct CheckLine {
    // Gaps: how many codes no range covers, when they are too many to list.
    enum class Kind { Fact, Finding, Gaps };
    Kind kind;
    std::int32_t id; // the string ID it concerns, -1 for the whole table
    std::string text;
};

// Reads the library as the program does (the header with capacity 31,
// records with capacity 241, the search's bounds) and reports, in ID order:
// the header's version, maker tag and last region ID; range records whose
// keys are not five digits or whose lowest key lies above the highest;
// ranges found never or only in part because an earlier range wins; region
// keys with no region record up to the last region ID; region records past
// it or repeating an earlier key; strings cut by the capacity or by a NUL;
// and the codes no range covers: each run of them, or, when there are more
// than kListedGaps and not every one is asked for, how many runs and codes
// with the largest runs (a real library leaves many numbers unused).
inline constexpr std::size_t kListedGaps = 5;
enum class GapsShown { Summary, Every };
[[nodiscard]] std::vector<CheckLine> CheckLibrary(const DataLibrary& library,
                                                  std::string_view makerTag,
                                                  GapsShown gaps = GapsShown::Summary);

} // namespace zort
