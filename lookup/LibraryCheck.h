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
    enum class Kind { Fact, Finding };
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
// and the codes no range covers.
[[nodiscard]] std::vector<CheckLine> CheckLibrary(const DataLibrary& library,
                                                  std::string_view makerTag);

} // namespace zort
