#include "RangeCoverage.h"

#include <algorithm>

namespace zort {

std::optional<std::uint32_t> FiveDigits(std::string_view key) {
    if (key.size() != 5 ||
        !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : key)
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    return value;
}

} // namespace zort
