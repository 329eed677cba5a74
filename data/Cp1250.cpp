/*
 * Converts between Unicode text and Windows-1250 through two lookup tables, each expanded from its
 * list of pairs on first use and then kept. UTF-8 goes by way of UTF-16, unit by unit, so a
 * character that needs a surrogate pair gives two bytes.
 */
#include "Cp1250.h"

#include "Cp1250Tables.h"
#include "TextCodec.h"

#include <array>
#include <cstdint>

namespace zort {
namespace {

const std::array<std::uint8_t, 0x10000>& ToAnsiTable() {
    static const auto table = [] {
        std::array<std::uint8_t, 0x10000> t;
        // Filled first, so that a unit without a pair stays '?'; NUL is then set apart to remain
        // 0.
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
        // Bytes from 0x80 up that have no pair stay U+0000.
        for (const auto& pair : detail::kCp1250ToUtf16Pairs)
            t[pair.from & 0xFF] = static_cast<char16_t>(pair.to);
        return t;
    }();
    return table;
}

} // namespace

const unsigned char* detail::Utf16ToCp1250TableData() {
    return ToAnsiTable().data();
}

char Utf16UnitToCp1250(char16_t unit) {
    return static_cast<char>(ToAnsiTable()[unit]);
}

char16_t Cp1250ToUtf16Unit(char byte) {
    // Where char is signed, byte 0xB9 would index at -71 without the cast.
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
    for (char16_t unit : Utf8ToUtf16(utf8))
        cp1250.push_back(Utf16UnitToCp1250(unit));
    return cp1250;
}

std::string Cp1250ToUtf8(std::string_view text) {
    return Utf16ToUtf8(Cp1250ToUtf16(text));
}

} // namespace zort
