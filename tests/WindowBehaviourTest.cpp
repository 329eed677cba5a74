/*
 * Drives the window's logic without a window: a test sets what RecordingControls will answer,
 * triggers a handler and compares the log of calls, order included, with the one expected. The
 * fixture puts a small library, a gazetteer and a place for the settings in a temporary directory,
 * and the behaviour works on those real files. Tests of what happens after start-up call create()
 * first, which runs the start-up check and empties the log, so that the log holds just what the
 * test itself sets off.
 */
#include "ui/WindowBehaviour.h"
#include "data/StartupCheck.h"
#include "support/Paths.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace zort {
namespace {

// An error that escapes a handler is reported with a closing full stop,
// unless its text is empty or ends in a character that sorts at or below
// the full stop ('.', '!', a blank).
TEST(ErrorReport, EndsInAFullStop) {
    // The last character is compared by its code: ':' is 0x3A, above the full stop's 0x2E, so
    // "Path:" still gets one, while '!' (0x21) and the blank (0x20) lie below it.
    const std::pair<const char*, const char*> cases[] = {
        {"Invalid input", "Invalid input."},
        {"Done.", "Done."},
        {"Stop!", "Stop!"},
        {"Path:", "Path:."},
        {"Zażółć", "Zażółć."}, // a letter outside ASCII sorts above '.'
        {"end ", "end "},
        {"", ""},
    };
    for (const auto& [text, reported] : cases)
        EXPECT_EQ(ErrorReportText(text), reported) << text;
}

// The controls the behaviour drives, by what they are for.
std::string RoleOf(ControlId control) {
    // A control without a word of its own is logged by its number, so an unexpected call still
    // shows up in a failing comparison.
    switch (control) {
    case ControlId::ZortDesignator:
        return "zort";
    case ControlId::PolskaDesignator:
        return "polska";
    case ControlId::CountyName:
        return "county";
    case ControlId::ProvinceName:
        return "province";
    case ControlId::LibraryVersion:
        return "version";
    case ControlId::CodeInput:
        return "code";
    case ControlId::SearchButton:
        return "search";
    default:
        return "control " + std::to_string(static_cast<int>(control));
    }
}

// Writes down, in order, everything the behaviour asks of its window.
class RecordingControls : public WindowControls {
  public:
    // An empty text is logged as "zort=", the form kCleared relies on for a blanked label.
    void setCaption(ControlId label, std::string_view text) override {
        log.push_back(RoleOf(label) + "=" + std::string(text));
    }
    void clearList() override { log.push_back("clear list"); }
    void addToList(std::string_view text) override { log.push_back("row " + std::string(text)); }
    std::string fieldText() const override { return field; }
    bool moveFocus(ControlId target) override {
        log.push_back("focus " + RoleOf(target));
        // The request is logged even when it is refused. The result tells the behaviour whether
        // the focus left the field, and after a refusal it does not ask for the way back.
        return !refuseExit;
    }
    // The icon is not logged, so no test here depends on it.
    void messageBox(std::string_view text, std::string_view caption, MessageIcon) override {
        log.push_back("box " + std::string(caption) + ": " + std::string(text));
    }
    void errorDialog(std::string_view text) override {
        log.push_back("error dialog: " + std::string(text));
    }
    void reportError(std::string_view text) override {
        log.push_back("report: " + std::string(text));
    }
    void requestTermination(int exitCode) override {
        log.push_back("end " + std::to_string(exitCode));
    }
    // Shares refuseExit with moveFocus: one switch makes the field refuse both a change of focus
    // and the opening of a dialog.
    bool mayLeaveField() override {
        log.push_back(refuseExit ? "exit refused" : "exit allowed");
        return !refuseExit;
    }
    void setFieldText(std::string_view code) override {
        // Stored as well as logged, because the search that follows a pick reads the code back
        // through fieldText.
        field = code;
        log.push_back("field " + field);
    }
    // The find dialog types each of `typed` in turn, then picks the first
    // row of the last (or closes, with none).
    std::optional<std::string> findTown(const TownSearcher& search) override {
        log.push_back("find dialog");
        // Each search replaces the one before, so only the rows of the last text typed can be
        // picked.
        TownSearch last;
        for (const std::string& text : typed) {
            last = search(text);
            // One log entry per search: the text and a colon, then a blank and
            // "town|county|province|polska|zort|code" for each row, then the status in brackets.
            // An empty text that finds nothing is logged as ":".
            std::string shown = text + ":";
            for (const TownRow& row : last.rows)
                shown += " " + row.town + "|" + row.region.countyName + "|" +
                         row.region.provinceName + "|" + row.region.polskaDesignator + "|" +
                         row.region.zortDesignator + "|" + row.code;
            log.push_back(shown + (last.status.empty() ? "" : " (" + last.status + ")"));
        }
        // No value means that the dialog was closed without a choice.
        if (!pick || last.rows.empty())
            return std::nullopt;
        return last.rows.front().code;
    }
    // The award dialog: what it was shown is written down, and each call
    // answers with the next of `answers` (given what it was shown); with
    // none left, the chosen logs and folder over what it was shown.
    std::optional<AwardChoices> awardDialog(const AwardChoices& initial, std::string_view note,
                                            std::string_view offered) override {
        log.push_back("award dialog" + (note.empty() ? "" : " (" + std::string(note) + ")"));
        // Kept apart from the log, so the expected logs stay short and a test can look at the
        // choices and callbooks when it needs them.
        offers.emplace_back(offered);
        dialogs.push_back(initial);
        if (!answers.empty()) {
            // Copied before the erase, which destroys the function in the list or moves the next
            // one into its place. The call comes last, so each answer is used once.
            auto answer = answers.front();
            answers.erase(answers.begin());
            return answer(initial);
        }
        // Without scripted answers, an empty list of logs plays the part of a cancelled dialog.
        if (chosenLogs.empty())
            return std::nullopt;
        AwardChoices chosen = initial;
        chosen.logs = chosenLogs;
        chosen.folder = folder;
        return chosen;
    }
    std::filesystem::path documentsFolder() override { return documents; }
    SettingsStore& settings() override { return *store; }
    void beginWork() override { log.push_back("busy"); }
    // Left out of the log, so the tests do not depend on how often the work reports its progress.
    void workProgress(std::optional<double>) override {}
    void endWork() override { log.push_back("idle"); }
    bool openPage(const std::filesystem::path& page) override {
        // The log gets the file name alone, since the temporary directory differs from run to run.
        // The whole path stays in opened, for tests that read the page.
        log.push_back("browser " + page.filename().string());
        opened = page;
        return browser;
    }

    // An empty field as the edit mask gives it: the hyphen with blanks for the five digits. A
    // search on it asks for a code.
    std::string field = "  -   ";
    bool refuseExit = false;
    std::vector<std::string> typed;
    bool pick = true;
    std::vector<std::filesystem::path> chosenLogs;
    std::filesystem::path folder, documents;
    // Scripted replies to the award dialog, used from the front. Each gets the choices it was
    // shown and returns them changed, or no value to cancel.
    std::vector<std::function<std::optional<AwardChoices>(AwardChoices)>> answers;
    std::vector<AwardChoices> dialogs; // what each award dialog was shown
    std::vector<std::string> offers;   // and the callbooks it offered
    std::unique_ptr<SettingsStore> store;
    std::filesystem::path opened;
    bool browser = true;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;
// Start-up and each search blank the results in exactly this order before they show anything new.
const Log kCleared = {"zort=", "polska=", "county=", "province=", "clear list"};

// The expected log of an action that blanks the results first and then does what `rest` says.
Log Cleared(Log rest) {
    Log all = kCleared;
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
}

class WindowBehaviourTest : public testing::Test {
  protected:
    // The second range names NR, for which there is no region record, so a code such as 50-500 is
    // found in a range but leads to no region. The built-in maker tag is what lets the library
    // pass the start-up check.
    void SetUp() override {
        test::WriteLibrary(library(), test::LibraryStrings(test::TestLibrary{
                                          .ranges = {"00001 04999 WA", "50000 50999 NR"},
                                          .regions = {"WA A mazowieckie;Warszawa;Wola;Bemowo"},
                                          .makerTag = BuiltInMakerTag(),
                                      }));
        // The version has two blanks, as the header's version text reads, and not the single one
        // stored in the library: a gazetteer of another version is passed over. Its one locality
        // has a code of its own, 04-990, inside the range of WA.
        std::ofstream(dir_ / "zort-miejscowosci.txt")
            << "wersja\t1.05  2006-01-15\nwspólne\t0\nmiejscowości\t1\nR\tWA\nG\tZąbki\n"
               "Zabłocie\t04-990\n";
    }
    std::filesystem::path library() const { return dir_ / "zort.dll"; }
    // Its folders do not exist at first; they appear when settings are first saved.
    std::filesystem::path settingsFile() const { return dir_ / "config" / "zort" / "okno.conf"; }
    // A window whose start-up check has run; the log starts empty.
    void create() {
        // Dropping the start-up entries lets a test compare the whole log with its own action
        // alone.
        behaviour_.FormCreate();
        controls_.log.clear();
    }

    // These three members depend on their order: the controls take their paths from dir_, and the
    // behaviour works through the controls. Members are constructed as declared, and destroyed the
    // other way round, so the directory goes last.
    test::TempDir dir_;
    RecordingControls controls_ = [this] {
        RecordingControls controls;
        controls.store = std::make_unique<SettingsFile>(settingsFile());
        controls.documents = dir_ / "Dokumenty";
        return controls;
    }();
    WindowBehaviour behaviour_{controls_, dir_ / "zort.dll"};
};

TEST_F(WindowBehaviourTest, StartupClearsThenReadsTheHeader) {
    behaviour_.FormCreate();
    EXPECT_EQ(controls_.log, Cleared({"version=1.05  2006-01-15"}));
    // The library has one region record, so its last region ID is also the first, 10000.
    EXPECT_EQ(behaviour_.lastRegionId(), 10000);
}

TEST_F(WindowBehaviourTest, StartupEndsTheProgramWithoutItsLibrary) {
    // Taken away before FormCreate, so the check finds no file; the behaviour then shows the box
    // and asks to end with code 3.
    std::filesystem::remove(library());
    behaviour_.FormCreate();
    EXPECT_EQ(controls_.log,
              Cleared({"box Błąd: Brak pliku z danymi - ZORT.DLL\nDziałanie programu zostanie "
                       "przerwane!",
                       "end 3"}));
    // The version label keeps the caption it was designed with.
    EXPECT_EQ(behaviour_.libraryVersion(), design::ControlOf(ControlId::LibraryVersion).caption);
    // No header was read, so the ID keeps its starting value of zero.
    EXPECT_EQ(behaviour_.lastRegionId(), 0);
}

// Each outcome of a search in the order the window shows it: the results
// cleared first, then the answer, then the focus out to Szukaj and back.
TEST_F(WindowBehaviourTest, SearchShowsItsOutcomeThenMovesTheFocus) {
    struct Case {
        const char* field;
        Log log;
    };
    // Code 00950 lies between 00001 and 04999, so it leads to WA and its region. 99999 lies in no
    // range, 50500 in the one of NR without a region record. The empty field is answered with a
    // box alone, and the focus does not move.
    const Case cases[] = {
        {"00-950", Cleared({"zort=WA", "polska=A", "province=mazowieckie", "county=Warszawa",
                            "row Wola", "row Bemowo", "focus search", "focus code"})},
        {"99-999",
         Cleared({"box Informacja: Kod nie został znaleziony!", "focus search", "focus code"})},
        {"50-500", Cleared({"focus search", "focus code"})}, // no region: silent
        {"  -   ", Cleared({"box Błąd: Brak wprowadzonego\nkodu  pocztowego!"})},
    };
    create();
    for (const auto& c : cases) {
        controls_.field = c.field;
        // All cases share one window, so each search also has to blank what the one before it
        // left.
        controls_.log.clear();
        behaviour_.SearchClick();
        EXPECT_EQ(controls_.log, c.log) << c.field;
    }
}

TEST_F(WindowBehaviourTest, RefusedExitKeepsTheFocusInTheField) {
    create();
    controls_.field = "04-   ";
    controls_.refuseExit = true;
    // The character code of Enter, which starts the search from the field.
    char16_t enter = 13;
    behaviour_.CodeInputKeyPress(enter);
    EXPECT_EQ(enter, 0); // swallowed: the field never sees it
    // The search runs before the focus moves, so even the partly typed 04 shows WA. "focus code"
    // is missing at the end because the focus never left the field.
    EXPECT_EQ(controls_.log,
              Cleared({"zort=WA", "polska=A", "province=mazowieckie", "county=Warszawa", "row Wola",
                       "row Bemowo", "focus search"}));
}

TEST_F(WindowBehaviourTest, LibraryGoneAtSearchTimeGivesTheErrorDialog) {
    create();
    // The library is opened again for the search, so one that vanished after a good start is
    // noticed here. The focus still makes its round after the error dialog.
    std::filesystem::remove(library());
    controls_.field = "00-950";
    behaviour_.Click(ControlId::SearchButton);
    EXPECT_EQ(controls_.log, Cleared({"error dialog: Błąd przy wczytywaniu biblioteki ZORT.DLL.",
                                      "focus search", "focus code"}));
}

TEST_F(WindowBehaviourTest, OtherKeysAndButtons) {
    create();
    char16_t digit = u'5';
    behaviour_.CodeInputKeyPress(digit);
    // A key other than Enter goes through unchanged and sets nothing off.
    EXPECT_EQ(digit, u'5');
    EXPECT_TRUE(controls_.log.empty());

    behaviour_.Click(ControlId::EndButton);
    EXPECT_EQ(controls_.log, Log{"end 0"});

    controls_.log.clear();
    behaviour_.Click(ControlId::InfoButton);
    // Asserted, because the lines below index the log and would read past its end if an entry were
    // missing.
    ASSERT_EQ(controls_.log.size(), 2u);
    // The address is the one the build was configured with.
    EXPECT_EQ(controls_.log[0],
              "box Informacja: Program do określania danych do dyplomów POLSKA i ZORT \n"
              "na podstawie kodu pocztowego miejscowości.\n"
              "Ze względu  na możliwe braki  lub pomyłki w kodach  pocztowych\n"
              "bardzo proszę o przesyłanie wszelkich korekt i uwag na mój e-mail.\n"
              "\n"
              "Wersja biblioteki ZORT.DLL - 1.05  2006-01-15\n\n"
              "Wersja programu:  2.00                2006-09-27\n\n"
              "Korekty i uwagi proszę przesyłać na adres: " +
                  std::string(kContactEmail) +
                  "\n\nKody pocztowe: GeoNames (www.geonames.org), CC BY 4.0");
    EXPECT_EQ(controls_.log[1], "focus code");
}

// The find dialog's rows as the user types, and the region chosen shown as
// a typed code would show it, the focus back in the field.
TEST_F(WindowBehaviourTest, FindTownPutsTheRegionsCodeInTheField) {
    create();
    // Empty and blank texts give neither rows nor a status. "wo" starts Wola and ends Bemowo, in
    // that order of rows; "BEMOWO" matches whatever its case, and being typed last it supplies the
    // row that is picked.
    controls_.typed = {"", "  ", "wo", "Atlantyda", "BEMOWO"};
    behaviour_.Command(WindowCommand::FindTown);
    // 00-001 is the first code of WA's range 00001 to 04999. It is put in the field before the
    // search, whose entries from "zort=" on are those of a typed code.
    EXPECT_EQ(
        controls_.log,
        (Log{"exit allowed",
             "find dialog",
             ":",
             "  :",
             "wo: Wola|Warszawa|mazowieckie|A|WA|00-001 Bemowo|Warszawa|mazowieckie|A|WA|00-001",
             "Atlantyda: (Nie znaleziono)",
             "BEMOWO: Bemowo|Warszawa|mazowieckie|A|WA|00-001",
             "field 00-001",
             "zort=",
             "polska=",
             "county=",
             "province=",
             "clear list",
             "zort=WA",
             "polska=A",
             "province=mazowieckie",
             "county=Warszawa",
             "row Wola",
             "row Bemowo",
             "focus search",
             "focus code"}));

    // Closed: the window stays as it was.
    controls_.log.clear();
    controls_.typed = {"Atlantyda"};
    controls_.pick = false;
    behaviour_.Command(WindowCommand::FindTown);
    EXPECT_EQ(controls_.log, (Log{"exit allowed", "find dialog", "Atlantyda: (Nie znaleziono)"}));

    // A partly typed code refuses to be left: nothing opens.
    for (WindowCommand command : {WindowCommand::FindTown, WindowCommand::AwardFromLog}) {
        controls_.log.clear();
        controls_.refuseExit = true;
        behaviour_.Command(command);
        EXPECT_EQ(controls_.log, Log{"exit refused"});
    }
}

// The gazetteer's localities too, each with its own code; without a
// gazetteer the dialog says so when it opens and when nothing is found.
TEST_F(WindowBehaviourTest, FindTownKnowsTheGazetteersLocalities) {
    create();
    // Typed without its Polish letter, the name still matches Zabłocie. The row shows the
    // locality's own code 04-990, not 00-001, the first of the region.
    controls_.typed = {"zablocie"};
    controls_.pick = false;
    behaviour_.Command(WindowCommand::FindTown);
    EXPECT_EQ(controls_.log, (Log{"exit allowed", "find dialog",
                                  "zablocie: Zabłocie|Warszawa|mazowieckie|A|WA|04-990"}));
    // Removed with the window still open: the next dialog must notice, so what the earlier one
    // read may not be reused.
    std::filesystem::remove(dir_ / "zort-miejscowosci.txt");
    controls_.log.clear();
    // The empty text stands for the moment the dialog opens, which is when the note first shows.
    // It comes again after a search without a result, but not when the library itself has rows to
    // give.
    controls_.typed = {"", "zablocie", "wo"};
    behaviour_.Command(WindowCommand::FindTown);
    const std::string note = "Bez spisu miejscowości (brak go, uszkodzony albo innej "
                             "biblioteki): szukam tylko w bibliotece";
    EXPECT_EQ(controls_.log, (Log{"exit allowed", "find dialog", ": (" + note + ")",
                                  "zablocie: (Nie znaleziono. " + note + ")",
                                  "wo: Wola|Warszawa|mazowieckie|A|WA|00-001 "
                                  "Bemowo|Warszawa|mazowieckie|A|WA|00-001"}));
}

TEST_F(WindowBehaviourTest, FindTownSaysWhenTheLibraryIsGone) {
    create();
    std::filesystem::remove(library());
    controls_.typed = {"wola"};
    behaviour_.Command(WindowCommand::FindTown);
    // The failure is told as the dialog's status; no box and no error dialog appear in the log.
    EXPECT_EQ(controls_.log, (Log{"exit allowed", "find dialog",
                                  "wola: (Błąd przy wczytywaniu biblioteki ZORT.DLL.)"}));
}

// The log's page goes to the page folder and to the browser; a log that
// cannot give one says why in a box, and nothing is written.
TEST_F(WindowBehaviourTest, AwardWritesThePageAndOpensIt) {
    create();
    controls_.folder = dir_ / "cache" / "zort";
    // Written as binary because the fields give their lengths in bytes, and a translated line end
    // would change the count.
    const auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return dir_ / name;
    };
    // The number in each tag is the length of the value after it. The postal code in ADDRESS is
    // what ties the contact to Warszawa, and the Y in QSL_RCVD is what confirms it.
    controls_.chosenLogs = {write("mój dziennik.adi",
                                  "<EOH><CALL:6>SP5ABC<QSO_DATE:8>20240501<BAND:3>20m<MODE:2>CW"
                                  "<DXCC:3>269<QSL_RCVD:1>Y<ADDRESS:6>00-950<EOR>")};
    behaviour_.Command(WindowCommand::AwardFromLog);
    // The blank in the log's name becomes an underscore in the page's, while the Polish letter
    // stays. "idle" comes before the browser, so the window is no longer busy when the page opens.
    EXPECT_EQ(controls_.log, (Log{"exit allowed", "award dialog", "busy", "idle",
                                  "browser dyplom-mój_dziennik.html"}));
    const std::string page = test::ReadText(controls_.opened);
    EXPECT_NE(page.find("Dziennik: <b>mój dziennik.adi</b>"), std::string::npos);
    EXPECT_NE(page.find("Warszawa (mazowieckie, ZORT WA: potwierdzony)"), std::string::npos);
    // Its categories, each with a confirmed contact linking its application.
    EXPECT_NE(page.find("<tr><td>POLSKA</td><td class=\"text\">CW</td><td class=\"text\">klasa "
                        "podstawowa</td>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<a href=\"zgloszenie-POLSKA-CW-mój_dziennik.html\">zgłoszenie</a>"),
              std::string::npos);
    // The application lies beside the page in the chosen folder, where the page's relative link
    // expects it.
    const std::string list =
        test::ReadText(controls_.folder / PathOf("zgloszenie-POLSKA-CW-mój_dziennik.html"));
    // The log's date 20240501 is shown with the day first.
    EXPECT_NE(list.find("<td>SP5ABC</td><td>01.05.2024</td>"), std::string::npos) << list;

    // Offsets count from zero: <EOH> fills bytes 0 to 4, so the CALL field starts at byte 5. It
    // claims 60 bytes where only 11 are left. The last case has 70000 zero bytes, more than the
    // 65536 the reader will skip.
    const std::pair<std::string, std::string> refused[] = {
        {"<EOH><CALL:60>SP5ABC<EOR>",
         "box Dyplom z dziennika: zły.adi: bajt 5, rekord 1: pole CALL o długości 60 sięga za "
         "koniec pliku."},
        {"kod;miasto\n00-950;Warszawa\n",
         "box Dyplom z dziennika: zły.adi: bajt 0, rekord 1: to nie jest dziennik ADIF: nie ma w "
         "nim ani znacznika <EOH>, ani pól <NAZWA:DŁUGOŚĆ>."},
        {"Eksport\n<EOH>\n",
         "box Dyplom z dziennika: zły.adi: w dzienniku nie ma żadnej łączności."},
        {std::string(70000, '\0'),
         "box Dyplom z dziennika: zły.adi: zaczyna się od ponad 65536 bajtów zerowych: to nie "
         "jest tekst."},
    };
    for (const auto& [bytes, box] : refused) {
        controls_.log.clear();
        // Each case overwrites the same file, so the box names zły.adi throughout.
        controls_.chosenLogs = {write("zły.adi", bytes)};
        behaviour_.Command(WindowCommand::AwardFromLog);
        EXPECT_EQ(controls_.log, (Log{"exit allowed", "award dialog", "busy", "idle", box}));
    }
    EXPECT_FALSE(std::filesystem::exists(controls_.folder / PathOf("dyplom-zły.html")));

    // Cancelled: nothing happens; no browser: where the page is.
    controls_.log.clear();
    controls_.chosenLogs.clear();
    behaviour_.Command(WindowCommand::AwardFromLog);
    EXPECT_EQ(controls_.log, (Log{"exit allowed", "award dialog"}));
    controls_.log.clear();
    controls_.chosenLogs = {dir_ / "mój dziennik.adi"};
    controls_.browser = false;
    behaviour_.Command(WindowCommand::AwardFromLog);
    // The browser is tried first and logged even though it fails, so the box with the page's path
    // is the sixth entry.
    ASSERT_EQ(controls_.log.size(), 6u);
    EXPECT_EQ(controls_.log[5], "box Dyplom z dziennika: Nie udało się otworzyć przeglądarki. "
                                "Strona jest w pliku:\n" +
                                    TextOf(controls_.folder / PathOf("dyplom-mój_dziennik.html")));

    // Several logs at once: one page of them all, named by the first.
    controls_.log.clear();
    controls_.browser = true;
    // The second contact has no postal code, only a town in QTH, yet it counts as one of the two
    // contacts on the joint page.
    controls_.chosenLogs = {dir_ / "mój dziennik.adi",
                            write("drugi.adi",
                                  "<EOH><CALL:6>SP9ABC<QSO_DATE:8>20240502<BAND:3>40m<MODE:2>CW"
                                  "<DXCC:3>269<QTH:6>Kraków<EOR>")};
    behaviour_.Command(WindowCommand::AwardFromLog);
    EXPECT_EQ(controls_.log, (Log{"exit allowed", "award dialog", "busy", "idle",
                                  "browser dyplom-mój_dziennik.html"}));
    const std::string both = test::ReadText(controls_.opened);
    EXPECT_NE(both.find("Dzienniki: <b>2 dzienniki</b>"), std::string::npos)
        << both.substr(0, 2000);
    EXPECT_NE(both.find("Łączności w 2 dziennikach: 2;"), std::string::npos);

    // A folder that takes no page: the box says so and the dialog asks
    // again; the page is never written elsewhere.
    controls_.log.clear();
    // A plain file where a folder would have to be: nothing can be created below it, whoever runs
    // the test.
    std::ofstream(dir_ / "plik") << "x";
    const auto refusedFolder = [&](const std::filesystem::path& where) {
        // `where` is captured by value because the answer runs long after refusedFolder has
        // returned, when its parameter is gone.
        return [&, where](AwardChoices shown) -> std::optional<AwardChoices> {
            shown.logs = {dir_ / "mój dziennik.adi"};
            shown.folder = where;
            return shown;
        };
    };
    // An empty folder, a folder below a plain file, then a cancel. Each refusal brings the dialog
    // back and uses up the next answer; the cancel ends the round.
    controls_.answers = {refusedFolder({}), refusedFolder(dir_ / "plik" / "strony"),
                         [](AwardChoices) { return std::optional<AwardChoices>(); }};
    behaviour_.Command(WindowCommand::AwardFromLog);
    // Dialogs stand at 1, 3 and 5 with a box after each of the first two, and no "busy": the
    // folder is turned down before the work starts.
    ASSERT_EQ(controls_.log.size(), 6u);
    EXPECT_EQ(controls_.log[2], "box Dyplom z dziennika: Nie można zapisać stron w folderze  (to "
                                "nie jest pełna ścieżka folderu). Wybierz inny folder.");
    // A match at position 0 checks only the start of the text, so the reason in the brackets is
    // left open.
    EXPECT_EQ(controls_.log[4].rfind("box Dyplom z dziennika: Nie można zapisać stron w folderze " +
                                         TextOf(dir_ / "plik" / "strony") + " (",
                                     0),
              0u)
        << controls_.log[4];
    EXPECT_EQ(controls_.log[5], "award dialog");
    // A relative path on purpose: joined to the empty folder, the page would have landed in the
    // working directory.
    EXPECT_FALSE(std::filesystem::exists(PathOf("dyplom-mój_dziennik.html")));
}

// What the dialog chose is remembered (the logs aside) and counts: LoTW
// confirms, the applicant names the application, the pages go where the
// user said. Settings that cannot be used are said in the dialog and
// replaced.
TEST_F(WindowBehaviourTest, AwardDialogRemembersWhatCounts) {
    create();
    const auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return dir_ / name;
    };
    // Confirmed through LoTW alone, so the page can call Warszawa confirmed only if the dialog's
    // choice reaches the evaluation.
    const std::filesystem::path first =
        write("a.adi", "<EOH><CALL:6>SP5ABC<QSO_DATE:8>20240501<BAND:3>20m<MODE:2>CW"
                       "<DXCC:3>269<LOTW_QSL_RCVD:1>Y<ADDRESS:6>00-950<EOR>");
    // Confirmed by card, but its code 50-100 lies in the range of NR, which has no region record.
    const std::filesystem::path second =
        write("b.adi", "<EOH><CALL:6>SP6XYZ<QSO_DATE:8>20240502<BAND:3>40m<MODE:2>CW"
                       "<DXCC:3>269<QSL_RCVD:1>Y<ADDRESS:6>50-100<EOR>");
    const std::filesystem::path pages = dir_ / "Moje strony";
    controls_.answers = {[&](AwardChoices shown) -> std::optional<AwardChoices> {
        shown.logs = {first, second};
        // Adds LoTW to the confirmations shown, so the cards keep counting.
        shown.confirmations |= adif::kLotw;
        // Typed in small letters: the application shows it in capitals, while the settings keep it
        // as typed.
        shown.call = "sp9zzz";
        shown.name = "Anna Kowalska";
        shown.address = "ul. Długa 5, 31-000 Kraków";
        shown.folder = pages;
        return shown;
    }};
    behaviour_.Command(WindowCommand::AwardFromLog);
    ASSERT_EQ(controls_.dialogs.size(), 1u);
    // At first: QSL cards alone, the pages in the documents' ZORT folder.
    EXPECT_EQ(controls_.dialogs[0].confirmations, adif::kQsl);
    EXPECT_EQ(controls_.dialogs[0].folder, dir_ / "Dokumenty" / "ZORT");
    EXPECT_EQ(controls_.offers[0], "HamQTH albo QRZ.com, konto z zort-cli callbook login");
    EXPECT_EQ(controls_.log.back(), "browser dyplom-a.html");
    EXPECT_EQ(controls_.opened.parent_path(), pages);
    const std::string page = test::ReadText(controls_.opened);
    EXPECT_NE(page.find("Warszawa (mazowieckie, ZORT WA: potwierdzony)"), std::string::npos)
        << page.substr(0, 3000);
    // A page made from the window must not name the command line's switches.
    EXPECT_EQ(page.find("--lotw"), std::string::npos);
    EXPECT_EQ(page.find("--applicant"), std::string::npos);
    const std::string list = test::ReadText(pages / PathOf("zgloszenie-POLSKA-CW-a.html"));
    EXPECT_NE(list.find("SP9ZZZ"), std::string::npos);
    EXPECT_NE(list.find("Anna Kowalska"), std::string::npos);

    // Remembered for the next time, the logs not.
    controls_.log.clear();
    // With no answers left and no chosen logs this dialog is cancelled at once; only what it was
    // shown matters here.
    behaviour_.Command(WindowCommand::AwardFromLog);
    ASSERT_EQ(controls_.dialogs.size(), 2u);
    // The logs stay empty in the expected choices, as they are not remembered.
    AwardChoices expected;
    expected.confirmations = adif::kQsl | adif::kLotw;
    expected.call = "sp9zzz";
    expected.name = "Anna Kowalska";
    expected.address = "ul. Długa 5, 31-000 Kraków";
    expected.folder = pages;
    EXPECT_EQ(controls_.dialogs[1], expected);

    const std::pair<std::string, std::string> unusable[] = {
        {"wersja=1\nlotw=tak\n",
         "award dialog (Ustawienia okna są uszkodzone: pomijam je (zapiszą się od nowa).)"},
        {"wersja=7\nlotw=1\n", "award dialog (Ustawienia okna są z nowszej wersji programu: "
                               "pomijam je.)"},
        {"bez znaku równości\n", "award dialog (Nie można odczytać ustawień okna (" +
                                     TextOf(settingsFile()) + ": wiersz bez „=”): pomijam je.)"},
    };
    for (const auto& [text, said] : unusable) {
        // Needs no folders made for it: saving the settings earlier in this test has already
        // created them.
        std::ofstream(settingsFile(), std::ios::binary) << text;
        controls_.log.clear();
        // Leaves the confirmations as shown. As the damaged settings were dropped, that means
        // cards alone, and the new file says lotw=0 although LoTW had been chosen before.
        controls_.answers = {[&](AwardChoices shown) -> std::optional<AwardChoices> {
            shown.logs = {first};
            shown.folder = pages;
            return shown;
        }};
        behaviour_.Command(WindowCommand::AwardFromLog);
        // The first entry is the permission to leave the field, the second the dialog with its
        // note.
        EXPECT_EQ(controls_.log[1], said);
        EXPECT_EQ(controls_.dialogs.back().confirmations, adif::kQsl); // the defaults
        // Replaced by what was chosen.
        EXPECT_NE(test::ReadText(settingsFile()).find("lotw=0"), std::string::npos);
    }

    // No log: the dialog asks again, saying why.
    controls_.log.clear();
    // The first answer hands back what it was shown, which holds no log, so the dialog returns
    // with a note. The second cancels, or the asking would go on.
    controls_.answers = {[](AwardChoices shown) { return std::optional<AwardChoices>(shown); },
                         [](AwardChoices) { return std::optional<AwardChoices>(); }};
    behaviour_.Command(WindowCommand::AwardFromLog);
    EXPECT_EQ(controls_.log, (Log{"exit allowed", "award dialog",
                                  "award dialog (Dodaj co najmniej jeden dziennik.)"}));
}

TEST(PageFileName, IsMadeFromTheLogsName) {
    // The name without folder and extension is used, and blanks, ';', '&', '<' and '>' each become
    // an underscore. ".adi" has no extension by the rules of std::filesystem, so it is all name,
    // and "/x/" has no file name and falls back to "dziennik". In the last case 59 bytes and the
    // two of "ą" would make 61.
    const std::pair<std::string, std::string> cases[] = {
        {"C:/Logi/SP5ABC 2024.adi", "dyplom-SP5ABC_2024.html"},
        {"/home/ola/łączności.adif", "dyplom-łączności.html"},
        {"a;b&c<d>.adi", "dyplom-a_b_c_d_.html"},
        {".adi", "dyplom-_adi.html"},
        {"/x/", "dyplom-dziennik.html"},
        // cut at 60 bytes, before the "ą" that would straddle the limit
        {std::string(59, 'x') + "ąb.adi", "dyplom-" + std::string(59, 'x') + ".html"},
    };
    for (const auto& [log, name] : cases)
        EXPECT_EQ(PageFileName(PathOf(log)), name) << log;
}

TEST_F(WindowBehaviourTest, AnErrorEscapingAHandlerIsReported) {
    behaviour_.Run([] { throw std::runtime_error("Coś poszło źle"); });
    // The text is handed over as thrown, without the closing full stop that ErrorReportText would
    // add.
    EXPECT_EQ(controls_.log, Log{"report: Coś poszło źle"});
}

} // namespace
} // namespace zort
