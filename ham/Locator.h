#pragma once

#include <optional>
#include <string_view>

// The Maidenhead locator, the one form of it the program reads: two
// letters A-R, two digits, then perhaps pairs of letters A-X and digits in
// turn, 4, 6, 8 or 10 characters in all, in any case.
namespace zort::ham {

// The square a locator names, in degrees (JO90XA: a square of 5 by 2.5
// minutes); nothing for any other text.
struct LocatorSquare {
    double south = 0, west = 0, north = 0, east = 0;
};
std::optional<LocatorSquare> SquareOfLocator(std::string_view locator);

} // namespace zort::ham
