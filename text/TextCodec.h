#pragma once

#include "support/Result.h"

#include <string>
#include <string_view>

namespace zort {

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// UTF-8 to UTF-16; each malformed byte becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

// UTF-8 as code points; each malformed byte becomes U+FFFD.
std::u32string Utf8CodePoints(std::string_view text);

// The small letter of a Latin capital (ASCII, Latin-1 and Latin
// Extended-A, the letters of Central European text); any other code point
// as it is.
char32_t LowerCase(char32_t c);

// Whether the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

// The text column of the library dump: UTF-8 with every character that would
// break a line or hide in a terminal escaped, so that any stored string,
// unpaired surrogates included, survives a round trip through a text file.
//   \\  \t  \n  \r   \xHH for the other units below U+0020 and U+007F..U+009F
//   \uHHHH for an unpaired surrogate
std::string EscapeDumpText(std::u16string_view text);

// The inverse of EscapeDumpText. Fails on malformed UTF-8 and on unknown or
// incomplete escapes; the message says what and where (1-based column).
Result<std::u16string> UnescapeDumpText(std::string_view text);

} // namespace zort
