/*
 * Shows a modal window built by hand from Win32 controls, in which the user picks log files,
 * confirmation kinds, applicant details and a target folder. run() builds the controls, then pumps
 * messages until handle() clears open_; accepting first copies the controls into result_, while
 * cancelling or closing leaves it empty. The list box and paths_ are parallel, row for row, so
 * whatever changes one must change the other. Letter shortcuts are matched here against a table of
 * captions, before the system's own dialog keys get the message.
 */
#include "ui/win32/AwardDialog.h"

#include "support/Paths.h"
#include "ui/Texts.h"
#include "ui/win32/ModalLoop.h"
#include "ui/win32/Wide.h"

#include <commdlg.h>
#include <shlobj.h>

namespace zort::win {
namespace {

constexpr wchar_t kWindowClass[] = L"ZortAward";
constexpr int kWidth = 520, kHeight = 430; // at 96 dots per inch
constexpr int kMargin = 10, kGap = 6, kLine = 18, kField = 23, kButton = 26;

// Scales a length designed for 96 dots per inch, rounding to the nearest pixel: 520 at 144 becomes
// 780, and 23 at 120 (28.75) becomes 29.
int AtDpi(int pixels, UINT dpi) {
    return ::MulDiv(pixels, static_cast<int>(dpi), 96);
}

} // namespace

// Cancelling and a failed call look the same to the caller: both give an empty list.
std::vector<std::filesystem::path> ChooseLogs(HWND owner) {
    std::wstring patterns;
    for (std::string_view pattern : kLogFilePatterns)
        patterns += (patterns.empty() ? L"" : L";") + Wide(pattern);
    // The readable half of the filter shows commas where the working half needs semicolons:
    // "*.a;*.b" is displayed as "*.a,*.b".
    std::wstring shown = patterns;
    for (wchar_t& c : shown) {
        if (c == L';')
            c = L',';
    }
    // Pairs of a name and its patterns, each ending in a NUL, and one more.
    std::wstring filter = Wide(kLogFilesName) + L" (" + shown + L")" + L'\0' + patterns + L'\0' +
                          Wide(kAllFilesName) + L" (*.*)" + L'\0' + L"*.*" + L'\0';
    const std::wstring title = Wide(kLogDialogTitle);
    // Zero-filled, so the dialog starts with no file name proposed, and large because a multiple
    // selection returns all its names in this one buffer.
    std::wstring file(32768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrTitle = title.c_str();
    // OFN_EXPLORER matters together with OFN_ALLOWMULTISELECT: it makes the names come back
    // separated by NULs, as the loop below expects, and not by spaces.
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR |
                   OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT;
    if (!::GetOpenFileNameW(&dialog))
        return {};
    // One file: its whole path. Several: the folder, then each name, each
    // ending in a NUL, and one more NUL after the last.
    std::vector<std::wstring> parts;
    // An empty part ends the list. For C:\logs, a.adi, b.adi the loop collects three parts, and
    // stops at the second NUL after b.adi.
    for (std::size_t at = 0; at < file.size() && file[at] != L'\0';) {
        const std::size_t end = file.find(L'\0', at);
        parts.push_back(file.substr(at, end - at));
        at = end + 1;
    }
    std::vector<std::filesystem::path> logs;
    // A lone part is already a full path, and the loop after it, starting at 1, then does nothing.
    // With three parts, the first is joined to each of the other two, giving two logs.
    if (parts.size() == 1)
        logs.emplace_back(parts.front());
    for (std::size_t i = 1; i < parts.size(); ++i)
        logs.push_back(std::filesystem::path(parts.front()) / parts[i]);
    return logs;
}

AwardDialog::AwardDialog(HINSTANCE instance, HWND owner, const AwardChoices& initial,
                         std::string_view note, std::string_view callbook)
    : instance_(instance), owner_(owner), initial_(initial), note_(note), callbook_(callbook) {}

// The window goes before the font, because its controls go on using the font handle they were
// given. After a finished run() window_ is null and just the font remains to be released.
AwardDialog::~AwardDialog() {
    if (window_)
        ::DestroyWindow(window_);
    if (font_)
        ::DeleteObject(font_);
}

// Creates a control of zero size, to be positioned afterwards by create(). For a child window the
// menu argument carries the control's id. Both window_ and font_ must exist before the first call.
HWND AwardDialog::child(const wchar_t* kind, std::string_view text, DWORD style, DWORD extended,
                        int id) {
    const HWND created = ::CreateWindowExW(
        extended, kind, Wide(text).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
    ::SendMessageW(created, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return created;
}

void AwardDialog::create() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance_;
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // Win32 takes a system colour number plus one here in place of a real brush, so there is no
    // brush to free.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kWindowClass;
    ::RegisterClassExW(&windowClass); // a second time fails harmlessly

    const UINT dpi = ::GetDpiForWindow(owner_);
    // Starts as the client area wanted and is grown by the caption and borders. Its left and top
    // may become negative, hence the subtractions when the window is created.
    RECT frame{0, 0, AtDpi(kWidth, dpi), AtDpi(kHeight, dpi)};
    const DWORD windowStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    ::AdjustWindowRectExForDpi(&frame, windowStyle, FALSE, WS_EX_DLGMODALFRAME, dpi);
    RECT ownerFrame{};
    ::GetWindowRect(owner_, &ownerFrame);
    // Passing this lets WindowProc find the object. window_ stays null until the call returns, so
    // messages sent during creation get default handling and never reach handle().
    window_ = ::CreateWindowExW(
        WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kWindowClass, Wide(kAwardDialogTitle).c_str(),
        windowStyle, ownerFrame.left + AtDpi(20, dpi), ownerFrame.top + AtDpi(20, dpi),
        frame.right - frame.left, frame.bottom - frame.top, owner_, nullptr, instance_, this);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ::SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi);
    // Made before any control, since child() hands it to each one as it is created.
    font_ = ::CreateFontIndirectW(&metrics.lfMessageFont);

    const int margin = AtDpi(kMargin, dpi), gap = AtDpi(kGap, dpi), line = AtDpi(kLine, dpi);
    const int field = AtDpi(kField, dpi), button = AtDpi(kButton, dpi);
    const int width = AtDpi(kWidth, dpi) - 2 * margin;
    const int labelWidth = AtDpi(120, dpi), buttonWidth = AtDpi(120, dpi);
    // The running y position: each block below places its controls at top, then moves it down by
    // their height and a gap. The order of creation is also the order in which Tab visits the
    // controls.
    int top = margin;
    auto place = [](HWND control, int x, int y, int w, int h) {
        ::MoveWindow(control, x, y, w, h, FALSE);
    };

    // Each label before its control, so that Alt and the label's letter,
    // and screen readers, reach the control.
    place(child(L"STATIC", kAwardLogsLabel, SS_LEFT), margin, top, width, line);
    top += line;
    // Without a sorting style, rows stay in the order added. Sorting them would break the match
    // with paths_, and removeLog() would erase the wrong path.
    logs_ = child(L"LISTBOX", {}, LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP,
                  WS_EX_CLIENTEDGE);
    place(logs_, margin, top, width, AtDpi(90, dpi));
    top += AtDpi(90, dpi) + gap;
    add_ = child(L"BUTTON", kAwardAddLogs, BS_PUSHBUTTON | WS_TABSTOP);
    remove_ = child(L"BUTTON", kAwardRemoveLog, BS_PUSHBUTTON | WS_TABSTOP);
    place(add_, margin, top, buttonWidth, button);
    place(remove_, margin + buttonWidth + gap, top, AtDpi(80, dpi), button);
    top += button + 2 * gap;

    place(child(L"STATIC", kAwardConfirmationsLabel, SS_LEFT | SS_NOPREFIX), margin, top, width,
          line);
    top += line;
    qsl_ = child(L"BUTTON", kAwardQsl, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP);
    lotw_ = child(L"BUTTON", kAwardLotw, BS_AUTOCHECKBOX | WS_TABSTOP);
    eqsl_ = child(L"BUTTON", kAwardEqsl, BS_AUTOCHECKBOX | WS_TABSTOP);
    const int box = AtDpi(110, dpi);
    place(qsl_, margin, top, box, line);
    place(lotw_, margin + box, top, box, line);
    place(eqsl_, margin + 2 * box, top, box, line);
    top += line + gap;
    // With an empty callbook_ the box is unchecked and disabled below, whatever the initial
    // choices say, and chosen() reports false for it.
    useCallbook_ = child(L"BUTTON", std::string(kAwardCallbook) + callbook_ + ")",
                         BS_AUTOCHECKBOX | WS_TABSTOP);
    place(useCallbook_, margin, top, width, line);
    top += line + 2 * gap;
    ::SendMessageW(qsl_, BM_SETCHECK, (initial_.confirmations & adif::kQsl) ? BST_CHECKED : 0, 0);
    ::SendMessageW(lotw_, BM_SETCHECK, (initial_.confirmations & adif::kLotw) ? BST_CHECKED : 0, 0);
    ::SendMessageW(eqsl_, BM_SETCHECK, (initial_.confirmations & adif::kEqsl) ? BST_CHECKED : 0, 0);
    ::SendMessageW(useCallbook_, BM_SETCHECK,
                   !callbook_.empty() && initial_.callbook ? BST_CHECKED : 0, 0);
    ::EnableWindow(useCallbook_, !callbook_.empty());

    place(child(L"STATIC", kAwardApplicantLabel, SS_LEFT | SS_NOPREFIX), margin, top, width, line);
    top += line + gap / 2;
    // Adds one labelled edit field and moves top past it, 29 pixels at 96 dots per inch (23 and a
    // gap of 6). The label is shorter than the field, so it starts 3 lower to line up with the
    // text.
    auto row = [&](std::string_view label, const std::string& text) {
        place(child(L"STATIC", label, SS_LEFT), margin, top + AtDpi(3, dpi), labelWidth, line);
        const HWND edit =
            child(L"EDIT", text, ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE);
        place(edit, margin + labelWidth, top, width - labelWidth, field);
        top += field + gap;
        return edit;
    };
    call_ = row(kAwardCallLabel, initial_.call);
    name_ = row(kAwardNameLabel, initial_.name);
    address_ = row(kAwardAddressLabel, initial_.address);
    place(child(L"STATIC", kAwardFolderLabel, SS_LEFT), margin, top + AtDpi(3, dpi), labelWidth,
          line);
    folder_ = child(L"EDIT", TextOf(initial_.folder), ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP,
                    WS_EX_CLIENTEDGE);
    // The folder row is laid out by hand because its field gives up room to a button: at 96 dots
    // per inch, 500 - 120 - 80 - 6 leaves 294 for the field.
    const int chooseWidth = AtDpi(80, dpi);
    place(folder_, margin + labelWidth, top, width - labelWidth - chooseWidth - gap, field);
    choose_ = child(L"BUTTON", kAwardChooseFolder, BS_PUSHBUTTON | WS_TABSTOP);
    place(choose_, margin + width - chooseWidth, top, chooseWidth, field);
    top += field + gap;
    if (!note_.empty()) {
        place(child(L"STATIC", note_, SS_LEFT | SS_NOPREFIX), margin, top, width, 2 * line);
    }
    // The closing buttons are measured up from the bottom edge, not from top, so they stay put
    // whether or not there is a note.
    const int bottom = AtDpi(kHeight, dpi) - margin - button;
    // These two carry the standard ids, by which handle() knows them and to which the dialog keys
    // Enter and Escape are translated. The other buttons are told apart by their window handles.
    const HWND write = child(L"BUTTON", kAwardWrite, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, IDOK);
    const HWND cancel = child(L"BUTTON", kAwardCancel, BS_PUSHBUTTON | WS_TABSTOP, 0, IDCANCEL);
    place(cancel, margin + width - AtDpi(90, dpi), bottom, AtDpi(90, dpi), button);
    place(write, margin + width - AtDpi(90, dpi) - gap - buttonWidth, bottom, buttonWidth, button);

    // Searched from the start by reachByLetter(), so if two captions mark the same letter the
    // earlier entry wins.
    letters_ = {{kAwardLogsLabel, logs_},
                {kAwardAddLogs, add_},
                {kAwardRemoveLog, remove_},
                {kAwardQsl, qsl_},
                {kAwardLotw, lotw_},
                {kAwardEqsl, eqsl_},
                {kAwardCallbook, useCallbook_},
                {kAwardCallLabel, call_},
                {kAwardNameLabel, name_},
                {kAwardAddressLabel, address_},
                {kAwardFolderLabel, folder_},
                {kAwardChooseFolder, choose_},
                {kAwardWrite, write}};
    // The list shows the bare file name, while paths_ keeps the full path under the same index.
    for (const std::filesystem::path& log : initial_.logs) {
        paths_.push_back(log);
        ::SendMessageW(logs_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(log.filename().c_str()));
    }
}

// Appends to the list box and paths_ together. A log that is already listed is added again as
// another row.
void AwardDialog::addLogs() {
    for (const std::filesystem::path& log : ChooseLogs(window_)) {
        paths_.push_back(log);
        ::SendMessageW(logs_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(log.filename().c_str()));
    }
    ::SetFocus(add_); // back where the user was, ready for the next log
}

// Does nothing when no row is selected. Otherwise the same index is removed from the list box and
// from paths_, which keeps the two aligned.
void AwardDialog::removeLog() {
    const LRESULT row = ::SendMessageW(logs_, LB_GETCURSEL, 0, 0);
    if (row == LB_ERR || static_cast<std::size_t>(row) >= paths_.size())
        return;
    ::SendMessageW(logs_, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
    paths_.erase(paths_.begin() + row);
}

// Puts the picked folder into the edit field, where it can still be changed by hand; cancelling
// leaves the field as it was.
void AwardDialog::chooseFolder() {
    const std::wstring title = Wide(kAwardFolderDialogTitle);
    BROWSEINFOW browse{};
    browse.hwndOwner = window_;
    browse.lpszTitle = title.c_str();
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    // The returned item list belongs to the caller, so it is freed below even when it cannot be
    // turned into a path.
    PIDLIST_ABSOLUTE chosen = ::SHBrowseForFolderW(&browse);
    if (!chosen)
        return;
    // Room for 2080 characters: the Ex call is told the size, so a path may exceed MAX_PATH.
    std::wstring path(MAX_PATH * 8, L'\0');
    if (::SHGetPathFromIDListEx(chosen, path.data(), static_cast<DWORD>(path.size()),
                                GPFIDL_DEFAULT))
        ::SetWindowTextW(folder_, path.c_str());
    ::CoTaskMemFree(chosen);
}

// Alt and the letter a caption marks with "&": the field after a label
// takes the focus with its text selected, a button or a box is pressed.
bool AwardDialog::reachByLetter(wchar_t letter) {
    // Applied to both the typed letter and the marked one, so Shift and Caps Lock make no
    // difference.
    const auto lower = [](wchar_t c) {
        wchar_t one[2] = {c, L'\0'};
        ::CharLowerBuffW(one, 1);
        return one[0];
    };
    const wchar_t wanted = lower(letter);
    for (const auto& [caption, target] : letters_) {
        // The letter is the character right after the mark: in "A&bc" the mark is at 1 and the
        // letter is b. A caption with no mark, or with the mark at its very end, is passed over.
        const std::wstring text = Wide(caption);
        const auto mark = text.find(L'&');
        if (mark == std::wstring::npos || mark + 1 >= text.size() ||
            lower(text[mark + 1]) != wanted)
            continue;
        // The key counts as handled though nothing happens, so it goes no further.
        if (!::IsWindowEnabled(target))
            return true;
        // The system reports its own spelling, "Button", although the controls were created as
        // "BUTTON", and the comparison below is case-sensitive. The click sent to a button comes
        // back through handle(), just as a mouse click does.
        wchar_t kind[16] = {};
        ::GetClassNameW(target, kind, 16);
        if (std::wstring_view(kind) == L"Button") {
            ::SetFocus(target);
            ::SendMessageW(target, BM_CLICK, 0, 0);
        } else {
            ::SetFocus(target);
            ::SendMessageW(target, EM_SETSEL, 0, -1);
        }
        return true;
    }
    return false;
}

// Reads the controls as they stand, so it must run while the window still exists. Nothing is
// validated here.
AwardChoices AwardDialog::chosen() const {
    AwardChoices choices;
    choices.logs = paths_;
    auto checked = [](HWND box) { return ::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; };
    choices.confirmations = (checked(qsl_) ? adif::kQsl : 0u) |
                            (checked(lotw_) ? adif::kLotw : 0u) |
                            (checked(eqsl_) ? adif::kEqsl : 0u);
    choices.callbook = !callbook_.empty() && checked(useCallbook_);
    // Trims spaces and tabs at both ends but keeps those inside: for "  ab " first is 2 and the
    // last is 3, so 2 characters are taken. A field of blanks alone gives an empty string.
    auto text = [](HWND edit) {
        std::string typed = Utf8(WindowText(edit));
        const auto first = typed.find_first_not_of(" \t");
        if (first == std::string::npos)
            return std::string();
        return typed.substr(first, typed.find_last_not_of(" \t") - first + 1);
    };
    choices.call = text(call_);
    choices.name = text(name_);
    choices.address = text(address_);
    choices.folder = PathOf(text(folder_));
    return choices;
}

std::optional<AwardChoices> AwardDialog::run() {
    create();
    // Set before the loop starts; handle() clears it to end the loop.
    open_ = true;
    // Letters are tried first, because IsDialogMessageW would otherwise process the Alt key
    // combinations itself. Returning true marks the message as dealt with.
    RunModal(owner_, window_, add_, open_, [this](MSG& message) {
        if (message.message == WM_SYSCHAR && reachByLetter(static_cast<wchar_t>(message.wParam)))
            return true;
        // Tab, Enter and Escape as in any dialog.
        return ::IsDialogMessageW(window_, &message) != FALSE;
    });
    // From here the destructor leaves the window alone, and WindowProc gives any later message
    // default handling.
    window_ = nullptr;
    return result_;
}

LRESULT CALLBACK AwardDialog::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The object's pointer arrives with this message and is stored on the window for all later
    // ones. The message then goes on to default handling, as window_ is still null, and creation
    // can proceed.
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<AwardDialog*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<AwardDialog*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self || !self->window_)
        return ::DefWindowProcW(window, message, wParam, lParam);
    return self->handle(message, wParam, lParam);
}

LRESULT AwardDialog::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND: {
        const HWND from = reinterpret_cast<HWND>(lParam);
        // Tested by id alone, so Enter arrives here as well as a click. The choices are read
        // before open_ is cleared, while the controls can still be asked.
        if (LOWORD(wParam) == IDOK) {
            result_ = chosen();
            open_ = false;
        } else if (LOWORD(wParam) == IDCANCEL) {
            open_ = false;
        } else if (HIWORD(wParam) == BN_CLICKED && from == add_) {
            addLogs();
        } else if (HIWORD(wParam) == BN_CLICKED && from == remove_) {
            removeLog();
        } else if (HIWORD(wParam) == BN_CLICKED && from == choose_) {
            chooseFolder();
        } else {
            // Other notifications, such as those of the edit fields and the list, go to the
            // default handling below.
            break;
        }
        return 0;
    }
    // The window is of its own class, not the system's dialog class, so it must itself name the
    // default button that Enter presses.
    case DM_GETDEFID:
        return MAKELRESULT(IDOK, DC_HASDEFID);
    case WM_CLOSE:
        // Ends the loop with result_ untouched, like Cancel. Default handling would destroy the
        // window at once, while the loop still uses it.
        open_ = false;
        return 0;
    default:
        break;
    }
    return ::DefWindowProcW(window_, message, wParam, lParam);
}

} // namespace zort::win
