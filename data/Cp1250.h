#pragma once

#include <string>
#include <string_view>

namespace zort {

// Windows-1250 as the ANSI string functions of a Polish Windows apply it:
// every UTF-16 code unit maps on its own (best fit included), and a unit with
// no mapping becomes '?'. Data library texts are kept as these single-byte
// strings, one byte per character, so positions count characters.
char Utf16UnitToCp1250(char16_t unit);
// The whole UTF-16 to Windows-1250 table (65536 entries), for loops.
const unsigned char* Utf16ToCp1250Table();
char16_t Cp1250ToUtf16Unit(char byte);

std::u16string Cp1250ToUtf16(std::string_view text);
std::string Cp1250ToUtf8(std::string_view text);

} // namespace zort
