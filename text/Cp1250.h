#pragma once

#include <string>
#include <string_view>

namespace zort {

// Windows-1250 as the ANSI string functions of a Polish Windows apply it:
// every UTF-16 code unit maps on its own (best fit included), and a unit with
// no mapping becomes '?'. Data library texts are kept as these single-byte
// strings, one byte per character, so positions count characters.
char Utf16UnitToCp1250(char16_t unit);
namespace detail {
const unsigned char* Utf16ToCp1250TableData();
}
// The whole UTF-16 to Windows-1250 table (65536 entries), for loops. Inline,
// so that the conversion's inner steps find it without a call.
inline const unsigned char* Utf16ToCp1250Table() {
    static const unsigned char* const table = detail::Utf16ToCp1250TableData();
    return table;
}
char16_t Cp1250ToUtf16Unit(char byte);

std::u16string Cp1250ToUtf16(std::string_view text);
std::string Cp1250ToUtf8(std::string_view text);
// UTF-8 as the ANSI functions would take it: each unit of its UTF-16 as
// above, '?' where Windows-1250 has no letter for it.
std::string Utf8ToCp1250(std::string_view utf8);

// The ASCII letter a Windows-1250 letter carries, its case kept ('Ł' 'L',
// 'ó' 'o'); an ASCII character itself; 0 for anything else.
char BaseLetter(char cp1250);
// UTF-8 as ASCII for a reader of nothing else: letters without their marks,
// '?' for any other character outside ASCII.
std::string WithoutDiacritics(std::string_view utf8);

} // namespace zort
