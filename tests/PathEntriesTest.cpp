// The installer's edit of PATH: one entry added or taken away, the rest of
// the value kept to the character, whatever its length.
#include "ui/win32/setup/PathEntries.h"

#include <gtest/gtest.h>

#include <string>

namespace zort::path_entries {
namespace {

const std::u16string kFolder = u"C:\\Program Files\\ZORT";

TEST(PathEntries, AFolderIsFoundAsWindowsComparesIt) {
    struct Case {
        const char16_t* value;
        bool contains;
    };
    const Case cases[] = {
        {u"C:\\Windows;C:\\Program Files\\ZORT", true},
        {u"c:\\program files\\zort\\;C:\\Windows", true},         // case, trailing backslash
        {u"C:\\Windows;\"C:\\Program Files\\ZORT\";D:\\x", true}, // quoted
        {u"C:\\Program Files\\ZORT2;C:\\Program Files", false},
        {u"%ProgramFiles%\\ZORT", false}, // never expanded
        {u"", false},
        {u";;", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Contains(c.value, kFolder), c.contains) << std::string(c.value, c.value + 20);
    EXPECT_TRUE(SameFolder(u"D:\\Łączność\\ŻÓŁW", u"d:\\łączność\\żółw\\"));
    EXPECT_FALSE(SameFolder(u"C:\\", u"C:"));
    EXPECT_FALSE(SameFolder(u"", u""));
}

TEST(PathEntries, AddsOneEntryAtTheEnd) {
    struct Case {
        const char16_t* before;
        const char16_t* after;
    };
    const Case cases[] = {
        {u"", u"C:\\Program Files\\ZORT"},
        {u"%SystemRoot%\\system32", u"%SystemRoot%\\system32;C:\\Program Files\\ZORT"},
        {u"C:\\Windows;", u"C:\\Windows;C:\\Program Files\\ZORT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithAdded(c.before, kFolder), c.after);
}

TEST(PathEntries, RemovesExactlyTheEntryAndOneSeparator) {
    struct Case {
        const char16_t* before;
        const char16_t* after; // nullptr: nothing to remove
    };
    const Case cases[] = {
        {u"C:\\Program Files\\ZORT", u""},
        {u"A;C:\\Program Files\\ZORT", u"A"},
        {u"C:\\Program Files\\ZORT;B", u"B"},
        {u"A;c:\\PROGRAM FILES\\zort\\;B", u"A;B"},
        {u"A;;C:\\Program Files\\ZORT;;B;", u"A;;;B;"}, // other empty entries kept
        {u"C:\\Program Files\\ZORT;A;C:\\Program Files\\ZORT", u"C:\\Program Files\\ZORT;A"},
        {u"A;B", nullptr},
    };
    for (const auto& c : cases) {
        const auto removed = WithRemoved(c.before, kFolder);
        if (!c.after) {
            EXPECT_FALSE(removed);
            continue;
        }
        ASSERT_TRUE(removed);
        EXPECT_EQ(*removed, c.after);
    }
}

// A value far beyond any fixed buffer, grown by others after the install,
// comes back to the character once the entry is taken away.
TEST(PathEntries, LongValuesComeBackWhole) {
    std::u16string value;
    for (int i = 0; value.size() < 40000; ++i)
        value += u"%SystemRoot%\\Narzędzia łączności " + std::u16string(1, u'0' + i % 10) + u";";
    value += u"X";
    const std::u16string installed = WithAdded(value, kFolder);
    const std::u16string grown = installed + u";D:\\SDR";
    EXPECT_EQ(WithRemoved(grown, kFolder), value + u";D:\\SDR");
}

} // namespace
} // namespace zort::path_entries
