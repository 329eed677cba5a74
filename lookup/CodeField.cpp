/*
 * Brings a postal code to the field's six characters: 00950 becomes 00-950, and a code already in
 * that form is returned unchanged, blanks included.
 */
#include "CodeField.h"

#include "Ascii.h"

#include <algorithm>

namespace zort::code_field {

std::optional<std::string> FromCode(std::string_view code) {
    constexpr std::size_t kDigits = kDigitPositions.size();
    // Without the dash all five must be digits; blanks are accepted only in the dashed form.
    if (code.size() == kDigits && ascii::IsDigits(code)) {
        std::string text(code.substr(0, kDashPosition));
        text += kDash;
        text += code.substr(kDashPosition);
        return text;
    }
    if (code.size() != kLength || code[kDashPosition] != kDash)
        return std::nullopt;
    for (int position : kDigitPositions) {
        if (!ascii::IsDigit(code[position]) && code[position] != kBlank)
            return std::nullopt;
    }
    return std::string(code);
}

} // namespace zort::code_field
