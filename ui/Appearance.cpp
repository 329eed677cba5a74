#include "ui/Appearance.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace zort {
namespace {

double Linear(std::uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(design::Rgb colour) {
    return 0.2126 * Linear(colour.red) + 0.7152 * Linear(colour.green) +
           0.0722 * Linear(colour.blue);
}

bool IsGrey(design::Rgb colour) {
    return colour.red == colour.green && colour.green == colour.blue;
}

// The first candidate that reads on the background; else, of the designed
// colour and the candidates, the one that stands out most.
design::Rgb FirstReadable(design::Rgb designed, design::Rgb background,
                          std::initializer_list<design::Rgb> candidates) {
    design::Rgb best = designed;
    for (design::Rgb candidate : candidates) {
        if (ContrastRatio(candidate, background) >= kMinimumContrast)
            return candidate;
        if (ContrastRatio(candidate, background) > ContrastRatio(best, background))
            best = candidate;
    }
    return best;
}

// [start, start + length) moved the least needed to lie within
// [area, area + areaLength), or to start with it when it is longer.
int Fit(int start, int length, int area, int areaLength) {
    if (start + length > area + areaLength)
        start = area + areaLength - length;
    return std::max(start, area);
}

} // namespace

double ContrastRatio(design::Rgb a, design::Rgb b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

design::Rgb ReadableColour(const design::TextColour& designed, const ThemeColours& theme) {
    if (!designed.fixed)
        return theme.windowText;
    const design::Rgb fixed = *designed.fixed;
    if (ContrastRatio(fixed, theme.background) >= kMinimumContrast)
        return fixed;
    if (IsGrey(fixed))
        return FirstReadable(fixed, theme.background, {theme.windowText});
    return FirstReadable(fixed, theme.background, {theme.link, kLightBlue, theme.windowText});
}

int Scaled(int length, int dpi) {
    // Rounded to the nearest pixel, halves away from zero, as MulDiv does.
    const long long product = static_cast<long long>(length) * dpi;
    const long long half = design::kDesignedDpi / 2;
    return static_cast<int>(product >= 0 ? (product + half) / design::kDesignedDpi
                                         : (product - half) / design::kDesignedDpi);
}

design::Rect Scaled(const design::Rect& rect, int dpi) {
    return {Scaled(rect.left, dpi), Scaled(rect.top, dpi), Scaled(rect.width, dpi),
            Scaled(rect.height, dpi)};
}

design::Rect PlaceOnScreen(const design::Rect& frame, const design::Rect& screen) {
    return {Fit(frame.left, frame.width, screen.left, screen.width),
            Fit(frame.top, frame.height, screen.top, screen.height), frame.width, frame.height};
}

} // namespace zort
