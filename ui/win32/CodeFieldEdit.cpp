/*
 * Turns a system edit control into a front for the field's controller. Proc receives the control's
 * messages through a subclass, and handle() passes keys, clipboard messages and clicks to the
 * controller, which answers through the view calls such as show() and setClipboardText(). Those
 * reach the control by original(), past the cases in handle() that swallow changes of text. While
 * the mouse selects, the control leads instead: it places its caret first, and the selection is
 * then read back and told to the controller.
 */
#include "ui/win32/CodeFieldEdit.h"

#include "ui/win32/Boxes.h"
#include "ui/win32/Wide.h"

#include <cstring>

#include <commctrl.h>
#include <windowsx.h>

namespace zort::win {
namespace {

constexpr UINT_PTR kSubclassId = 1;
using Key = PostalCodeField::Key;

bool Down(int key) {
    // The high bit, which makes the value negative, means held down. The state is that of the
    // message being handled, so a key released since then still counts.
    return ::GetKeyState(key) < 0;
}

} // namespace

CodeFieldEdit::CodeFieldEdit(HWND edit, FieldHost& host)
    : edit_(edit), host_(host), controller_(*this) {
    ::SetWindowSubclass(edit_, Proc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    // Sent by original(), which works through the subclass chain, so the subclass has to be
    // installed first.
    original(EM_SETLIMITTEXT, PostalCodeField::kLength, 0);
    controller_.setKeyHook([this](char16_t& key) { host_.fieldKeyPress(key); });
    controller_.redraw();
}

// The subclass holds a bare pointer to this object, so it must be gone before the object is. The
// control itself has to exist still at this point.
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

void CodeFieldEdit::show(std::string_view displayText, int anchor, int cursor) {
    const std::wstring shown = Wide(displayText);
    wchar_t current[PostalCodeField::kLength + 2] = {};
    original(WM_GETTEXT, std::size(current), reinterpret_cast<LPARAM>(current));
    // An unchanged text is not set again, so a mere move of the caret changes only the selection.
    // Setting a text resets the selection, which is why EM_SETSEL comes after it.
    if (shown != current)
        original(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    original(EM_SETSEL, static_cast<WPARAM>(anchor), cursor); // the caret at the second
}

void CodeFieldEdit::beep() {
    Beep();
}

void CodeFieldEdit::setClipboardText(std::string_view text) {
    if (!::OpenClipboard(edit_))
        return;
    ::EmptyClipboard();
    const std::wstring wide = Wide(text);
    // The closing NUL is part of what CF_UNICODETEXT holds: a code of six characters takes (6 + 1)
    // * 2 = 14 bytes.
    const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        std::memcpy(::GlobalLock(memory), wide.c_str(), bytes);
        ::GlobalUnlock(memory);
        // On success the system owns the memory and it must not be freed here; only a refused
        // block is still ours.
        if (!::SetClipboardData(CF_UNICODETEXT, memory))
            ::GlobalFree(memory);
    }
    ::CloseClipboard();
}

// An empty result stands alike for a clipboard that another program holds open, one without
// Unicode text and one with an empty text.
std::u16string CodeFieldEdit::clipboardText() {
    std::u16string text;
    if (!::OpenClipboard(edit_))
        return text;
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
    return text;
}

void CodeFieldEdit::keepFocus() {
    if (::GetFocus() != edit_)
        ::SetFocus(edit_);
}

void CodeFieldEdit::reportError(std::string_view text) {
    // The box is owned by the top-level window and not by the edit control, so that it is modal to
    // the whole window.
    ReportError(::GetAncestor(edit_, GA_ROOT), text);
}

void CodeFieldEdit::setCode(std::string_view code) {
    // Each char becomes one UTF-16 unit, with no decoding, which is right for ASCII such as the
    // digits and hyphen of a code.
    controller_.replacedFromOutside(std::u16string(code.begin(), code.end()));
}

bool CodeFieldEdit::mayLeave(HWND focused, HWND target) {
    // The controller learns two facts: whether the field has the focus now, and whether the target
    // is a real window other than the field. A null target does not count as an exit.
    return controller_.mayLeave(focused == edit_, target && target != edit_);
}

void CodeFieldEdit::enterByProgram() {
    controller_.enteredByKeyboard();
}

void CodeFieldEdit::takeSelectionFromControl() {
    DWORD start = 0, end = 0;
    original(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // EM_GETSEL gives the ends in rising order and not which of them is the caret, so the end that
    // differs from the anchor is taken. With anchor 2, a selection 2 to 5 puts the cursor at 5,
    // and 0 to 2 puts it at 0.
    const int cursor = static_cast<int>(static_cast<int>(start) == anchor_ ? end : start);
    controller_.selectedByMouse(anchor_, cursor);
}

void CodeFieldEdit::showContextMenu(LPARAM position) {
    // Read as signed values, since a screen to the left of or above the main one has negative
    // coordinates.
    POINT at{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    if (at.x == -1 && at.y == -1) { // from the keyboard: under the field
        RECT frame{};
        ::GetWindowRect(edit_, &frame);
        at = {frame.left, frame.bottom};
    }
    const auto entries = controller_.menu(::IsClipboardFormatAvailable(CF_UNICODETEXT));
    HMENU menu = ::CreatePopupMenu();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].separatorBefore)
            ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuW(menu, MF_STRING | (entries[i].enabled ? MF_ENABLED : MF_GRAYED), i + 1,
                      Wide(entries[i].caption).c_str());
    }
    const UINT chosen = static_cast<UINT>(::TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, edit_, nullptr));
    ::DestroyMenu(menu);
    // The entries were numbered from 1 because TrackPopupMenu returns 0 when the menu is closed
    // without a choice.
    if (chosen >= 1 && chosen <= entries.size())
        controller_.command(entries[chosen - 1].command);
}

bool CodeFieldEdit::handleKeyDown(WPARAM key) {
    const bool control = Down(VK_CONTROL);
    const bool shift = Down(VK_SHIFT);
    switch (key) {
    case VK_DELETE:
        if (shift)
            controller_.command(FieldCommand::Cut);
        else
            controller_.key(Key::Delete);
        return true;
    case VK_INSERT:
        // Ctrl is tested first, so Ctrl+Shift+Insert copies. Insert alone does nothing but still
        // counts as handled.
        if (control)
            controller_.command(FieldCommand::Copy);
        else if (shift)
            controller_.command(FieldCommand::Paste);
        return true;
    case 'A':
        // Without Ctrl this is an ordinary letter, which reaches the controller later as WM_CHAR.
        if (!control)
            return false;
        controller_.key(Key::SelectAll);
        return true;
    default:
        break;
    }
    static const std::pair<WPARAM, Key> kKeys[] = {
        {VK_LEFT, Key::Left}, {VK_RIGHT, Key::Right}, {VK_HOME, Key::Home},
        {VK_END, Key::End},   {VK_UP, Key::Up},       {VK_DOWN, Key::Down},
    };
    for (const auto& [virtualKey, fieldKey] : kKeys) {
        if (key == virtualKey) {
            controller_.key(fieldKey);
            return true;
        }
    }
    return false;
}

LRESULT CodeFieldEdit::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CHAR:
        controller_.typed(static_cast<char16_t>(wParam));
        return 0;
    case WM_KEYDOWN:
        if (handleKeyDown(wParam))
            return 0;
        return original(message, wParam, lParam);
    case WM_PASTE:
        controller_.command(FieldCommand::Paste);
        return 0;
    case WM_COPY:
        controller_.command(FieldCommand::Copy);
        return 0;
    case WM_CUT:
        controller_.command(FieldCommand::Cut);
        return 0;
    case WM_CLEAR:
        controller_.key(Key::Delete);
        return 0;
    case WM_UNDO:
    case EM_UNDO:
    case WM_SETTEXT:
    case EM_REPLACESEL:
        return 0;   // the field's text is the controller's alone
    case EM_SETSEL: // from outside: a selection like any other
        controller_.selectedByMouse(static_cast<int>(wParam), static_cast<int>(lParam));
        controller_.redraw();
        return 0;
    case WM_CONTEXTMENU:
        showContextMenu(lParam);
        return 0;
    case WM_LBUTTONDOWN: {
        // The caret goes where the control puts it for the click, whatever
        // it does with the focus that the click gives it.
        const bool entering = ::GetFocus() != edit_;
        // The control takes the focus inside the call below, so WM_SETFOCUS arrives before it
        // returns. The flag keeps that case from redrawing the old selection over the caret the
        // click is placing.
        clicked_ = true;
        const LRESULT result = original(message, wParam, lParam); // focus, caret, capture
        clicked_ = false;
        DWORD start = 0, end = 0;
        original(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        // A plain click leaves start and end equal. This is the fixed end that
        // takeSelectionFromControl() measures a later drag against.
        anchor_ = static_cast<int>(start);
        if (entering)
            controller_.enteredByMouse(anchor_);
        else
            controller_.selectedByMouse(anchor_, anchor_);
        controller_.redraw();
        return result;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: {
        const LRESULT result = original(message, wParam, lParam);
        // A move without the left button held is no selection and leaves the controller alone.
        if (message == WM_LBUTTONUP || (wParam & MK_LBUTTON))
            takeSelectionFromControl();
        return result;
    }
    case WM_LBUTTONDBLCLK:
        controller_.doubleClicked();
        return 0;
    case WM_SETFOCUS: {
        const LRESULT result = original(message, wParam, lParam);
        // A return after a box or another program: the selection as it
        // was. A click that gives the focus places the caret itself.
        if (!clicked_)
            controller_.redraw();
        return result;
    }
    case WM_KILLFOCUS:
        // Leaving for another control of the window (not for a box or
        // another program) leaves no selection behind.
        if (host_.isSiblingControl(reinterpret_cast<HWND>(wParam)))
            controller_.leftForControl();
        return original(message, wParam, lParam);
    default:
        return original(message, wParam, lParam);
    }
}

} // namespace zort::win
