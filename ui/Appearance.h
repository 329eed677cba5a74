#pragma once

#include "ui/Design.h"

namespace zort {

// How the designed window adapts where the desktop is not the one it was
// designed for: a dark theme, a scaled screen, a small screen. Where the
// desktop is that one, each rule gives back the design unchanged.

// The contrast of two colours as WCAG 2 defines it, from 1 to 21.
double ContrastRatio(design::Rgb a, design::Rgb b);

// The least contrast at which a text still reads well (WCAG 2, AA).
inline constexpr double kMinimumContrast = 4.5;

// A light blue for designed blue texts where the theme's link colour does
// not stand out either.
inline constexpr design::Rgb kLightBlue{0x99, 0xC2, 0xFF};

// The colours of the desktop's theme that the window's texts draw on or
// may take instead of their designed ones.
struct ThemeColours {
    design::Rgb background; // of the window (the button face)
    design::Rgb windowText;
    design::Rgb link;
};

// The colour a text of the designed colour is drawn in: the designed one
// wherever it stands out from the background by kMinimumContrast; else a
// colour of the same role from the theme, the first that does (window text
// for black and greys; the link colour, a light blue, then window text for
// a coloured text); else whichever of all these, the designed one included,
// stands out most. A text designed
// in the window-text colour keeps the theme's.
design::Rgb ReadableColour(const design::TextColour& designed, const ThemeColours& theme);

// A designed place and size at `dpi` pixels per inch, in proportion.
design::Rect Scaled(const design::Rect& rect, int dpi);
int Scaled(int length, int dpi);

// Where a window whose outer frame at its designed place is `frame` opens
// on a screen whose free area is `screen`: at its designed place where it
// lies wholly on the screen; otherwise moved the least needed to do so, or,
// when it is larger than the screen, with its top left corner (the title
// bar) on it.
design::Rect PlaceOnScreen(const design::Rect& frame, const design::Rect& screen);

} // namespace zort
