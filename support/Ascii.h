#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// ASCII's letters and digits, whatever the locale: the formats the programs
// read (codes, ADIF tags, CSV headings, hexadecimal escapes) are ASCII.
namespace zort::ascii {

constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
constexpr bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}
constexpr bool IsLetterOrDigit(char c) {
    return IsUpper(c) || IsLower(c) || IsDigit(c);
}
constexpr char ToUpper(char c) {
    return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char ToLower(char c) {
    return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

// Every character a digit (true for the empty text).
constexpr bool IsDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), IsDigit);
}
// Every byte below 0x80.
constexpr bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The text without the blanks, tabs and line breaks around it.
constexpr std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

inline std::string Upper(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), ToUpper);
    return upper;
}
inline std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), ToLower);
    return lower;
}

// The value of one hexadecimal digit, either case.
constexpr std::optional<unsigned> HexDigitValue(char c) {
    if (IsDigit(c))
        return unsigned(c - '0');
    if (c >= 'a' && c <= 'f')
        return unsigned(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return unsigned(c - 'A' + 10);
    return std::nullopt;
}

// Hexadecimal digits as a number; nothing when one is not a digit, when
// there are none, or when the value has more than `maxSignificant`
// significant digits (leading zeros are free).
constexpr std::optional<std::uint64_t> ParseHex(std::string_view digits, int maxSignificant = 16) {
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    int significant = 0;
    for (char c : digits) {
        const auto digit = HexDigitValue(c);
        if (!digit)
            return std::nullopt;
        if (significant > 0 || *digit != 0)
            ++significant;
        if (significant > maxSignificant)
            return std::nullopt;
        value = (value << 4) | *digit;
    }
    return value;
}

} // namespace zort::ascii
