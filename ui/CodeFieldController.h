#pragma once

#include "ui/PostalCodeField.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zort {

// What the code field's controller needs of a window's field widget: the
// toolkit's own services, nothing of the field's rules.
class CodeFieldView {
  public:
    virtual ~CodeFieldView() = default;
    // Shows the text (blanks as '_') with the selection from `anchor` to
    // `cursor` (equal: the caret alone).
    virtual void show(std::string_view displayText, int anchor, int cursor) = 0;
    virtual void beep() = 0;
    virtual void setClipboardText(std::string_view text) = 0;
    virtual std::u16string clipboardText() = 0;
    // The focus stays in, or returns to, the field.
    virtual void keepFocus() = 0;
    // Reports an error as the system reports one that escapes a handler.
    virtual void reportError(std::string_view text) = 0;
};

// The commands of the field's own menu (and their keys).
enum class FieldCommand { Cut, Copy, Paste, SelectAll };

struct FieldMenuEntry {
    FieldCommand command;
    std::string_view caption;
    bool enabled;
    bool separatorBefore;
};

// The code field's behaviour in every window: the model (PostalCodeField)
// behind the widget, what each key, click, menu command and focus change
// does to it, the window's key hook, and the exit test with its refusal.
// A window maps its toolkit's events to these calls and draws what show()
// is given.
class CodeFieldController {
  public:
    // Sees each character typed first and may replace it by 0, which the
    // field then does nothing with.
    using KeyHook = std::function<void(char16_t& key)>;

    explicit CodeFieldController(CodeFieldView& view);
    void setKeyHook(KeyHook hook) { keyHook_ = std::move(hook); }

    const PostalCodeField& model() const { return model_; }
    std::string text() const { return model_.text(); }
    // Shows the model again (after the toolkit may have drawn otherwise).
    void redraw();

    // A character the keyboard typed: the field's own control keys (Enter,
    // Escape, Backspace, Ctrl+C, Ctrl+X, Ctrl+V) and printable characters;
    // any other control character is no key of the field's.
    void typed(char16_t unit);
    void key(PostalCodeField::Key key);
    void command(FieldCommand command);
    // The field's menu, enabled as the field and the clipboard stand.
    std::vector<FieldMenuEntry> menu(bool clipboardHasText) const;

    // Text put into the field whole from outside (a screen reader,
    // dictation) and text dropped at a position: both a paste.
    void replacedFromOutside(std::u16string_view text);
    void dropped(int position, std::u16string_view text);
    // The mouse's selection, as it moves; a double click selects all.
    void selectedByMouse(int anchor, int cursor);
    void doubleClicked();

    // Entry from the keyboard (Tab) or by the program's own focus change,
    // and by a click at `position`; leaving for another control.
    void enteredByKeyboard();
    void enteredByMouse(int position);
    void leftForControl();

    // The exit test, for every way the focus would go: leaving the field
    // for another control of its window while it has the focus. True when
    // the focus may go; else the exit is refused (the beep, the first blank
    // position selected, the focus kept, the error reported) and false.
    bool mayLeave(bool fieldHasFocus, bool toAnotherControl);

  private:
    void refuseExit();

    CodeFieldView& view_;
    PostalCodeField model_;
    KeyHook keyHook_;
};

} // namespace zort
