// The report's Polish words: a number takes its noun's form by the Polish
// rule, one place for every count the reports say.
#include "report/Words.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace zort::report {
namespace {

TEST(PolishWords, NumbersTakeTheirNounsForm) {
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0 dzienników"},     {1, "1 dziennik"},         {2, "2 dzienniki"},
        {4, "4 dzienniki"},      {5, "5 dzienników"},       {12, "12 dzienników"},
        {14, "14 dzienników"},   {21, "21 dzienników"},     {22, "22 dzienniki"},
        {25, "25 dzienników"},   {101, "101 dzienników"},   {102, "102 dzienniki"},
        {112, "112 dzienników"}, {1000, "1000 dzienników"},
    };
    for (const auto& [number, words] : cases)
        EXPECT_EQ(Numbered(number, "dziennik", "dzienniki", "dzienników"), words) << number;
    EXPECT_EQ(Numbered(1, "łączność", "łączności", "łączności"), "1 łączność");
    EXPECT_EQ(Numbered(24, "region", "regiony", "regionów"), "24 regiony");
}

} // namespace
} // namespace zort::report
