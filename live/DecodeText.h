#pragma once

#include <optional>
#include <string>
#include <string_view>

// Who a decoded FT8, FT4 or JT65 message is from and to, as WSJT-X prints
// the standard messages: "CQ SP9XYZ JO90", "CQ POTA SP9XYZ JO90",
// "DL1ABC SP9XYZ -10", "DL1ABC SP9XYZ R-10", "<SP9XYZ/P> DL1ABC RR73".
namespace zort::live {

struct DecodedCalls {
    std::string from;                // the station transmitting
    std::string to;                  // whom it calls; empty for CQ and QRZ
    std::optional<std::string> grid; // a 4-character square it sends
};

// Nothing for free text and messages without a call sign.
std::optional<DecodedCalls> CallsOf(std::string_view text);

// Whether a word is a call sign as such messages carry it: letters,
// digits and strokes, with at least one of each letter and digit, 3 to 13
// characters (hashed calls without their angle brackets).
bool LooksLikeCall(std::string_view word);

} // namespace zort::live
