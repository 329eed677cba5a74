#include "adif/Fields.h"
#include "adif/Reader.h"
#include "award/DiplomaRules.h"
#include "report/Application.h"
#include "tests/CliRun.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace zort {
namespace {

using test::Strings;

// Four voivodeships (POLSKA A to D), one region each.
const StringTable kLibrary = test::LibraryStrings(test::TestLibrary{
    .ranges = {"00001 04999 WA"},
    .regions = {"WA A mazowieckie;Warszawa", "KR B małopolskie;Kraków", "PO C wielkopolskie;Poznań",
                "GD D pomorskie;Gdańsk"},
    .version = "demo 2026-12-15",
});

// An ADIF record from its fields, each length counted in bytes.
std::string Record(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string record;
    for (const auto& [name, value] : fields)
        record += "<" + name + ":" + std::to_string(value.size()) + ">" + value;
    return record + "<EOR>\n";
}

std::string Contact(const std::string& call, const std::string& date, const std::string& town,
                    const std::string& band, const std::string& mode,
                    std::vector<std::pair<std::string, std::string>> more = {}) {
    std::vector<std::pair<std::string, std::string>> fields = {
        {"CALL", call}, {"QSO_DATE", date}, {"TIME_ON", "1200"}, {"BAND", band},
        {"MODE", mode}, {"DXCC", "269"},    {"QTH", town}};
    fields.insert(fields.end(), more.begin(), more.end());
    return Record(fields);
}

const std::pair<std::string, std::string> kCard = {"QSL_RCVD", "Y"};

class DiplomaTest : public ::testing::Test {
  protected:
    DiplomaTest() {
        test::WriteLibrary(dir_ / "zort.dll", kLibrary);
        test::WriteEmptyGazetteer(dir_ / "zort.dll", "demo  2026-12-15");
    }
    test::CliOutcome Run(const std::vector<std::string>& args, const std::string& input = "") {
        return test::RunCli(args, input, dir_ / "zort.dll");
    }

    // One confirmed contact in each voivodeship; in A a repeat, a second
    // station, and contacts the rules leave out or that wait for a card.
    static std::string Log() {
        return "<EOH>\n" + Contact("SP5AAA", "20240101", "Warszawa", "40m", "CW", {kCard}) +
               Contact("SP9AAA", "20240102", "Kraków", "40m", "CW", {kCard}) +
               Contact("SP3AAA", "20240103", "Poznań", "40m", "CW", {kCard}) +
               Contact("SP1AAA", "20240104", "Gdańsk", "40m", "CW", {kCard}) +
               // the same station again: once in a category
               Contact("SP5AAA", "20240105", "Warszawa", "40m", "CW", {kCard}) +
               Contact("SP5BBB", "20240106", "Warszawa", "20m", "SSB", {kCard}) +
               // left out by the rules: before 1999, a satellite, cross-band
               Contact("SP5CCC", "19981231", "Warszawa", "40m", "CW", {kCard}) +
               Contact("SP5DDD", "20240107", "Warszawa", "2m", "FM",
                       {kCard, {"PROP_MODE", "SAT"}}) +
               Contact("SP5EEE", "20240108", "Warszawa", "40m", "CW", {kCard, {"BAND_RX", "20m"}}) +
               // confirmed by LoTW alone, and not at all
               Contact("SP5FFF", "20240109", "Warszawa", "40m", "CW", {{"LOTW_QSL_RCVD", "Y"}}) +
               Contact(
                   "SP9BBB", "20240110", "Kraków", "40m", "CW",
                   {{"QSL_SENT", "Y"}, {"QSL_VIA", "SP9PZK"}, {"ADDRESS", "ul. Długa 5, Kraków"}});
    }
    test::TempDir dir_;
};

// The totals, the tables and the region lines count what each diploma's
// rules count: a 1997 card and a satellite contact give POLSKA nothing,
// while ZORT, whose rules take both, counts them; --all-contacts shows
// every Polish contact as before.
TEST_F(DiplomaTest, TotalsCountWhatTheRulesCount) {
    const std::string log =
        "<EOH>\n" + Contact("SP9AAA", "19970601", "Kraków", "40m", "CW", {kCard}) +
        Contact("SP5AAA", "20240101", "Warszawa", "2m", "FM", {kCard, {"PROP_MODE", "SAT"}});
    const auto ruled = Run({"award", "-"}, log);
    EXPECT_NE(ruled.out.find("Dyplom ZORT: potwierdzone 2 z 4 regionów, zrobione 2, potrzebne "
                             "2.\nDyplom POLSKA: potwierdzone 0 z 4 wyróżników, zrobione 0, "
                             "potrzebne 4.\n"),
              std::string::npos)
        << ruled.out;
    EXPECT_NE(ruled.out.find("  małopolskie: ZORT 1/1 z 1, POLSKA potrzebny\n"), std::string::npos)
        << ruled.out;
    EXPECT_NE(ruled.out.find("  pasmo 40m: ZORT 1/1, POLSKA 0/0\n  pasmo 2m: ZORT 1/1, POLSKA "
                             "0/0\n"),
              std::string::npos)
        << ruled.out;
    const auto all = Run({"award", "--all-contacts", "-"}, log);
    EXPECT_NE(all.out.find("Dyplom POLSKA: potwierdzone 2 z 4 wyróżników, zrobione 2, potrzebne "
                           "2.\n"),
              std::string::npos)
        << all.out;
    EXPECT_NE(all.out.find("  małopolskie: ZORT 1/1 z 1, POLSKA potwierdzony\n"), std::string::npos)
        << all.out;
}

// POLSKA counts different stations: a call with its portable, mobile,
// low-power or call-area suffix, or another country's prefix, is one
// station.
TEST_F(DiplomaTest, OneStationWhateverItWorksAs) {
    std::string log = "<EOH>\n";
    const char* calls[] = {"SP9AAA",   "SP9AAA/P",  "SP9AAA/M", "SP9AAA/QRP",
                           "SP9AAA/1", "sp9aaa/p2", "SP9BBB"};
    int day = 10;
    for (const char* call : calls)
        log += Contact(call, "202401" + std::to_string(day++), "Kraków", "40m", "CW", {kCard});
    log += Contact("SP5AAA", "20240201", "Warszawa", "40m", "CW", {kCard}) +
           Contact("SP3AAA", "20240202", "Poznań", "40m", "CW", {kCard}) +
           Contact("SP1AAA", "20240203", "Gdańsk", "40m", "CW", {kCard});
    const auto result = Run({"award", "-"}, log);
    EXPECT_NE(result.out.find("  MIXED: klasa podstawowa; do brązowej brakuje: A, C, D: 1 z 3; "
                              "B: 2 z 3\n"),
              std::string::npos)
        << result.out;
}

// Each category with a contact: the class reached and what the next one
// lacks, per voivodeship for POLSKA, in regions for ZORT.
TEST_F(DiplomaTest, CategoriesAndClassesByTheRules) {
    const auto result = Run({"award", "-"}, Log());
    const auto start = result.out.find("Kategorie dyplomu POLSKA");
    ASSERT_NE(start, std::string::npos) << result.out;
    EXPECT_EQ(result.out.substr(start, result.out.find("\nCo potwierdzić") - start),
              "Kategorie dyplomu POLSKA (zaliczone: potwierdzone łączności z różnymi stacjami "
              "w każdym województwie):\n"
              "  MIXED: klasa podstawowa; do brązowej brakuje: A: 2 z 3; B, C, D: 1 z 3\n"
              "  PHONE: bez klasy; do podstawowej brakuje: B, C, D: 0 z 1\n"
              "  CW: klasa podstawowa; do brązowej brakuje: A, B, C, D: 1 z 3\n"
              "  40m: klasa podstawowa; do brązowej brakuje: A, B, C, D: 1 z 3\n"
              "  20m: bez klasy; do podstawowej brakuje: B, C, D: 0 z 1\n"
              "  Zasady POLSKA pominęły łączności na dwóch pasmach (BAND_RX): 1, przez "
              "satelitę: 1, sprzed 1999-01-01: 1.\n"
              "\n"
              "Kategorie dyplomu ZORT (zaliczone: potwierdzone regiony):\n"
              "  MIXED: 4 z 4 regionów, stopień pełny, najwyższy\n"
              "  PHONE: 1 z 4 regionów, bez stopnia; do 100 brakuje 3\n"
              "  CW: 4 z 4 regionów, stopień pełny, najwyższy\n"
              "  40m: 4 z 4 regionów, stopień pełny, najwyższy\n"
              "  20m: 1 z 4 regionów, bez stopnia; do 100 brakuje 3\n"
              "  2m: 1 z 4 regionów, bez stopnia; do 100 brakuje 3\n");
    // LoTW counts when the user says so: SP5FFF is A's second CW station.
    // ZORT's rules leave nothing out: all 11 contacts are MIXED.
    const auto lotw = Run({"award", "--lotw", "--json", "-"}, Log());
    EXPECT_NE(lotw.out.find("{\"category\":\"CW\",\"class\":\"basic\",\"confirmed_units\":4,"
                            "\"contacts\":7,\"diploma\":\"POLSKA\",\"missing\":[{\"have\":2,"
                            "\"need\":3,\"unit\":\"A\"},{\"have\":1,\"need\":3,\"unit\":\"B\"},"
                            "{\"have\":1,\"need\":3,\"unit\":\"C\"},{\"have\":1,\"need\":3,"
                            "\"unit\":\"D\"}],\"next\":\"bronze\",\"type\":\"category\"}\n"),
              std::string::npos)
        << lotw.out;
    EXPECT_NE(lotw.out.find("{\"category\":\"MIXED\",\"class\":4,\"confirmed_units\":4,"
                            "\"contacts\":11,\"diploma\":\"ZORT\",\"next\":null,\"type\":"
                            "\"category\"}\n"),
              std::string::npos)
        << lotw.out;
}

// What to confirm next: the worked contacts whose card would bring a
// class nearer, nearest first, as text, CSV and JSON.
TEST_F(DiplomaTest, ListsWhatToConfirmNearestFirst) {
    EXPECT_EQ(Run({"award", "--to-confirm", "-"}, Log()).out,
              "Liczą się potwierdzenia: karty QSL (LoTW i eQSL tylko z --lotw, --eqsl).\n"
              "Co potwierdzić najpierw (2):\n"
              "  SP5FFF 2024-01-09 12:00 40m CW, mazowieckie: POLSKA MIXED: A: 2 z 3 do brązowej; "
              "POLSKA CW: A: 1 z 3 do brązowej; POLSKA 40m: A: 1 z 3 do brązowej\n"
              "  SP9BBB 2024-01-10 12:00 40m CW, małopolskie, QSL via SP9PZK, adres: ul. Długa 5, "
              "Kraków, QSL wysłana: Y: POLSKA MIXED: B: 1 z 3 do brązowej; POLSKA CW: B: 1 z 3 do "
              "brązowej; POLSKA 40m: B: 1 z 3 do brązowej\n");
    EXPECT_EQ(Run({"award", "--to-confirm", "--csv", "-"}, Log()).out,
              "\xEF\xBB\xBFznak;data;godzina;pasmo;emisja;qsl_wyslana;co_da;region;powiat;qsl_via;"
              "adres\r\n"
              "SP5FFF;2024-01-09;12:00;40m;CW;;\"POLSKA MIXED: A: 2 z 3 do brązowej; POLSKA CW: "
              "A: 1 z 3 do brązowej; POLSKA 40m: A: 1 z 3 do brązowej\";WA;mazowieckie;;\r\n"
              "SP9BBB;2024-01-10;12:00;40m;CW;Y;\"POLSKA MIXED: B: 1 z 3 do brązowej; POLSKA CW: "
              "B: 1 z 3 do brązowej; POLSKA 40m: B: 1 z 3 do brązowej\";KR;małopolskie;SP9PZK;"
              "ul. Długa 5, Kraków\r\n");
    const auto json = Run({"award", "--to-confirm", "--json", "-"}, Log()).out;
    EXPECT_TRUE(json.starts_with(
        R"({"band":"40m","call":"SP5FFF","clue":"town","county":"","date":"2024-01-09",)"
        R"("distance":7,"gains":["POLSKA MIXED: A: 2 z 3 do brązowej","POLSKA CW: A: 1 z 3 do )"
        R"(brązowej","POLSKA 40m: A: 1 z 3 do brązowej"],"mode":"CW","province":"mazowieckie",)"
        R"("qsl_sent":"","record":10,"source":"QTH","time":"12:00","type":"to-confirm",)"
        R"("zort":"WA"}
{"address":"ul. Długa 5, Kraków","band":"40m","call":"SP9BBB",)"))
        << json;
}

// The application: in each voivodeship the earliest confirmed contacts
// with different stations, by designator, band and date; what an earlier
// application listed is left out; what is missing is said.
TEST_F(DiplomaTest, WritesTheApplicationList) {
    const std::string log = (dir_ / "log.adi").string(), csv = (dir_ / "lista.csv").string();
    std::ofstream(log, std::ios::binary)
        << Log() + Contact("SP5GGG", "20240111", "Warszawa", "40m", "CW", {kCard});
    const auto basic = Run({"award", "--application", csv, "--diploma", "polska", "--category",
                            "cw", "--applicant", "sp9zz", log});
    EXPECT_EQ(basic.exit, kExitOk) << basic.err;
    EXPECT_EQ(test::ReadText(csv),
              "\xEF\xBB\xBFNr;Znak;Data;Czas UTC;Pasmo;Emisja;Wyróżnik;Uwagi;Region\r\n"
              "1;SP5AAA;01.01.2024;12:00;40m;CW;A;;mazowieckie\r\n"
              "2;SP9AAA;02.01.2024;12:00;40m;CW;B;;małopolskie\r\n"
              "3;SP3AAA;03.01.2024;12:00;40m;CW;C;;wielkopolskie\r\n"
              "4;SP1AAA;04.01.2024;12:00;40m;CW;D;;pomorskie\r\n");
    EXPECT_EQ(basic.err, "");
    // Bronze, after the basic list was sent: only the new contacts, and the
    // shortfall said; the log names no station.
    const std::string bronze = (dir_ / "braz.csv").string();
    const auto sticker = Run({"award", "--application", bronze, "--diploma", "POLSKA", "--category",
                              "CW", "--class", "bronze", "--submitted", csv, log});
    EXPECT_EQ(sticker.exit, kExitOk) << sticker.err;
    EXPECT_EQ(test::ReadText(bronze),
              "\xEF\xBB\xBFNr;Znak;Data;Czas UTC;Pasmo;Emisja;Wyróżnik;Uwagi;Region\r\n"
              "1;SP5GGG;11.01.2024;12:00;40m;CW;A;;mazowieckie\r\n");
    EXPECT_EQ(sticker.err,
              "zort-cli: zgłoszenie: POLSKA CW, klasa brązowa: za mało potwierdzonych łączności: "
              "A: masz 2 z 3, B: masz 1 z 3, C: masz 1 z 3, D: masz 1 z 3\n"
              "zort-cli: zgłoszenie: dziennik nie podaje znaku stacji (STATION_CALLSIGN, "
              "OPERATOR): wpisz go na stronie albo podaj --applicant\n");
    // The class by its Polish name, with or without the Polish letters.
    for (const char* name : {"brązowa", "Brazowa"}) {
        const auto polish = Run({"award", "--application", bronze, "--diploma", "POLSKA",
                                 "--category", "CW", "--class", name, "--submitted", csv, log});
        EXPECT_EQ(polish.err, sticker.err) << name;
    }
    // A category with no contact still gets its (empty) list, and says so.
    const auto empty = Run({"award", "--application", (dir_ / "6m.csv").string(), "--diploma",
                            "POLSKA", "--category", "6M", "--applicant", "SP9ZZ", log});
    EXPECT_EQ(empty.exit, kExitOk);
    EXPECT_TRUE(empty.err.starts_with(
        "zort-cli: zgłoszenie: w kategorii 6m nie ma żadnej liczonej łączności\n"))
        << empty.err;
}

// What the application options refuse, each in one line.
TEST_F(DiplomaTest, RefusesWhatIsNoApplication) {
    const std::string log = (dir_ / "log.adi").string();
    std::ofstream(log, std::ios::binary) << Log();
    std::ofstream(dir_ / "inna.csv", std::ios::binary) << "kod;x\n00-950;1\n";
    std::ofstream(dir_ / "zla.csv", std::ios::binary)
        << "Nr;Znak;Data;Czas UTC;Pasmo;Emisja;Wyróżnik;Uwagi\n1;SP5AAA;jutro;12:00;40m;CW;A;\n";
    // A spreadsheet's save of a list: semicolons, no BOM, a date re-typed.
    std::ofstream(dir_ / "arkusz.csv", std::ios::binary)
        << "Nr;Znak;Data;Czas UTC;Pasmo;Emisja;Wyr\xF3\xBFnik;Uwagi\r\n"
           "1;sp5aaa;1.01.2024;12:00;40m;CW;A;\r\n";
    const std::string out = (dir_ / "out.csv").string();
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--application", out, "--category", "CW"},
         "zort-cli: --application potrzebuje --diploma i --category"},
        {{"--diploma", "POLSKA"},
         "zort-cli: --diploma opisuje zgłoszenie: podaj też "
         "--application PLIK"},
        {{"--application", out, "--diploma", "WAC", "--category", "CW"},
         "zort-cli: nieznany dyplom „WAC”: POLSKA albo ZORT"},
        {{"--application", out, "--diploma", "POLSKA", "--category", "60M"},
         "zort-cli: nieznana kategoria „60M” dyplomu POLSKA"},
        {{"--application", out, "--diploma", "POLSKA", "--category", "CW", "--class", "platinum"},
         "zort-cli: nieznana klasa „platinum” dyplomu POLSKA: podstawowa (basic), brązowa "
         "(bronze), srebrna (silver), złota (gold)"},
        {{"--application", out, "--diploma", "POLSKA", "--category", "CW", "--submitted",
          (dir_ / "inna.csv").string()},
         "zort-cli: " + (dir_ / "inna.csv").string() +
             ": to nie lista zgłoszenia: pierwszy wiersz to nie Nr, Znak, Data, Czas UTC, "
             "Pasmo, Emisja, …"},
    };
    for (const auto& [options, error] : cases) {
        std::vector<std::string> args = {"award"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(log);
        const auto result = Run(args);
        EXPECT_EQ(result.exit, kExitUsage) << error;
        EXPECT_TRUE(result.err.starts_with(error)) << result.err;
    }
    // A row that is no contact (an older list's impossible date, a typo)
    // is passed over and said; the rest of the list counts.
    const auto passedOver =
        Run({"award", "--application", out, "--diploma", "POLSKA", "--category", "CW",
             "--applicant", "SP9ZZ", "--submitted", (dir_ / "zla.csv").string(), log});
    EXPECT_EQ(passedOver.exit, kExitOk);
    EXPECT_TRUE(passedOver.err.starts_with(
        "zort-cli: " + (dir_ / "zla.csv").string() +
        ", wiersz 2: znak „SP5AAA”, data „jutro” i czas „12:00” to nie łączność (data "
        "DD.MM.RRRR, czas GG:MM); pomijam 1 taki wiersz\n"))
        << passedOver.err;
    // The re-saved list is read: SP5AAA was sent, and is A's contact.
    const auto resaved =
        Run({"award", "--lotw", "--application", out, "--diploma", "POLSKA", "--category", "CW",
             "--applicant", "SP9ZZ", "--submitted", (dir_ / "arkusz.csv").string(), log});
    EXPECT_EQ(resaved.exit, kExitOk) << resaved.err;
    EXPECT_EQ(test::ReadText(out),
              "\xEF\xBB\xBFNr;Znak;Data;Czas UTC;Pasmo;Emisja;Wyróżnik;Uwagi;Region\r\n"
              "1;SP9AAA;02.01.2024;12:00;40m;CW;B;;małopolskie\r\n"
              "2;SP3AAA;03.01.2024;12:00;40m;CW;C;;wielkopolskie\r\n"
              "3;SP1AAA;04.01.2024;12:00;40m;CW;D;;pomorskie\r\n");
}

// A date or time that no calendar or clock has is no contact: it is not
// counted, it is listed with its reason, and it never reaches an
// application; the span of the log is that of its real days.
TEST_F(DiplomaTest, ImpossibleDatesAndTimesCountForNothing) {
    const std::string log = (dir_ / "log.adi").string(), csv = (dir_ / "lista.csv").string();
    std::string records = "<EOH>\n";
    for (const char* date : {"20250230", "20251301", "99999999", "2025013"})
        records += Contact("SP5AAA", date, "Warszawa", "40m", "CW", {kCard});
    records += Record({{"CALL", "SP9AAA"},
                       {"QSO_DATE", "20250101"},
                       {"TIME_ON", "2460"},
                       {"BAND", "40m"},
                       {"MODE", "CW"},
                       {"DXCC", "269"},
                       {"QTH", "Kraków"},
                       kCard});
    records += Contact("SP3AAA", "20240229", "Poznań", "40m", "CW", {kCard}); // a leap day
    std::ofstream(log, std::ios::binary) << records;
    const auto result = Run({"award", "--application", csv, "--diploma", "POLSKA", "--category",
                             "CW", "--applicant", "SP9ZZ", log});
    EXPECT_EQ(result.exit, kExitOk) << result.err;
    EXPECT_TRUE(result.out.starts_with("Łączności od 2024-02-29 do 2025-01-01.\n")) << result.out;
    EXPECT_NE(result.out.find("Łączności w dzienniku: 6; liczone 1, pominięte 5 (zła data lub "
                              "czas: 5)."),
              std::string::npos)
        << result.out;
    EXPECT_EQ(test::ReadText(csv),
              "\xEF\xBB\xBFNr;Znak;Data;Czas UTC;Pasmo;Emisja;Wyróżnik;Uwagi;Region\r\n"
              "1;SP3AAA;29.02.2024;12:00;40m;CW;C;;wielkopolskie\r\n");
    const auto listed = Run({"award", log});
    for (const char* reason :
         {"SP5AAA 20250230 12:00 40m CW (rekord 1): data QSO_DATE „20250230” to nie dzień "
          "kalendarza (RRRRMMDD)",
          "SP5AAA 2025013 12:00 40m CW (rekord 4): data QSO_DATE „2025013” to nie dzień "
          "kalendarza (RRRRMMDD)",
          "SP9AAA 2025-01-01 2460 40m CW (rekord 5): czas TIME_ON „2460” to nie godzina (GGMM "
          "albo GGMMSS)"})
        EXPECT_NE(listed.out.find(reason), std::string::npos) << reason << "\n" << listed.out;
}

// An earlier list leaves out a contact only when call, date, time, band
// and mode are the same: the CW contact made after a PHONE one the same
// day on the same band is applied for; lists in any date form read back.
TEST_F(DiplomaTest, AnEarlierListLeavesOutOnlyTheSameContacts) {
    const std::string log = (dir_ / "log.adi").string();
    std::ofstream(log, std::ios::binary)
        << "<EOH>\n" +
               Record({{"CALL", "SP5AAA"},
                       {"QSO_DATE", "20240101"},
                       {"TIME_ON", "1200"},
                       {"BAND", "40m"},
                       {"MODE", "SSB"},
                       {"DXCC", "269"},
                       {"QTH", "Warszawa"},
                       kCard}) +
               Record({{"CALL", "SP5AAA"},
                       {"QSO_DATE", "20240101"},
                       {"TIME_ON", "1230"},
                       {"BAND", "40m"},
                       {"MODE", "CW"},
                       {"DXCC", "269"},
                       {"QTH", "Warszawa"},
                       kCard}) +
               Contact("SP9AAA", "20240102", "Kraków", "40m", "CW", {kCard});
    const std::string phone = (dir_ / "fonia.csv").string();
    ASSERT_EQ(Run({"award", "--application", phone, "--diploma", "POLSKA", "--category", "MIXED",
                   "--class", "basic", "--applicant", "SP9ZZ", log})
                  .exit,
              kExitOk);
    EXPECT_EQ(test::ReadText(phone),
              "\xEF\xBB\xBFNr;Znak;Data;Czas UTC;Pasmo;Emisja;Wyróżnik;Uwagi;Region\r\n"
              "1;SP5AAA;01.01.2024;12:00;40m;SSB;A;;mazowieckie\r\n"
              "2;SP9AAA;02.01.2024;12:00;40m;CW;B;;małopolskie\r\n");
    // Given back as the program wrote it, and as a spreadsheet re-saves
    // it (ISO dates, times with seconds): the same contacts are known.
    const std::string resaved = (dir_ / "arkusz.csv").string();
    std::ofstream(resaved, std::ios::binary)
        << "Nr;Znak;Data;Czas UTC;Pasmo;Emisja;Wyróżnik;Uwagi\r\n"
           "1;SP5AAA;2024-01-01;12:00:00;40m;SSB;A;\r\n;;;;;;;\r\n"
           "2;sp9aaa;2.1.2024;12:00;40M;cw;B;\r\n";
    // A list as earlier versions wrote it, with commas and no Region.
    const std::string commas = (dir_ / "przecinki.csv").string();
    std::ofstream(commas, std::ios::binary)
        << "\xEF\xBB\xBFNr,Znak,Data,Czas UTC,Pasmo,Emisja,Wyróżnik,Uwagi\r\n"
           "1,SP5AAA,01.01.2024,12:00,40m,SSB,A,\r\n"
           "2,SP9AAA,02.01.2024,12:00,40m,CW,B,\r\n";
    for (const std::string& earlier : {phone, resaved, commas}) {
        const std::string cw = (dir_ / "cw.csv").string();
        const auto result = Run({"award", "--application", cw, "--diploma", "POLSKA", "--category",
                                 "CW", "--applicant", "SP9ZZ", "--submitted", earlier, log});
        EXPECT_EQ(result.exit, kExitOk) << result.err;
        EXPECT_EQ(test::ReadText(cw),
                  "\xEF\xBB\xBFNr;Znak;Data;Czas UTC;Pasmo;Emisja;Wyróżnik;Uwagi;Region\r\n"
                  "1;SP5AAA;01.01.2024;12:30;40m;CW;A;;mazowieckie\r\n")
            << earlier;
    }
    // With nothing new, the list is written empty and said so.
    const std::string again = (dir_ / "znowu.csv").string();
    const auto nothing =
        Run({"award", "--application", again, "--diploma", "POLSKA", "--category", "MIXED",
             "--class", "basic", "--applicant", "SP9ZZ", "--submitted", phone, log});
    EXPECT_NE(nothing.err.find("zort-cli: " + again +
                               ": w zgłoszeniu nie ma żadnej łączności (wszystkie są już na "
                               "liście z --submitted)\n"),
              std::string::npos)
        << nothing.err;
}

// Logs of several stations are never mixed in silence: the report names
// each with its contacts, an application is refused until one is chosen,
// and --station chooses it.
TEST_F(DiplomaTest, SeveralStationsAreToldApart) {
    const std::string log = (dir_ / "log.adi").string(), csv = (dir_ / "lista.csv").string();
    std::ofstream(log, std::ios::binary)
        << "<EOH>\n" +
               Contact("SP5AAA", "20240101", "Warszawa", "40m", "CW",
                       {kCard, {"STATION_CALLSIGN", "SP9AAA"}}) +
               Contact("SP3AAA", "20240102", "Poznań", "40m", "CW",
                       {kCard, {"STATION_CALLSIGN", "sp9aaa"}}) +
               Contact("SP1AAA", "20240103", "Gdańsk", "40m", "CW",
                       {kCard, {"OPERATOR", "SP9BBB"}});
    const auto mixed = Run({"award", log});
    EXPECT_EQ(mixed.exit, kExitOk);
    EXPECT_TRUE(mixed.out.starts_with("Stacje: SP9AAA (2 łączności), SP9BBB (1 łączność), "
                                      "liczone razem; łączności od 2024-01-01 do 2024-01-03.\n"))
        << mixed.out;
    EXPECT_EQ(mixed.err, "zort-cli: dzienniki mają łączności kilku stacji: SP9AAA (2 łączności), "
                         "SP9BBB (1 łączność); zestawienie liczy je razem, jedną wybiera "
                         "--station ZNAK\n");
    const auto refused =
        Run({"award", "--application", csv, "--diploma", "POLSKA", "--category", "CW", log});
    EXPECT_EQ(refused.exit, kExitUsage);
    EXPECT_TRUE(refused.err.ends_with(
        "zort-cli: dzienniki mają łączności kilku stacji: SP9AAA (2 łączności), SP9BBB (1 "
        "łączność); zgłoszenie jest jednej stacji: wybierz ją, --station ZNAK\n"))
        << refused.err;
    const auto chosen = Run({"award", "--station", "sp9aaa", "--application", csv, "--diploma",
                             "POLSKA", "--category", "CW", log});
    EXPECT_EQ(chosen.exit, kExitOk) << chosen.err;
    EXPECT_EQ(test::ReadText(csv),
              "\xEF\xBB\xBFNr;Znak;Data;Czas UTC;Pasmo;Emisja;Wyróżnik;Uwagi;Region\r\n"
              "1;SP5AAA;01.01.2024;12:00;40m;CW;A;;mazowieckie\r\n"
              "2;SP3AAA;02.01.2024;12:00;40m;CW;C;;wielkopolskie\r\n");
    EXPECT_TRUE(chosen.out.find("pominięte 1 (inna stacja (--station): 1)") != std::string::npos)
        << chosen.out;
}

// The contacts to confirm go back to the logger as ADIF, each record with
// every field it had, in the log's own bytes; the file is never an input.
TEST_F(DiplomaTest, WhatToConfirmGoesBackAsAdif) {
    const std::string log = (dir_ / "log.adi").string();
    std::ofstream(log, std::ios::binary) << Log();
    const std::string adi = (dir_ / "karty.adi").string();
    const auto result = Run({"award", "--to-confirm-adif", adi, log});
    EXPECT_EQ(result.exit, kExitOk) << result.err;
    std::ifstream in(adi, std::ios::binary);
    adif::Reader reader(*in.rdbuf(), false);
    std::vector<std::string> calls;
    adif::Record record;
    while (reader.next(record) == adif::Reader::Next::Record) {
        calls.emplace_back(record.value("CALL"));
        if (record.value("CALL") == "SP9BBB") {
            EXPECT_EQ(record.value("QSL_VIA"), "SP9PZK");
            EXPECT_EQ(record.value("ADDRESS"), "ul. Długa 5, Kraków");
            EXPECT_EQ(record.value("QSL_SENT"), "Y");
            EXPECT_EQ(record.fields.size(), 10u);
        }
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"SP5FFF", "SP9BBB"}));
    EXPECT_EQ(Run({"award", "--to-confirm-adif", log, log}).exit, kExitUsage);
    EXPECT_EQ(Run({"award", "--to-confirm-adif", adi, "-"}, Log()).exit, kExitUsage);
}

// The applicant as the first sheet names them: from a small file (here in
// Windows-1250, with a key it does not know), each option before the
// file; the call from --applicant, else the file's znak=. Only the first
// sheet carries the block, with the declaration and the signature's line;
// each row names its region.
TEST_F(DiplomaTest, TheFirstSheetNamesTheApplicant) {
    std::string log = "<EOH>\n";
    for (int i = 0; i < 31; ++i) // two sheets
        log += Contact("SP5A" + std::to_string(i), "202401" + std::to_string(10 + i % 20),
                       "Warszawa", "40m", "CW", {kCard});
    const std::string file = (dir_ / "zglaszajacy.txt").string();
    std::ofstream(file, std::ios::binary) << "# zgłaszający\n"
                                             "znak=SP9ZZ\n"
                                             "nazwa=J\xF3zef \xA3\xB9"
                                             "cki\n" // Józef Łącki
                                             "adres=ul. D\xB3uga 5, 31-000 Krak\xF3w\n"
                                             "telefon=123\n";
    const std::string page = (dir_ / "zgloszenie.html").string();
    const auto result =
        Run({"award", "--application", page, "--diploma", "POLSKA", "--category", "CW",
             "--applicant-file", file, "--applicant-email", "sp9zz@example.pl", "-"},
            log);
    EXPECT_EQ(result.exit, kExitOk) << result.err;
    EXPECT_NE(result.err.find("zort-cli: " + file +
                              ", wiersz 5: nieznany klucz „telefon” (znane: znak, nazwa, adres, "
                              "email); pomijam go\n"),
              std::string::npos)
        << result.err;
    const std::string html = test::ReadText(page);
    const std::string block =
        "<div class=\"applicant\"><p>Zgłaszający: znak <b>SP9ZZ</b>, imię i nazwisko: Józef "
        "Łącki</p><p>Adres: ul. Długa 5, 31-000 Kraków, e-mail: sp9zz@example.pl</p><p>Oświadczam, "
        "że łączności z tej listy przeprowadziłem zgodnie z regulaminem dyplomu i tak, jak "
        "zapisano je w dzienniku.</p><p>Data: ______________ Podpis zgłaszającego: "
        "______________________</p></div>";
    const std::size_t at = html.find(block);
    ASSERT_NE(at, std::string::npos) << html.substr(0, 3000);
    EXPECT_EQ(html.find("class=\"applicant\"", at + block.size()),
              std::string::npos); // sheet 1 only
    EXPECT_LT(at, html.find("strona 2 z 2"));
    EXPECT_NE(html.find("<td>A</td><td>mazowieckie</td>"), std::string::npos);
    // The call given as an option comes before the file's.
    Run({"award", "--application", page, "--diploma", "POLSKA", "--category", "CW",
         "--applicant-file", file, "--applicant", "SP9YY", "-"},
        log);
    EXPECT_NE(test::ReadText(page).find("Zgłaszający: znak <b>SP9YY</b>"), std::string::npos);
}

// The printable list: sheets of 30 rows, each headed "strona X z Y" and
// signed under; one sheet at least.
TEST(ApplicationPage, SheetsOfThirtyRows) {
    const std::pair<std::size_t, std::size_t> cases[] = {{0, 1},  {1, 1},  {30, 1},
                                                         {31, 2}, {60, 2}, {61, 3}};
    for (const auto& [rows, sheets] : cases) {
        report::Application application{"POLSKA", "CW", "klasa podstawowa", "SP9ZZ", {}, {}};
        for (std::size_t i = 0; i < rows; ++i)
            application.rows.push_back({std::to_string(i + 1), "SP1A", "01.01.2024", "12:00", "40m",
                                        "CW", "A", "", "mazowieckie"});
        std::ostringstream page;
        report::WriteApplicationPage(page, application);
        const std::string html = page.str();
        auto count = [&](const std::string& what) {
            std::size_t n = 0;
            for (auto at = html.find(what); at != std::string::npos; at = html.find(what, at + 1))
                ++n;
            return n;
        };
        EXPECT_EQ(count("<section class=\"sheet\">"), sheets) << rows;
        EXPECT_EQ(count("Sprawdził (GCR) 2"), sheets) << rows;
        EXPECT_NE(html.find("strona " + std::to_string(sheets) + " z " + std::to_string(sheets) +
                            "</span>"),
                  std::string::npos)
            << rows;
        EXPECT_EQ(count("<tr><td class=\"nr\">"), rows) << rows;
    }
}

// The shipped rules read as their users know them; a broken file is
// refused with its line and why.
TEST(DiplomaRules, ShippedRulesAndRefusals) {
    const award::DiplomaRules& polska = award::DiplomaRules::Polska();
    EXPECT_EQ(polska.diploma, "POLSKA");
    EXPECT_EQ(polska.since, "19990101");
    EXPECT_EQ(polska.excludedPropModes, (std::vector<std::string>{"SAT", "RPT"}));
    EXPECT_TRUE(polska.crossBandExcluded);
    EXPECT_EQ(polska.confirmations, adif::kQsl);
    ASSERT_EQ(polska.categories.size(), 15u);
    EXPECT_EQ(polska.categories[4].band, "160m");
    std::vector<std::size_t> needs;
    for (const auto& level : polska.classes)
        needs.push_back(level.needed);
    EXPECT_EQ(needs, (std::vector<std::size_t>{1, 3, 7, 12}));
    const award::DiplomaRules& zort = award::DiplomaRules::Zort();
    EXPECT_EQ(zort.counts, award::DiplomaRules::Counts::Regions);
    EXPECT_TRUE(zort.classes.back().every);

    const std::string base = "dyplom X\nliczy regiony\nkategoria MIXED wszystko\n";
    const std::pair<std::string, std::string> cases[] = {
        {base + "klasa a 5 x y\nklasa b 3 x y\n",
         "r.txt, wiersz 5: klasy idą od najniższej: 3 po 5"},
        {base + "od 1999-13-01\n",
         "r.txt, wiersz 4: data „1999-13-01” to nie dzień kalendarza (RRRR-MM-DD)"},
        {base + "od 1999-02-31\n",
         "r.txt, wiersz 4: data „1999-02-31” to nie dzień kalendarza (RRRR-MM-DD)"},
        {base + "dyplom Y\n",
         "r.txt, wiersz 4: drugi wiersz „dyplom”: jeden plik opisuje jeden dyplom"},
        {base + "klasa a 1 x y\nklasa A 2 x y\n", "r.txt, wiersz 5: klasa A już jest"},
        // A line of a megabyte is quoted by its start only.
        {base + std::string(1000000, 'x') + "\n",
         "r.txt, wiersz 4: nieznany wiersz „" + std::string(60, 'x') + "…”"},
        {base + "liczy kraje\n", "r.txt, wiersz 4: liczy województwa albo regiony, nie „kraje”"},
        {base + "kategoria CW emisja FT8\n", "r.txt, wiersz 4: emisja „FT8”: CW, PHONE albo DIGI"},
        {base + "kategoria 11M pasmo 11m\n",
         "r.txt, wiersz 4: kategoria to nazwa i „wszystko”, „emisja CW|PHONE|DIGI” albo „pasmo "
         "PASMO” (pasmo ADIF)"},
        {base + "kategoria mixed wszystko\n", "r.txt, wiersz 4: kategoria MIXED już jest"},
        {base + "klasa a zero x y\n",
         "r.txt, wiersz 4: próg klasy „zero” to liczba od 1 albo „wszystkie”"},
        {base + "potwierdzenia QSL karta\n",
         "r.txt, wiersz 4: potwierdzenie „karta”: QSL, LoTW albo eQSL"},
        {base + "powtorki nie\n", "r.txt, wiersz 4: nieznany wiersz „powtorki nie”"},
        {"liczy regiony\nkategoria MIXED wszystko\nklasa a 1 x y\n",
         "r.txt: brak wiersza „dyplom NAZWA”"},
        {base, "r.txt: brak kategorii albo klas"},
    };
    for (const auto& [text, error] : cases) {
        const auto rules = award::DiplomaRules::Parse(text, "r.txt");
        ASSERT_FALSE(rules) << text.substr(0, 200);
        EXPECT_EQ(rules.error().message, error);
    }

    // Saved by Notepad with its byte order mark, or in Windows-1250: read.
    const std::string polishWords = "liczy wojew\xF3"
                                    "dztwa\npowt\xF3rki tak\n"
                                    "klasa a 1 z\xB3ota z\xB3otej\n";
    for (const std::string& text :
         {"\xEF\xBB\xBF" + base + "klasa a 1 x y\n", base + polishWords}) {
        const auto rules = award::DiplomaRules::Parse(text, "r.txt");
        ASSERT_TRUE(rules) << rules.error().message;
        EXPECT_EQ(rules->diploma, "X");
    }
    const auto cp1250 = award::DiplomaRules::Parse(base + polishWords, "r.txt");
    ASSERT_TRUE(cp1250);
    EXPECT_EQ(cp1250->counts, award::DiplomaRules::Counts::Provinces);
    EXPECT_TRUE(cp1250->repeatsCount);
    EXPECT_EQ(cp1250->classes.front().name, "złota");
}

// A user's rules file replaces the program's for its diploma.
TEST_F(DiplomaTest, RulesFromAFile) {
    std::ofstream(dir_ / "moje.txt", std::ios::binary)
        << "# since 2024-01-05 only, LoTW counts, cross-band too\ndyplom POLSKA\nliczy "
           "województwa\n"
           "od 2024-01-05\npotwierdzenia QSL LoTW\nkategoria CW emisja CW\n"
           "klasa basic 1 podstawowa podstawowej\n";
    const auto result = Run({"award", "--rules", (dir_ / "moje.txt").string(), "-"}, Log());
    EXPECT_NE(result.out.find("Liczą się potwierdzenia: karty QSL i LoTW (eQSL tylko z --eqsl).\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("  CW: bez klasy; do podstawowej brakuje: B, C, D: 0 z 1\n"
                              "  Zasady POLSKA pominęły łączności sprzed 2024-01-05: 5.\n"),
              std::string::npos)
        << result.out;
    std::ofstream(dir_ / "zle.txt", std::ios::binary) << "dyplom POLSKA\nliczy\n";
    const auto broken = Run({"award", "--rules", (dir_ / "zle.txt").string(), "-"}, Log());
    EXPECT_EQ(broken.exit, kExitUsage);
    EXPECT_EQ(broken.err,
              "zort-cli: " + (dir_ / "zle.txt").string() + ", wiersz 2: nieznany wiersz „liczy”\n");
}

} // namespace
} // namespace zort
