/*
 * Puts a PostalCodeField model behind a system edit control by subclassing it. Keys, clipboard
 * messages and menu commands change the model first, and show() then writes its text and selection
 * back to the control. Mouse selection runs the other way: the control turns the pointer into a
 * position and the model takes it over. What is sent through original() goes past handle(), so
 * show() can set the text although handle() swallows WM_SETTEXT from elsewhere.
 */
#include "CodeFieldEdit.h"

#include "Boxes.h"
#include "Design.h"
#include "Texts.h"
#include "Wide.h"

#include <cstring>

#include <commctrl.h>
#include <windowsx.h>

namespace zort::win {
namespace {

constexpr UINT_PTR kSubclassId = 1;

// Control characters other than the field's own keys are commands, not
// characters: the field ignores them (Ctrl+A selects all through its key).
bool IsFieldCharacter(char16_t unit) {
    // Space and above pass, except 0x7F, which Ctrl+Backspace produces; the listed keys pass
    // whatever their code.
    switch (unit) {
    case PostalCodeField::kEnter:
    case PostalCodeField::kEscape:
    case PostalCodeField::kBackspace:
    case PostalCodeField::kCopy:
    case PostalCodeField::kPaste:
    case PostalCodeField::kCut:
        return true;
    default:
        return unit >= 0x20 && unit != 0x7F;
    }
}

bool Down(int key) {
    // The high bit of the state means the key is down and makes the SHORT negative; the toggle bit
    // alone leaves it positive.
    return ::GetKeyState(key) < 0;
}

// Numbering starts at 1 because TrackPopupMenu returns 0 when the menu is closed without a choice.
enum MenuCommand : UINT { kMenuCut = 1, kMenuCopy, kMenuPaste, kMenuSelectAll };

} // namespace

CodeFieldEdit::CodeFieldEdit(HWND edit, FieldHost& host) : edit_(edit), host_(host) {
    ::SetWindowSubclass(edit_, Proc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    original(EM_SETLIMITTEXT, PostalCodeField::kLength, 0);
    show();
}

// Removal needs the same procedure and id as the constructor gave; without it the control would go
// on calling Proc with a pointer to a destroyed object.
CodeFieldEdit::~CodeFieldEdit() {
    ::RemoveWindowSubclass(edit_, Proc, kSubclassId);
}

LRESULT CALLBACK CodeFieldEdit::Proc(HWND, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                     DWORD_PTR self) {
    return reinterpret_cast<CodeFieldEdit*>(self)->handle(message, wParam, lParam);
}

LRESULT CodeFieldEdit::original(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefSubclassProc(edit_, message, wParam, lParam);
}

// Brings the control in line with the model, so it has to follow a change to the model that the
// control has not made itself.
void CodeFieldEdit::show() {
    const std::wstring shown = Wide(model_.displayText());
    wchar_t current[PostalCodeField::kLength + 2] = {};
    original(WM_GETTEXT, std::size(current), reinterpret_cast<LPARAM>(current));
    // Setting the text also resets the control's caret, so an unchanged text is left alone and
    // only the selection is set.
    if (shown != current)
        original(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    // The caret goes to the second position given.
    const int start = model_.selectionStart();
    const int end = start + model_.selectionLength();
    // With start 1, length 3 and the cursor at 1, EM_SETSEL gets 4 and 1, leaving the caret on the
    // left; with the cursor at 4 it gets 1 and 4.
    const bool caretAtStart = model_.cursor() == start && end != start;
    original(EM_SETSEL, caretAtStart ? end : start, caretAtStart ? start : end);
}

void CodeFieldEdit::takeSelectionFromControl() {
    DWORD start = 0, end = 0;
    original(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // EM_GETSEL gives the bounds in ascending order and not which one the caret is at; the bound
    // that is not the anchor must be it. With the anchor at 2, a drag left to 0 reads 0 and 2, so
    // the cursor is 0; a drag right to 4 reads 2 and 4, so it is 4.
    const int cursor = static_cast<int>(static_cast<int>(start) == anchor_ ? end : start);
    model_.select(anchor_, cursor);
}

void CodeFieldEdit::enterByProgram() {
    model_.enterByKeyboard();
    show();
}

void CodeFieldEdit::refuseExit() {
    Beep();
    // The model goes back first, because SetFocus sends WM_SETFOCUS at once and its handler shows
    // the model's state.
    model_.returnAfterRefusedExit();
    if (::GetFocus() != edit_)
        ::SetFocus(edit_);
    show();
    ReportError(::GetAncestor(edit_, GA_ROOT), kInvalidInputError);
    // The box may have moved the control's selection; the model's stands.
    show();
}

// The model decides what a key does and reports what is left to do outside it: beep, copy or
// paste. Cut and copy from the menu, from Shift+Delete or Ctrl+Insert and from WM_CUT or WM_COPY
// come here too, without passing the host's fieldKeyPress.
void CodeFieldEdit::typeCharacter(char16_t key) {
    const PostalCodeField::CharacterOutcome outcome = model_.character(key);
    if (outcome.beep)
        Beep();
    if (outcome.copied)
        copyToClipboard(*outcome.copied);
    if (outcome.pasteWanted)
        pasteFromClipboard();
    show();
}

void CodeFieldEdit::copyToClipboard(const std::string& text) {
    if (!::OpenClipboard(edit_))
        return;
    ::EmptyClipboard();
    const std::wstring wide = Wide(text);
    // The closing NUL is counted in, as CF_UNICODETEXT requires: 5 units of text take 12 bytes.
    const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        std::memcpy(::GlobalLock(memory), wide.c_str(), bytes);
        ::GlobalUnlock(memory);
        // Once SetClipboardData succeeds the system owns the memory, so it is freed here only on
        // failure.
        if (!::SetClipboardData(CF_UNICODETEXT, memory))
            ::GlobalFree(memory);
    }
    ::CloseClipboard();
}

void CodeFieldEdit::pasteFromClipboard() {
    std::u16string text;
    if (::OpenClipboard(edit_)) {
        if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
            if (const auto* units = static_cast<const char16_t*>(::GlobalLock(data))) {
                // No more than the handle holds, even without a closing NUL.
                const std::size_t most = ::GlobalSize(data) / sizeof(char16_t);
                std::size_t length = 0;
                while (length < most && units[length] != 0)
                    ++length;
                text.assign(units, length);
                ::GlobalUnlock(data);
            }
        }
        ::CloseClipboard();
    }
    // The text is still empty here if the clipboard could not be opened or holds no Unicode text;
    // the model is asked all the same.
    model_.paste(text);
    show();
}

void CodeFieldEdit::showContextMenu(LPARAM position) {
    POINT at{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    if (at.x == -1 && at.y == -1) { // from the keyboard: under the field
        RECT frame{};
        ::GetWindowRect(edit_, &frame);
        at = {frame.left, frame.bottom};
    }
    const bool selected = model_.selectionLength() > 0;
    const UINT whenSelected = selected ? MF_ENABLED : MF_GRAYED;
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuW(menu, MF_STRING | whenSelected, kMenuCut, Wide(design::kFieldMenuCut).c_str());
    ::AppendMenuW(menu, MF_STRING | whenSelected, kMenuCopy,
                  Wide(design::kFieldMenuCopy).c_str());
    ::AppendMenuW(menu, MF_STRING | (::IsClipboardFormatAvailable(CF_UNICODETEXT) ? MF_ENABLED
                                                                                   : MF_GRAYED),
                  kMenuPaste, Wide(design::kFieldMenuPaste).c_str());
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(menu, MF_STRING, kMenuSelectAll, Wide(design::kFieldMenuSelectAll).c_str());
    // TPM_RETURNCMD hands the choice back as the return value and TPM_NONOTIFY keeps menu
    // notifications from the edit control, so the switch below is the one place that acts on it.
    const UINT chosen = static_cast<UINT>(::TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, edit_, nullptr));
    ::DestroyMenu(menu);
    switch (chosen) {
    case kMenuCut:
        typeCharacter(PostalCodeField::kCut);
        break;
    case kMenuCopy:
        typeCharacter(PostalCodeField::kCopy);
        break;
    case kMenuPaste:
        pasteFromClipboard();
        break;
    case kMenuSelectAll:
        model_.key(PostalCodeField::Key::SelectAll);
        show();
        break;
    default:
        break;
    }
}

// True means the key is used up and the control must not see it; otherwise the control would move
// its own caret or delete text apart from the model.
bool CodeFieldEdit::handleKeyDown(WPARAM key) {
    using Key = PostalCodeField::Key;
    const bool control = Down(VK_CONTROL);
    const bool shift = Down(VK_SHIFT);
    switch (key) {
    case VK_DELETE:
        if (shift)
            typeCharacter(PostalCodeField::kCut);
        else
            model_.key(Key::Delete);
        break;
    // Insert with neither Ctrl nor Shift is used up without any effect on the model.
    case VK_INSERT:
        if (control)
            typeCharacter(PostalCodeField::kCopy);
        else if (shift)
            pasteFromClipboard();
        break;
    case VK_LEFT:
        model_.key(Key::Left);
        break;
    case VK_RIGHT:
        model_.key(Key::Right);
        break;
    case VK_HOME:
        model_.key(Key::Home);
        break;
    case VK_END:
        model_.key(Key::End);
        break;
    case VK_UP:
        model_.key(Key::Up);
        break;
    case VK_DOWN:
        model_.key(Key::Down);
        break;
    case 'A':
        // A plain A is no command; its letter arrives separately as WM_CHAR.
        if (!control)
            return false;
        model_.key(Key::SelectAll);
        break;
    default:
        return false;
    }
    show();
    return true;
}

LRESULT CodeFieldEdit::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CHAR: {
        char16_t key = static_cast<char16_t>(wParam);
        if (!IsFieldCharacter(key))
            return 0;
        // The host gets the key by reference and may change it, or set it to 0 to drop it. The
        // control itself never receives WM_CHAR, so its own editing cannot change the text.
        host_.fieldKeyPress(key);
        if (key != 0)
            typeCharacter(key);
        return 0;
    }
    case WM_KEYDOWN:
        if (handleKeyDown(wParam))
            return 0;
        return original(message, wParam, lParam);
    case WM_PASTE:
        pasteFromClipboard();
        return 0;
    case WM_COPY:
        typeCharacter(PostalCodeField::kCopy);
        return 0;
    case WM_CUT:
        typeCharacter(PostalCodeField::kCut);
        return 0;
    case WM_CLEAR:
        model_.key(PostalCodeField::Key::Delete);
        show();
        return 0;
    case WM_UNDO:
    case EM_UNDO:
    case WM_SETTEXT:
    case EM_REPLACESEL:
        return 0; // the field's text is the model's alone
    case EM_SETSEL: // from outside: a selection like any other
        model_.select(static_cast<int>(wParam), static_cast<int>(lParam));
        show();
        return 0;
    case WM_CONTEXTMENU:
        showContextMenu(lParam);
        return 0;
    case WM_LBUTTONDOWN: {
        // Must be read before the control handles the click, since that gives it the focus and
        // every click would then look like a later one.
        const bool entering = ::GetFocus() != edit_;
        const LRESULT result = original(message, wParam, lParam); // focus, caret
        DWORD start = 0, end = 0;
        original(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        // The click has left the control's caret where the pointer is. That position is read
        // before show() puts the model's selection over it, and it stays the fixed end for a drag
        // that follows.
        anchor_ = static_cast<int>(start);
        if (entering)
            model_.enterByMouse(anchor_);
        else
            model_.select(anchor_, anchor_);
        show();
        return result;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: {
        const LRESULT result = original(message, wParam, lParam);
        // Moves without the left button leave the model alone. During a drag the model follows
        // each step, and the release takes the final selection; show() is not needed, as the
        // control already displays it.
        if (message == WM_LBUTTONUP || (wParam & MK_LBUTTON))
            takeSelectionFromControl();
        return result;
    }
    // The control does not get the double click, so its own word selection cannot replace the
    // selection of the whole field.
    case WM_LBUTTONDBLCLK:
        model_.key(PostalCodeField::Key::SelectAll);
        show();
        return 0;
    case WM_SETFOCUS: {
        const LRESULT result = original(message, wParam, lParam);
        show(); // a return after a box or another program: the selection as it was
        return result;
    }
    case WM_KILLFOCUS:
        // Leaving for another control of the window (not for a box or
        // another program) leaves no selection behind.
        if (host_.isSiblingControl(reinterpret_cast<HWND>(wParam)))
            model_.select(model_.cursor(), model_.cursor());
        return original(message, wParam, lParam);
    default:
        return original(message, wParam, lParam);
    }
}

} // namespace zort::win
