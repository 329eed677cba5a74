#include "lookup/PostalSearch.h"
#include "data/DataLibrary.h"
#include "tests/TestSupport.h"
#include "text/Cp1250.h"

#include <gtest/gtest.h>

namespace zort {
namespace {

using test::Strings;

// Ranges and regions that pin the scan rules: overlaps, inclusive bounds,
// a region key with no region, keys compared by unsigned byte, and records
// at the edges of the ID spans.
const StringTable& SearchTable() {
    static const StringTable table = Strings({
        {1, "00001 01999 WA"},
        {2, "01000 02999 XX"}, // overlaps 1: the lower ID wins
        {3, "30000 31999 KR"},
        {4, "50000 50000 NR"}, // no region record with NR
        {5, "60000 6000ą PA"}, // 'ą' is 0xB9, above every digit
        {6, "70    70999 SP"}, // a lowest key with blanks
        {5150, "88000 88999 LR"},
        {5151, "89000 89999 WA"}, // past the range span: never read
        {10000, "WA A mazowieckie;Warszawa;Wola;Mokotów"},
        {10001, "KR B małopolskie;Kraków;Nowa Huta"},
        {10002, "WA Z shadowed;by;10000"},
        {10003, "PA C a;b;c"},
        {10004, "SP D a;b;c"},
        {65535, "LR E last;id;x"},
    });
    return table;
}

class SearchTest : public ::testing::Test {
  protected:
    static TLookupResult Search(std::string_view field, std::int32_t lastRegionId = 10004) {
        static const DataLibrary library =
            std::move(*DataLibrary::FromBytes(BuildStringLibrary(SearchTable())));
        return SearchPostalCode(field, lastRegionId, library);
    }
};

TEST_F(SearchTest, FindsTheRegionOfTheFirstEnclosingRange) {
    struct Case {
        const char* field;
        TLookupStatus status;
        const char* zort;
    };
    const Case cases[] = {
        {"00-001", TLookupStatus::lsFound, "WA"},  // lowest key, inclusive
        {"01-999", TLookupStatus::lsFound, "WA"},  // highest key, inclusive
        {"01-500", TLookupStatus::lsFound, "WA"},  // in two ranges: ID 1 wins
        {"02-000", TLookupStatus::lsNoRegion, ""}, // only in range 2, whose region XX has no record
        {"00-000", TLookupStatus::lsNotFound, ""}, // below every range
        {"32-000", TLookupStatus::lsNotFound, ""},
        {"50-000", TLookupStatus::lsNoRegion, ""}, // range found, region missing
        {"60-009", TLookupStatus::lsFound, "PA"},  // below "6000ą" by unsigned byte
        {"31-   ", TLookupStatus::lsFound,
         "KR"}, // blanks sort below digits: 30000 <= "31   " <= 31999
        {"30-   ", TLookupStatus::lsNotFound, ""}, // "30   " < 30000
        {"70-000", TLookupStatus::lsFound, "SP"},  // "70   " <= 70000
        {"88-500", TLookupStatus::lsNoRegion,
         ""}, // range 5150 matches; LR lies past the last region ID
        {"89-500", TLookupStatus::lsNotFound, ""}, // range 5151 is never read
    };
    for (const auto& c : cases) {
        const TLookupResult result = Search(c.field);
        EXPECT_EQ(result.status, c.status) << c.field;
        EXPECT_EQ(result.zortDesignator, c.zort) << c.field;
    }
}

// Each of the ten characters a range record's keys are compared by decides
// on its own, one step below and one above; records that end early or hold
// letters outside ASCII within those characters are compared alike.
TEST(SearchRangeKeys, EachKeyCharacterDecides) {
    const DataLibrary library = std::move(*DataLibrary::FromBytes(BuildStringLibrary(Strings({
        {1, "22222 77777 WA"},
        {2, "8000  88888 WA"}, // a blank in the lowest key
        {3, "90000 9000ą WA"}, // 'ą' is 0xB9, above every digit
        {4, "95000 9500"},     // the highest key cut short: below "95000"
        {10000, "WA A a;b;c"},
    }))));
    struct Case {
        const char* field;
        TLookupStatus status;
    };
    const Case cases[] = {
        {"22-222", TLookupStatus::lsFound},
        {"77-777", TLookupStatus::lsFound}, // both keys are inclusive
        {"12-222", TLookupStatus::lsNotFound},
        {"21-222", TLookupStatus::lsNotFound},
        {"22-122", TLookupStatus::lsNotFound},
        {"22-212", TLookupStatus::lsNotFound},
        {"22-221", TLookupStatus::lsNotFound}, // below the lowest key
        {"32-222", TLookupStatus::lsFound},
        {"23-222", TLookupStatus::lsFound},
        {"22-322", TLookupStatus::lsFound},
        {"22-232", TLookupStatus::lsFound},
        {"22-223", TLookupStatus::lsFound}, // above it
        {"87-777", TLookupStatus::lsFound},
        {"78-777", TLookupStatus::lsNotFound},
        {"77-877", TLookupStatus::lsNotFound},
        {"77-787", TLookupStatus::lsNotFound},
        {"77-778", TLookupStatus::lsNotFound}, // above the highest key ("87" is range 2)
        {"67-777", TLookupStatus::lsFound},
        {"76-777", TLookupStatus::lsFound},
        {"77-677", TLookupStatus::lsFound},
        {"77-767", TLookupStatus::lsFound},
        {"77-776", TLookupStatus::lsFound}, // below it
        {"80-000", TLookupStatus::lsFound},
        {"80-00 ", TLookupStatus::lsFound},
        {"80-0  ", TLookupStatus::lsNotFound},
        {"90-009", TLookupStatus::lsFound},
        {"90-010", TLookupStatus::lsNotFound},
        {"95-000", TLookupStatus::lsNotFound},
        {"", TLookupStatus::lsNoRegion}, // an empty key: the first absent range (ID 5) encloses it
    };
    for (const auto& c : cases)
        EXPECT_EQ(SearchPostalCode(c.field, 10000, library).status, c.status) << c.field;
}

TEST_F(SearchTest, FirstRegionRecordWinsAndIsSplit) {
    const TLookupResult result = Search("00-950");
    ASSERT_EQ(result.status, TLookupStatus::lsFound);
    EXPECT_EQ(result.zortDesignator, "WA");
    EXPECT_EQ(result.polskaDesignator, "A");
    EXPECT_EQ(result.provinceName, "mazowieckie");
    EXPECT_EQ(result.countyName, "Warszawa");
    EXPECT_EQ(result.localities, (std::vector<std::string>{"Wola", "Mokotów"}));
}

TEST_F(SearchTest, LastRegionIdBoundsTheRegionScan) {
    struct Case {
        const char* field;
        std::int32_t lastRegionId;
        TLookupStatus status;
    };
    const Case cases[] = {
        {"00-950", 9999, TLookupStatus::lsNoRegion},  {"00-950", -1, TLookupStatus::lsNoRegion},
        {"00-950", 10000, TLookupStatus::lsFound},    // exactly one region record
        {"30-500", 10000, TLookupStatus::lsNoRegion}, // KR is record 10001
        {"30-500", 10001, TLookupStatus::lsFound},    {"88-500", 65535, TLookupStatus::lsFound},
        {"88-500", 1000000, TLookupStatus::lsFound}, // no string table holds more than 65535 IDs
    };
    for (const auto& c : cases)
        EXPECT_EQ(Search(c.field, c.lastRegionId).status, c.status)
            << c.field << " up to " << c.lastRegionId;
}

TEST_F(SearchTest, FailuresLeaveEveryValueEmpty) {
    for (const char* field : {"50-000", "99-999"}) {
        const TLookupResult result = Search(field);
        EXPECT_NE(result.status, TLookupStatus::lsFound);
        EXPECT_TRUE(result.zortDesignator.empty() && result.polskaDesignator.empty() &&
                    result.provinceName.empty() && result.countyName.empty() &&
                    result.localities.empty())
            << field;
    }
}

TEST(SearchPostalCodeFile, EmptyFieldNeverOpensTheLibrary) {
    test::TempDir dir;
    // No library exists, yet an untouched field reports the empty code.
    EXPECT_EQ(SearchPostalCode(kEmptyFieldText, 10378, dir / "zort.dll").status,
              TLookupStatus::lsEmptyCode);
    EXPECT_EQ(SearchPostalCode("0 -   ", 10378, dir / "zort.dll").status,
              TLookupStatus::lsLibraryError);
    test::WriteLibrary(dir / "zort.dll", SearchTable());
    EXPECT_EQ(SearchPostalCode("00-950", 10004, dir / "zort.dll").status, TLookupStatus::lsFound);
}

// Each value read from its place in the record, short and damaged records
// included, and converted to UTF-8 once.
TEST(RegionRecord, ReadsEachValueFromItsPlace) {
    struct Case {
        const char* record; // Windows-1250
        const char* key;
        const char* polska;
        const char* province;
        const char* county;
        std::vector<std::string> localities;
    };
    const Case cases[] = {
        {"WA A A;B;X", "WA", "A", "A", "B", {"X"}},
        {"WA A A;B;X;Y", "WA", "A", "A", "B", {"X", "Y"}},
        {"WA A A;B;X;", "WA", "A", "A", "B", {"X", ""}},
        {"WA A A;B;;Y", "WA", "A", "A", "B", {"", "Y"}},
        {"WA A A;B", "WA", "A", "A", "", {"B"}},
        {"WA A ABX", "WA", "A", "", "", {"ABX"}},
        {"WA A ", "WA", "A", "", "", {""}},
        {"WA", "WA", "", "", "", {""}},
        {"W", "W", "", "", "", {""}},
        {"", "", "", "", "", {""}},
        {"\xA3"
         "D L \xB3"
         "\xF3"
         "dzkie;\xA3\xF3"
         "d\x9F;Ba\xB3uty",
         "ŁD",
         "L",
         "łódzkie",
         "Łódź",
         {"Bałuty"}},
        {"KR;M;;;", "KR", "M", "", "", {""}},
    };
    for (const auto& c : cases) {
        const RegionRecord record(c.record);
        EXPECT_EQ(record.key(), Utf8ToCp1250(c.key)) << c.record;
        const Region region = RegionOf(record);
        EXPECT_EQ(region.zortDesignator, c.key) << c.record;
        EXPECT_EQ(region.polskaDesignator, c.polska) << c.record;
        EXPECT_EQ(region.provinceName, c.province) << c.record;
        EXPECT_EQ(region.countyName, c.county) << c.record;
        EXPECT_EQ(region.localities, c.localities) << c.record;
    }
}

TEST(RangeRecord, ReadsKeysAndRegionKeyFromTheirPlaces) {
    struct Case {
        const char* record;
        const char* lowest;
        const char* highest;
        const char* regionKey;
    };
    const Case cases[] = {
        {"00001 01999 WA", "00001", "01999", "WA"},
        {"00001 01999 WA and more", "00001", "01999", "WA"},
        {"00001 01999 W", "00001", "01999", "W"},
        {"00001 01999", "00001", "01999", ""},
        {"00001 019", "00001", "019", ""},
        {"0000", "0000", "", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        const RangeRecord record(c.record);
        EXPECT_EQ(record.lowestKey(), c.lowest) << c.record;
        EXPECT_EQ(record.highestKey(), c.highest) << c.record;
        EXPECT_EQ(record.regionKey(), c.regionKey) << c.record;
    }
}

} // namespace
} // namespace zort

namespace zort {
namespace {

// The library the program ships answers real postal codes: a code its
// county's, special codes of a city's main post office its city's, a code
// that serves two counties the county of most of its localities, and a
// number no county reaches "not found".
TEST(ShippedLibrary, AnswersRealCodes) {
    struct Case {
        const char* code;
        TLookupStatus status;
        const char* county; // UTF-8
        const char* polska;
        const char* zort;
    };
    const Case cases[] = {
        {"00-950", TLookupStatus::lsFound, "Warszawa", "R", "WA"},
        {"00-001", TLookupStatus::lsFound, "Warszawa", "R",
         "WA"}, // before the city's first listed code
        {"00-200", TLookupStatus::lsFound, "Warszawa", "R", "WA"}, // the source puts it 80 km away
        {"31-000", TLookupStatus::lsFound, "Kraków", "M", "KR"},   // special
        {"25-001", TLookupStatus::lsFound, "Kielce", "S", "TK"},   // special
        {"10-001", TLookupStatus::lsFound, "Olsztyn", "J", "NO"},  // special
        {"85-001", TLookupStatus::lsFound, "Bydgoszcz", "P", "CB"},
        {"58-302", TLookupStatus::lsFound, "Wałbrzych", "D", "D3"},
        {"34-500", TLookupStatus::lsFound, "tatrzański", "M", "KZ"}, // a mountain county
        {"33-300", TLookupStatus::lsFound, "Nowy Sącz", "M",
         "KN"}, // shared with the villages around
        {"05-610", TLookupStatus::lsFound, "grójecki", "R",
         "WJ"}, // 11 localities there, 10 in białobrzeski
        {"80-001", TLookupStatus::lsFound, "Gdańsk", "F", "GD"},
        {"65-001", TLookupStatus::lsFound, "Zielona Góra", "B", "FZ"},
        {"99-999", TLookupStatus::lsNotFound, "", "", ""}, // past every county's codes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const TLookupResult found =
            SearchPostalCode(c.code, 10379, std::filesystem::path(ZORT_SAMPLE_LIBRARY));
        EXPECT_EQ(found.status, c.status);
        EXPECT_EQ(found.countyName, c.county);
        EXPECT_EQ(found.polskaDesignator, c.polska);
        EXPECT_EQ(found.zortDesignator, c.zort);
    }
}

} // namespace
} // namespace zort
