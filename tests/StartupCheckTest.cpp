/*
 * Tests the start-up check of the data library from the bottom up: first the integer parser, then
 * the header parser that cuts out a version text and the last region ID after the '*', then the
 * whole check on a file. The fixture writes a library with the test's strings into a temporary
 * directory and checks that same path. A test can therefore also spoil the file or leave it out
 * and call CheckDataLibrary itself.
 */
#include "data/StartupCheck.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace zort {
namespace {

using test::Strings;

TEST(ParseInteger, FollowsTheRunTimeLibrary) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // Decimal values must fit a signed 32-bit integer, while hex digits are taken as a bit
    // pattern, so 0XFFFFFFFF reads as -1 and $80000000 as INT32_MIN.
    const Case cases[] = {
        {"10378", 10378},
        {"+10378", 10378},
        {"-5", -5},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"$288A", 0x288A},
        {"x288a", 0x288A},
        {"X1", 1},
        {"0x288A", 0x288A},
        {"0XFFFFFFFF", -1},
        {"$80000000", INT32_MIN},
        {"$000000000001", 1},         // leading zeros do not count
        {"$123456789", std::nullopt}, // a ninth significant digit
        {"-$1", std::nullopt},        // no sign before a hex prefix
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"+", std::nullopt},
        {"", std::nullopt},
        {"12a", std::nullopt},
        {"1 2", std::nullopt},
        {"$12G", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(ParseLibraryHeader, ReadsVersionAndLastRegionId) {
    struct Case {
        std::string header;
        std::string version;
        std::int32_t lastRegionId;
    };
    // The version text is cut by position: four characters, two blanks, then the text from the
    // sixth character on, which turns " 10400 " into " 104  0 ". The number must fill everything
    // after the '*' but blanks and control characters at its ends; otherwise the fallback ID is
    // used.
    const Case cases[] = {
        {"1.05 2006-01-15 ZORT01 *10378", "1.05  2006-01-15", 10378},
        {"1.05 2006-01-15 ZORT01 * 10400 ", "1.05  2006-01-15", 10400},
        {"1.05 2006-01-15 ZORT01 *\t10400\x01", "1.05  2006-01-15", 10400},
        {"1.05 2006-01-15 ZORT01 *10400x", "1.05  2006-01-15", kFallbackLastRegionId},
        {"1.05 2006-01-15 ZORT01 *9999", "1.05  2006-01-15", 9999},
        {"1.05 2006-01-15 ZORT01 10400", "1.05  2006-01-15", kFallbackLastRegionId}, // no '*'
        {"1.05 2006-01-15 ZORT01 *1*2", "1.05  2006-01-15", kFallbackLastRegionId},
        {" 10400 ", " 104  0 ", 10400}, // no '*': the whole trimmed header
        {"1.0", "1.0  ", kFallbackLastRegionId},
        {"", "  ", kFallbackLastRegionId},
    };
    for (const auto& c : cases) {
        const LibraryHeader header = ParseLibraryHeader(c.header);
        EXPECT_EQ(header.versionText, c.version) << c.header;
        EXPECT_EQ(header.lastRegionId, c.lastRegionId) << c.header;
    }
}

class CheckDataLibraryTest : public ::testing::Test {
  protected:
    // Writes over the library of an earlier call, so one test can check several headers in turn.
    StartupCheckResult Check(const StringTable& strings) {
        test::WriteLibrary(path(), strings);
        return CheckDataLibrary(path(), "ZORT01");
    }
    std::filesystem::path path() const { return dir_ / "zort.dll"; }
    test::TempDir dir_;
};

TEST_F(CheckDataLibraryTest, AcceptsItsOwnLibrary) {
    const auto result = Check(Strings({{0, "1.05 2006-01-15 ZORT01 *10378"}}));
    EXPECT_EQ(result.status, StartupStatus::Ok);
    ASSERT_TRUE(result.header);
    EXPECT_EQ(result.header->versionText, "1.05  2006-01-15");
    EXPECT_EQ(result.header->lastRegionId, 10378);
}

TEST_F(CheckDataLibraryTest, OnlyTheFirstThirtyCharactersCount) {
    // The '*' lies after position 30, so the number is not seen at all.
    const auto result = Check(Strings({{0, "1.05 2006-01-15 ZORT01 ........*10400"}}));
    // The tag ends at character 22, within the thirty, so the library is still accepted and only
    // the ID falls back.
    EXPECT_EQ(result.status, StartupStatus::Ok);
    EXPECT_EQ(result.header->lastRegionId, kFallbackLastRegionId);
}

TEST_F(CheckDataLibraryTest, RejectsAForeignTagButStillReadsTheHeader) {
    // The tag is compared with its case and in full: neither "zort01" nor the shorter "ZORT0" will
    // do.
    for (const char* header : {"1.05 2006-01-15 zort01 *10400", "1.05 2006-01-15 ZORT0", ""}) {
        const auto result = Check(Strings({{0, header}}));
        EXPECT_EQ(result.status, StartupStatus::Foreign) << header;
        EXPECT_TRUE(result.header) << header;
    }
    EXPECT_EQ(Check({}).status, StartupStatus::Foreign); // a library with no strings at all
}

TEST_F(CheckDataLibraryTest, MissingUnlessARegularFile) {
    EXPECT_EQ(CheckDataLibrary(path(), "ZORT01").status, StartupStatus::Missing);
    // From here on the path exists, but as a directory, which must count the same as no file.
    std::filesystem::create_directory(path());
    const auto result = CheckDataLibrary(path(), "ZORT01");
    EXPECT_EQ(result.status, StartupStatus::Missing);
    EXPECT_FALSE(result.header);
}

TEST_F(CheckDataLibraryTest, APresentFileCountsWhateverItsTime) {
    // Only writes the file; the checks that matter come after its time is changed.
    Check(Strings({{0, "1.05 2006-01-15 ZORT01 *10378"}}));
    for (auto time :
         {std::filesystem::file_time_type{}, // 1970 or earlier
          std::filesystem::file_time_type::clock::now() + std::chrono::hours(24 * 365 * 200)}) {
        std::filesystem::last_write_time(path(), time);
        EXPECT_EQ(CheckDataLibrary(path(), "ZORT01").status, StartupStatus::Ok);
    }
}

TEST_F(CheckDataLibraryTest, PresentButNotALibraryIsSilent) {
    std::ofstream(path()) << "not a library";
    const auto result = CheckDataLibrary(path(), "ZORT01");
    // CannotOpen differs from Foreign: there the strings could be read and a header is given, here
    // there is none.
    EXPECT_EQ(result.status, StartupStatus::CannotOpen);
    EXPECT_FALSE(result.header);
}

} // namespace
} // namespace zort
