#include "lookup/CodeField.h"

#include "support/Ascii.h"

#include <algorithm>

namespace zort::code_field {

std::optional<std::string> FromCode(std::string_view code) {
    constexpr std::size_t kDigits = kDigitPositions.size();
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

std::string WithPlainHyphens(std::string_view text) {
    std::string plain(text);
    for (std::string_view dash : {"\xE2\x80\x93", "\xE2\x88\x92", "\xE2\x80\x91", "\xE2\x80\x92"}) {
        for (std::size_t at = 0; (at = plain.find(dash, at)) != std::string::npos; ++at)
            plain.replace(at, dash.size(), std::string(1, kDash));
    }
    return plain;
}

} // namespace zort::code_field
