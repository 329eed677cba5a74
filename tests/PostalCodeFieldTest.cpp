#include "ui/PostalCodeField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zort {
namespace {

// Runs a script of user actions on a fresh field and returns how many keys
// were refused. Plain characters are typed; <...> names another action.
int Play(PostalCodeField& field, const std::string& script) {
    int refused = 0;
    for (std::size_t i = 0; i < script.size(); ++i) {
        if (script[i] != '<') {
            refused += field.type(script[i]) == PostalCodeField::KeyResult::Refused;
            continue;
        }
        const std::size_t close = script.find('>', i);
        const std::string action = script.substr(i + 1, close - i - 1);
        i = close;
        if (action == "tab")
            field.enterByKeyboard();
        else if (action.starts_with("click"))
            field.enterByMouse(std::stoi(action.substr(5)));
        else if (action == "bs")
            field.backspace();
        else if (action == "del")
            field.deleteForward();
        else if (action == "left")
            field.left();
        else if (action == "right")
            field.right();
        else if (action == "home")
            field.home();
        else if (action == "end")
            field.end();
        else if (action == "esc")
            field.escape();
        else if (action == "cut")
            field.cut();
        else if (action.starts_with("paste:"))
            field.paste(action.substr(6));
        else if (action.starts_with("select"))
            field.select(action[6] - '0', action[7] - '0');
        else
            throw std::invalid_argument("unknown action " + action);
    }
    return refused;
}

struct Case {
    const char* script;
    const char* text;
    int selectionStart;
    int selectionLength;
    bool edited;
    int refused = 0;
};

TEST(PostalCodeField, FollowsTheMaskRules) {
    const Case cases[] = {
        // An untouched field: blanks read as spaces; entry selects everything.
        {"", "  -   ", 0, 0, false},
        {"<tab>", "  -   ", 0, 6, false},
        // Overwrite typing steps over the dash and stops behind the end.
        {"<tab>00950", "00-950", 6, 0, true},
        {"<tab>009501", "00-950", 6, 0, true},
        {"<tab>12", "12-   ", 3, 0, true},
        {"<tab>12<home>3", "32-   ", 1, 0, true},
        // '-' in the first two positions jumps to the third digit.
        {"<tab>1-5", "1 -5  ", 4, 0, true},
        {"<tab>-", "  -   ", 3, 0, true},
        // A refused key after entry leaves a blank but edited field.
        {"<tab>a", "  -   ", 0, 0, true, 1},
        {"<tab>12a-", "12-   ", 3, 0, true, 2},
        // A digit typed on the dash (after a click there) is dropped.
        {"<click2>7", "  -   ", 3, 0, false},
        {"<click4>7", "  - 7 ", 5, 0, true},
        // Backspace and Delete blank; nothing shifts.
        {"<tab>00950<bs>", "00-95 ", 5, 0, true},
        {"<tab>00950<bs><bs><bs><bs>", "0 -   ", 1, 0, true},
        {"<tab>00950<home><del>", " 0-950", 0, 0, true},
        {"<tab>00950<select14><bs>", "0 - 50", 1, 0, true},
        {"<tab>00950<select14><del>", "0 - 50", 1, 0, true},
        // Arrows step over the dash; Home and End go to the ends.
        {"<tab>12<left>", "12-   ", 1, 0, true},
        {"<tab>1<right><right>", "1 -   ", 4, 0, true},
        {"<tab>00950<end>", "00-950", 6, 0, true},
        // Escape restores the text from the last entry and clears edited.
        {"<tab>12<esc>", "  -   ", 0, 6, false},
        {"<tab>00950<tab>1<esc>", "00-950", 0, 6, false},
        {"<tab>1<bs><esc>", "  -   ", 0, 6, false},
        {"<esc>", "  -   ", 0, 0, false},
        // Paste fills from the cursor with or without the dash.
        {"<tab><paste:12345>", "12-345", 6, 0, true},
        {"<tab><paste:12-345>", "12-345", 6, 0, true},
        {"<tab><paste:1x3>", "1 -3  ", 4, 0, true},
        {"<tab><paste:1234567>", "12-345", 6, 0, true},
        {"<click4><paste:99>", "  - 99", 6, 0, true},
        // After a paste the cursor stands where typing would have left it:
        // past the dash, so that the next digit is not lost.
        {"<tab><paste:12>", "12-   ", 3, 0, true},
        {"<tab><paste:12>345", "12-345", 6, 0, true},
        {"<click2><paste:9>", "  -9  ", 4, 0, true},
        {"<tab><paste:12345><esc>", "12-345", 0, 6, false}, // the paste is remembered
        // Cut blanks what it copies.
        {"<tab>00950<select03><cut>", "  -950", 0, 0, true},
    };
    for (const auto& c : cases) {
        PostalCodeField field;
        const int refused = Play(field, c.script);
        EXPECT_EQ(field.text(), c.text) << c.script;
        EXPECT_EQ(field.selectionStart(), c.selectionStart) << c.script;
        EXPECT_EQ(field.selectionLength(), c.selectionLength) << c.script;
        EXPECT_EQ(field.edited(), c.edited) << c.script;
        EXPECT_EQ(refused, c.refused) << c.script;
    }
}

TEST(PostalCodeField, ShowsBlanksAsUnderscoresAndCopiesWhatIsShown) {
    PostalCodeField field;
    Play(field, "<tab>12");
    EXPECT_EQ(field.displayText(), "12-___");
    field.selectAll();
    EXPECT_EQ(field.copy(), "12-___");
    field.paste(field.copy()); // '_' does not fit a digit position
    EXPECT_EQ(field.text(), "12-   ");
}

TEST(PostalCodeField, ExitTestRefusesOnlyAnEditedIncompleteCode) {
    const std::pair<const char*, bool> cases[] = {
        {"", true},           // untouched
        {"<tab>", true},      // entered, not edited
        {"<tab>12", false},   // edited, incomplete
        {"<tab>00950", true}, // complete
        {"<tab>00950<bs>", false},
        {"<tab>1<bs>", false},      // blank again but edited
        {"<tab>1<bs><esc>", true},  // Escape clears edited
        {"<tab>a", false},          // a refused key blanked the selection
        {"<tab><paste:12>", false}, // a paste is an edit
    };
    for (const auto& [script, canLeave] : cases) {
        PostalCodeField field;
        Play(field, script);
        EXPECT_EQ(field.canLeave(), canLeave) << script;
    }
}

TEST(PostalCodeField, RefusedExitSelectsTheFirstBlankAndKeepsTheRememberedText) {
    PostalCodeField field;
    Play(field, "<tab>00950<tab>12");
    field.returnAfterRefusedExit();
    EXPECT_EQ(field.selectionStart(), 3);
    EXPECT_EQ(field.selectionLength(), 1);
    field.escape();
    EXPECT_EQ(field.text(), "00-950");
}

} // namespace
} // namespace zort
