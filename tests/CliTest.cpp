/*
 * Calls the command line in the process through RunCli and compares exit statuses and printed
 * text, mostly in full. The fixture first writes a small library and its gazetteer into a scratch
 * folder, and Run passes that library's path along with the arguments and an optional text for
 * standard input. Tests put further files into the same folder, and one rewrites the library
 * before its first Run, so a file has to be in place before the call that reads it. The build and
 * dump tests feed the result of one command into the next.
 */
#include "tests/CliRun.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace zort {
namespace {

using test::Strings;

using Outcome = test::CliOutcome;

// GoogleTest makes a new fixture object for each test, so a test may overwrite the library or add
// files without touching the others.
class CliTest : public ::testing::Test {
  protected:
    // The codes used below follow from these ranges: 00-950 lies in 00001–04999 and gets WA's
    // record, 50-500 lies in the range of NR and has no region, 99-999 lies in neither range. The
    // localities are stored out of order, so that sorted and unsorted output can be told apart.
    CliTest() {
        // NR has no region record; the header's last region is one past WA.
        test::WriteLibrary(
            library(),
            test::LibraryStrings(test::TestLibrary{
                .ranges = {"00001 04999 WA", "50000 50999 NR"},
                .regions = {"WA A mazowieckie;Warszawa;Żary;Zabrze;Łódź;Lublin;Śrem;Sanok"},
                .lastRegionId = 10001,
            }));
        // Its gazetteer, which names nothing more (GazetteerTest has one that does).
        test::WriteEmptyGazetteer(library(), "1.05  2006-01-15");
    }
    // With `input` left out, standard input is empty and ends at once, so a command that falls
    // back to reading it cannot block.
    Outcome Run(const std::vector<std::string>& args, const std::string& input = "") {
        return test::RunCli(args, input, library());
    }
    std::filesystem::path library() const { return dir_ / "zort.dll"; }
    test::TempDir dir_;
};

TEST_F(CliTest, LookupJsonGivesOneObjectPerCode) {
    // One code for each outcome: found, a range whose region has no record, no range at all, and a
    // code whose digits are all blank.
    const Outcome result = Run({"lookup", "--json", "00-950", "50500", "99-999", "  -   "});
    EXPECT_EQ(result.exit, kExitNotFound);
    // Object keys come in alphabetical order, and the localities as the library stores them; the
    // text output tested below sorts them. `50500` is returned with its hyphen, while the blank
    // code keeps its spaces.
    EXPECT_EQ(
        result.out,
        "{\"code\":\"00-950\",\"county\":\"Warszawa\","
        "\"localities\":[\"Żary\",\"Zabrze\",\"Łódź\",\"Lublin\",\"Śrem\",\"Sanok\"],"
        "\"polska\":\"A\",\"province\":\"mazowieckie\",\"status\":\"found\",\"zort\":\"WA\"}\n"
        "{\"code\":\"50-500\",\"status\":\"no-region\"}\n"
        "{\"code\":\"99-999\",\"status\":\"not-found\"}\n"
        "{\"code\":\"  -   \",\"status\":\"empty-code\"}\n");
    EXPECT_EQ(Run({"lookup", "--json", "00-950"}).exit, kExitOk);
}

TEST_F(CliTest, LookupPrintsLocalitiesInPolishOrder) {
    const Outcome result = Run({"lookup", "04999"});
    EXPECT_EQ(result.exit, kExitOk);
    // Polish collation puts Ł after L, Ś after S and Ż after Z. Comparing UTF-8 bytes would move
    // Łódź, Śrem and Żary behind Zabrze.
    EXPECT_EQ(result.out, "04-999: POLSKA: A  ZORT: WA\n"
                          "  Województwo: mazowieckie\n"
                          "  Powiat: Warszawa\n"
                          "  Ważniejsze miejscowości:\n"
                          "    Lublin\n    Łódź\n    Sanok\n    Śrem\n    Zabrze\n    Żary\n");
}

// More than one code: one line each, in step with the input. The dashes
// written for the hyphen (en dash, minus sign) are read as it.
TEST_F(CliTest, BatchAnswersOneLineACode) {
    EXPECT_EQ(Run({"lookup", "04999", "99-999", "04\u2013999", "99\u2212999"}).out,
              "04-999: POLSKA A, ZORT WA, woj. mazowieckie, powiat Warszawa: Lublin, Łódź, Sanok, "
              "Śrem, Zabrze, Żary\n"
              "99-999: kod nie został znaleziony\n"
              "04-999: POLSKA A, ZORT WA, woj. mazowieckie, powiat Warszawa: Lublin, Łódź, Sanok, "
              "Śrem, Zabrze, Żary\n"
              "99-999: kod nie został znaleziony\n");
    // A code from standard input gets the one-line form and its line number even when it is the
    // only one; a sole code given as an argument prints the long form.
    EXPECT_EQ(Run({"lookup"}, "00-950\n").out,
              "wiersz 1: 00-950: POLSKA A, ZORT WA, woj. mazowieckie, powiat Warszawa: Lublin, "
              "Łódź, Sanok, Śrem, Zabrze, Żary\n");
}

// Every line that is not empty gets one answer, in order, and a bad line
// never stops the batch.
TEST_F(CliTest, BatchAnswersEveryLine) {
    struct Case {
        const char* input;
        const char* out;
        int exit;
    };
    const Case cases[] = {
        {"\xEF\xBB\xBF"
         "04999\r\n\n 04-999 \n04999\t\n",
         "{\"code\":\"04-999\",\"line\":1,\"status\":\"no-region\"}\n"
         "{\"code\":\"04-999\",\"line\":3,\"status\":\"no-region\"}\n"
         "{\"code\":\"04-999\",\"line\":4,\"status\":\"no-region\"}\n",
         kExitNotFound},
        {"XX-123\n12-   \n   \n", // a partly typed code keeps its blanks
         "{\"code\":\"XX-123\",\"line\":1,\"status\":\"invalid\"}\n"
         "{\"code\":\"12-   \",\"line\":2,\"status\":\"not-found\"}\n"
         "{\"code\":\"   \",\"line\":3,\"status\":\"invalid\"}\n",
         kExitNotFound},
        {"", "", kExitOk},
    };
    // Region record 10000 lies past the last region ID of this header.
    test::WriteLibrary(library(),
                       test::LibraryStrings(test::TestLibrary{.ranges = {"00001 04999 WA"},
                                                              .regions = {"WA A x;y;z"},
                                                              .lastRegionId = 9999}));
    // Has to follow the rewrite above: with the fixture's own library 04-999 would be found.
    for (const auto& c : cases) {
        const Outcome result = Run({"lookup", "--json"}, c.input);
        EXPECT_EQ(result.out, c.out) << c.input;
        EXPECT_EQ(result.exit, c.exit) << c.input;
    }
    // The escape character is printed as the four characters \x1B, so this line does not clear the
    // reader's terminal.
    const Outcome human = Run({"lookup"}, "00-000\nXX\x1b[2J\n");
    EXPECT_EQ(human.out, "wiersz 1: 00-000: kod nie został znaleziony\n"
                         "wiersz 2: „XX\\x1B[2J”: to nie jest kod pocztowy (NN-NNN)\n");
}

TEST_F(CliTest, CsvGetsTheAnswersAppended) {
    struct Case {
        std::vector<std::string> options;
        const char* input;
        const char* out;
    };
    // In these cases the output takes over the input's separator and ends its rows with CRLF, even
    // where the input had LF. Six cells are appended: the status and five more, left empty when
    // nothing is found. The list of localities contains `; `, so it is quoted where the separator
    // is a semicolon. In the last case `KOD` matches the heading `kod`, and the short row `line`
    // is filled up with an empty cell so that its answers stand under their headings.
    const Case cases[] = {
        {{}, // a header row, semicolons, quoted fields
         "Nazwisko;Kod;Uwagi\r\n\"Nowak; Jan\";00-950;\"tak, \"\"pilne\"\"\"\r\nKos;XX;\r\n",
         "\xEF\xBB\xBFNazwisko;Kod;Uwagi;status;polska;zort;wojewodztwo;powiat;miejscowosci\r\n"
         "\"Nowak; Jan\";00-950;\"tak, \"\"pilne\"\"\";found;A;WA;mazowieckie;Warszawa;"
         "\"Lublin; Łódź; Sanok; Śrem; Zabrze; Żary\"\r\n"
         "Kos;XX;;invalid;;;;;\r\n"},
        {{}, // no header: the first value is a code
         "99999,\"a,b\"\n",
         "\xEF\xBB\xBF"
         "99999,\"a,b\",not-found,,,,,\r\n"},
        {{"--column", "2"}, "x,99-999\n", "\xEF\xBB\xBFx,99-999,not-found,,,,,\r\n"},
        {{"--column=KOD"},
         "uwagi,kod\nline\nbreak,99999\n",
         "\xEF\xBB\xBFuwagi,kod,status,polska,zort,wojewodztwo,powiat,miejscowosci\r\n"
         "line,,invalid,,,,,\r\nbreak,99999,not-found,,,,,\r\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"lookup", "--csv"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Outcome result = Run(args, c.input);
        EXPECT_EQ(result.out, c.out) << c.input;
        EXPECT_EQ(result.exit, kExitNotFound) << c.input;
    }
}

// What spreadsheets and loggers really save: every row comes back once,
// with its cells as they stood, and the answers under their headings.
TEST_F(CliTest, CsvKeepsEveryRowAndByte) {
    // Expected in front of the output whatever encoding the input had, since the table is written
    // as UTF-8.
    const std::string bom = "\xEF\xBB\xBF";
    const std::string answers = "status;polska;zort;wojewodztwo;powiat;miejscowosci";
    const std::string warsaw =
        "found;A;WA;mazowieckie;Warszawa;\"Lublin; Łódź; Sanok; Śrem; Zabrze; Żary\"";
    std::u16string wide = u"Kod\tMiasto\r\n00-950\tŁódź\r\n";
    std::string utf16 = "\xFF\xFE";
    for (char16_t unit : wide) {
        utf16.push_back(static_cast<char>(unit & 0xFF));
        utf16.push_back(static_cast<char>(unit >> 8));
    }
    // With the seven characters `00-950;` in front, the record has 4,194,311 bytes, just past the
    // limit of 4,194,304.
    const std::string longCell(std::size_t{4} << 20, 'x');
    struct Case {
        // Printed on failure in place of the input, which in one case is over 4 MiB long.
        const char* what;
        std::string input;
        std::string out;
        std::string err;
        int exit;
    };
    // With two headings and a row of four cells, the first two cells are followed by the six
    // answers and then by cells three and four. The over-long record loses its content but still
    // takes up a row, with two empty cells in its place, so rows stay in step with the input.
    // Without a header the column holding dashes is chosen, so 10001 is not taken for a code; five
    // digits alone are accepted, but with a notice. A single column shows no separator, and the
    // output falls back to commas.
    const Case cases[] = {
        {"a quote inside an unquoted cell is a character",
         "Imię;Kod;Uwagi\r\nA;00-950;Monitor 24\"\r\nB;99-999;bez uwag\r\nC;50-500;Monitor "
         "27\"\r\n",
         bom + "Imię;Kod;Uwagi;" + answers + "\r\nA;00-950;Monitor 24\";" + warsaw +
             "\r\nB;99-999;bez uwag;not-found;;;;;\r\nC;50-500;Monitor 27\";no-region;;;;;\r\n",
         "", kExitNotFound},
        {"a spreadsheet's formula keeping the leading zero", "Kod;x\n=\"00950\";1\n",
         bom + "Kod;x;" + answers + "\r\n=\"00950\";1;" + warsaw + "\r\n", "", kExitOk},
        {"Windows-1250, as Polish Excel saves CSV",
         "Imi\xEA;Kod\r\n\xA3\xF3"
         "d\x9F;00-950\r\n",
         bom + "Imię;Kod;" + answers + "\r\nŁódź;00-950;" + warsaw + "\r\n", "", kExitOk},
        {"Windows-1250 rows, then UTF-8 rows: each row as it was written",
         "Miasto;Kod\r\n\xA3\xF3"
         "d\x9F;00-950\r\nKraków;00-950\r\n\xA3\xF3"
         "d\x9F;00-950\r\n",
         bom + "Miasto;Kod;" + answers + "\r\nŁódź;00-950;" + warsaw + "\r\nKraków;00-950;" +
             warsaw + "\r\nŁódź;00-950;" + warsaw + "\r\n",
         "zort-cli: standardowe wejście, wiersz 3: w pliku są zapisy w UTF-8 i w Windows-1250; "
         "każdy czytam w jego kodowaniu\n",
         kExitOk},
        {"UTF-16 with tabs, as Excel saves Unicode text", utf16,
         bom + "Kod\tMiasto\tstatus\tpolska\tzort\twojewodztwo\tpowiat\tmiejscowosci\r\n"
               "00-950\tŁódź\tfound\tA\tWA\tmazowieckie\tWarszawa\t"
               "Lublin; Łódź; Sanok; Śrem; Zabrze; Żary\r\n",
         "", kExitOk},
        {"a record past 4 MiB is answered invalid, and the batch goes on",
         "Kod;Uwagi\n00-950;" + longCell + "\n99-999;ok\n",
         bom + "Kod;Uwagi;" + answers + "\r\n;;invalid;;;;;\r\n99-999;ok;not-found;;;;;\r\n",
         "zort-cli: standardowe wejście, wiersz 2: rekord CSV dłuższy niż 4 MiB: odpowiedź "
         "invalid\n",
         kExitNotFound},
        {"cells beyond the header's follow the answers", "Kod;A\n00-950;1;więcej;jeszcze\n",
         bom + "Kod;A;" + answers + "\r\n00-950;1;" + warsaw + ";więcej;jeszcze\r\n", "", kExitOk},
        {"no header: the column with the dash, not the five-digit ID",
         "10001;00-950\n10002;99-999\n",
         bom + "10001;00-950;" + warsaw + "\r\n10002;99-999;not-found;;;;;\r\n", "", kExitNotFound},
        {"five digits alone: a guess, and said", "id;kto\n00950;Jan\n",
         bom + "id;kto;" + answers + "\r\n00950;Jan;" + warsaw + "\r\n",
         "zort-cli: standardowe wejście: kody bez kreski w kolumnie 1 („id”); inną wskaże "
         "--column\n",
         kExitOk},
        {"an empty quoted cell is a row; an empty line is none", "Kod\r\n\"\"\r\n\r\n00-950\r\n",
         bom + "Kod,status,polska,zort,wojewodztwo,powiat,miejscowosci\r\n\"\",invalid,,,,,\r\n"
               "00-950,found,A,WA,mazowieckie,Warszawa,Lublin; Łódź; Sanok; Śrem; Zabrze; Żary\r\n",
         "", kExitNotFound},
        {"a CRLF inside a quoted cell stays", "Kod;Adres\r\n00-950;\"ul. Długa 5\r\nWarszawa\"\r\n",
         bom + "Kod;Adres;" + answers + "\r\n00-950;\"ul. Długa 5\r\nWarszawa\";" + warsaw + "\r\n",
         "", kExitOk},
    };
    for (const auto& c : cases) {
        const Outcome result = Run({"lookup", "--csv"}, c.input);
        EXPECT_EQ(result.out, c.out) << c.what;
        EXPECT_EQ(result.err, c.err) << c.what;
        EXPECT_EQ(result.exit, c.exit) << c.what;
    }
}

// UTF-16 lines: an unpaired surrogate reads as U+FFFD and takes nothing
// after it with it.
TEST_F(CliTest, Utf16LinesLoseNoUnit) {
    std::string input = "\xFF\xFE";
    // The literal becomes a std::u16string first because looping over the bare array would also
    // write its terminating NUL. The `X` ends the hex escape, as it is no hex digit.
    for (char16_t unit : std::u16string(u"\xD800X\n00-950\n")) {
        input.push_back(static_cast<char>(unit & 0xFF));
        input.push_back(static_cast<char>(unit >> 8));
    }
    EXPECT_EQ(
        Run({"lookup", "--json"}, input).out,
        "{\"code\":\"\xEF\xBF\xBDX\",\"line\":1,\"status\":\"invalid\"}\n"
        "{\"code\":\"00-950\",\"county\":\"Warszawa\",\"line\":2,"
        "\"localities\":[\"Żary\",\"Zabrze\",\"Łódź\",\"Lublin\",\"Śrem\",\"Sanok\"],"
        "\"polska\":\"A\",\"province\":\"mazowieckie\",\"status\":\"found\",\"zort\":\"WA\"}\n");
}

// Several inputs make one CSV: one BOM, one header, the answers under it.
TEST_F(CliTest, CsvOfSeveralInputsIsOneTable) {
    std::ofstream(dir_ / "a.csv") << "Nazwisko;Kod\nNowak;00-950\n";
    // Its header repeats that of the first file and is not printed again; `notatka` lies beyond
    // the two headings and so follows the answers.
    std::ofstream(dir_ / "b.csv") << "Nazwisko;Kod\nKos;99-999;notatka\n";
    const Outcome result = Run({"lookup", "--csv", "--input", (dir_ / "a.csv").string(), "--input",
                                (dir_ / "b.csv").string()});
    EXPECT_EQ(result.out,
              "\xEF\xBB\xBFNazwisko;Kod;status;polska;zort;wojewodztwo;powiat;miejscowosci\r\n"
              "Nowak;00-950;found;A;WA;mazowieckie;Warszawa;"
              "\"Lublin; Łódź; Sanok; Śrem; Zabrze; Żary\"\r\n"
              "Kos;99-999;not-found;;;;;;notatka\r\n");
    EXPECT_EQ(result.exit, kExitNotFound);
}

// A radio log with each way a contact is placed or not, and a damaged tail.
TEST_F(CliTest, InputsFromFilesAndStandardInput) {
    std::ofstream(dir_ / "a.txt") << "00-950\n";
    std::ofstream(dir_ / "b.txt") << "XX\n";
    // Three ways to name an input in one call: `--input` with a separate value, `--input=` with a
    // joined one, and `-` for standard input.
    const Outcome result = Run({"lookup", "--json", "--input", (dir_ / "a.txt").string(),
                                "--input=" + (dir_ / "b.txt").string(), "-"},
                               "99999\n");
    // More than one input: each answer says which file it is from (a
    // Windows path's backslashes escaped in JSON).
    std::string path = (dir_ / "b.txt").string();
    // Doubles each backslash. Stepping by 2 passes both the inserted and the original one: in
    // `C:\t` the hit at 2 gives `C:\\t` and the search goes on at 4. A step of 1 would keep
    // finding a backslash for ever.
    for (std::size_t at = 0; (at = path.find('\\', at)) != std::string::npos; at += 2)
        path.insert(at, 1, '\\');
    EXPECT_EQ(result.out.substr(result.out.find("\n") + 1),
              "{\"code\":\"XX\",\"file\":\"" + path +
                  "\",\"line\":1,\"status\":\"invalid\"}\n"
                  "{\"code\":\"99-999\",\"file\":\"standardowe wejście\",\"line\":1,"
                  "\"status\":\"not-found\"}\n");
    EXPECT_EQ(result.exit, kExitNotFound);
    // Standard input is empty here, yet it counts as a second input, so the answer still names its
    // file.
    const Outcome human = Run({"lookup", "--input", (dir_ / "b.txt").string(), "-"}, "");
    EXPECT_EQ(human.out,
              (dir_ / "b.txt").string() + ", wiersz 1: „XX”: to nie jest kod pocztowy (NN-NNN)\n");
    // "--" ends the options: what follows is a code, however it looks.
    EXPECT_EQ(Run({"lookup", "--", "-12"}).out, "„-12”: to nie jest kod pocztowy (NN-NNN)\n");
}

TEST_F(CliTest, HelpAndVersion) {
    const Outcome help = Run({"--help"});
    EXPECT_EQ(help.exit, kExitOk);
    EXPECT_TRUE(help.out.starts_with("Użycie: zort-cli POLECENIE [OPCJE] [ARGUMENTY]\n"))
        << help.out;
    for (const char* command : {"lookup", "dump", "build"}) {
        const Outcome commandHelp = Run({command, "--help"});
        EXPECT_EQ(commandHelp.exit, kExitOk);
        EXPECT_TRUE(commandHelp.out.starts_with("Użycie: zort-cli " + std::string(command)))
            << commandHelp.out;
        EXPECT_EQ(Run({command, "-h"}).out, commandHelp.out);
    }
    EXPECT_NE(Run({"lookup", "--help"}).out.find("  --input PLIK           czyta kody z pliku"),
              std::string::npos);
    // An option's help of two lines goes on under its first.
    EXPECT_NE(Run({"award", "--help"})
                  .out.find("  --mode EMISJA                tylko łączności tą grupą emisji: CW, "
                            "PHONE (fonia) albo DIGI (cyfrowe);\n"
                            "                               emisja ADIF (SSB, FT8, RTTY…) wybiera "
                            "swoją grupę\n"),
              std::string::npos);
    EXPECT_EQ(Run({"--version"}).out, "zort-cli 2.0.0\n");
    EXPECT_EQ(Run({"-V"}).out, "zort-cli 2.0.0\n");
}

// A command whose output stream throws (as one told to throw on failure
// does) ends with one line and its own status, not with an abort.
TEST_F(CliTest, AnExceptionFromACommandIsSaidInOneLine) {
    // A stream buffer with no room of its own: a character written to it goes to overflow, which
    // reports failure by returning eof.
    struct FailingBuffer : std::streambuf {
        int overflow(int) override { return traits_type::eof(); }
    } failing;
    std::ostream out(&failing);
    // Turns the failed write into a thrown std::ios_base::failure. Without this the stream would
    // just set badbit, and the handling under test would not be reached.
    out.exceptions(std::ios::badbit);
    std::istringstream in;
    std::ostringstream err;
    const int exit = cli::Run({"lookup", "00-950"}, in, out, err, library());
    const std::string said = err.str();
    EXPECT_EQ(exit, kExitInternal);
    // The prefix alone is compared, since the text of a stream exception differs between standard
    // libraries.
    EXPECT_TRUE(said.starts_with("zort-cli: lookup: błąd wewnętrzny: ")) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST_F(CliTest, UsageErrorsNameTheArgument) {
    // The messages are compared in full. `--library` without a value and `--library=` with an
    // empty one are told apart, and a blank argument to `find` counts as no text.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "zort-cli: brak polecenia; „zort-cli --help” pokazuje pomoc\n"},
        {{"frobnicate"},
         "zort-cli: nieznane polecenie „frobnicate”; „zort-cli --help” pokazuje "
         "pomoc\n"},
        {{"lookup", "--colour"},
         "zort-cli: nieznana opcja „--colour”; „zort-cli lookup --help” pokazuje pomoc\n"},
        {{"lookup", "--library"},
         "zort-cli: opcja --library wymaga wartości (PLIK); „zort-cli "
         "lookup --help” pokazuje pomoc\n"},
        {{"lookup", "--json", "--csv"},
         "zort-cli: --json i --csv wykluczają się; „zort-cli lookup --help” pokazuje pomoc\n"},
        {{"dump"},
         "zort-cli: dump potrzebuje jednego pliku; „zort-cli dump --help” pokazuje pomoc\n"},
        {{"build", "x.txt"},
         "zort-cli: build potrzebuje ŹRÓDŁA i -o PLIK; „zort-cli build --help” pokazuje pomoc\n"},
        {{"lookup", "--library=", "00-950"},
         "zort-cli: opcja --library wymaga wartości (PLIK), a dostała pustą; „zort-cli lookup "
         "--help” pokazuje pomoc\n"},
        {{"find", " "},
         "zort-cli: find potrzebuje tekstu do szukania; „zort-cli find --help” pokazuje pomoc\n"},
        {{"lookup", "--csv", "--encoding", "latin2"},
         "zort-cli: nieznane kodowanie „latin2”: utf-8 albo cp1250; „zort-cli lookup --help” "
         "pokazuje pomoc\n"},
    };
    for (const auto& [args, expected] : cases) {
        const Outcome result = Run(args);
        EXPECT_EQ(result.exit, kExitUsage) << expected;
        EXPECT_EQ(result.err, expected);
    }
    // An input file that is missing gives the usage status, whereas a missing library gives
    // kExitLibrary, as tested further down.
    const Outcome absent = Run({"lookup", "--input", (dir_ / "none.txt").string()});
    EXPECT_EQ(absent.exit, kExitUsage);
    EXPECT_EQ(absent.err, "zort-cli: " + (dir_ / "none.txt").string() +
                              ": nie można otworzyć: nie ma takiego pliku ani katalogu\n");
}

TEST_F(CliTest, FindByTown) {
    // Typed without the capital and the diacritic, `zary` still finds `Żary`.
    const Outcome found = Run({"find", "zary"});
    EXPECT_EQ(found.exit, kExitOk);
    EXPECT_EQ(found.out, "Żary: POLSKA: A  ZORT: WA\n"
                         "  Województwo: mazowieckie\n"
                         "  Powiat: Warszawa\n"
                         "  Kody: 00-001–04-999\n");
    EXPECT_EQ(
        Run({"find", "--json", "ŁÓDŹ"}).out,
        "{\"codes\":[\"00-001–04-999\"],\"county\":\"Warszawa\",\"kind\":\"exact\","
        "\"match\":\"Łódź\","
        "\"polska\":\"A\",\"province\":\"mazowieckie\",\"whole_word\":true,\"zort\":\"WA\"}\n");
    const Outcome none = Run({"find", "Gdańsk"});
    EXPECT_EQ(none.exit, kExitNotFound);
    EXPECT_EQ(none.err, "zort-cli: nic nie pasuje do „Gdańsk”\n");
}

TEST_F(CliTest, CheckExitsOnFindings) {
    const Outcome sample = Run({"check", ZORT_SAMPLE_LIBRARY});
    EXPECT_EQ(sample.exit, kExitOk) << sample.out; // the sample library is clean
    EXPECT_TRUE(sample.out.starts_with("ID 0: wersja biblioteki „GN26  2026-11-01”\n"
                                       "ID 0: znacznik „ZORT01”: ten program ją przyjmie\n"))
        << sample.out;
    const Outcome ours = Run({"check", library().string()});
    EXPECT_EQ(ours.exit, kExitFindings); // region NR has no record
    // ID 2 is the second range: the header has ID 0 and the ranges are numbered from 1.
    EXPECT_NE(ours.out.find("ID 2: uwaga: klucz regionu „NR” nie ma rekordu"), std::string::npos)
        << ours.out;
    EXPECT_EQ(Run({"check", (dir_ / "none.dll").string()}).exit, kExitLibrary);
}

TEST_F(CliTest, LookupStopsOnAMissingOrForeignLibrary) {
    const Outcome missing = Run({"lookup", "--library", (dir_ / "none.dll").string(), "00-950"});
    EXPECT_EQ(missing.exit, kExitLibrary);
    EXPECT_EQ(missing.err,
              "zort-cli: " + (dir_ / "none.dll").string() + ": brak pliku biblioteki danych\n");
    EXPECT_EQ(missing.out, "");
    // What stands there instead of a file is named.
    EXPECT_EQ(Run({"lookup", "--library", dir_.path().string(), "00-950"}).err,
              "zort-cli: " + dir_.path().string() + ": to jest katalog\n");

    // A well-formed library whose header carries another six-character marker, so the refusal
    // comes from the marker and not from the file's shape.
    test::WriteLibrary(dir_ / "other.dll", Strings({{0, test::HeaderText(10001, "OTHER1")}}));
    const Outcome foreign = Run({"lookup", "--library", (dir_ / "other.dll").string(), "00-950"});
    EXPECT_EQ(foreign.exit, kExitLibrary);
    EXPECT_EQ(foreign.err, "zort-cli: " + (dir_ / "other.dll").string() +
                               ": niewłaściwa biblioteka danych: jej znacznik (pozycje 17–22 "
                               "nagłówka) różni się od znacznika tego programu, ZORT01\n");

    // Present but not a library: stopped before any code, with the reason.
    std::ofstream(dir_ / "text.dll") << "not a library";
    // `--json` does not change how the failure is told: nothing on standard output, the reason as
    // plain text on standard error.
    const Outcome unreadable =
        Run({"lookup", "--json", "--library", (dir_ / "text.dll").string(), "00-950"});
    EXPECT_EQ(unreadable.exit, kExitLibrary);
    EXPECT_EQ(unreadable.out, "");
    EXPECT_EQ(unreadable.err, "zort-cli: " + (dir_ / "text.dll").string() +
                                  ": to nie jest obraz PE: brak sygnatury MZ\n");
}

TEST_F(CliTest, DumpAndBuildRoundTrip) {
    // The entries cover non-ASCII text, escapes next to an unpaired surrogate and a character
    // outside the BMP, the largest number, and a text one character over the 240 that `--ansi`
    // prints.
    const std::string source = "# comment\n"
                               "\n"
                               "0\tnagłówek\n"
                               "17\ttab\\there \\\\ \\x01 \\uD800 😀\n"
                               "65535\t" +
                               std::string(241, 'x') + "\n";
    std::ofstream(dir_ / "source.txt") << source;
    ASSERT_EQ(
        Run({"build", (dir_ / "source.txt").string(), "-o", (dir_ / "built.dll").string()}).exit,
        kExitOk);
    const Outcome dump = Run({"dump", (dir_ / "built.dll").string()});
    EXPECT_EQ(dump.exit, kExitOk);
    // Comments and blank lines are not stored, so the dump equals the source from its first entry
    // on, escapes included.
    EXPECT_EQ(dump.out, source.substr(source.find("0\t")));

    // Characters are replaced by UTF-16 unit: the lone surrogate gives one `?`, and the emoji, a
    // pair of units, gives two. The text of 241 characters is cut to 240.
    const Outcome ansi = Run({"dump", "--ansi", (dir_ / "built.dll").string()});
    EXPECT_EQ(ansi.out, "0\tnagłówek\n"
                        "17\ttab\\there \\\\ \\x01 ? ??\n"
                        "65535\t" +
                            std::string(240, 'x') + "\n");
    EXPECT_EQ(Run({"dump", (dir_ / "source.txt").string()}).exit, kExitLibrary);

    // "-" is standard input for the source and the library, standard output
    // for the library built.
    const Outcome built = Run({"build", "-", "-o", "-"}, source);
    EXPECT_EQ(built.exit, kExitOk);
    // The built library travels as raw bytes in a std::string, and has to dump the same as the one
    // built from the file.
    EXPECT_EQ(Run({"dump", "-"}, built.out).out, dump.out);
}

// A source saved by Notepad builds; a build never writes over its source,
// nor a library the readers would refuse.
TEST_F(CliTest, BuildKeepsToWhatTheReadersTake) {
    // The literal is split after the mark, because in one piece the `0` would be read as another
    // digit of the hex escape. The file has CRLF line ends, which must not reach the stored texts.
    std::ofstream(dir_ / "notepad.txt") << "\xEF\xBB\xBF"
                                           "0\tnagłówek\r\n1\tzakres\r\n";
    EXPECT_EQ(Run({"build", (dir_ / "notepad.txt").string(), "-o", (dir_ / "n.dll").string()}).exit,
              kExitOk);
    EXPECT_EQ(Run({"dump", (dir_ / "n.dll").string()}).out, "0\tnagłówek\n1\tzakres\n");

    std::vector<const char*> outputs = {"notepad.txt"};
#if !defined(_WIN32) // links need a privilege there
    // The link has a different name but leads to the same file, so comparing paths as text would
    // miss it.
    std::filesystem::create_symlink(dir_ / "notepad.txt", dir_ / "link.txt");
    outputs.push_back("link.txt");
#endif
    for (const char* output : outputs) {
        const Outcome same =
            Run({"build", (dir_ / "notepad.txt").string(), "-o", (dir_ / output).string()});
        EXPECT_EQ(same.exit, kExitUsage) << output;
        EXPECT_EQ(same.err, "zort-cli: " + (dir_ / output).string() +
                                ": -o to ten sam plik co źródło; wynik trzeba zapisać obok\n");
    }
    EXPECT_TRUE(test::ReadText(dir_ / "notepad.txt")
                    .starts_with("\xEF\xBB\xBF"
                                 "0\t"));

    // 600 strings of 60,000 characters (120,002 bytes each with its length,
    // 72,001,200 in all, and the headers): past the 64 MiB cap.
    {
        // The inner block closes the stream, and so flushes the file, before the build reads it.
        std::ofstream huge(dir_ / "huge.txt");
        const std::string text(60000, 'x');
        for (int id = 1; id <= 600; ++id)
            huge << id << '\t' << text << '\n';
    }
    const Outcome huge =
        Run({"build", (dir_ / "huge.txt").string(), "-o", (dir_ / "h.dll").string()});
    EXPECT_EQ(huge.exit, kExitUsage);
    // 64 MiB is 67,108,864 bytes. Of the 72,004,096 reported, 72,001,200 are the strings and the
    // other 2,896 the structure around them.
    EXPECT_EQ(huge.err, "zort-cli: " + (dir_ / "h.dll").string() +
                            ": plik ma 72004096 bajtów, a biblioteka danych najwyżej 67108864\n");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "h.dll"));
}

TEST_F(CliTest, BuildRejectsBadSourcesAndWritesNothing) {
    const std::pair<std::string, std::string> cases[] = {
        {"1\ta\n1\tb\n", "wiersz 2: powtórzony numer 1"},
        {"# c\n65536\tx\n", "wiersz 2: numer 65536 jest spoza zakresu od 0 do 65535"},
        {"1\tbad \\q\n", "wiersz 1: nieznana sekwencja \\q w kolumnie 5"},
        {"1 no tab\n", "wiersz 1: oczekiwano numeru, tabulatora i tekstu"},
        {"-1\tx\n", "wiersz 1: numer „-1” nie jest liczbą"},
    };
    // An earlier output that has to survive all five failed builds.
    std::ofstream(dir_ / "out.dll") << "previous";
    for (const auto& [source, expected] : cases) {
        std::ofstream(dir_ / "bad.txt") << source;
        const Outcome result =
            Run({"build", (dir_ / "bad.txt").string(), "-o", (dir_ / "out.dll").string()});
        EXPECT_EQ(result.exit, kExitUsage) << source;
        EXPECT_NE(result.err.find(expected), std::string::npos) << result.err;
        EXPECT_EQ(test::ReadText(dir_ / "out.dll"), "previous");
    }
    // No temporaries left: the library, its gazetteer, bad.txt, out.dll.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 4);
}

} // namespace
} // namespace zort
