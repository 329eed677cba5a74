/*
 * Checks four kinds of amateur radio lookup: the band of a contact, the group of a mode, the place
 * and manner of working behind a call, and the square of a locator. Each test walks a table of
 * inputs with expected results and prints the input on failure, so a new case is one more row. The
 * tests share no state and can run in any order.
 */
#include "ham/Bands.h"
#include "ham/Calls.h"
#include "ham/Locator.h"
#include "ham/Modes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>

namespace zort::ham {
namespace {

TEST(HamBands, FromTheBandOrTheFrequency) {
    // Frequencies are in MHz: 7.074 falls within 40 m, while 8.5 lies in no amateur band and gives
    // an empty result, as does text that is no number.
    const std::tuple<const char*, const char*, const char*> bands[] = {
        {"40M", "", "40m"},    {"", "7.074", "40m"}, {"", "145.500", "2m"},
        {"", "432.2", "70cm"}, {"", "8.5", ""},      {"", "x", ""}};
    for (const auto& [band, frequency, expected] : bands)
        EXPECT_EQ(BandOf(band, frequency), expected) << band << frequency;
}

TEST(HamModes, EachModeInItsGroup) {
    // An empty mode belongs to no group: callers must be ready for nullopt, not for Digital.
    const std::pair<const char*, std::optional<ModeGroup>> modes[] = {
        {"CW", ModeGroup::Cw},
        {"ssb", ModeGroup::Phone},
        {"FM", ModeGroup::Phone},
        {"AM", ModeGroup::Phone},
        {"DIGITALVOICE", ModeGroup::Phone},
        {"FT8", ModeGroup::Digital},
        {"RTTY", ModeGroup::Digital},
        {"MFSK", ModeGroup::Digital},
        {"", std::nullopt}};
    for (const auto& [mode, group] : modes)
        EXPECT_EQ(ModeGroupOf(mode), group) << mode;
}

// A call's country and its way of working: the prefix written with it, the
// home call when only operating suffixes follow, none at sea or in the air.
TEST(HamCalls, WhereAndHowAStationWorks) {
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"SP9ABC", "SP9ABC", false},
        {" sp9abc/p ", "SP9ABC", true},
        {"SP9ABC/P2", "SP9ABC", true},
        {"SP9ABC/9P", "SP9ABC", true},
        {"SP9ABC/M", "SP9ABC", true},
        {"SP9ABC/2", "SP9ABC", true}, // another call area: away from home
        {"SP9ABC/QRP", "SP9ABC", false},
        {"DL/SP9ABC", "DL", false},
        {"SP9ABC/DL", "DL", false},
        {"DL/SP9ABC/P", "DL", true},
        {"SP9ABC/MM", "", true},
        {"SP9ABC/MM2", "", true},
        {"SP9ABC/AM", "", true},
        {"SP9ABC/PM", "PM", false}, // an unknown suffix: the shorter part, as a prefix
        {"", "", false},
    };
    // Place and portability are judged apart: DL/SP9ABC/P is in DL and portable, DL/SP9ABC in DL
    // but not portable.
    for (const auto& [call, location, portable] : cases) {
        EXPECT_EQ(LocationOfCall(call), location) << call;
        EXPECT_EQ(IsPortableCall(call), portable) << call;
    }
    for (const char* polish : {"SP9ABC", "SN0HQ", "SQ9X", "SR5X", "3Z6V", "HF1D"})
        EXPECT_TRUE(IsPolishPrefix(polish)) << polish;
    // SM and SS border the accepted run from SN to SR; HF0 is refused although HF1 passes.
    for (const char* other : {"SM5ABC", "SS5AA", "HF0POL", "DL", "S", ""})
        EXPECT_FALSE(IsPolishPrefix(other)) << other;
}

// Every length the locator has, in either case; each pair narrows the
// square by its own step (20°/10°, 2°/1°, 5'/2.5', 30"/15", 1.25"/0.625").
TEST(HamLocator, OneSyntaxForEveryLength) {
    struct Case {
        const char* locator;
        double south, west, north, east;
    };
    constexpr double kMinute = 1.0 / 60;
    // JO90 by hand: J is 9, so 9 × 20 − 180 = 0, and the digit 9 adds 9 × 2, west 18; O is 14, so
    // 14 × 10 − 90 = 50, and the digit 0 adds nothing, south 50.
    const Case squares[] = {
        {"JO90", 50, 18, 51, 20},
        {"jo90xa", 50, 18 + 23 * 5 * kMinute, 50 + 2.5 * kMinute, 20},
        {"JO90XA52", 50 + 2 * 0.25 * kMinute, 18 + 23 * 5 * kMinute + 5 * 0.5 * kMinute,
         50 + 3 * 0.25 * kMinute, 18 + 23 * 5 * kMinute + 6 * 0.5 * kMinute},
        {"KO00AA00AA", 50, 20, 50 + 0.25 * kMinute / 24, 20 + 0.5 * kMinute / 24},
        {"AA00", -90, -180, -89, -178},
        {"RR99", 89, 178, 90, 180},
    };
    for (const Case& c : squares) {
        const auto square = SquareOfLocator(c.locator);
        ASSERT_TRUE(square) << c.locator;
        EXPECT_NEAR(square->south, c.south, 1e-9) << c.locator;
        EXPECT_NEAR(square->west, c.west, 1e-9) << c.locator;
        EXPECT_NEAR(square->north, c.north, 1e-9) << c.locator;
        EXPECT_NEAR(square->east, c.east, 1e-9) << c.locator;
    }
    // Refused are odd lengths, S in the first pair (it ends at R), Y in a later letter pair (it
    // ends at X), a letter in a digit's place and a space inside.
    for (const char* none : {"", "JO9", "JO90X", "JS90", "JO9A", "JO90YA", "JO90XA5", "JO90XA52AY",
                             "JO90XA52AAB", "JO90 XA", "SP9ABC"})
        EXPECT_FALSE(SquareOfLocator(none)) << none;
}

} // namespace
} // namespace zort::ham
