/*
 * Runs the form's behaviour against a recording implementation of its window, so start-up,
 * searching, keys and buttons are checked with no window open. Requests from the behaviour become
 * lines of text in one log, and most tests compare that whole log with an exact list, so an extra,
 * absent or reordered request fails them. The fixture writes a small library into a temporary
 * directory; a postal code placed in the recorded field is looked up there and comes back as
 * captions, rows, boxes and focus moves. Tests that search run the start-up check first and then
 * empty the log, so its lines don't mix with those under test.
 */
#include "Form1Behaviour.h"
#include "StartupCheck.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace zort {
namespace {

// An error that escapes a handler is reported with a closing full stop,
// unless its text is empty or ends in a character that sorts at or below
// the full stop ('.', '!', a blank).
TEST(ErrorReport, EndsInAFullStop) {
    // The cases sit on both sides of '.' (0x2E): ':' is 0x3A and gets a stop, '!' is 0x21 and a
    // blank 0x20, so they don't. The last UTF-8 byte of "ć" is 0x87, negative where char is
    // signed; compared that way it would fall below '.' and lose its stop.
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

// Writes down, in order, everything the behaviour asks of its window.
class RecordingControls : public Form1Controls {
  public:
    void setCaption(ControlId label, std::string_view text) override {
        log.push_back(std::string(design::ControlOf(label).name) + "=" + std::string(text));
    }
    void clearList() override { log.push_back("clear list"); }
    void addToList(std::string_view text) override { log.push_back("row " + std::string(text)); }
    std::string fieldText() const override { return field; }
    // The move is logged before the answer is given, so a refused move still shows in the log as
    // an attempt.
    bool moveFocus(ControlId target) override {
        log.push_back("focus " + std::string(design::ControlOf(target).name));
        return !refuseExit;
    }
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

    // The empty mask: two blanks, the dash, three blanks. A search treats it as no code entered.
    std::string field = "  -   ";
    bool refuseExit = false;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;
// What a reset of the results leaves in the log. The order counts, Label3 before Label2, because
// logs are compared element by element.
const Log kCleared = {"Label1=", "Label3=", "Label2=", "Label4=", "clear list"};

Log Cleared(Log rest) {
    Log all = kCleared;
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
}

class Form1BehaviourTest : public testing::Test {
  protected:
    // Strings 1 and 2 map code ranges to designators, and 10000 holds the record for WA. NR has a
    // range but no record, which gives the search a code that is known yet leads to no region.
    void SetUp() override {
        test::WriteLibrary(library(),
                           test::Strings({
                               {0, "1.05 2006-01-15 " + std::string(BuiltInMakerTag()) + " *10000"},
                               {1, "00001 04999 WA"},
                               {2, "50000 50999 NR"},
                               {10000, "WA A mazowieckie;Warszawa;Wola;Bemowo"},
                           }));
    }
    std::filesystem::path library() const { return dir_ / "zort.dll"; }
    // A window whose start-up check has run; the log starts empty.
    void create() {
        behaviour_.FormCreate();
        controls_.log.clear();
    }

    // behaviour_ is built from the two members above it, so it has to stay declared last.
    test::TempDir dir_;
    RecordingControls controls_;
    Form1Behaviour behaviour_{controls_, dir_ / "zort.dll"};
};

TEST_F(Form1BehaviourTest, StartupClearsThenReadsTheHeader) {
    behaviour_.FormCreate();
    // The header has one blank between version and date, the caption two. The number after the
    // asterisk comes back as lastRegionID.
    EXPECT_EQ(controls_.log, Cleared({"Label11=1.05  2006-01-15"}));
    EXPECT_EQ(behaviour_.lastRegionID(), 10000);
}

TEST_F(Form1BehaviourTest, StartupEndsTheProgramWithoutItsLibrary) {
    std::filesystem::remove(library());
    behaviour_.FormCreate();
    EXPECT_EQ(controls_.log,
              Cleared({"box Błąd: Brak pliku z danymi - ZORT.DLL\nDziałanie programu zostanie "
                       "przerwane!",
                       "end 3"}));
    // With no header read, the version is still the label's own name and the last region is 0.
    EXPECT_EQ(behaviour_.libraryVersion(), "Label11");
    EXPECT_EQ(behaviour_.lastRegionID(), 0);
}

// Each outcome of a search in the order the window shows it: the results
// cleared first, then the answer, then the focus out to Szukaj and back.
TEST_F(Form1BehaviourTest, SearchShowsItsOutcomeThenMovesTheFocus) {
    struct Case {
        const char* field;
        Log log;
    };
    // 00-950 lies in 00001–04999 and gives WA; 99-999 lies in no range; 50-500 lies in NR's. An
    // empty field is the one case with no focus moves after its box.
    const Case cases[] = {
        {"00-950",
         Cleared({"Label1=WA", "Label3=A", "Label4=mazowieckie", "Label2=Warszawa", "row Wola",
                  "row Bemowo", "focus Button2", "focus MaskEdit1"})},
        {"99-999", Cleared({"box Informacja: Kod nie został znaleziony!", "focus Button2",
                            "focus MaskEdit1"})},
        {"50-500", Cleared({"focus Button2", "focus MaskEdit1"})}, // no region: silent
        {"  -   ", Cleared({"box Błąd: Brak wprowadzonego\nkodu  pocztowego!"})},
    };
    create();
    for (const auto& c : cases) {
        controls_.field = c.field;
        controls_.log.clear();
        behaviour_.Button2Click();
        EXPECT_EQ(controls_.log, c.log) << c.field;
    }
}

TEST_F(Form1BehaviourTest, RefusedExitKeepsTheFocusInTheField) {
    create();
    // Two digits are enough: 04 with blanks after it still lands in WA's range.
    controls_.field = "04-   ";
    controls_.refuseExit = true;
    char16_t enter = 13;
    behaviour_.MaskEdit1KeyPress(enter);
    EXPECT_EQ(enter, 0); // swallowed: the field never sees it
    EXPECT_EQ(controls_.log, Cleared({"Label1=WA", "Label3=A", "Label4=mazowieckie",
                                      "Label2=Warszawa", "row Wola", "row Bemowo",
                                      "focus Button2"}));
}

TEST_F(Form1BehaviourTest, LibraryGoneAtSearchTimeGivesTheErrorDialog) {
    create();
    // Removed after create(), so the start-up check passes and the search is the first to miss the
    // library. The focus still goes out and back after the error.
    std::filesystem::remove(library());
    controls_.field = "00-950";
    behaviour_.Click(ControlId::Button2);
    EXPECT_EQ(controls_.log, Cleared({"error dialog: Błąd przy wczytywaniu biblioteki ZORT.DLL.",
                                      "focus Button2", "focus MaskEdit1"}));
}

TEST_F(Form1BehaviourTest, OtherKeysAndButtons) {
    create();
    char16_t digit = u'5';
    behaviour_.MaskEdit1KeyPress(digit);
    EXPECT_EQ(digit, u'5');
    EXPECT_TRUE(controls_.log.empty());

    behaviour_.Click(ControlId::Button1);
    EXPECT_EQ(controls_.log, Log{"end 0"});

    controls_.log.clear();
    behaviour_.Click(ControlId::Button3);
    // Stops the test here if the count is wrong, since the lines below index the log.
    ASSERT_EQ(controls_.log.size(), 2u);
    EXPECT_TRUE(controls_.log[0].starts_with("box Informacja: Program do określania danych"));
    EXPECT_NE(controls_.log[0].find("Wersja biblioteki ZORT.DLL - 1.05  2006-01-15\n\n"
                                    "Wersja programu:  2.00                2006-09-27\n\n"),
              std::string::npos);
    EXPECT_EQ(controls_.log[1], "focus MaskEdit1");
}

TEST_F(Form1BehaviourTest, AnErrorEscapingAHandlerIsReported) {
    // The text arrives as thrown, without the closing stop that ErrorReportText would add.
    behaviour_.Run([] { throw std::runtime_error("Coś poszło źle"); });
    EXPECT_EQ(controls_.log, Log{"report: Coś poszło źle"});
}

} // namespace
} // namespace zort
