/*
 * Pins down two text conversions, between UTF-16 and Windows-1250 and between UTF-16 and the
 * escaped one-line dump form. Each dump case runs both ways, so an escaped text must decode to
 * exactly the units it came from.
 */
#include "text/TextCodec.h"
#include "text/Cp1250.h"

#include <gtest/gtest.h>

namespace zort {
namespace {

TEST(Cp1250, ConvertsEachUnitAsWindowsDoes) {
    struct Case {
        char16_t unit;
        unsigned char byte;
    };
    const Case cases[] = {
        {u'A', 'A'},       {u'\x0105', 0xB9}, // ą
        {u'\x0141', 0xA3},                    // Ł
        {u'\x017C', 0xBF},                    // ż
        {u'\x20AC', 0x80},                    // €
        {u'\x00F1', 'n'},                     // ñ, best fit
        {u'\x2192', 0x9B},                    // →, best fit
        {u'\xD83D', '?'},  {u'\xDE00', '?'},  // surrogates
        {u'\x4E2D', '?'},                     // no mapping
        {u'\x0000', 0x00},
    };
    // One unit is converted at a time, so a surrogate pair such as U+D83D U+DE00 becomes two
    // question marks.
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<unsigned char>(Utf16UnitToCp1250(c.unit)), c.byte)
            << "U+" << std::hex << int(c.unit);
    }
}

TEST(Cp1250, ConvertsBytesBackForDisplay) {
    EXPECT_EQ(Cp1250ToUtf8("Za\xBF\xF3\xB3\xE6"), "Zażółć");
    // Byte 0x81 has no character in the code page and comes back as the control unit U+0081.
    EXPECT_EQ(Cp1250ToUtf16("\x80\x81\xA3"), std::u16string(u"\x20AC\x0081\x0141"));
    // Every Polish letter survives the trip to Windows-1250 and back.
    const std::u16string polish = u"ąćęłńóśźżĄĆĘŁŃÓŚŹŻ";
    std::string ansi;
    for (char16_t unit : polish)
        ansi.push_back(Utf16UnitToCp1250(unit));
    EXPECT_EQ(Cp1250ToUtf16(ansi), polish);
}

TEST(DumpText, EscapesWhatWouldBreakALine) {
    struct Case {
        std::u16string text;
        std::string escaped;
    };
    // Escaping of control units ends at 0x9F, so 0xA0 goes out as plain UTF-8. The text that
    // begins with a zero unit needs its length given, since the zero would otherwise end it at
    // once.
    const Case cases[] = {
        {u"Łódź", "Łódź"},
        {u"a\\b", "a\\\\b"},
        {u"\t\n\r", "\\t\\n\\r"},
        {std::u16string(u"\x00\x1F", 2), "\\x00\\x1F"},
        {u"\x7F\x85\x9F\xA0", "\\x7F\\x85\\x9F\xC2\xA0"},
        {u"\xD83D\xDE00", "\xF0\x9F\x98\x80"}, // a pair is one character
        {u"x\xD83Dy", "x\\uD83Dy"},            // unpaired high surrogate
        {u"\xDE00", "\\uDE00"},                // unpaired low surrogate
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EscapeDumpText(c.text), c.escaped);
        auto back = UnescapeDumpText(c.escaped);
        ASSERT_TRUE(back) << c.escaped << ": " << back.error().message;
        EXPECT_EQ(*back, c.text) << c.escaped;
    }
}

TEST(DumpText, RejectsMalformedInput) {
    const std::string cases[] = {
        "ends with \\", "\\q", "\\x4", "\\xZZ", "\\u12", "\\u12G4",
        "\xC3",         // cut UTF-8 sequence
        "\xC0\xAF",     // overlong
        "\xED\xA0\x80", // surrogate encoded in UTF-8
        "\xFF",
    };
    for (const auto& text : cases) {
        auto result = UnescapeDumpText(text);
        EXPECT_FALSE(result) << text;
    }
    // Columns count from 1 and point at the backslash, here the third character.
    EXPECT_EQ(UnescapeDumpText("ab\\q").error().message, "nieznana sekwencja \\q w kolumnie 3");
}

} // namespace
} // namespace zort
