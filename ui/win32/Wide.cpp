#include "Wide.h"

#include "TextCodec.h"

namespace zort::win {

// wchar_t is a UTF-16 unit on Windows: the codec's conversions serve.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::wstring Wide(std::string_view utf8) {
    const std::u16string units = Utf8ToUtf16(utf8);
    return std::wstring(units.begin(), units.end());
}

std::string Utf8(std::wstring_view wide) {
    return Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
}

} // namespace zort::win
