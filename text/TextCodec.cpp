#include "text/TextCodec.h"

#include "support/Ascii.h"

#include <cstdint>
#include <optional>

namespace zort {
namespace {

bool IsHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

void AppendHex(std::string& out, unsigned value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out.push_back(kDigits[(value >> shift) & 0xF]);
}

// Walks a UTF-16 text by code point; an unpaired surrogate comes out alone.
template <typename Visit> void ForEachCodePoint(std::u16string_view text, Visit visit) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t u = text[i];
        if (IsHighSurrogate(u) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            char32_t cp = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            visit(cp, false);
            ++i;
        } else {
            visit(char32_t(u), IsHighSurrogate(u) || IsLowSurrogate(u));
        }
    }
}

// Decodes one UTF-8 sequence at text[i]; returns the code point and its length.
std::optional<std::pair<char32_t, std::size_t>> DecodeUtf8(std::string_view text, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    std::uint8_t lead = byte(i);
    if (lead < 0x80)
        return std::pair{char32_t(lead), std::size_t{1}};
    std::size_t length;
    char32_t cp;
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    if (length > text.size() - i)
        return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return std::nullopt;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return std::nullopt;
    return std::pair{cp, length};
}

void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

Error Malformed(std::string what, std::size_t index) {
    return Error{ErrorKind::InvalidSource, what + " w kolumnie " + std::to_string(index + 1)};
}

} // namespace

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    ForEachCodePoint(text,
                     [&](char32_t cp, bool unpaired) { AppendUtf8(out, unpaired ? 0xFFFD : cp); });
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char32_t cp : Utf8CodePoints(text))
        AppendUtf16(out, cp);
    return out;
}

std::u32string Utf8CodePoints(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto decoded = DecodeUtf8(text, i);
        out.push_back(decoded ? decoded->first : 0xFFFD);
        i += decoded ? decoded->second : 1;
    }
    return out;
}

char32_t LowerCase(char32_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 0x20;
    // Latin Extended-A: capitals and small letters in pairs.
    const bool evenCapital = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
    const bool oddCapital = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if ((evenCapital && c % 2 == 0) || (oddCapital && c % 2 == 1))
        return c + 1;
    return c == 0x178 ? 0xFF : c;
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto decoded = DecodeUtf8(text, i);
        if (!decoded)
            return false;
        i += decoded->second;
    }
    return true;
}

std::string EscapeDumpText(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    ForEachCodePoint(text, [&](char32_t cp, bool unpaired) {
        if (unpaired) {
            out += "\\u";
            AppendHex(out, cp, 4);
        } else if (cp == '\\') {
            out += "\\\\";
        } else if (cp == '\t') {
            out += "\\t";
        } else if (cp == '\n') {
            out += "\\n";
        } else if (cp == '\r') {
            out += "\\r";
        } else if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
            out += "\\x";
            AppendHex(out, cp, 2);
        } else {
            AppendUtf8(out, cp);
        }
    });
    return out;
}

Result<std::u16string> UnescapeDumpText(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '\\') {
            auto decoded = DecodeUtf8(text, i);
            if (!decoded)
                return Malformed("błędny UTF-8", i);
            AppendUtf16(out, decoded->first);
            i += decoded->second;
            continue;
        }
        if (i + 1 >= text.size())
            return Malformed("samotny ukośnik wsteczny", i);
        char kind = text[i + 1];
        switch (kind) {
        case '\\':
            out.push_back(u'\\');
            i += 2;
            continue;
        case 't':
            out.push_back(u'\t');
            i += 2;
            continue;
        case 'n':
            out.push_back(u'\n');
            i += 2;
            continue;
        case 'r':
            out.push_back(u'\r');
            i += 2;
            continue;
        case 'x':
        case 'u': {
            std::size_t digits = kind == 'x' ? 2 : 4;
            auto value = text.size() - (i + 2) >= digits
                             ? ascii::ParseHex(text.substr(i + 2, digits))
                             : std::nullopt;
            if (!value)
                return Malformed(std::string("błędna sekwencja \\") + kind, i);
            out.push_back(static_cast<char16_t>(*value));
            i += 2 + digits;
            continue;
        }
        default:
            return Malformed(std::string("nieznana sekwencja \\") + kind, i);
        }
    }
    return out;
}

} // namespace zort
