// The gazetteer beside the library: every locality with its gmina and
// codes, the codes that serve several counties, and what the commands do
// when it is missing, damaged or another library's.
#include "lookup/Gazetteer.h"
#include "lookup/PostalSearch.h"
#include "lookup/RegionFinder.h"
#include "tests/CliRun.h"
#include "tests/TestSupport.h"
#include "text/Cp1250.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace zort {
namespace {

using test::Strings;
using Outcome = test::CliOutcome;

// Two counties of one province; 76-200 is Słupsk's post office and serves
// villages of the land county around it too.
const StringTable kLibrary = test::LibraryStrings(test::TestLibrary{
    .ranges = {"76200 76200 GA", "76201 76299 GS"},
    .regions = {"GA F pomorskie;Słupsk;Słupsk", "GS F pomorskie;słupski;Ustka;Kobylnica"},
    .version = "demo 2026-12-15",
});

// Fields are separated by tabs. R sets the region and G the gmina for the localities below them,
// until the next such line. The count after "miejscowości" covers localities alone: Słupsk,
// Bierkowo, Dąbrowa twice and Ustka make 5, with the R and G lines left out. The version has two
// blanks where the library's header was given one, and must match in that form.
constexpr std::string_view kGazetteer = "# a test's gazetteer\n"
                                        "wersja\tdemo  2026-12-15\n"
                                        "wspólne\t1\n"
                                        "76-200\tGA GS\n"
                                        "miejscowości\t5\n"
                                        "R\tGA\n"
                                        "G\tSłupsk\n"
                                        "Słupsk\t76-200+6\n"
                                        "R\tGS\n"
                                        "G\tSłupsk\n"
                                        "Bierkowo\t76-200\n"
                                        "Dąbrowa\t76-200\n"
                                        "G\tUstka\n"
                                        "Dąbrowa\t76-271\n"
                                        "Ustka\t76-270\n";

// Puts a library and its gazetteer side by side in a temporary directory and runs the command line
// against them. GoogleTest builds a new fixture for each test, so a gazetteer overwritten or
// removed by one test is back for the next.
class GazetteerTest : public ::testing::Test {
  protected:
    GazetteerTest() {
        test::WriteLibrary(dir_ / "zort.dll", kLibrary);
        write(kGazetteer);
    }
    // Binary mode keeps the bytes as given, line ends and the deliberately broken UTF-8 included.
    // Opening truncates, so a second call replaces the whole gazetteer, and the temporary stream
    // is closed before the call returns.
    void write(std::string_view text) {
        std::ofstream(dir_ / "zort-miejscowosci.txt", std::ios::binary) << text;
    }
    Outcome Run(const std::vector<std::string>& args) {
        return test::RunCli(args, "", dir_ / "zort.dll");
    }
    // The path as text, in the form the warnings name it.
    std::string gazetteer() const { return (dir_ / "zort-miejscowosci.txt").string(); }
    test::TempDir dir_;
};

// A code that serves several counties names the others, each with its
// province; a code of one county says nothing more.
TEST_F(GazetteerTest, LookupNamesTheOtherCountiesOfASharedCode) {
    // The library's range gives 76-200 to GA alone; the line about the land county can come only
    // from the gazetteer's row "GA GS". One code asked by itself is answered as a block.
    const Outcome block = Run({"lookup", "76-200"});
    EXPECT_EQ(block.exit, kExitOk);
    EXPECT_EQ(block.err, "");
    EXPECT_EQ(block.out, "76-200: POLSKA: F  ZORT: GA\n"
                         "  Województwo: pomorskie\n"
                         "  Powiat: Słupsk\n"
                         "  Kod obsługuje też: powiat słupski (pomorskie)\n"
                         "  Ważniejsze miejscowości:\n"
                         "    Słupsk\n");
    // Each code gets one JSON object on its own line. "also" is left out for 76-270, which serves
    // one county, rather than written as an empty list.
    EXPECT_EQ(Run({"lookup", "--json", "76-200", "76-270"}).out,
              "{\"also\":[{\"county\":\"słupski\",\"polska\":\"F\",\"province\":\"pomorskie\","
              "\"zort\":\"GS\"}],\"code\":\"76-200\",\"county\":\"Słupsk\",\"localities\":"
              "[\"Słupsk\"],\"polska\":\"F\",\"province\":\"pomorskie\",\"status\":\"found\","
              "\"zort\":\"GA\"}\n"
              "{\"code\":\"76-270\",\"county\":\"słupski\",\"localities\":[\"Ustka\","
              "\"Kobylnica\"],\"polska\":\"F\",\"province\":\"pomorskie\",\"status\":\"found\","
              "\"zort\":\"GS\"}\n");
    // Two codes in one call switch the text output to one line per code. Localities are ordered
    // differently here: Kobylnica comes before Ustka, while the JSON keeps the order of the
    // library's record, Ustka first.
    EXPECT_EQ(Run({"lookup", "76-200", "76-270"}).out,
              "76-200: POLSKA F, ZORT GA, woj. pomorskie, powiat Słupsk: Słupsk; kod obsługuje "
              "też: powiat słupski (pomorskie)\n"
              "76-270: POLSKA F, ZORT GS, woj. pomorskie, powiat słupski: Kobylnica, Ustka\n");
}

// Find knows every locality of the gazetteer, each with its gmina and its
// own codes; a name in two gminas is found in each.
TEST_F(GazetteerTest, FindKnowsEveryLocality) {
    // Bierkowo is in no library record, so gmina and code both come from the gazetteer. The code
    // 76-200 even lies outside the range of GS in the library, 76-201 to 76-299.
    const Outcome village = Run({"find", "bierkowo"});
    EXPECT_EQ(village.exit, kExitOk);
    EXPECT_EQ(village.err, "");
    EXPECT_EQ(village.out, "Bierkowo: POLSKA: F  ZORT: GS\n"
                           "  Województwo: pomorskie\n"
                           "  Powiat: słupski\n"
                           "  Gmina: Słupsk\n"
                           "  Kody: 76-200\n");
    // The query has neither the capital nor the "ą", yet the match still counts as "exact". The
    // two entries differ in gmina and code, so they aren't merged, and they come out in the
    // gazetteer's order.
    const Outcome twice = Run({"find", "--json", "dabrowa"});
    EXPECT_EQ(twice.out,
              "{\"codes\":[\"76-200\"],\"county\":\"słupski\",\"gmina\":\"Słupsk\",\"kind\":"
              "\"exact\",\"match\":\"Dąbrowa\",\"polska\":\"F\",\"province\":\"pomorskie\","
              "\"whole_word\":true,\"zort\":\"GS\"}\n"
              "{\"codes\":[\"76-271\"],\"county\":\"słupski\",\"gmina\":\"Ustka\",\"kind\":"
              "\"exact\",\"match\":\"Dąbrowa\",\"polska\":\"F\",\"province\":\"pomorskie\","
              "\"whole_word\":true,\"zort\":\"GS\"}\n");
    // The county and the library's localities are found as before: Ustka
    // once, by the gazetteer's entry with its own code.
    const Outcome town = Run({"find", "ustka"});
    EXPECT_EQ(town.out, "Ustka: POLSKA: F  ZORT: GS\n"
                        "  Województwo: pomorskie\n"
                        "  Powiat: słupski\n"
                        "  Gmina: Ustka\n"
                        "  Kody: 76-270\n");
    // Looks for the heading alone; the rest of the county's answer isn't pinned down here.
    EXPECT_NE(Run({"find", "slupski"}).out.find("słupski: POLSKA: F  ZORT: GS\n"),
              std::string::npos);
}

// Missing, damaged or another library's: each command that would use it
// says so once, naming the file, and answers from the library alone.
TEST_F(GazetteerTest, AGazetteerThatCannotBeUsedIsSaidOnceAndTheLibraryAnswers) {
    struct Case {
        const char* name;
        std::string text; // empty: no file at all
        std::string why;
        bool beforeThePlaces; // where lookup, which reads no further, meets it too
    };
    // Each text breaks at a different point, and the line number in the message counts from the
    // first line. "7620" lacks the dash and a digit. In "wsp\xF3lne" the byte F3 opens a UTF-8
    // sequence that the "l" after it can't continue; the escape ends there because "l" is no hex
    // digit. The last text promises 9 localities and stops after its R line, which a reader of the
    // shared codes alone doesn't notice.
    const Case cases[] = {
        {"missing", "", "nie można otworzyć: nie ma takiego pliku ani katalogu", true},
        {"another library's", "wersja\tGN26  2026-11-01\nwspólne\t0\nmiejscowości\t0\n",
         "spis miejscowości do biblioteki „GN26  2026-11-01”, a biblioteka to „demo  "
         "2026-12-15”",
         true},
        {"a code that is none", "wersja\tdemo  2026-12-15\nwspólne\t1\n7620\tGA GS\n",
         "wiersz 3: uszkodzony spis miejscowości: kod wspólny to „NN-NNN<TAB>REGION REGION…”",
         true},
        {"not text", "wersja\tdemo  2026-12-15\nwsp\xF3lne\t0\n",
         "wiersz 2: uszkodzony spis miejscowości: to nie jest UTF-8", true},
        {"cut short among the places",
         "wersja\tdemo  2026-12-15\nwspólne\t0\nmiejscowości\t9\nR\tGS\n",
         "wiersz 4: uszkodzony spis miejscowości: spis kończy się przed czasem", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears away the constructor's gazetteer or the previous case's. Without this the
        // "missing" case would find a file. Removing a file that isn't there is no error, so the
        // case after "missing" passes here too.
        std::filesystem::remove(gazetteer());
        if (!c.text.empty())
            write(c.text);
        // Two codes in one run show that the warning is printed once for the command, not once per
        // code. The exit code stays kExitOk, as the library can still answer.
        const Outcome lookup = Run({"lookup", "76-200", "76-270"});
        EXPECT_EQ(lookup.exit, kExitOk);
        EXPECT_EQ(lookup.err, c.beforeThePlaces
                                  ? "zort-cli: " + gazetteer() + ": " + c.why +
                                        "; nie podaję innych powiatów kodów, które obsługują "
                                        "kilka\n"
                                  : "");
        // The same lines as with a good gazetteer, except that 76-200 no longer names the land
        // county.
        EXPECT_EQ(lookup.out, "76-200: POLSKA F, ZORT GA, woj. pomorskie, powiat Słupsk: Słupsk\n"
                              "76-270: POLSKA F, ZORT GS, woj. pomorskie, powiat słupski: "
                              "Kobylnica, Ustka\n");
        const Outcome find = Run({"find", "ustka"});
        EXPECT_EQ(find.exit, kExitOk);
        // Find reads on into the localities, so unlike lookup it meets the damage in all of the
        // cases, the cut-short one included.
        EXPECT_EQ(find.err, "zort-cli: " + gazetteer() + ": " + c.why +
                                "; szukam tylko powiatów i miejscowości z biblioteki\n");
        // From the library alone Ustka has no gmina line, and its codes are the whole range of its
        // region instead of 76-270.
        EXPECT_EQ(find.out, "Ustka: POLSKA: F  ZORT: GS\n"
                            "  Województwo: pomorskie\n"
                            "  Powiat: słupski\n"
                            "  Kody: 76-201–76-299\n");
    }
}

// The library and gazetteer the program ships, against the towns' own
// codes: each answers where its people live.
TEST(ShippedGazetteer, AnswersWhereTheCodesPeopleLive) {
    struct Case {
        const char* code;
        const char* county;            // the library's answer
        std::vector<std::string> also; // the other regions the code serves
        const char* why;
    };
    // An empty list means the code must name no other region. The designators in a list are
    // compared in order, as the gazetteer gives them.
    const Case cases[] = {
        {"59-300", "lubiński", {}, "Lubin; the source's row of Legnica decides nothing"},
        {"72-010", "policki", {"ZS"}, "Police's post office, serving a corner of Szczecin"},
        {"76-270", "słupski", {}, "Ustka"},
        {"55-080", "wrocławski", {"DW"}, "Kąty Wrocławskie"},
        {"42-300", "myszkowski", {}, "Myszków; Bielsko-Biała's row 89 km off decides nothing"},
        {"43-250", "pszczyński", {}, "Pawłowice"},
        {"14-120", "ostródzki", {}, "Dąbrówno"},
        {"77-320", "człuchowski", {}, "Przechlewo"},
        {"16-010", "białostocki", {"BI"}, "Wasilków"},
        {"76-200", "Słupsk", {"GS"}, "a city's main code, shared with its rural county"},
        {"43-100", "Tychy", {"SP"}, "Tychy's main code, whatever the source adds"},
        {"31-000", "Kraków", {}, "a special code between a city's codes"},
        {"04-411", "Warszawa", {}, "a mistyped village code inside the city's run"},
        {"33-300", "Nowy Sącz", {"KO"}, "a city's only code, shared with the villages"},
    };
    const std::filesystem::path library = ZORT_SAMPLE_LIBRARY;
    // Loads the shared codes without the localities, the part a lookup needs. The version passed
    // has to be the one the gazetteer states, with its two blanks.
    const auto shared = Gazetteer::LoadShared(GazetteerBeside(library), "GN26  2026-11-01");
    ASSERT_TRUE(shared) << shared.error().message;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + ", " + c.why);
        const TLookupResult found = SearchPostalCode(c.code, 10379, library);
        ASSERT_EQ(found.status, TLookupStatus::lsFound);
        EXPECT_EQ(found.countyName, c.county);
        // Drops the dash to get the number the gazetteer is asked for: "59-300" becomes 59300.
        // "04-411" becomes "04411" and then 4411, since stoul reads base 10 and the leading zero
        // has no effect.
        const std::string digits = std::string(c.code).erase(2, 1);
        const auto regions = shared->of(static_cast<std::uint32_t>(std::stoul(digits)));
        std::vector<std::string> also;
        // Takes the library's own answer out of the list, so what remains are the other regions to
        // compare with the case.
        for (const std::string_view key : regions)
            if (key != found.zortDesignator)
                also.emplace_back(key);
        EXPECT_EQ(also, c.also);
        // A code with no shared entry gives an empty list, and front() on that would be undefined.
        if (!regions.empty()) {
            EXPECT_EQ(regions.front(), found.zortDesignator); // the library's answer first
        }
    }
}

// Every locality is found: villages the library's records have no room
// for, each with its gmina and own code; Ustka by its own code.
TEST(ShippedGazetteer, FindsVillagesWithTheirGminasAndCodes) {
    const std::filesystem::path library = ZORT_SAMPLE_LIBRARY;
    const auto places = Gazetteer::Load(GazetteerBeside(library), "GN26  2026-11-01");
    ASSERT_TRUE(places) << places.error().message;
    // A floor, not an exact count, so a gazetteer that loads but holds too few localities fails
    // while small changes in its size don't.
    EXPECT_GT(places->places().size(), 50000u);
    const auto opened = DataLibrary::Open(library);
    ASSERT_TRUE(opened);
    struct Case {
        const char* text;
        const char* county;
        const char* gmina;
        CodeSpan code;
    };
    // A single code is a span whose two ends are equal, so 76-270 is {76270, 76270}.
    const Case cases[] = {
        {"Ustka", "słupski", "Ustka", {76270, 76270}},
        {"Bierkowo", "słupski", "Słupsk", {76200, 76200}},
        {"Borsukówka", "białostocki", "Dobrzyniewo Duże", {16002, 16002}},
        {"Dębogórze", "pucki", "Kosakowo", {81198, 81198}},
        {"Wręczyca Wielka", "kłobucki", "Wręczyca Wielka", {42130, 42130}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The search takes its text in code page 1250, while the names it returns are compared
        // with UTF-8 literals. Passing the gazetteer lets it find localities that the library's
        // records don't hold.
        const auto found = FindRegions(*opened, 10379, Utf8ToCp1250(c.text), &*places).best;
        // The same name can occur in several gminas, so the match is picked by gmina as well as by
        // kind instead of taking the first result.
        const auto exact = std::find_if(found.begin(), found.end(), [&](const FoundRegion& f) {
            return f.kind == FoundRegion::Kind::Exact && f.gmina == c.gmina;
        });
        // Both ASSERT checks here come before a dereference: of the iterator, then of the first
        // code. An EXPECT would carry on into undefined behaviour.
        ASSERT_NE(exact, found.end());
        EXPECT_EQ(exact->region.countyName, c.county);
        ASSERT_FALSE(exact->codes.empty());
        EXPECT_EQ(exact->codes.front(), c.code);
    }
}

} // namespace
} // namespace zort
