/*
 * Reads the two keys of a range record as numbers, giving nothing unless both qualify.
 */
#include "RangeCoverage.h"

#include "CodeField.h"
#include "DataString.h"

#include <algorithm>

namespace zort {
namespace {

// The checks come first, so the sum cannot exceed 99999. Leading zeros count as digits: "00950"
// gives 950, "950" nothing.
std::optional<std::uint32_t> FiveDigits(std::string_view key) {
    if (key.size() != 5 || !std::all_of(key.begin(), key.end(), code_field::IsDigit))
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : key)
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    return value;
}

} // namespace

std::optional<RangeKeys> RangeKeysOf(std::string_view record) {
    const auto first = FiveDigits(Field(record, 1, 5));
    const auto last = FiveDigits(Field(record, 7, 5));
    if (!first || !last)
        return std::nullopt;
    return RangeKeys{*first, *last};
}

} // namespace zort
