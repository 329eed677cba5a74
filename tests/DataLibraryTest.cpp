#include "data/DataLibrary.h"
#include "data/LibrarySource.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

namespace zort {
namespace {

using test::Strings;

DataLibrary Library(const StringTable& strings) {
    auto library = DataLibrary::FromBytes(BuildStringLibrary(strings));
    if (!library)
        throw std::runtime_error(library.error().message);
    return std::move(*library);
}

TEST(LoadDataString, CutsAtCapacityMinusOne) {
    const std::string s240(240, 'x');
    const DataLibrary library = Library(Strings({
        {0, std::string(30, 'h')},
        {1, std::string(31, 'h')},
        {2, s240},
        {3, s240 + "y"},
        {4, std::string(239, 'x') + "Ż"},
        {5, "ab\\x00cd"},
        {6, "\\x00leading NUL"},
    }));
    struct Case {
        std::uint16_t id;
        int capacity;
        std::string expected;
    };
    const Case cases[] = {
        {0, kHeaderCapacity, std::string(30, 'h')},           // header that fits exactly
        {1, kHeaderCapacity, std::string(30, 'h')},           // one too long
        {2, kRecordCapacity, s240},                           // exactly 240: whole
        {3, kRecordCapacity, s240},                           // 241: cut to 240
        {4, kRecordCapacity, std::string(239, 'x') + "\xAF"}, // a Polish last character counts once
        {5, kRecordCapacity, "ab"},                           // cut at the first NUL
        {6, kRecordCapacity, ""},
        {2, 2, "x"},
        {2, 1, ""}, // room for the NUL only
        {2, 0, ""},
        {7, kRecordCapacity, ""},   // missing in a block that exists
        {100, kRecordCapacity, ""}, // missing block
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoadDataString(library, c.id, c.capacity), c.expected)
            << "ID " << c.id << ", capacity " << c.capacity;
}

// Runs are converted eight units at a time where they are ASCII: a letter
// outside ASCII or a NUL at any place of such a group, and the last few
// units of a run, convert as one by one.
TEST(LoadDataString, ConvertsToWindows1250) {
    const std::pair<std::string, std::string> cases[] = {
        {"Zażółć gęślą jaźń", "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1"},
        {"ñ → €", "n \x9B \x80"},
        {"a😀b", "a??b"}, // one unpaired-looking unit each
        {"abcdefg", "abcdefg"},
        {"abcdefgh", "abcdefgh"},
        {"abcdefghi", "abcdefghi"},
        {"ąbcdefghijklmnopq", "\xB9"
                              "bcdefghijklmnopq"},
        {"abcdefgąijklmnopą", "abcdefg\xB9ijklmnop\xB9"},
        {"abcdefghijklmnoą", "abcdefghijklmno\xB9"},
        {"ąąąąąąąąąą", "\xB9\xB9\xB9\xB9\xB9\xB9\xB9\xB9\xB9\xB9"},
        {"abcdefg\\x00ijk", "abcdefg"},
        {"abcdefgh\\x00", "abcdefgh"},
        {"abcdefghijklmno\\x00q", "abcdefghijklmno"},
        {"abcdefghijklmnoą\\x00", "abcdefghijklmno\xB9"},
    };
    std::vector<std::pair<std::uint16_t, std::string>> strings;
    std::uint16_t id = 16;
    for (const auto& c : cases)
        strings.emplace_back(id++, c.first);
    const DataLibrary library = Library(Strings(strings));
    id = 16;
    for (const auto& c : cases)
        EXPECT_EQ(LoadDataString(library, id++, kRecordCapacity), c.second) << c.first;
}

TEST(OpenDataLibrary, TellsUnreadableFromNonPe) {
    test::TempDir dir;
    std::filesystem::create_directory(dir / "folder.dll");
    for (const char* name : {"absent.dll", "folder.dll"})
        EXPECT_EQ(DataLibrary::Open(dir / name).error().kind, ErrorKind::CannotRead) << name;

    const std::vector<std::uint8_t> good = BuildStringLibrary(Strings({{1, "x"}}));
    auto withByte = [&](std::size_t at, std::uint8_t value) {
        auto bytes = good;
        bytes.at(at) = value;
        return bytes;
    };
    const std::pair<const char*, std::vector<std::uint8_t>> notPe[] = {
        {"empty", {}},
        {"a DOS signature only", {'M', 'Z'}},
        {"no PE signature", withByte(0x40, 'N')},
        {"PE header offset outside the file", test::WithU32(good, 0x3C, 0xFFF0)},
        {"unknown optional header magic", withByte(0x58, 0x07)},
    };
    for (const auto& [what, bytes] : notPe) {
        test::WriteBytes(dir / "f.dll", bytes);
        EXPECT_EQ(DataLibrary::Open(dir / "f.dll").error().kind, ErrorKind::NotPeImage) << what;
    }
    test::WriteBytes(dir / "f.dll", good);
    EXPECT_TRUE(DataLibrary::Open(dir / "f.dll"));
}

TEST(OpenDataLibrary, DamagedResourcesOpenAndReadEmpty) {
    const std::vector<std::uint8_t> good = BuildStringLibrary(Strings({{1, "x"}}));
    auto withU32 = [&](std::size_t at, std::uint32_t value) {
        return test::WithU32(good, at, value);
    };
    // Offsets in our writer's layout: data directory 2 at 0xC8, the .rsrc
    // section header at 0x138, the resource directory at 0x200.
    const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
        {"no resource directory", withU32(0xC8, 0)},
        {"directory count too small", withU32(0xB4, 2)},
        {"resource RVA outside every section", withU32(0xC8, 0x9000)},
        {"section raw data past the end", withU32(0x138 + 20, 0x7FFFFFF0)},
        {"type entry points outside", withU32(0x200 + 20, 0x8FFFFFFF)},
        {"data entry RVA outside", withU32(0x200 + 24 + 24 + 24, 0xFFFFFFF0)},
        {"truncated after the headers",
         std::vector<std::uint8_t>(good.begin(), good.begin() + 0x210)},
    };
    for (const auto& [what, bytes] : cases) {
        auto library = DataLibrary::FromBytes(bytes);
        ASSERT_TRUE(library) << what;
        EXPECT_EQ(LoadDataString(*library, 1, kRecordCapacity), "") << what;
    }
}

// A string read by its ID reads the same whichever string of its block was
// read first; a length that runs past its block leaves that string and the
// ones after it empty, and the ones before it whole.
TEST(LoadDataString, ReadsByIdInAnyOrder) {
    const std::vector<std::uint8_t> good = BuildStringLibrary(
        Strings({{0, "a"}, {1, "bb"}, {3, "dddd"}, {15, "last"}, {16, "next block"}}));
    std::vector<std::uint8_t> damaged = good;
    const std::u16string marker = u"dddd";
    const auto* units = reinterpret_cast<const std::uint8_t*>(marker.data());
    const auto at = std::search(damaged.begin(), damaged.end(), units, units + 8);
    ASSERT_NE(at, damaged.end());
    *(at - 2) = 0xFF; // the length before "dddd", now past the block's end
    *(at - 1) = 0x7F;
    struct Case {
        const std::vector<std::uint8_t>* bytes;
        std::vector<std::pair<std::uint16_t, const char*>> reads; // in this order
    };
    const Case cases[] = {
        {&good, {{15, "last"}, {3, "dddd"}, {0, "a"}, {2, ""}, {1, "bb"}, {16, "next block"}}},
        {&good, {{1, "bb"}, {15, "last"}, {0, "a"}}},
        {&damaged, {{15, ""}, {3, ""}, {1, "bb"}, {4, ""}, {0, "a"}, {16, "next block"}}},
    };
    for (const auto& c : cases) {
        auto library = DataLibrary::FromBytes(*c.bytes);
        ASSERT_TRUE(library);
        for (const auto& [id, expected] : c.reads)
            EXPECT_EQ(LoadDataString(*library, id, kRecordCapacity), expected) << "ID " << id;
    }
}

// No damage may crash the reader or make it read outside the file (the
// sanitizer build checks the latter): every prefix of a library, and many
// byte flips, either fail to open or read strings within bounds.
TEST(OpenDataLibrary, SurvivesTruncationAndCorruption) {
    const std::vector<std::uint8_t> good = BuildStringLibrary(Strings({{0, test::HeaderText(10378)},
                                                                       {1, "00001 01999 WA"},
                                                                       {17, "Łódź"},
                                                                       {10000, "WA A x;y;z"}}));
    auto readAll = [](const DataLibrary& library) {
        std::size_t total = 0;
        for (std::uint16_t id : {0, 1, 2, 15, 16, 17, 31, 10000, 65535})
            total += LoadDataString(library, id, kRecordCapacity).size();
        return total;
    };
    for (std::size_t length = 0; length <= good.size(); ++length) {
        auto library = DataLibrary::FromBytes({good.begin(), good.begin() + length});
        if (library)
            readAll(*library);
        EXPECT_EQ(library.ok(), length >= 0x5A) << "prefix of " << length << " bytes";
    }
    std::mt19937 random(12345);
    const std::size_t interesting = 0x200 + 0x100; // headers and directories
    for (int round = 0; round < 3000; ++round) {
        auto bytes = good;
        for (int flips = 1 + round % 4; flips > 0; --flips)
            bytes[random() % interesting] ^= static_cast<std::uint8_t>(1u << (random() % 8));
        auto library = DataLibrary::FromBytes(std::move(bytes));
        if (library)
            readAll(*library);
    }
}

// Many block entries pointing at one huge language directory must not make
// the open quadratic: each directory is looked at once.
TEST(OpenDataLibrary, SharedDirectoriesAreReadOnce) {
    const std::uint32_t entries = 60000;
    std::vector<std::uint8_t> resources(16 + 8 + 16 + 8 * entries + 16 + 8 * entries);
    auto put = [&](std::size_t at, std::uint32_t v) { test::PutU32(resources, at, v); };
    const std::uint32_t typeDir = 24, languageDir = 24 + 16 + 8 * entries;
    put(12, 1 << 16); // root: one numbered entry
    put(16, 6);
    put(20, 0x80000000u | typeDir);
    put(typeDir + 12, entries << 16);
    put(languageDir + 12, entries << 16);
    for (std::uint32_t i = 0; i < entries; ++i) {
        put(typeDir + 16 + 8 * i, 1 + i % 4096);
        put(typeDir + 20 + 8 * i, 0x80000000u | languageDir);
        put(languageDir + 16 + 8 * i, 0x0407);
        put(languageDir + 20 + 8 * i, 0x7FFFFFF0);
    }
    auto library = DataLibrary::FromBytes(test::WithResources(resources));
    ASSERT_TRUE(library);
    EXPECT_EQ(LoadDataString(*library, 1, kRecordCapacity), "");
}

} // namespace
} // namespace zort

namespace zort {
namespace {

// A library with a header carries a version record with the header's
// version text (its number as far as it is one), which the reader passes
// over; one without a header carries none.
TEST(LibraryWriter, VersionRecordFromTheHeader) {
    auto contains = [](const std::vector<std::uint8_t>& bytes,
                       const std::vector<std::uint8_t>& part) {
        return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
    };
    std::vector<std::uint8_t> shown;
    for (char16_t unit : std::u16string(u"1.05  2006-01-15")) {
        shown.push_back(static_cast<std::uint8_t>(unit));
        shown.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    // The signature, the structure's version, then 1.5 as file version.
    const std::vector<std::uint8_t> fixed = {0xBD, 0x04, 0xEF, 0xFE, 0x00, 0x00,
                                             0x01, 0x00, 0x05, 0x00, 0x01, 0x00};
    const auto versioned =
        BuildStringLibrary(test::Strings({{0, test::HeaderText(10000)}, {1, "x"}}));
    EXPECT_TRUE(contains(versioned, shown));
    EXPECT_TRUE(contains(versioned, fixed));
    const auto library = DataLibrary::FromBytes(versioned);
    ASSERT_TRUE(library);
    EXPECT_EQ(library->damage(), "");
    EXPECT_EQ(LoadDataString(*library, 1, kRecordCapacity), "x");
    EXPECT_FALSE(contains(BuildStringLibrary(test::Strings({{1, "x"}})), fixed));
}

} // namespace
} // namespace zort
