/*
 * Brings a typed or pasted code into the field's six-character form. Text with typographic dashes
 * has to pass through WithPlainHyphens before FromCode, which accepts the plain hyphen alone.
 */
#include "lookup/CodeField.h"

#include "support/Ascii.h"

#include <algorithm>

namespace zort::code_field {

std::optional<std::string> FromCode(std::string_view code) {
    constexpr std::size_t kDigits = kDigitPositions.size();
    // Five digits get the dash put in: "00950" is cut after two into "00" and "950" and gives
    // "00-950". Blanks aren't accepted in this form.
    if (code.size() == kDigits && ascii::IsDigits(code)) {
        std::string text(code.substr(0, kDashPosition));
        text += kDash;
        text += code.substr(kDashPosition);
        return text;
    }
    // The length is tested first, which keeps the indexing here and in the loop within the text.
    if (code.size() != kLength || code[kDashPosition] != kDash)
        return std::nullopt;
    for (int position : kDigitPositions) {
        if (!ascii::IsDigit(code[position]) && code[position] != kBlank)
            return std::nullopt;
    }
    return std::string(code);
}

std::string WithPlainHyphens(std::string_view text) {
    // En dash, minus sign, non-breaking hyphen, figure dash.
    constexpr std::string_view kDashes[] = {"\xE2\x80\x93", "\xE2\x88\x92", "\xE2\x80\x91",
                                            "\xE2\x80\x92"};
    std::string plain;
    plain.reserve(text.size());
    while (!text.empty()) {
        const auto dash = std::find_if(std::begin(kDashes), std::end(kDashes),
                                       [&](std::string_view d) { return text.starts_with(d); });
        // Copying byte by byte is fine for UTF-8: the dashes begin with a lead byte, so none can
        // match inside another character.
        if (dash == std::end(kDashes)) {
            plain += text.front();
            text.remove_prefix(1);
        } else {
            plain += kDash;
            text.remove_prefix(dash->size());
        }
    }
    return plain;
}

} // namespace zort::code_field
