#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace zort {

// The code field's text: six characters, "NN-NNN", with a digit or a blank
// (a space) at each of the five digit positions and a fixed dash between.
// The window's field, the search and the command line all read it so.
namespace code_field {

inline constexpr int kLength = 6;
inline constexpr int kDashPosition = 2; // 0-based
inline constexpr char kDash = '-';
inline constexpr char kBlank = ' ';
inline constexpr std::array<int, 5> kDigitPositions = {0, 1, 3, 4, 5};

constexpr bool IsDigitPosition(int position) {
    return position != kDashPosition;
}

// The field's text before anything was typed.
inline constexpr std::string_view kEmptyText = "  -   ";

// The field's text for a code given as "NN-NNN" (blanks allowed at digit
// positions) or as five digits; nothing for anything else.
[[nodiscard]] std::optional<std::string> FromCode(std::string_view code);

// UTF-8 text with the dashes people and word processors write for a
// code's hyphen (the en dash, the minus sign, the non-breaking hyphen, the
// figure dash) as the hyphen: "00–950" as "00-950".
[[nodiscard]] std::string WithPlainHyphens(std::string_view text);

} // namespace code_field

inline constexpr std::string_view kEmptyFieldText = code_field::kEmptyText;

} // namespace zort
