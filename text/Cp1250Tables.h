#pragma once

#include <cstdint>
#include <vector>

namespace zort::detail {

struct CodePair {
    std::uint16_t from;
    std::uint16_t to;
};

// Measured on Windows; generated into the build from data/cp1250/*.tsv.
extern const std::vector<CodePair> kUtf16ToCp1250Pairs;
extern const std::vector<CodePair> kCp1250ToUtf16Pairs;

} // namespace zort::detail
