#pragma once

#include "text/TextCodec.h"

#include <string>
#include <string_view>

// The system's Unicode (W) functions on Windows take UTF-16 as wchar_t;
// the program's texts are UTF-8. One home for the turn, over text/'s codec.
namespace zort::callbook {

inline std::wstring Wide(std::string_view utf8) {
    const std::u16string wide = Utf8ToUtf16(utf8);
    return {wide.begin(), wide.end()};
}

inline std::string Utf8(std::wstring_view wide) {
    return Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
}

} // namespace zort::callbook
