#include "lookup/CodeField.h"

#include <gtest/gtest.h>

namespace zort {
namespace {

// A code as typed on the command line becomes the field's six characters;
// anything the field could not hold is refused.
TEST(CodeField, FromCode) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"00-950", "00-950"},     {"00950", "00-950"},      {"  -   ", "  -   "},
        {"0 -9 0", "0 -9 0"}, // blanks stand at digit positions
        {"", std::nullopt},       {"0950", std::nullopt},   {"009500", std::nullopt},
        {"00 950", std::nullopt}, {"00-95", std::nullopt},  {"00-9500", std::nullopt},
        {"0a-950", std::nullopt}, {"00-95x", std::nullopt}, {"00_950", std::nullopt},
        {"0095 ", std::nullopt}, // five characters must all be digits
        {"-0-950", std::nullopt},
    };
    for (const auto& [code, field] : cases)
        EXPECT_EQ(code_field::FromCode(code), field) << "'" << code << "'";
}

} // namespace
} // namespace zort
