/*
 * Drives the postal code field's controller with no real widget: a recording view stands in for it
 * and logs what the controller asks. Keys, menu commands, drops and exit attempts go into the
 * controller; its requests come back through the view as short strings in one list, so a test can
 * check their order as well as their content. The clipboard is a plain member of the view, which a
 * test can fill before a paste and read after a cut. Each test builds its own view first, because
 * the controller is constructed on it.
 */
#include "ui/CodeFieldController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zort {
namespace {

// A field widget that writes down what the controller asks of it, in order.
class RecordingView : public CodeFieldView {
  public:
    void show(std::string_view text, int anchor, int cursor) override {
        shown = std::string(text);
        // Gives entries such as "show 12-___ 3-4": the text, then anchor and cursor. The tests
        // compare these strings whole.
        calls.push_back("show " + shown + " " + std::to_string(anchor) + "-" +
                        std::to_string(cursor));
    }
    void beep() override { calls.push_back("beep"); }
    void setClipboardText(std::string_view text) override {
        // Widens char by char, which is right only for ASCII; a code of digits and a dash is.
        clipboard = std::u16string(text.begin(), text.end());
        calls.push_back("clipboard " + std::string(text));
    }
    // Not logged, so a read of the clipboard leaves no entry in the list.
    std::u16string clipboardText() override { return clipboard; }
    void keepFocus() override { calls.push_back("keep focus"); }
    void reportError(std::string_view text) override {
        calls.push_back("report " + std::string(text));
    }

    std::string shown;
    std::u16string clipboard;
    std::vector<std::string> calls;
};

TEST(CodeFieldController, RefusesAnExitInOrder) {
    RecordingView view;
    CodeFieldController field(view);
    field.enteredByKeyboard();
    for (char16_t c : u"12")
        field.typed(c);
    // Drops the entries made by entering and typing, so the list below holds only what the
    // refusals cause.
    view.calls.clear();
    EXPECT_TRUE(field.mayLeave(false, true)); // not the focused control
    EXPECT_TRUE(field.mayLeave(true, false)); // the field itself
    EXPECT_TRUE(view.calls.empty());
    EXPECT_FALSE(field.mayLeave(true, true));
    EXPECT_EQ(view.calls, (std::vector<std::string>{
                              "beep", "keep focus", "show 12-___ 3-4",
                              "report Invalid input value.  Use escape key to abandon changes",
                              "show 12-___ 3-4"}));
    field.typed(PostalCodeField::kEscape);
    EXPECT_TRUE(field.mayLeave(true, true)); // Escape gave back the text it entered with
}

TEST(CodeFieldController, KeyHookSeesCharactersFirst) {
    RecordingView view;
    CodeFieldController field(view);
    std::u16string seen;
    // The hook gets the key by reference, so setting it to 0 changes what the controller goes on
    // with.
    field.setKeyHook([&](char16_t& key) {
        seen.push_back(key);
        if (key == PostalCodeField::kEnter || key == u'5')
            key = 0; // swallowed: the field does nothing with it
    });
    field.enteredByKeyboard();
    // The literal is split because \x01 followed directly by 5 would be read as one longer hex
    // escape.
    for (char16_t c : std::u16string(u"1\x01"
                                     u"5\r2x"))
        field.typed(c);
    // A control character that is no key of the field's never reaches the
    // hook; a refused character beeps.
    EXPECT_EQ(seen, u"15\r2x");
    // 5 and Enter were swallowed and x refused, so only 1 and 2 land; blanks stand for the empty
    // digits here, where the view is shown underscores.
    EXPECT_EQ(field.text(), "12-   ");
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "beep"), 1);
}

TEST(CodeFieldController, MenuAndClipboard) {
    RecordingView view;
    CodeFieldController field(view);
    // Writes the menu as one string: + or - for enabled, then | when a separator comes before that
    // entry, though it is printed after it.
    auto enabled = [&](bool clipboard) {
        std::string flags;
        for (const FieldMenuEntry& entry : field.menu(clipboard))
            flags += std::string(entry.caption) + (entry.enabled ? "+" : "-") +
                     (entry.separatorBefore ? "|" : "") + " ";
        return flags;
    };
    EXPECT_EQ(enabled(false), "Wytnij- Kopiuj- Wklej- Zaznacz wszystko+| ");
    field.enteredByKeyboard();
    EXPECT_EQ(enabled(true), "Wytnij+ Kopiuj+ Wklej+ Zaznacz wszystko+| ");
    view.clipboard = u"31000";
    field.command(FieldCommand::Paste);
    EXPECT_EQ(field.text(), "31-000");
    field.command(FieldCommand::SelectAll);
    field.command(FieldCommand::Cut);
    EXPECT_EQ(view.clipboard, u"31-000");
    // Cutting the whole text empties the digits but leaves the dash in its place.
    EXPECT_EQ(field.text(), "  -   ");
    field.dropped(3, u"950");
    field.replacedFromOutside(u"00-950");
    EXPECT_EQ(field.text(), "00-950");
}

} // namespace
} // namespace zort
