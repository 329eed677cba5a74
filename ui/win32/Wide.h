#pragma once

#include <string>
#include <string_view>

#include <windows.h>

namespace zort::win {

// The program's texts are UTF-8; the system's Unicode (W) functions take
// UTF-16, whatever the system's code page.
std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

// A window's text (a control's caption or contents), whole.
std::wstring WindowText(HWND window);

} // namespace zort::win
