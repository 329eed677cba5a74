// The diplomas from a radio log: where contacts are placed, what counts,
// and zort-cli award's reports and annotated copy.
#include "adif/Fields.h"
#include "award/ContactStore.h"
#include "award/CountyMap.h"
#include "award/Places.h"
#include "lookup/Gazetteer.h"
#include "report/Text.h"
#include "report/Words.h"
#include "tests/CliRun.h"
#include "tests/CountyMapFixture.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace zort {
namespace {

using test::Strings;

const StringTable kLibrary = test::LibraryStrings(test::TestLibrary{
    .ranges = {"00001 04999 WA", "30000 31999 KR", "60000 61999 PO",
               "50000 50999 NR"}, // NR: no region record
    .regions =
        {
            "WA A mazowieckie;Warszawa;Wola;Dąbrowa",
            "KR B małopolskie;Kraków;Nowa Huta;Dąbrowa",
            "PO C wielkopolskie;Poznań;Jeżyce",
            // a locality named as another region's county
            "GD D pomorskie;Gdańsk;Oliwa;Kraków",
            // past the header's last region: read by the placement table alone
            "GW B lubuskie;Gorzów Wielkopolski;Gorzów Wielkopolski",
            "KK B małopolskie;krakowski;Skawina;Liszki",
            "ZK B małopolskie;tatrzański;Zakopane;Bukowina Tatrzańska",
            // a village in two voivodeships
            "LO A mazowieckie;łosicki;Stara Wieś",
            "LM B małopolskie;limanowski;Stara Wieś",
        },
    .lastRegionId = 10003,
    .version = "demo 2026-12-15",
});

// Outlines for the locators: Kraków with the krakowski county beside it,
// a county the library has no region for below both, and Warszawa far off.
// JO90WS lies inside Kraków, KO00CS inside krakowski, JO90WN inside
// wielicki; the border of Kraków and krakowski leaves 92 % of KO00AS in
// Kraków and halves KO00AR. JO90 touches Warszawa, Kraków and wielicki.
constexpr std::string_view kLocatorMap =
    "L licence\n"
    "rozmiar 100 80\n"
    "rzut 19.0 51.0 120 52.0\n"
    "P małopolskie\tKraków\t70\t25\tM60 10l19.5 0 0 20-2.5 0 0 10-17 0z\n"
    "P małopolskie\tkrakowski\t90\t25\tM79.5 10l20.5 0 0 30-23 0 0-10 2.5 0z\n"
    "P małopolskie\twielicki\t80\t50\tM60 40l40 0 0 20-40 0z\n"
    "P mazowieckie\tWarszawa\t10\t10\tM0 0l20 0 0 20-20 0z\n";

// A placement as one line: the region, the clue that placed it (as
// APP_ZORT_SOURCE names it), its field and the code, " (dom)" for a
// portable station placed at home; or why it is not placed, as the report
// says it.
std::string Placed(award::Places& places, const adif::Fields& fields,
                   const std::optional<std::string>& codeField = std::string("APP_CODE")) {
    const award::Placement placed = places.place(fields, codeField);
    if (!placed.regionKey)
        return report::UnplacedText({}, {award::Unplaced::Why::Placement, placed}, places);
    std::string line = *placed.regionKey + " " + std::string(award::ClueName(placed.source->clue)) +
                       " " + placed.source->field;
    if (!placed.code.empty())
        line += " " + placed.code;
    if (placed.locatorShare != 0)
        line += " " + std::to_string(placed.locatorShare) + "%";
    if (placed.portableAtHome)
        line += " (dom)";
    if (placed.conflict)
        line += " ≠ " + std::string(award::ClueName(placed.conflict->second.clue));
    return line;
}

// Every clue of a record as logs really hold them: each row the fields of
// a contact and where it is placed (region, clue, field, code; a weaker
// clue that disagreed after "≠"), or why not, as the report says it.
TEST(AwardRules, PlacesContactsAsLogsHoldThem) {
    const auto bytes = BuildStringLibrary(kLibrary);
    const auto library = DataLibrary::FromBytes(bytes);
    ASSERT_TRUE(library);
    const auto map = award::CountyMap::Parse(kLocatorMap);
    ASSERT_TRUE(map) << map.error().message;
    award::Places places(*library, 10008, &*map);
    const std::pair<adif::Fields, std::string> cases[] = {
        // Postal codes as addresses hold them.
        {{{"ADDRESS", "ul. Długa 5, 00-950 Warszawa"}}, "WA code ADDRESS 00-950"},
        {{{"ADDRESS", "PL-31-000 Kraków"}}, "KR code ADDRESS 31-000"},
        {{{"ADDRESS", "PL 31-000 Kraków"}}, "KR code ADDRESS 31-000"},
        {{{"ADDRESS", "ul. Ogrodowa 3,31\u2013000 Kraków"}}, "KR code ADDRESS 31-000"}, // en dash
        {{{"ADDRESS", "31\u2212000"}}, "KR code ADDRESS 31-000"}, // minus sign
        {{{"ADDRESS", "tel. 600-123-456, 31-0001"}, {"QTH", "Poznań"}}, "PO town QTH"},
        {{{"QTH", "60-100 Poznań"}}, "PO code QTH 60-100"},
        {{{"ADDRESS_INTL", "00-950 Warszawa"}, {"ADDRESS", "31-000"}},
         "WA code ADDRESS_INTL 00-950"},
        {{{"APP_CODE", "30-001"}, {"ADDRESS", "00-950"}}, "KR code APP_CODE 30-001"},
        // Towns, with what loggers write after them.
        {{{"QTH", "Gdańsk JO94"}}, "GD town QTH"},
        {{{"QTH", "Gdansk, PL"}}, "GD town QTH"},
        {{{"QTH", "Gdańsk, Poland"}}, "GD town QTH"},
        {{{"QTH", "Gdańsk-Wrzeszcz"}}, "GD town QTH"},
        {{{"QTH", "Gdańsk Wrzeszcz"}}, "GD town QTH"},
        {{{"QTH", "Kraków Nowa Huta"}}, "KR town QTH"},
        {{{"QTH", "Gorzów Wlkp."}}, "GW town QTH"},
        {{{"QTH", "gorzow wlkp"}}, "GW town QTH"},
        {{{"QTH", "Skawina k. Krakowa"}}, "KK town QTH"},
        {{{"QTH", "Skawina k/Krakowa"}}, "KK town QTH"},
        {{{"QTH", "Liszki koło Krakowa"}}, "KK town QTH"},
        {{{"QTH", "Warsaw"}}, "WA town QTH"},
        {{{"QTH", "Cracow"}}, "KR town QTH"},
        {{{"QTH_INTL", "Kraków"}, {"QTH", "Gdansk"}}, "KR town QTH_INTL"},
        {{{"QTH", "Skawina"}, {"QTH_INTL", "Liszki"}}, "KK town QTH_INTL"},
        {{{"QTH", "Bukowina Tatrzańska"}}, "ZK town QTH"},
        // A district's name alone, or at the start of a village's, is no city.
        {{{"QTH", "Nowa Huta"}},
         "„Nowa Huta” to dzielnica: Kraków (KR); bez nazwy miasta może to być wieś o tej nazwie"},
        {{{"QTH", "Dąbrowa"}},
         "„Dąbrowa” to dzielnica: Warszawa (WA), Kraków (KR); bez nazwy miasta może to być wieś o "
         "tej nazwie"},
        {{{"QTH", "Wola Batorska"}},
         "miejscowość „Wola Batorska” nieznana, a kodu pocztowego brak"},
        {{{"QTH", "Oliwa Wielka"}}, "miejscowość „Oliwa Wielka” nieznana, a kodu pocztowego brak"},
        {{{"QTH", "Dąbrowa Tarnowska"}},
         "miejscowość „Dąbrowa Tarnowska” nieznana, a kodu pocztowego brak"},
        {{{"QTH", "Atlantis JO00"}},
         "miejscowość „Atlantis JO00” nieznana, a kodu pocztowego brak"},
        // A code the library does not know leaves the town to try.
        {{{"ADDRESS", "78-100 Kołobrzeg"}, {"QTH", "Poznań"}}, "PO town QTH"},
        {{{"ADDRESS", "78-100 Kołobrzeg"}, {"QTH", "Kołobrzeg"}},
         "kod 78-100 nie został znaleziony; miejscowość „Kołobrzeg” nieznana"},
        {{{"ADDRESS", "50-500"}}, "kod 50-500 bez regionu w bibliotece, a miejscowości (QTH) brak"},
        // The ham's own word: CNTY as a county's name, with or without
        // "powiat", a city county's name, or a designator; a gmina's
        // reference names no county and leaves the other clues.
        {{{"CNTY", "krakowski"}}, "KK cnty CNTY"},
        {{{"CNTY", "Powiat Krakowski"}}, "KK cnty CNTY"},
        {{{"CNTY", "pow. krakowski"}}, "KK cnty CNTY"},
        {{{"CNTY", "kk"}}, "KK cnty CNTY"},
        {{{"CNTY", "Kraków"}}, "KR cnty CNTY"},
        {{{"CNTY", "KQ04"}, {"QTH", "Zakopane"}}, "ZK town QTH"},
        {{{"CNTY", "KQ04"}},
         "brak kodu pocztowego i miejscowości (ADDRESS, QTH); CNTY „KQ04” nie nazywa powiatu"},
        {{{"CNTY", "tatrzański"}, {"ADDRESS", "31-000 Kraków"}}, "ZK cnty CNTY ≠ code"},
        // The code first, the town it has, then the locator and STATE.
        {{{"CALL", "SP9ABC"}, {"QTH", "Zakopane"}, {"ADDRESS", "31-000 Kraków"}},
         "KR code ADDRESS 31-000 ≠ town"},
        {{{"QTH", "Stara Wieś"}},
         "miejscowość „Stara Wieś” jest w 2 regionach: łosicki (LO), limanowski (LM); nie "
         "wiadomo, w którym"},
        {{{"QTH", "Stara Wieś"}, {"STATE", "M"}}, "LM town QTH"},
        {{{"QTH", "Stara Wieś"}, {"STATE", "m"}}, "LM town QTH"},
        {{{"QTH", "Stara Wieś"}, {"STATE", "KK"}}, // a county's designator, no voivodeship's
         "STATE „KK” to nie litera województwa; miejscowość „Stara Wieś” jest w 2 regionach: "
         "łosicki (LO), limanowski (LM); nie "
         "wiadomo, w którym"},
        {{{"QTH", "Kraków"}, {"STATE", "R"}}, "KR town QTH ≠ state"},
        {{{"STATE", "M"}}, "do dyplomu POLSKA liczy się według STATE „M” (małopolskie)"},
        {{{"QTH", "Kraków"}, {"STATE", "D"}}, "KR town QTH"}, // a voivodeship the library lacks
        {{{"STATE", "D"}},
         "brak kodu pocztowego i miejscowości (ADDRESS, QTH); STATE „D” (dolnośląskie): "
         "biblioteka nie ma regionów tego województwa"},
        // A locator places what nothing else does when at least 90 % of
        // its square lies in one county; a border square gives its
        // counties, which STATE may settle.
        {{{"GRIDSQUARE", "jo90ws"}}, "KR locator GRIDSQUARE 100%"},
        {{{"GRIDSQUARE", "KO00CS52"}, {"QTH", "Atlantis"}}, "KK locator GRIDSQUARE 100%"},
        {{{"GRIDSQUARE", "KO00AS"}, {"QTH", "Atlantis"}}, "KR locator GRIDSQUARE 92%"},
        {{{"GRIDSQUARE", "KO00AR"}},
         "lokator KO00AR wskazuje 2 regiony: Kraków (KR), krakowski (KK); do dyplomu POLSKA liczy "
         "się województwo małopolskie"},
        {{{"GRIDSQUARE", "KO00AR"}, {"QTH", "Kraków"}}, "KR town QTH"},
        {{{"GRIDSQUARE", "JO90"}},
         "lokator JO90 wskazuje 2 regiony: Warszawa (WA), Kraków (KR); nie wiadomo, w którym"},
        {{{"GRIDSQUARE", "JO90"}, {"STATE", "M"}}, "KR locator GRIDSQUARE"},
        {{{"GRIDSQUARE", "JO90WN"}},
         "brak kodu pocztowego i miejscowości (ADDRESS, QTH); lokator JO90WN leży w powiecie "
         "wielicki, którego biblioteka nie ma"},
        {{{"GRIDSQUARE", "JO00AA"}},
         "brak kodu pocztowego i miejscowości (ADDRESS, QTH); lokator JO00AA leży poza Polską"},
        {{{"GRIDSQUARE", "JO9"}, {"QTH", "Poznań"}}, "PO town QTH"},
        {{{"GRIDSQUARE", "JO90WS"}, {"QTH", "Poznań"}}, "PO town QTH ≠ locator"},
        // A portable or mobile station is where its CNTY, STATE, locator
        // and QTH say; its home ADDRESS only when nothing else speaks. A
        // contest log's QTH is the callbook's home: STATE, the exchange,
        // stands against it.
        {{{"CALL", "SP9ABC/P"}, {"QTH", "Zakopane"}, {"ADDRESS", "ul. Długa 1, 31-000 Kraków"}},
         "ZK town QTH"},
        {{{"CALL", "SP9ABC/P"}, {"STATE", "M"}, {"ADDRESS", "31-000 Kraków"}},
         "do dyplomu POLSKA liczy się według STATE „M” (małopolskie)"},
        {{{"CALL", "SP9ABC/P"}, {"STATE", "R"}, {"QTH", "Kraków"}},
         "do dyplomu POLSKA liczy się według STATE „R” (mazowieckie)"},
        {{{"CALL", "SP9ABC/P"}, {"STATE", "M"}, {"QTH", "Stara Wieś"}}, "LM state STATE"},
        {{{"CALL", "SP9ABC/M"}, {"GRIDSQUARE", "KO00AR"}, {"QTH", "Kraków"}},
         "KR locator GRIDSQUARE"},
        {{{"CALL", "SP9ABC/P"}, {"GRIDSQUARE", "KO00CS"}, {"ADDRESS", "31-000 Kraków"}},
         "KK locator GRIDSQUARE 100%"},
        {{{"CALL", "SP9ABC/P"}, {"CNTY", "krakowski"}, {"STATE", "M"}}, "KK cnty CNTY"},
        {{{"CALL", "SP9ABC/M2"}, {"ADDRESS", "31-000 Kraków"}}, "KR code ADDRESS 31-000 (dom)"},
        {{{"CALL", "SP9ABC/1"}, {"ADDRESS", "31-000 Kraków"}}, "KR code ADDRESS 31-000 (dom)"},
        {{}, "brak kodu pocztowego i miejscowości (ADDRESS, QTH)"},
    };
    for (const auto& [fields, expected] : cases)
        EXPECT_EQ(Placed(places, fields), expected) << test::Described(fields);
}

// The library, gazetteer and county map the program ships, on clues as
// Polish logs hold them: towns in several counties, codes serving two,
// border squares, counties that share a name.
TEST(AwardRules, PlacesWithTheShippedPlaces) {
    const std::filesystem::path path = ZORT_SAMPLE_LIBRARY;
    const auto library = DataLibrary::Open(path);
    ASSERT_TRUE(library);
    const auto map = award::CountyMap::Load(path.parent_path() / award::CountyMap::kFileName);
    ASSERT_TRUE(map) << map.error().message;
    const auto gazetteer = Gazetteer::Load(GazetteerBeside(path), "GN26  2026-11-01");
    ASSERT_TRUE(gazetteer) << gazetteer.error().message;
    award::Places places(*library, 10379, &*map, &*gazetteer);
    const std::pair<adif::Fields, std::string> cases[] = {
        {{{"QTH", "SWIDNICA"}, {"STATE", "D"}}, "DN town QTH"},
        {{{"QTH", "Świdnica"}},
         "miejscowość „Świdnica” jest w 3 regionach: świdnicki (DN), lubaczowski (RU), "
         "zielonogórski (FI); nie wiadomo, w którym"},
        {{{"QTH", "Bierkowo"}}, "GS town QTH"},
        {{{"QTH", "Wręczyca Wielka"}}, "SO town QTH"},
        {{{"QTH", "Ostrowiec Św."}}, "TO town QTH"}, // Świętokrzyski, written short
        {{{"ADDRESS", "59-300 Lubin"}}, "DI code ADDRESS 59-300"},
        {{{"ADDRESS", "ul. Rydla 1, 72-010 Police"}}, "ZP code ADDRESS 72-010"},
        {{{"ADDRESS", "72-010 Szczecin, Poland"}}, "ZS code ADDRESS 72-010"},
        {{{"ADDRESS", "72-010"}, {"QTH", "Police"}}, "ZP code ADDRESS 72-010"},
        {{{"ADDRESS", "72-010"}},
         "kod 72-010 (ADDRESS) wskazuje 2 regiony: Szczecin (ZS), policki (ZP); do dyplomu POLSKA "
         "liczy się województwo zachodniopomorskie"},
        {{{"GRIDSQUARE", "JO82JJ"}},
         "lokator JO82JJ wskazuje 2 regiony: Poznań (PO), poznański (PV); do dyplomu POLSKA liczy "
         "się województwo wielkopolskie"},
        {{{"GRIDSQUARE", "JO82LJ"}}, "PO locator GRIDSQUARE 100%"},
        {{{"CNTY", "powiat świdnicki"}, {"STATE", "D"}}, "DN cnty CNTY"},
        {{{"CNTY", "świdnicki"}},
         "CNTY „świdnicki” wskazuje 2 regiony: świdnicki (DN), świdnicki (LN); nie wiadomo, w "
         "którym"},
        {{{"CNTY", "Wrocław"}}, "DW cnty CNTY"},
        {{{"CALL", "SP3ABC/P"}, {"STATE", "W"}, {"GRIDSQUARE", "JO82JJ"}, {"QTH", "Kraków"}},
         "STATE „W” (wielkopolskie) i lokator JO82JJ wskazują 2 regiony: Poznań (PO), poznański "
         "(PV); do dyplomu POLSKA liczy "
         "się województwo wielkopolskie"},
    };
    for (const auto& [fields, expected] : cases)
        EXPECT_EQ(Placed(places, fields, std::nullopt), expected) << test::Described(fields);
}

// Logs as loggers save them (tests/logs): a digital-mode log with calls
// and squares alone, a Polish logger's export in Windows-1250 with CNTY
// typed from the cards, a contest log whose STATE is the exchange and QTH
// the callbook's home, an online logbook's export with locators. Read
// together with the library the program ships, each contact goes where
// its clues, or its station's other contacts, say.
TEST(AwardRules, PlacesTheContactsOfRealStyleLogs) {
    const std::filesystem::path logs = std::filesystem::path(ZORT_TEST_SOURCE_DIR) / "logs";
    std::vector<std::string> args = {"award", "--json"};
    for (const char* log : {"wsjtx_log.adi", "dziennik-cp1250.adi", "zawody.adi", "online.adi"})
        args.push_back((logs / log).string());
    const test::CliOutcome result = test::RunCli(args, "", ZORT_SAMPLE_LIBRARY);
    EXPECT_EQ(result.exit, kExitOk) << result.err;
    auto linesWith = [&](std::string_view part) {
        std::vector<std::string> lines;
        std::istringstream in(result.out);
        for (std::string line; std::getline(in, line);)
            if (line.find(part) != std::string::npos)
                lines.push_back(line);
        return lines;
    };
    // One contact a station, its card in the online log: counted once.
    EXPECT_EQ(linesWith(R"("type":"records")"),
              std::vector<std::string>{
                  R"({"counted":17,"counted_by_state_only":4,"first_date":"2020-01-01",)"
                  R"("last_date":"2024-06-01","read":24,"skipped":{"bad_date":0,"foreign":1,)"
                  R"("other_band":0,"other_mode":0,"other_station":0,"unconfirmed":0,)"
                  R"("unresolved":5},"stations":["SP9ZZZ"],"type":"records"})"});
    // What stays without a county: the call, the clue, and what it leaves.
    std::vector<std::string> unresolved;
    for (const std::string& line : linesWith(R"("type":"unresolved")")) {
        auto value = [&](std::string_view key) {
            std::string quoted = "\"";
            quoted.append(key).append("\":");
            const std::size_t at = line.find(quoted);
            if (at == std::string::npos)
                return std::string("-");
            const std::size_t start = at + quoted.size();
            const std::size_t end = line[start] == '[' ? line.find(']', start) + 1
                                                       : line.find_first_of(",}", start + 1);
            return line.substr(start, end - start);
        };
        unresolved.push_back(value("call") + " " + value("clue") + " " + value("province") + " " +
                             value("candidates"));
    }
    EXPECT_EQ(unresolved,
              (std::vector<std::string>{
                  // squares alone, no other contact of the station to settle them
                  R"("SP3XBB" "locator" - ["PO","PC","PZ","PG","PR","PJ","PD","PM","PW","PF",)"
                  R"("PQ","PU","PV","P0","P1","P2","P3","P5","P6","P7","CM","CN","CF"])",
                  R"("SP3XCC/P" "locator" - ["PO","PC","PZ","PG","PR","PJ","PD","PM","PW","PF",)"
                  R"("PQ","PU","PV","P0","P1","P2","P3","P5","P6","P7","CM","CN","CF"])",
                  // its other contact in Gdańsk is four years before
                  R"("SQ2XDD" "locator" - ["GD","GY","NE","GG","GK","GO","GM","GN","GP","GT",)"
                  R"("GU","GE","GJ","GF","NR","NL","NZ"])",
                  // its other contact in Kraków lies outside its square
                  R"("SP6XFF" "locator" - ["DW","DL","PL","DG","DR","DA","DE","DI","DM","DS",)"
                  R"("DF","DP","DH","DQ","DV","DX","D1","PS","PJ","PA","PE","PD","PT","PY",)"
                  R"("PP","PH","PU","PX","P3","P6","OL","OA","FC"])",
                  // Świdnica is in three voivodeships
                  R"("SP6XMM" "town" - ["DN","RU","FI"])",
                  // portable in a contest: the exchange, not the callbook's Kraków
                  R"("SP9XNN/P" "state" "mazowieckie" [])",
                  R"("SP3XPP/P" "state" "wielkopolskie" ["PO","PV"])",
                  R"("SP3XQQ" "locator" "wielkopolskie" ["PO","PC","PZ","PG","PR","PJ","PD",)"
                  R"("PM","PW","PF","PQ","PU","PV","P0","P1","P2","P3","P5","P6","P7"])",
                  // a square on Poznań's border: POLSKA's W, no county
                  R"("SP3XSS" "locator" "wielkopolskie" ["PO","PV"])",
              }));
    // The FT8 contact placed as the same station's contact from the logger.
    const auto warszawa = linesWith(R"("county":"Warszawa")");
    ASSERT_EQ(warszawa.size(), 1u);
    const std::size_t ft8 = warszawa.front().find(
        R"({"band":"40m","call":"SP5XEE","clue":"station","date":"2024-05-14","file":")");
    ASSERT_NE(ft8, std::string::npos) << warszawa.front();
    EXPECT_NE(
        warszawa.front().find(R"(wsjtx_log.adi","mode":"FT8","record":5,"source":"CALL",)"
                              R"("time":"06:45","via":{"call":"SP5XEE","date":"2024-01-10"}})",
                              ft8),
        std::string::npos)
        << warszawa.front();
    // The ham's own CNTY, STATE settling Świdnica, the town past a gmina's
    // reference, a square wholly in Poznań.
    for (const auto& [region, first] : std::vector<std::pair<std::string, std::string>>{
             {"KK", R"("first":{"band":"40m","call":"SP9XHH","clue":"cnty",)"},
             {"DN", R"("first":{"band":"40m","call":"SP6XLL","clue":"town",)"},
             {"KZ", R"("first":{"band":"40m","call":"SP9XKK","clue":"town",)"},
             {"PO", R"("first":{"band":"20m","call":"SP3XRR","clue":"locator",)"},
         }) {
        const auto lines = linesWith(R"("zort":")" + region + R"("})");
        ASSERT_EQ(lines.size(), 1u) << region;
        EXPECT_NE(lines.front().find(first), std::string::npos) << lines.front();
    }
    EXPECT_EQ(result.err,
              "zort-cli: " + (logs / "dziennik-cp1250.adi").string() +
                  ", rekord 8: CNTY „KQ04” nie nazywa powiatu; pomijam go, a także dalsze takie\n"
                  "zort-cli: " +
                  (logs / "zawody.adi").string() +
                  ", rekord 1: miejscowość „Kraków” (QTH) nie zgadza się z STATE „R” "
                  "(mazowieckie); liczę województwo mazowieckie (tylko do POLSKA)\n"
                  "zort-cli: " +
                  (logs / "zawody.adi").string() +
                  ", rekord 3: miejscowość „Kraków” (QTH) nie zgadza się z STATE „W” "
                  "(wielkopolskie); liczę województwo wielkopolskie (tylko do POLSKA)\n");
}

using Outcome = test::CliOutcome;

class AwardTest : public ::testing::Test {
  protected:
    AwardTest() {
        test::WriteLibrary(library(), kLibrary);
        test::WriteEmptyGazetteer(library(), "demo  2026-12-15");
    }
    Outcome Run(const std::vector<std::string>& args, const std::string& input = "") {
        return test::RunCli(args, input, library());
    }
    std::filesystem::path library() const { return dir_ / "zort.dll"; }

    // A log as loggers write it: a header, records in UTF-8 but one in
    // Windows-1250, lower-case tags, CRLF.
    static std::string Log() {
        return "Log from a logger\r\n<ADIF_VER:5>3.1.4<EOH>\r\n"
               // placed by the code in ADDRESS
               "<CALL:6>SP5ABC<QSO_DATE:8>20240501<TIME_ON:4>2015<BAND:3>20m<MODE:3>SSB"
               "<DXCC:3>269<ADDRESS:29>ul. Długa 5, 00-950 Warszawa<EOR>\r\n"
               // placed by the town in QTH; Polish by its country
               "<CALL:6>SQ9XYZ<QSO_DATE:8>20240502<TIME_ON:4>0800<BAND:3>40m<MODE:2>CW"
               "<COUNTRY:6>Poland<QTH:7>Kraków<EOR>\r\n"
               // a town in two regions
               "<CALL:6>SP3DEF<QSO_DATE:8>20240503<TIME_ON:4>0900<BAND:3>80m<MODE:3>SSB"
               "<DXCC:3>269<QTH:8>Dąbrowa<EOR>\r\n"
               // not a Polish station
               "<CALL:6>DL1AAA<QSO_DATE:8>20240504<TIME_ON:4>1000<BAND:3>20m<MODE:3>FT8"
               "<DXCC:3>230<ADDRESS:5>10115<EOR>\r\n"
               // Polish by its call, portable; names in lower case
               "<call:8>SP3GHI/P<qso_date:8>20240505<time_on:6>110000<band:2>2m<mode:2>FM"
               "<address:14>61-001 Poznań<EOR>\r\n"
               // unconfirmed, and earlier than SP5ABC in the same region
               "<CALL:6>SP7JKL<QSO_DATE:8>20240401<TIME_ON:4>1200<BAND:3>20m<MODE:3>SSB"
               "<DXCC:3>269<QSL_RCVD:1>N<ADDRESS:6>04-999<EOR>\r\n"
               // confirmed by a card, saved in Windows-1250
               "<CALL:6>SP9MNO<QSO_DATE:8>20240506<TIME_ON:4>1300<BAND:3>15m<MODE:3>SSB"
               "<DXCC:3>269<QSL_RCVD:1>Y<QTH:6>Krak\xF3w<EOR>\r\n"
               // a code whose range has no region
               "<CALL:6>SP2PQR<QSO_DATE:8>20240507<TIME_ON:4>1400<BAND:3>20m<MODE:3>SSB"
               "<DXCC:3>269<ADDRESS:6>50-500<EOR>\r\n"
               // verified by LoTW (counted with --lotw alone), with no date:
               // never before a dated contact
               "<CALL:6>SP9STU<BAND:3>40m<MODE:2>CW<DXCC:3>269<LOTW_QSL_RCVD:1>V"
               "<QTH:6>Cracow<EOR>\r\n"
               // a digital mode, its band from its frequency, its town in UTF-8
               "<CALL:6>SP1VWX<QSO_DATE:8>20240508<TIME_ON:4>1500<FREQ:6>28.074<MODE:3>FT8"
               "<DXCC:3>269<QTH_INTL:7>Gdańsk<EOR>\r\n";
    }
    test::TempDir dir_;
};

// The report: the totals and what became of the records, the provinces,
// the bands and modes; after the categories (their own test), each region
// and the contacts without one.
TEST_F(AwardTest, ReportsBothDiplomasByProvinceBandAndMode) {
    const Outcome result = Run({"award", "-"}, Log() + "<CALL:10>SP1");
    const auto categories = result.out.find("\nKategorie dyplomu POLSKA");
    ASSERT_NE(categories, std::string::npos) << result.out;
    EXPECT_EQ(result.out.substr(0, categories),
              "Łączności od 2024-04-01 do 2024-05-08.\n"
              "Dyplom ZORT: potwierdzone 1 z 4 regionów, zrobione 4 (3 bez potwierdzenia), "
              "potrzebne 0.\n"
              "Dyplom POLSKA: potwierdzone 1 z 4 wyróżników, zrobione 4 (3 bez potwierdzenia), "
              "potrzebne 0.\n"
              "Łączności w dzienniku: 10; liczone 7, pominięte 3 (stacje spoza Polski: 1, bez "
              "regionu: 2).\n"
              "Liczą się potwierdzenia: karty QSL (LoTW i eQSL tylko z --lotw, --eqsl).\n"
              "\n"
              "Województwa (potwierdzone/zrobione ze wszystkich):\n"
              "  małopolskie: ZORT 1/1 z 1, POLSKA potwierdzony\n"
              "  mazowieckie: ZORT 0/1 z 1, POLSKA zrobiony\n"
              "  pomorskie: ZORT 0/1 z 1, POLSKA zrobiony\n"
              "  wielkopolskie: ZORT 0/1 z 1, POLSKA zrobiony\n"
              "\n"
              "Pasma i emisje (potwierdzone/zrobione):\n"
              "  pasmo 40m: ZORT 0/1, POLSKA 0/1\n"
              "  pasmo 20m: ZORT 0/1, POLSKA 0/1\n"
              "  pasmo 15m: ZORT 1/1, POLSKA 1/1\n"
              "  pasmo 10m: ZORT 0/1, POLSKA 0/1\n"
              "  pasmo 2m: ZORT 0/1, POLSKA 0/1\n"
              "  CW: ZORT 0/1, POLSKA 0/1\n"
              "  fonia: ZORT 1/3, POLSKA 1/3\n"
              "  emisje cyfrowe: ZORT 0/1, POLSKA 0/1\n");
    EXPECT_EQ(
        result.out.substr(result.out.find("\n\nKR  B") + 2),
        "KR  B  małopolskie / Kraków: potwierdzony: SP9MNO 2024-05-06 13:00 15m SSB (QTH); "
        "pierwsza łączność: SQ9XYZ 2024-05-02 08:00 40m CW (QTH)\n"
        "WA  A  mazowieckie / Warszawa: zrobiony: SP7JKL 2024-04-01 12:00 20m SSB "
        "(ADDRESS 04-999)\n"
        "GD  D  pomorskie / Gdańsk: zrobiony: SP1VWX 2024-05-08 15:00 10m FT8 (QTH_INTL)\n"
        "PO  C  wielkopolskie / Poznań: zrobiony: SP3GHI/P 2024-05-05 11:00 2m FM "
        "(ADDRESS 61-001)\n"
        "\n"
        "Łączności bez regionu (2):\n"
        "  SP3DEF 2024-05-03 09:00 80m SSB (rekord 3): miejscowość „Dąbrowa” jest w 2 "
        "regionach: Warszawa (WA), Kraków (KR); nie wiadomo, w którym\n"
        "  SP2PQR 2024-05-07 14:00 20m SSB (rekord 8): kod 50-500 bez regionu w bibliotece, a "
        "miejscowości (QTH) brak\n");
    EXPECT_EQ(result.err,
              "zort-cli: standardowe wejście, rekord 5: stacja przenośna SP3GHI/P przypisana tylko "
              "według adresu domowego z ADDRESS (Poznań)\n"
              "zort-cli: standardowe wejście, rekord 7: w pliku są zapisy w UTF-8 i w "
              "Windows-1250; każdy czytam w jego kodowaniu\n"
              "zort-cli: standardowe wejście: bajt 1131, rekord 11: pole CALL o długości 10 "
              "sięga za koniec pliku; rekordy przed nim są policzone\n");
    EXPECT_EQ(result.exit, kExitDamagedLog);

    const Outcome json = Run({"award", "--json", "--worked", "-"}, Log());
    EXPECT_TRUE(json.out.starts_with(
        "{\"confirmed\":1,\"diploma\":\"ZORT\",\"needed\":0,\"total\":4,\"type\":\"summary\","
        "\"worked\":4}\n"
        "{\"confirmed\":1,\"diploma\":\"POLSKA\",\"needed\":0,\"total\":4,\"type\":\"summary\","
        "\"worked\":4}\n"
        "{\"counted\":7,\"counted_by_state_only\":0,\"first_date\":\"2024-04-01\","
        "\"last_date\":\"2024-05-08\",\"read\":10,\"skipped\":{\"bad_date\":0,\"foreign\":1,"
        "\"other_band\":0,\"other_mode\":0,\"other_station\":0,\"unconfirmed\":0,"
        "\"unresolved\":2},\"stations\":[],\"type\":"
        "\"records\"}\n"
        "{\"polska\":{\"confirmed\":1,\"total\":1,\"worked\":1},\"province\":\"małopolskie\","
        "\"type\":\"province\",\"zort\":{\"confirmed\":1,\"total\":1,\"worked\":1}}\n"))
        << json.out;
    EXPECT_NE(
        json.out.find("{\"confirmed\":true,\"county\":\"Kraków\",\"first\":{\"band\":\"40m\","
                      "\"call\":\"SQ9XYZ\",\"clue\":\"town\",\"date\":\"2024-05-02\",\"mode\":"
                      "\"CW\",\"record\":2,\"source\":\"QTH\",\"time\":\"08:00\"},"
                      "\"first_confirmed\":{\"band\":\"15m\",\"call\":\"SP9MNO\",\"clue\":"
                      "\"town\",\"date\":\"2024-05-06\",\"mode\":\"SSB\","
                      "\"record\":7,\"source\":\"QTH\",\"time\":\"13:00\"},\"polska\":\"B\","
                      "\"province\":\"małopolskie\",\"state\":\"confirmed\",\"type\":\"region\","
                      "\"worked\":true,\"zort\":\"KR\"}\n"),
        std::string::npos)
        << json.out;
    EXPECT_EQ(json.exit, kExitOk);
}

// A file with no ADIF record is refused in one line, with no report: a
// spreadsheet given as a log, a header alone.
TEST_F(AwardTest, RefusesALogWithNoRecord) {
    const std::pair<std::string, std::string> cases[] = {
        {"kod;miasto\n00-950;Warszawa\n",
         "zort-cli: standardowe wejście: bajt 0, rekord 1: to nie jest dziennik ADIF: nie ma w "
         "nim ani znacznika <EOH>, ani pól <NAZWA:DŁUGOŚĆ>\n"},
        {"Eksport\n<EOH>\n",
         "zort-cli: standardowe wejście: w dzienniku nie ma żadnej łączności\n"},
    };
    for (const auto& [log, error] : cases) {
        const Outcome result = Run({"award", "-"}, log);
        EXPECT_EQ(result.exit, kExitDamagedLog);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, error);
    }
}

// A Polish station's ADIF STATE (a voivodeship's letter) counts for POLSKA
// when nothing else places the contact, which stays unresolved for ZORT;
// one that disagrees with the region found is said, and the region stands.
TEST_F(AwardTest, StateCountsForPolskaWhenNothingElsePlaces) {
    const std::string log = "<EOH>"
                            "<CALL:6>SP9AAA<QSO_DATE:8>20240501<BAND:3>40m<MODE:2>CW<DXCC:3>269"
                            "<QSL_RCVD:1>Y<STATE:1>m<QTH:8>Atlantis<EOR>"
                            "<CALL:6>SP5BBB<QSO_DATE:8>20240502<BAND:3>20m<MODE:3>SSB<DXCC:3>269"
                            "<STATE:1>M<ADDRESS:6>00-950<EOR>"
                            "<CALL:6>SP5CCC<QSO_DATE:8>20240503<BAND:3>20m<MODE:3>SSB<DXCC:3>269"
                            "<STATE:2>XX<QTH:8>Atlantis<EOR>";
    const Outcome result = Run({"award", "-"}, log);
    EXPECT_TRUE(result.out.starts_with(
        "Łączności od 2024-05-01 do 2024-05-03.\n"
        "Dyplom ZORT: potwierdzone 0 z 4 regionów, zrobione 1 (1 bez "
        "potwierdzenia), potrzebne 3.\n"
        "Dyplom POLSKA: potwierdzone 1 z 4 wyróżników, zrobione 2 (1 bez "
        "potwierdzenia), potrzebne 2.\n"
        "Łączności w dzienniku: 3; liczone 2 (w tym tylko do POLSKA, województwo bez powiatu: 1), "
        "pominięte 1 (bez regionu: 1).\n"))
        << result.out;
    EXPECT_NE(result.out.find("  małopolskie: ZORT 0/0 z 1, POLSKA potwierdzony\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("  pasmo 40m: ZORT 0/0, POLSKA 1/1\n"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("Łączności bez regionu (2):\n"
                              "  SP9AAA 2024-05-01 40m CW (rekord 1): miejscowość „Atlantis” "
                              "nieznana, a kodu pocztowego brak; do dyplomu POLSKA liczy się "
                              "według STATE „m” (małopolskie)\n"
                              "  SP5CCC 2024-05-03 20m SSB (rekord 3): miejscowość „Atlantis” "
                              "nieznana, a kodu pocztowego brak; STATE „XX” to nie litera "
                              "województwa\n"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(result.err, "zort-cli: standardowe wejście, rekord 2: STATE „M” (małopolskie) nie "
                          "zgadza się z kodem 00-950 (ADDRESS); liczę Warszawa (WA, mazowieckie)\n"
                          "zort-cli: standardowe wejście, rekord 3: STATE „XX” to nie litera "
                          "województwa; pomijam go, a także dalsze takie\n");
}

// Only the band or the mode group chosen counts, in every table; an ADIF
// mode counts as its group; --confirmed only what a card, LoTW or eQSL
// confirmed. Each record left out is counted under its reason.
TEST_F(AwardTest, BandAndModeChooseTheContacts) {
    struct Case {
        std::vector<std::string> options;
        const char* zort;    // the ZORT line
        const char* records; // what became of the records
        const char* bands;   // the table by band and mode
    };
    const Case cases[] = {
        {{"--band", "40M"},
         "potwierdzone 0 z 4 regionów, zrobione 1 (1 bez potwierdzenia), potrzebne 3.",
         "liczone 2, pominięte 8 (stacje spoza Polski: 1, inne pasmo (--band): 7).",
         "  pasmo 40m: ZORT 0/1, POLSKA 0/1\n  CW: ZORT 0/1, POLSKA 0/1\n"},
        // LoTW counts when asked for; for POLSKA, whose rules count from
        // 1999, not the contact without a date
        {{"--band", "40M", "--lotw"},
         "potwierdzone 1 z 4 regionów, zrobione 1, potrzebne 3.",
         "liczone 2, pominięte 8 (stacje spoza Polski: 1, inne pasmo (--band): 7).",
         "  pasmo 40m: ZORT 1/1, POLSKA 0/1\n  CW: ZORT 1/1, POLSKA 0/1\n"},
        {{"--mode", "phone"},
         "potwierdzone 1 z 4 regionów, zrobione 3 (2 bez potwierdzenia), potrzebne 1.",
         "liczone 4, pominięte 6 (stacje spoza Polski: 1, inna emisja (--mode): 3, bez "
         "regionu: 2).",
         "  pasmo 20m: ZORT 0/1, POLSKA 0/1\n  pasmo 15m: ZORT 1/1, POLSKA 1/1\n"
         "  pasmo 2m: ZORT 0/1, POLSKA 0/1\n  fonia: ZORT 1/3, POLSKA 1/3\n"},
        {{"--mode", "ft8"},
         "potwierdzone 0 z 4 regionów, zrobione 1 (1 bez potwierdzenia), potrzebne 3.",
         "liczone 1, pominięte 9 (stacje spoza Polski: 1, inna emisja (--mode): 8).",
         "  pasmo 10m: ZORT 0/1, POLSKA 0/1\n  emisje cyfrowe: ZORT 0/1, POLSKA 0/1\n"},
        {{"--band", "20m", "--mode", "CW"},
         "potwierdzone 0 z 4 regionów, zrobione 0, potrzebne 4.",
         "liczone 0, pominięte 10 (stacje spoza Polski: 1, inne pasmo (--band): 6, inna "
         "emisja (--mode): 3).",
         ""},
        {{"--confirmed"},
         "potwierdzone 1 z 4 regionów, zrobione 1, potrzebne 3.",
         "liczone 1, pominięte 9 (stacje spoza Polski: 1, niepotwierdzone (--confirmed): 8).",
         "  pasmo 15m: ZORT 1/1, POLSKA 1/1\n  fonia: ZORT 1/1, POLSKA 1/1\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"award", "--needed"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back("-");
        const Outcome result = Run(args, Log());
        EXPECT_NE(result.out.find("\nDyplom ZORT: " + std::string(c.zort) + "\n"),
                  std::string::npos)
            << c.options.front() << "\n"
            << result.out;
        EXPECT_NE(result.out.find("Łączności w dzienniku: 10; " + std::string(c.records) + "\n"),
                  std::string::npos)
            << c.options.front() << "\n"
            << result.out;
        const std::string bands =
            *c.bands ? "\nPasma i emisje (potwierdzone/zrobione):\n" + std::string(c.bands) + "\n"
                     : "";
        const auto start = result.out.find("\nPasma");
        EXPECT_EQ(start == std::string::npos
                      ? ""
                      : result.out.substr(start, result.out.find("\n\n", start + 1) - start + 2),
                  bands)
            << c.options.front();
    }
    EXPECT_EQ(Run({"award", "--band", "11m", "-"}, Log()).err,
              "zort-cli: nieznane pasmo „11m”: pasmo ADIF, np. 40m, 2m, 70cm; „zort-cli award "
              "--help” pokazuje pomoc\n");
    EXPECT_TRUE(Run({"award", "--mode", "ft8", "-"}, Log())
                    .err.starts_with("zort-cli: FT8 to emisja cyfrowa: liczą się wszystkie "
                                     "łączności tej grupy (emisje cyfrowe)\n"));
    EXPECT_EQ(Run({"award", "--mode", "SSBX", "-"}, Log()).exit, kExitUsage);

    // A SUBMODE is shown as the log names it; the MODE gives the group.
    const Outcome submodes =
        Run({"award", "--mode", "DIGI", "-"},
            "<EOH><CALL:6>SP9AAA<QSO_DATE:8>20240501<BAND:3>20m<MODE:4>MFSK<SUBMODE:3>FT4"
            "<DXCC:3>269<QTH:6>Kraków<EOR><CALL:6>SP5AAA<QSO_DATE:8>20240501<BAND:3>20m"
            "<MODE:3>SSB<SUBMODE:3>USB<DXCC:3>269<QTH:8>Warszawa<EOR>");
    EXPECT_NE(submodes.out.find("  emisje cyfrowe: ZORT 0/1, POLSKA 0/1\n\n"), std::string::npos)
        << submodes.out;
    EXPECT_NE(submodes.out.find("\nKR  B  małopolskie / Kraków: zrobiony: SP9AAA 2024-05-01 20m "
                                "FT4 (QTH)\nWA  A  mazowieckie / Warszawa: potrzebny\n"),
              std::string::npos)
        << submodes.out;
}

// The annotated log keeps every byte of every record and adds our fields
// before <EOR>, in the log's encoding; annotating it again changes nothing.
TEST_F(AwardTest, AnnotatesTheLogKeepingEveryByte) {
    std::ofstream(dir_ / "log.adi", std::ios::binary) << Log();
    const std::string once = (dir_ / "once.adi").string();
    const std::string twice = (dir_ / "twice.adi").string();
    EXPECT_EQ(Run({"award", "--annotate", once, (dir_ / "log.adi").string()}).exit, kExitOk);
    const std::string annotated = test::ReadText(once);
    EXPECT_NE(annotated.find("<ADDRESS:29>ul. Długa 5, 00-950 Warszawa<STATE:1>R<APP_ZORT_ZORT:2>WA"
                             "<APP_ZORT_POLSKA:1>A<APP_ZORT_PROVINCE:11>mazowieckie"
                             "<APP_ZORT_COUNTY:8>Warszawa<APP_ZORT_SOURCE:4>code<EOR>"),
              std::string::npos);
    // A UTF-8 log gets UTF-8 values, its Windows-1250 record included.
    EXPECT_NE(annotated.find("<QTH:6>Krak\xF3w<STATE:1>M<APP_ZORT_ZORT:2>KR<APP_ZORT_POLSKA:1>B"
                             "<APP_ZORT_PROVINCE:12>małopolskie<APP_ZORT_COUNTY:7>Kraków"
                             "<APP_ZORT_SOURCE:4>town<EOR>"),
              std::string::npos);
    // A portable station placed by its home address gets no STATE from it.
    EXPECT_NE(annotated.find("<address:14>61-001 Poznań<APP_ZORT_ZORT:2>PO<APP_ZORT_POLSKA:1>C"
                             "<APP_ZORT_PROVINCE:13>wielkopolskie<APP_ZORT_COUNTY:7>Poznań"
                             "<APP_ZORT_SOURCE:4>code<EOR>"),
              std::string::npos);
    // Without our fields and the STATE written (the log has none), the log
    // as it was, byte for byte.
    std::string stripped = annotated;
    for (std::size_t at; (at = std::min(stripped.find("<APP_ZORT_"), stripped.find("<STATE:"))) !=
                         std::string::npos;) {
        const std::size_t colon = stripped.find(':', at);
        const std::size_t close = stripped.find('>', colon);
        const std::size_t length = std::stoul(stripped.substr(colon + 1, close - colon - 1));
        stripped.erase(at, close + 1 + length - at);
    }
    EXPECT_EQ(stripped, Log());
    // Placed contacts only: not the German one, nor the two unresolved.
    std::size_t placed = 0;
    for (std::size_t at = 0; (at = annotated.find("<APP_ZORT_ZORT:", at)) != std::string::npos;
         ++at)
        ++placed;
    EXPECT_EQ(placed, 7u);

    EXPECT_EQ(Run({"award", "--annotate", twice, once}).exit, kExitOk);
    EXPECT_EQ(test::ReadText(twice), annotated);

    const Outcome same = Run({"award", "--annotate", once, once});
    EXPECT_EQ(same.exit, kExitUsage);
    EXPECT_EQ(test::ReadText(once), annotated);
}

// A contact no clue of its own places takes the place of the same
// station's nearest contact in time placed by its own, less than three
// years away, neither portable, when its own clues allow it; the same
// contact given twice (two logs, a minute apart) counts once, and the
// repeat's card confirms it.
TEST_F(AwardTest, PlacesByTheStationsOtherContactsAndCountsRepeatsOnce) {
    auto record = [](std::string_view call, std::string_view date, std::string_view time,
                     std::string_view more) {
        auto field = [](std::string_view name, std::string_view value) {
            std::string text = "<";
            return text.append(name)
                .append(":")
                .append(std::to_string(value.size()))
                .append(">")
                .append(value);
        };
        return field("CALL", call) + field("QSO_DATE", date) + field("TIME_ON", time) +
               "<BAND:3>40m<MODE:2>CW" + std::string(more) + "<EOR>\n";
    };
    const std::string first =
        "<EOH>\n" + record("SP9XYZ", "20230501", "1000", "<QTH:7>Kraków") +
        record("SP9XYZ/P", "20230601", "1000", "<QTH:7>Gdańsk") + // portable: says nothing
        record("sp9xyz", "20240501", "1000", "<GRIDSQUARE:4>JO90") +
        record("SP9XYZ", "20260501", "1000", "") +   // three years after: too far
        record("SP9XYZ/P", "20240601", "1000", "") + // portable: not where it was at home
        record("SQ5AAA", "20240101", "1000", "<QTH:7>Dąbrowa") +    // WA or KR
        record("SQ5AAA", "20240201", "1000", "<ADDRESS:6>00-950") + // WA
        record("SQ5BBB", "20240101", "1000", "<STATE:1>M") +        // małopolskie
        record("SQ5BBB", "20240102", "1000", "<ADDRESS:6>00-950");  // WA disagrees
    const std::string second =
        "<EOH>\n" + record("SP9XYZ", "20230501", "1001", "<QTH:7>Kraków<QSL_RCVD:1>Y");
    std::ofstream(dir_ / "a.adi", std::ios::binary) << first;
    std::ofstream(dir_ / "b.adi", std::ios::binary) << second;
    const std::string a = (dir_ / "a.adi").string(), b = (dir_ / "b.adi").string();
    const Outcome result = Run({"award", a, b});
    const std::string shownA = report::Printable(a); // as the report shows it
    EXPECT_EQ(result.exit, kExitOk) << result.err;
    EXPECT_NE(result.out.find("Łączności w 2 dziennikach: 10; liczone 7 (w tym tylko do POLSKA, "
                              "województwo bez powiatu: 1), pominięte 3 (powtórzone: 1, bez "
                              "regionu: 2).\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("KR  B  małopolskie / Kraków: potwierdzony: SP9XYZ 2023-05-01 10:01 "
                              "40m CW (QTH); pierwsza łączność: SP9XYZ 2023-05-01 10:00 40m CW "
                              "(QTH)\n"
                              "WA  A  mazowieckie / Warszawa: zrobiony: SQ5AAA 2024-01-01 10:00 "
                              "40m CW (jak łączność z SQ5AAA z 2024-02-01)\n"),
              std::string::npos)
        << result.out;
    // The square JO90 is placed by the station's contact of 2023 (a year
    // away); the contact of 2026, three years away, and the portable ones
    // stay; so does SQ5BBB, whose own STATE the other contact contradicts.
    EXPECT_NE(result.out.find("Łączności bez regionu (3):\n"
                              "  SP9XYZ 2026-05-01 10:00 40m CW (" +
                              shownA +
                              ", rekord 4): brak kodu "
                              "pocztowego i miejscowości (ADDRESS, QTH)\n"
                              "  SP9XYZ/P 2024-06-01 10:00 40m CW (" +
                              shownA +
                              ", rekord 5): brak kodu "
                              "pocztowego i miejscowości (ADDRESS, QTH)\n"
                              "  SQ5BBB 2024-01-01 10:00 40m CW (" +
                              shownA +
                              ", rekord 8): do dyplomu "
                              "POLSKA liczy się według STATE „M” (małopolskie)\n"),
              std::string::npos)
        << result.out;
}

// STATE goes back to the logger where the log has none or an empty one,
// never over the log's own (a disagreement is said instead); a contact
// left with candidates lists them, in the copy and in JSON.
TEST_F(AwardTest, WritesStateBackAndListsCandidates) {
    // A village in two voivodeships.
    std::ofstream(dir_ / "zort-miejscowosci.txt", std::ios::binary)
        << "wersja\tdemo  2026-12-15\nwspólne\t0\nmiejscowości\t2\n"
           "R\tWA\nG\tŁosice\nStara Wieś\t00-100\nR\tKR\nG\tLiszki\nStara Wieś\t30-100\n";
    const std::string log = "<EOH>\n"
                            "<CALL:6>SP9AAA<STATE:0><QTH:7>Kraków<EOR>\n"
                            "<CALL:6>SP9BBB<STATE:1>R<QTH:7>Kraków<EOR>\n"
                            "<CALL:6>SP9CCC<STATE:1>M<EOR>\n"
                            "<CALL:6>SP9DDD<QTH:11>Stara Wieś<EOR>\n"
                            "<CALL:6>SP9EEE<QTH:11>Stara Wieś<STATE:1>R<EOR>\n";
    std::ofstream(dir_ / "log.adi", std::ios::binary) << log;
    const std::string copy = (dir_ / "copy.adi").string();
    const Outcome result =
        Run({"award", "--json", "--annotate", copy, (dir_ / "log.adi").string()});
    EXPECT_EQ(result.exit, kExitOk) << result.err;
    EXPECT_EQ(result.err, "zort-cli: " + (dir_ / "log.adi").string() +
                              ", rekord 2: STATE „R” (mazowieckie) nie zgadza się z miejscowością "
                              "„Kraków” (QTH); liczę Kraków (KR, małopolskie)\n");
    EXPECT_EQ(test::ReadText(copy),
              "<EOH>\n"
              "<CALL:6>SP9AAA<STATE:1>M<QTH:7>Kraków<APP_ZORT_ZORT:2>KR<APP_ZORT_POLSKA:1>B"
              "<APP_ZORT_PROVINCE:12>małopolskie<APP_ZORT_COUNTY:7>Kraków<APP_ZORT_SOURCE:4>town"
              "<EOR>\n"
              "<CALL:6>SP9BBB<STATE:1>R<QTH:7>Kraków<APP_ZORT_ZORT:2>KR<APP_ZORT_POLSKA:1>B"
              "<APP_ZORT_PROVINCE:12>małopolskie<APP_ZORT_COUNTY:7>Kraków<APP_ZORT_SOURCE:4>town"
              "<EOR>\n"
              "<CALL:6>SP9CCC<STATE:1>M<APP_ZORT_POLSKA:1>B<APP_ZORT_PROVINCE:12>małopolskie"
              "<APP_ZORT_SOURCE:5>state<EOR>\n"
              "<CALL:6>SP9DDD<QTH:11>Stara Wieś<APP_ZORT_CANDIDATES:5>WA;KR<EOR>\n"
              "<CALL:6>SP9EEE<QTH:11>Stara Wieś<STATE:1>R<APP_ZORT_ZORT:2>WA<APP_ZORT_POLSKA:1>A"
              "<APP_ZORT_PROVINCE:11>mazowieckie<APP_ZORT_COUNTY:8>Warszawa"
              "<APP_ZORT_SOURCE:4>town<EOR>\n");
    EXPECT_NE(
        result.out.find(
            R"({"band":"","call":"SP9DDD","candidates":["WA","KR"],"clue":"town","date":"",)"),
        std::string::npos)
        << result.out;
}

// The annotation follows the log: Windows-1250 in a Windows-1250 log, plain
// ASCII in a log of ASCII, lengths in characters where the log counts them
// so (and the copy of a UTF-8 log stays UTF-8).
TEST_F(AwardTest, AnnotationFollowsTheLogsEncoding) {
    const std::pair<std::string, std::string> cases[] = {
        {"<EOH><CALL:6>SP9MNO<QTH:6>Krak\xF3w<EOR>",
         "<APP_ZORT_PROVINCE:11>ma\xB3opolskie<APP_ZORT_COUNTY:6>Krak\xF3w<APP_ZORT_SOURCE:4>town"
         "<EOR>"},
        {"<EOH><CALL:6>SP9MNO<QTH:6>Krakow<EOR>",
         "<APP_ZORT_PROVINCE:11>malopolskie<APP_ZORT_COUNTY:6>Krakow<APP_ZORT_SOURCE:4>town<EOR>"},
        // ASCII first, UTF-8 later: the whole log's names in UTF-8
        {"<EOH><CALL:6>SP9MNO<QTH:6>Krakow<EOR><CALL:6>SP1AAA<QTH:7>Gdańsk<EOR>",
         "<QTH:6>Krakow<STATE:1>M<APP_ZORT_ZORT:2>KR<APP_ZORT_POLSKA:1>B"
         "<APP_ZORT_PROVINCE:12>małopolskie<APP_ZORT_COUNTY:7>Kraków<APP_ZORT_SOURCE:4>town<EOR>"},
        {"<CALL:6>SP9MNO<QTH:6>Kraków<NAME:4>Józef<EOR>",
         "<NAME:4>Józef<STATE:1>M<APP_ZORT_ZORT:2>KR<APP_ZORT_POLSKA:1>B"
         "<APP_ZORT_PROVINCE:11>małopolskie<APP_ZORT_COUNTY:6>Kraków<APP_ZORT_SOURCE:4>town<EOR>"},
    };
    for (const auto& [log, expected] : cases) {
        std::ofstream(dir_ / "log.adi", std::ios::binary) << log;
        const Outcome result =
            Run({"award", "--annotate", (dir_ / "out.adi").string(), (dir_ / "log.adi").string()});
        EXPECT_EQ(result.exit, kExitOk) << result.err;
        EXPECT_NE(test::ReadText(dir_ / "out.adi").find(expected), std::string::npos)
            << test::ReadText(dir_ / "out.adi");
    }
}

// Each record is read in its own encoding, whichever comes first: a log
// switched from Windows-1250 to UTF-8 counts every contact, and the switch
// is said once.
TEST_F(AwardTest, EachRecordIsReadInItsOwnEncoding) {
    std::string utf8Records;
    for (int i = 0; i < 50; ++i)
        utf8Records += "<CALL:6>SP9AAA<DXCC:3>269<QTH:7>Kraków<EOR>\n";
    const std::string cp1250Record = "<CALL:6>SP9BBB<DXCC:3>269<QTH:6>Krak\xF3w<EOR>\n";
    for (const std::string& log :
         {"<EOH>\n" + cp1250Record + utf8Records, "<EOH>\n" + utf8Records + cp1250Record}) {
        const Outcome result = Run({"award", "-"}, log);
        EXPECT_EQ(result.exit, kExitOk);
        EXPECT_NE(result.out.find("Łączności w dzienniku: 51; liczone 51, pominięte 0."),
                  std::string::npos)
            << result.out;
        EXPECT_NE(result.err.find("w pliku są zapisy w UTF-8 i w Windows-1250; każdy czytam w "
                                  "jego kodowaniu"),
                  std::string::npos)
            << result.err;
    }
    // A locator that is none is said once a log, and the contact goes on
    // with its other fields.
    const Outcome locators =
        Run({"award", "-"}, "<EOH><CALL:6>SP9AAA<DXCC:3>269<GRIDSQUARE:4>JZ9X<QTH:7>Kraków<EOR>"
                            "<CALL:6>SP9AAB<DXCC:3>269<GRIDSQUARE:3>JO9<QTH:7>Kraków<EOR>");
    EXPECT_EQ(locators.err, "zort-cli: standardowe wejście, rekord 1: GRIDSQUARE „JZ9X” to nie "
                            "lokator (JO90, JO90XA…); pomijam go, a także dalsze takie\n");
    EXPECT_NE(locators.out.find("liczone 2, pominięte 0."), std::string::npos) << locators.out;
}

// The page: the totals, each region's county with its state and values,
// and everything from the log escaped.
TEST_F(AwardTest, WritesThePage) {
    const std::string log = Log() + "<CALL:25><script>alert(1)</script><DXCC:3>269"
                                    "<STATION_CALLSIGN:6>sp9xyz<QTH:12>Tom &amp; Co<EOR>\r\n"
                                    "<CALL:6>SP5AAA<QSO_DATE:8>20240509<BAND:3>40m<MODE:2>CW"
                                    "<DXCC:3>269<QSL_SENT:1>Y<QTH:8>Warszawa<EOR>\r\n";
    const std::string page = (dir_ / "strona.html").string();
    const Outcome result = Run({"award", "--html", page, "-"}, log);
    EXPECT_EQ(result.exit, kExitOk) << result.err;
    // The terminal gets the summary; the page the rest.
    EXPECT_TRUE(result.out.ends_with("Łączności w dzienniku: 12; liczone 8, pominięte 4 (stacje "
                                     "spoza Polski: 1, bez regionu: 3).\nLiczą się "
                                     "potwierdzenia: karty QSL (LoTW i eQSL tylko z --lotw, "
                                     "--eqsl).\n"))
        << result.out;
    EXPECT_EQ(result.out.find("Województwa"), std::string::npos) << result.out;
    const std::string html = test::ReadText(page);
    EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\n<html lang=\"pl\">")) << html.substr(0, 80);
    EXPECT_NE(html.find(" · stacja: <b>SP9XYZ</b> · łączności od 2024-04-01 do 2024-05-09 · "),
              std::string::npos);
    EXPECT_NE(html.find("<span class=\"big\">1 z 4</span>regiony potwierdzone<br>"
                        "zrobione 4 (3 bez potwierdzenia), potrzebne 0"),
              std::string::npos);
    // Every contact of a region worked but not confirmed, earliest first.
    EXPECT_NE(html.find("<td class=\"text\">mazowieckie, Warszawa</td><td class=\"text wrap\">"
                        "SP7JKL 2024-04-01 12:00 20m SSB<br>SP5ABC 2024-05-01 20:15 20m SSB<br>"
                        "SP5AAA 2024-05-09 40m CW (Y)</td>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<p>Wszystkie regiony zrobione.</p>"), std::string::npos);
    EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(html.find("miejscowość „Tom &amp;amp; Co” nieznana"), std::string::npos);
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    // No map beside this library: every region is listed off it.
    EXPECT_NE(html.find("<h2>Poza mapą (4)</h2>"), std::string::npos);

    // The regions needed, by province.
    ASSERT_EQ(Run({"award", "--band", "15m", "--html", page, "-"}, log).exit, kExitOk);
    EXPECT_NE(test::ReadText(page).find(
                  "<details><summary>mazowieckie: potrzebne 1 z 1</summary><p class=\"wrap\">"
                  "Warszawa (WA)</p></details>\n<details><summary>pomorskie: potrzebne 1 z "
                  "1</summary>"),
              std::string::npos);
}

// With the map beside the program: each region in its county, coloured by
// its state; a region whose county the map does not know is listed under
// it and still counted.
TEST_F(AwardTest, DrawsTheRegionsOnTheMap) {
    {
        std::ofstream map(dir_ / "zort-mapa.txt", std::ios::binary);
        map << test::kCountyMapFixture;
    }
    const std::string page = (dir_ / "strona.html").string();
    const Outcome result = Run({"award", "--html", page, "-"}, Log());
    EXPECT_EQ(result.err.find("mapy"), std::string::npos) << result.err;
    const std::string html = test::ReadText(page);
    EXPECT_NE(html.find("<svg class=\"map\" viewBox=\"0 0 100 80\""), std::string::npos);
    EXPECT_NE(html.find("<path class=\"county confirmed\" tabindex=\"0\" data-zort=\"KR\" "
                        "data-x=\"70\" data-y=\"30\" d=\"M60 10l20 0 0 30-20 0z\"><title>Kraków "
                        "(małopolskie) · ZORT KR, POLSKA B · potwierdzony"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<path class=\"county worked\" tabindex=\"0\" data-zort=\"WA\""),
              std::string::npos);
    // The map's own county with no region of the library: drawn, not counted.
    EXPECT_NE(html.find("<path class=\"county needed\" d=\"M0 60l10 0 0 10z\"><title>"
                        "jeleniogórski (dolnośląskie) · bez regionu w bibliotece</title>"),
              std::string::npos);
    EXPECT_NE(html.find("<h2>Poza mapą (2)</h2>"), std::string::npos);
    EXPECT_NE(html.find("<p>Gdańsk (pomorskie, ZORT GD: zrobiony), Poznań (wielkopolskie, ZORT PO: "
                        "zrobiony)</p>"),
              std::string::npos);
    EXPECT_NE(html.find("<span class=\"big\">1 z 4</span>"), std::string::npos);
    // Every copy of the outlines carries their licence.
    EXPECT_NE(html.find("<pre>Licence &lt;of the outlines&gt;\n\nCopyright (c) 2019\n</pre>"),
              std::string::npos);
}

TEST(AwardRules, FindsThePostalCodeStandingAlone) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"ul. Długa 5, 00-950 Warszawa", "00-950"},
        {"00-950", "00-950"},
        {" 31000 ", "31-000"},
        {"tel. 600-123-456, 31-000 Kraków", "31-000"},
        {"123-4567", std::nullopt},
        {"100-9501", std::nullopt},
        {"Warszawa", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, code] : cases)
        EXPECT_EQ(award::PostalCodeIn(text), code) << text;
}

} // namespace
} // namespace zort
