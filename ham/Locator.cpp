/*
 * Narrows the whole globe down to the square a locator names, pair by pair, the first character of
 * a pair moving east and the second north.
 */
#include "ham/Locator.h"

#include "support/Ascii.h"

#include <string>

namespace zort::ham {

std::optional<LocatorSquare> SquareOfLocator(std::string_view text) {
    const std::string upper = ascii::Upper(ascii::Trimmed(text));
    // Even lengths up to 10 keep both characters of each pair, and the index into kPairs, in
    // range.
    if (upper.size() != 4 && upper.size() != 6 && upper.size() != 8 && upper.size() != 10)
        return std::nullopt;
    // Each pair splits the last: fields of 20 by 10 degrees (A-R), squares
    // (0-9), subsquares (A-X), extended squares (0-9), then again A-X.
    struct Pair {
        char first, last;
        int parts;
    };
    constexpr Pair kPairs[] = {
        {'A', 'R', 18}, {'0', '9', 10}, {'A', 'X', 24}, {'0', '9', 10}, {'A', 'X', 24}};
    double west = -180, south = -90, width = 360, height = 180;
    for (std::size_t i = 0; i * 2 < upper.size(); ++i) {
        const Pair& pair = kPairs[i];
        const char x = upper[i * 2], y = upper[i * 2 + 1];
        if (x < pair.first || x > pair.last || y < pair.first || y > pair.last)
            return std::nullopt;
        width /= pair.parts;
        height /= pair.parts;
        // For "JO90", J and O give west 0 and south 50; 9 and 0 then give 18 to 20 east, 50 to 51
        // north.
        west += (x - pair.first) * width;
        south += (y - pair.first) * height;
    }
    return LocatorSquare{south, west, south + height, west + width};
}

} // namespace zort::ham
