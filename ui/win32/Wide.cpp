/*
 * Converts text between UTF-8 and the system's UTF-16 through the codec, and reads a window's text
 * into a buffer sized beforehand.
 */
#include "ui/win32/Wide.h"

#include "text/TextCodec.h"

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

std::wstring WindowText(HWND window) {
    const int length = ::GetWindowTextLengthW(window);
    // One unit more than the length, for the terminator GetWindowTextW writes.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = ::GetWindowTextW(window, text.data(), length + 1);
    // Cut to the count copied, which leaves the terminator out; 0 gives an empty text.
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

} // namespace zort::win
