/*
 * Carries a window's events for the code field to the PostalCodeField model and shows the outcome
 * through the view. The model holds the text and selection; the view supplies the clipboard, the
 * beep and the focus. Calls that edit the text end in redraw(), while selectedByMouse() and
 * leftForControl() change the model's selection without drawing it.
 */
#include "ui/CodeFieldController.h"

#include "ui/Design.h"
#include "ui/Texts.h"

namespace zort {
namespace {

using Field = PostalCodeField;

// The field's own keys come as control characters; any other control
// character (Ctrl with a letter the field has no use for) is a command of
// someone else's, not a character.
bool IsFieldCharacter(char16_t unit) {
    switch (unit) {
    case Field::kEnter:
    case Field::kEscape:
    case Field::kBackspace:
    case Field::kCopy:
    case Field::kPaste:
    case Field::kCut:
        return true;
    default:
        return unit >= 0x20 && unit != 0x7F;
    }
}

} // namespace

CodeFieldController::CodeFieldController(CodeFieldView& view) : view_(view) {}

void CodeFieldController::redraw() {
    const int start = model_.selectionStart();
    const int end = start + model_.selectionLength();
    // The view wants the end of the selection opposite the cursor. With start 1 and length 2, a
    // cursor at 1 gives anchor 3, and a cursor at 3 gives anchor 1.
    const int anchor = model_.cursor() == start ? end : start;
    view_.show(model_.displayText(), anchor, model_.cursor());
}

void CodeFieldController::typed(char16_t unit) {
    // Refused before the hook runs, so the hook does not see foreign control characters either.
    if (!IsFieldCharacter(unit))
        return;
    if (keyHook_)
        keyHook_(unit);
    // The hook has used the key up: neither the model nor the view is touched.
    if (unit == 0)
        return;
    const Field::CharacterOutcome outcome = model_.character(unit);
    if (outcome.beep)
        view_.beep();
    if (outcome.copied)
        view_.setClipboardText(*outcome.copied);
    // The model cannot reach the clipboard, so it asks for the text and gets it in this second
    // call.
    if (outcome.pasteWanted)
        model_.paste(view_.clipboardText());
    redraw();
}

void CodeFieldController::key(Field::Key key) {
    model_.key(key);
    redraw();
}

void CodeFieldController::command(FieldCommand command) {
    switch (command) {
    case FieldCommand::Cut:
        // Without a selection the clipboard keeps what it holds.
        if (model_.selectionLength() > 0)
            view_.setClipboardText(model_.cut());
        break;
    case FieldCommand::Copy:
        if (model_.selectionLength() > 0)
            view_.setClipboardText(model_.copy());
        break;
    case FieldCommand::Paste:
        model_.paste(view_.clipboardText());
        break;
    case FieldCommand::SelectAll:
        model_.selectAll();
        break;
    }
    redraw();
}

std::vector<FieldMenuEntry> CodeFieldController::menu(bool clipboardHasText) const {
    const bool selected = model_.selectionLength() > 0;
    return {
        {FieldCommand::Cut, design::kFieldMenuCut, selected, false},
        {FieldCommand::Copy, design::kFieldMenuCopy, selected, false},
        {FieldCommand::Paste, design::kFieldMenuPaste, clipboardHasText, false},
        {FieldCommand::SelectAll, design::kFieldMenuSelectAll, true, true},
    };
}

void CodeFieldController::replacedFromOutside(std::u16string_view text) {
    // Selecting everything first makes the paste fall on the whole code, not on the current
    // selection.
    model_.selectAll();
    model_.paste(text);
    redraw();
}

void CodeFieldController::dropped(int position, std::u16string_view text) {
    // An empty selection at the drop position puts the text there, wherever the cursor was.
    model_.select(position, position);
    model_.paste(text);
    redraw();
}

void CodeFieldController::selectedByMouse(int anchor, int cursor) {
    model_.select(anchor, cursor);
}

void CodeFieldController::doubleClicked() {
    model_.selectAll();
    redraw();
}

void CodeFieldController::enteredByKeyboard() {
    model_.enterByKeyboard();
    redraw();
}

void CodeFieldController::enteredByMouse(int position) {
    model_.enterByMouse(position);
    redraw();
}

void CodeFieldController::leftForControl() {
    model_.select(model_.cursor(), model_.cursor());
}

bool CodeFieldController::mayLeave(bool fieldHasFocus, bool toAnotherControl) {
    // The model is asked only when the field has the focus and another control would take it.
    if (!fieldHasFocus || !toAnotherControl || model_.canLeave())
        return true;
    refuseExit();
    return false;
}

void CodeFieldController::refuseExit() {
    // The model's selection and the focus are restored and drawn before the error is reported, so
    // the field already shows where to go on while the report is up.
    view_.beep();
    model_.returnAfterRefusedExit();
    view_.keepFocus();
    redraw();
    view_.reportError(kInvalidInputError);
    // The box may have moved the widget's selection; the model's stands.
    redraw();
}

} // namespace zort
