/*
 * Converts text between Windows-1250, UTF-16 and UTF-8, and reduces accented letters to ASCII. Two
 * lookup tables, built from the pair lists on first use and only read afterwards, serve the
 * single-unit conversions, which the string functions apply unit by unit. UTF-8 passes through
 * UTF-16 in both directions, and the reduction to ASCII works on the Windows-1250 bytes.
 */
#include "text/Cp1250.h"

#include "text/Cp1250Tables.h"
#include "text/TextCodec.h"

#include <array>
#include <cstdint>

namespace zort {
namespace {

const std::array<std::uint8_t, 0x10000>& ToAnsiTable() {
    // The pair lists are vectors, so the first call must come after they are constructed; the
    // table is never rebuilt.
    static const auto table = [] {
        std::array<std::uint8_t, 0x10000> t;
        // Gives every entry a value, as the array starts uninitialised; it must precede the pairs,
        // which overwrite it.
        t.fill('?');
        t[0] = 0;
        for (const auto& pair : detail::kUtf16ToCp1250Pairs)
            t[pair.from] = static_cast<std::uint8_t>(pair.to);
        return t;
    }();
    return table;
}

const std::array<char16_t, 0x100>& FromAnsiTable() {
    static const auto table = [] {
        std::array<char16_t, 0x100> t{};
        for (unsigned byte = 0; byte < 0x80; ++byte)
            t[byte] = static_cast<char16_t>(byte);
        // Bytes from 0x80 up that no pair names stay U+0000.
        for (const auto& pair : detail::kCp1250ToUtf16Pairs)
            t[pair.from & 0xFF] = static_cast<char16_t>(pair.to);
        return t;
    }();
    return table;
}

} // namespace

// The pointer stays valid for callers to keep, since the table is static.
const unsigned char* detail::Utf16ToCp1250TableData() {
    return ToAnsiTable().data();
}

char Utf16UnitToCp1250(char16_t unit) {
    return static_cast<char>(ToAnsiTable()[unit]);
}

char16_t Cp1250ToUtf16Unit(char byte) {
    // Without the cast, a signed char such as 0xA3 would become a negative index.
    return FromAnsiTable()[static_cast<unsigned char>(byte)];
}

std::u16string Cp1250ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char c : text)
        out.push_back(Cp1250ToUtf16Unit(c));
    return out;
}

std::string Utf8ToCp1250(std::string_view utf8) {
    std::string cp1250;
    // A character outside the BMP is two surrogate units and so adds two bytes.
    for (char16_t unit : Utf8ToUtf16(utf8))
        cp1250.push_back(Utf16UnitToCp1250(unit));
    return cp1250;
}

std::string Cp1250ToUtf8(std::string_view text) {
    return Utf16ToUtf8(Cp1250ToUtf16(text));
}

namespace {

// Windows-1250 letters with diacritics, as the ASCII letter they carry.
constexpr std::pair<unsigned char, char> kBaseLetters[] = {
    {0x8A, 'S'}, {0x8C, 'S'}, {0x8D, 'T'}, {0x8E, 'Z'}, {0x8F, 'Z'}, {0x9A, 's'}, {0x9C, 's'},
    {0x9D, 't'}, {0x9E, 'z'}, {0x9F, 'z'}, {0xA3, 'L'}, {0xA5, 'A'}, {0xAA, 'S'}, {0xAF, 'Z'},
    {0xB3, 'l'}, {0xB9, 'a'}, {0xBA, 's'}, {0xBF, 'z'}, {0xC0, 'R'}, {0xC1, 'A'}, {0xC4, 'A'},
    {0xC6, 'C'}, {0xC8, 'C'}, {0xC9, 'E'}, {0xCA, 'E'}, {0xCB, 'E'}, {0xCC, 'E'}, {0xCD, 'I'},
    {0xD1, 'N'}, {0xD2, 'N'}, {0xD3, 'O'}, {0xD4, 'O'}, {0xD6, 'O'}, {0xD9, 'U'}, {0xDA, 'U'},
    {0xDC, 'U'}, {0xDD, 'Y'}, {0xE1, 'a'}, {0xE4, 'a'}, {0xE6, 'c'}, {0xE8, 'c'}, {0xE9, 'e'},
    {0xEA, 'e'}, {0xEB, 'e'}, {0xEC, 'e'}, {0xF1, 'n'}, {0xF3, 'o'}, {0xF6, 'o'}, {0xFC, 'u'},
    {0xFD, 'y'}, {0xE0, 'r'}, {0xF2, 'n'}, {0xF4, 'o'}, {0xF9, 'u'}, {0xFA, 'u'}, {0xC5, 'L'},
    {0xE5, 'l'}, {0xBC, 'L'}, {0xBE, 'l'}, {0xC3, 'A'}, {0xE3, 'a'}, {0xCF, 'D'}, {0xEF, 'd'},
    {0xD0, 'D'}, {0xF0, 'd'}, {0xD5, 'O'}, {0xF5, 'o'}, {0xDB, 'U'}, {0xFB, 'u'}, {0xD8, 'R'},
    {0xF8, 'r'}, {0xCE, 'I'}, {0xEE, 'i'}, {0xED, 'i'}, {0xC2, 'A'}, {0xE2, 'a'}, {0xC7, 'C'},
    {0xE7, 'c'}, {0xDE, 'T'}, {0xFE, 't'}, {0xDF, 's'},
};

} // namespace

char BaseLetter(char cp1250) {
    const auto byte = static_cast<unsigned char>(cp1250);
    if (byte < 0x80)
        return cp1250;
    // 0xA3 ('Ł') gives 'L'; a sign such as 0x80 ('€') is not listed and falls through to 0.
    for (const auto& [letter, base] : kBaseLetters) {
        if (letter == byte)
            return base;
    }
    return 0;
}

std::string WithoutDiacritics(std::string_view utf8) {
    std::string ascii;
    for (char c : Utf8ToCp1250(utf8)) {
        const char base = BaseLetter(c);
        // One byte out for each byte in, so 'ß' becomes a single 's'.
        ascii.push_back(base != 0 ? base : '?');
    }
    return ascii;
}

} // namespace zort
