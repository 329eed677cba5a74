// Libraries made by GNU windres and ld, a PE producer independent of ours,
// read by our reader.
#include "data/DataLibrary.h"
#include "data/LibrarySource.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

namespace zort {
namespace {

using test::FixturePath;

DataLibrary OpenOrFail(const std::filesystem::path& path) {
    auto library = DataLibrary::Open(path);
    if (!library)
        throw std::runtime_error(path.string() + ": " + library.error().message);
    return std::move(*library);
}

// The GNU-built libraries hold the strings of fixtures/strings.txt; our
// reader must see in them exactly what it sees in our own build of that text.
TEST(GnuLibraries, ReadTheSameAsOurOwn) {
    auto table = ParseLibrarySource(test::ReadText(test::SourceFixturePath("strings.txt")));
    ASSERT_TRUE(table) << table.error().message;
    auto built = DataLibrary::FromBytes(BuildStringLibrary(*table));
    ASSERT_TRUE(built);
    const DataLibrary& ours = *built;
    for (const char* name : {"gnu-strings.dll", "gnu-strings-pe32plus.dll"}) {
        SCOPED_TRACE(name);
        const DataLibrary gnu = OpenOrFail(FixturePath(name));
        int nonEmpty = 0;
        for (std::uint32_t id = 0; id <= 0xFFFF; ++id) {
            const auto key = static_cast<std::uint16_t>(id);
            ASSERT_EQ(gnu.StoredString(key), ours.StoredString(key)) << "ID " << id;
            ASSERT_EQ(LoadDataString(gnu, key, kRecordCapacity),
                      LoadDataString(ours, key, kRecordCapacity))
                << "ID " << id;
            nonEmpty += gnu.StoredString(key).has_value();
        }
        EXPECT_EQ(nonEmpty, static_cast<int>(table->size()));
        EXPECT_EQ(LoadDataString(gnu, 65535, kRecordCapacity), "last id");
    }
}

TEST(GnuLibraries, ChooseTheLanguageAsAPolishWindowsDoes) {
    const DataLibrary library = OpenOrFail(FixturePath("gnu-languages.dll"));
    const std::pair<std::uint16_t, std::string> cases[] = {
        {1, "polski jeden"},   // Polish over US English
        {2, ""},               // the Polish block lacks it; English is not consulted
        {16, "neutral"},       // neutral over Polish
        {32, "polski 0x0815"}, // another Polish sublanguage over US English
        {48, "english"},       // US English over German and French
        {64, "deutsch"},       // otherwise the first entry: windres sorts 0x0407 first
    };
    for (const auto& [id, expected] : cases)
        EXPECT_EQ(LoadDataString(library, id, kRecordCapacity), expected) << "ID " << id;
}

} // namespace
} // namespace zort
