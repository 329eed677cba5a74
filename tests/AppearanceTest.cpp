/*
 * Checks how colours are chosen against a theme's background and how the designed window is scaled
 * and placed on a screen. The expected values are worked out by hand, and each table row names its
 * case, which is printed when it fails.
 */
#include "ui/Appearance.h"

#include <gtest/gtest.h>

namespace zort {
namespace {

using design::Rect;
using design::Rgb;

constexpr Rgb kWhite{0xFF, 0xFF, 0xFF};
constexpr Rgb kLightFace{0xEF, 0xEF, 0xEF};    // a light theme's button face
constexpr Rgb kDarkFace{0x35, 0x35, 0x35};     // Adwaita dark's
constexpr Rgb kDarkText{0xEE, 0xEE, 0xEC};     // its window text
constexpr Rgb kReadableLink{0x8A, 0xB4, 0xF8}; // 5.82:1 on kDarkFace
constexpr Rgb kDimLink{0x35, 0x84, 0xE4};      // 3.25:1 on kDarkFace
// A middle grey on which neither navy (4.05:1) nor white (3.95:1) reads, but black does, at
// 5.32:1.
constexpr Rgb kGrey{0x80, 0x80, 0x80};

TEST(ContrastRatio, FollowsWcag) {
    // The largest ratio there is: luminance 1 against 0, each with 0.05 added, gives 1.05 / 0.05 =
    // 21.
    EXPECT_DOUBLE_EQ(ContrastRatio(design::kBlack, kWhite), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(kGrey, kGrey), 1.0);
    EXPECT_NEAR(ContrastRatio(design::kNavy, kLightFace), 13.92, 0.01);
    // Here the lighter colour comes first, and above the darker one does: the order of the
    // arguments must not matter.
    EXPECT_NEAR(ContrastRatio(kDarkFace, design::kNavy), 1.31, 0.01);
}

// The designed colour stays wherever it reads; otherwise a colour of the
// same role from the theme takes its place.
TEST(ReadableColour, KeepsTheDesignWhereItReads) {
    // The theme lists its face, its window text and its link colour, in that order.
    struct Case {
        const char* what;
        design::TextColour designed;
        ThemeColours theme;
        Rgb expected;
    };
    // Together the rows fix the order of choice: the designed colour, then the theme's colour of
    // that role, then for navy the light blue, then window text. Where the design reads, the
    // theme's other colours are ones that would give a different result if taken.
    const Case cases[] = {
        {"navy on a light face",
         {design::kNavy},
         {kLightFace, design::kBlack, kDimLink},
         design::kNavy},
        {"black on a light face",
         {design::kBlack},
         {kLightFace, kDarkText, kDimLink},
         design::kBlack},
        {"navy on a dark face: the link colour",
         {design::kNavy},
         {kDarkFace, kDarkText, kReadableLink},
         kReadableLink},
        {"navy on a dark face, the link dim too: light blue",
         {design::kNavy},
         {kDarkFace, kDarkText, kDimLink},
         kLightBlue},
        {"black on a dark face: window text",
         {design::kBlack},
         {kDarkFace, kDarkText, kReadableLink},
         kDarkText},
        {"navy on grey (4.05:1): neither blue reads, window text does",
         {design::kNavy},
         {kGrey, design::kBlack, kDimLink},
         design::kBlack},
        {"nothing reads: the one that stands out most",
         {design::kNavy},
         {kGrey, kWhite, kDimLink},
         design::kNavy}, // 4.05:1 against white's 3.95:1
        {"window text is the theme's",
         design::kWindowText,
         {kDarkFace, kDarkText, kDimLink},
         kDarkText},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadableColour(c.designed, c.theme), c.expected) << c.what;
}

TEST(Scaled, IsInProportionToTheResolution) {
    EXPECT_EQ(Scaled(Rect{215, 174, 449, 250}, 96), (Rect{215, 174, 449, 250}));
    // The designed numbers are for 96 dpi, so 192 doubles each of them, position and size alike.
    EXPECT_EQ(Scaled(Rect{215, 174, 449, 250}, 192), (Rect{430, 348, 898, 500}));
    EXPECT_EQ(Scaled(Rect{24, 32, 70, 13}, 120), (Rect{30, 40, 88, 16}));  // 87.5 and 16.25
    EXPECT_EQ(Scaled(Rect{24, 32, 70, 13}, 144), (Rect{36, 48, 105, 20})); // 19.5 rounds up
}

// The window opens at its designed place where it fits, else moved the
// least needed onto the screen.
TEST(PlaceOnScreen, KeepsTheDesignedPlaceWhereTheWindowFits) {
    struct Case {
        const char* what;
        Rect frame;
        Rect screen;
        Rect expected;
    };
    // Rectangles are left, top, width, height. The frame ends at 215 + 449 = 664 and 174 + 250 =
    // 424, so a 664x424 screen just holds it; at 663x423 it moves to 663 - 449 = 214 and 423 - 250
    // = 173. A frame too large would get 640 - 898 = -258, so the screen's left and top edges win,
    // and the size is never changed.
    const Case cases[] = {
        {"96 dpi, 1024x768", {215, 174, 449, 250}, {0, 0, 1024, 768}, {215, 174, 449, 250}},
        {"scaled by 2 on 1280x800", {430, 348, 898, 500}, {0, 0, 1280, 800}, {382, 300, 898, 500}},
        {"scaled by 2 on 1920x1080",
         {430, 348, 898, 500},
         {0, 0, 1920, 1080},
         {430, 348, 898, 500}},
        {"exactly at the edge", {215, 174, 449, 250}, {0, 0, 664, 424}, {215, 174, 449, 250}},
        {"one pixel over", {215, 174, 449, 250}, {0, 0, 663, 423}, {214, 173, 449, 250}},
        {"a panel on the left", {215, 174, 449, 250}, {300, 0, 1000, 768}, {300, 174, 449, 250}},
        {"a second screen on the right",
         {215, 174, 449, 250},
         {1024, 0, 1024, 768},
         {1024, 174, 449, 250}},
        {"larger than the screen: the title bar on it",
         {430, 348, 898, 500},
         {0, 0, 640, 480},
         {0, 0, 898, 500}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceOnScreen(c.frame, c.screen), c.expected) << c.what;
}

} // namespace
} // namespace zort
