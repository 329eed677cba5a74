/*
 * Shows a modal window that searches as the user types and hands back the code of the row chosen.
 * run() builds the window and its controls, then lets RunModal pump messages, with preTranslate()
 * seeing them first. Each change of the text makes showMatches() refill the list together with
 * codes_, which holds one code for each row. choose() stores a code and clears open_, while the
 * other ways out only clear open_, so an empty result means that nothing was chosen.
 */
#include "ui/win32/FindTownDialog.h"

#include "ui/Texts.h"
#include "ui/win32/ModalLoop.h"
#include "ui/win32/Wide.h"

#include <commctrl.h>

namespace zort::win {
namespace {

constexpr wchar_t kWindowClass[] = L"ZortFindTown";
constexpr int kMargin = 10, kGap = 6; // at 96 dots per inch
constexpr int kWidth = 640, kHeight = 400;
constexpr int kButtonWidth = 88, kButtonHeight = 26;

int AtDpi(int pixels, UINT dpi) {
    // MulDiv rounds to the nearest pixel: 10 at 144 dots per inch gives 15, and 26 at 120 gives 33
    // (from 32.5).
    return ::MulDiv(pixels, static_cast<int>(dpi), 96);
}

} // namespace

FindTownDialog::FindTownDialog(HINSTANCE instance, HWND owner, WindowControls::TownSearcher search)
    : instance_(instance), owner_(owner), search_(std::move(search)) {}

FindTownDialog::~FindTownDialog() {
    // window_ is still set here only when run() did not get past its modal loop, for example
    // because something in it threw. The font goes after the window whose controls use it.
    if (window_)
        ::DestroyWindow(window_);
    if (font_)
        ::DeleteObject(font_);
}

void FindTownDialog::create() {
    // The list view's class has to be registered before a control of that class can be created.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&controls);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance_;
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kWindowClass;
    ::RegisterClassExW(&windowClass); // a second time fails harmlessly

    const UINT dpi = ::GetDpiForWindow(owner_);
    // The designed size is that of the client area, so the frame is added around it. That moves
    // left and top below zero, and the outer size is therefore taken as a difference.
    RECT frame{0, 0, AtDpi(kWidth, dpi), AtDpi(kHeight, dpi)};
    const DWORD windowStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
    ::AdjustWindowRectExForDpi(&frame, windowStyle, FALSE, WS_EX_DLGMODALFRAME, dpi);
    RECT ownerFrame{};
    ::GetWindowRect(owner_, &ownerFrame);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    // window_ stays null until this call returns, and WindowProc leaves messages to the system
    // until then. A WM_SIZE sent during creation thus never reaches layOut(), which needs the
    // controls made below.
    window_ = ::CreateWindowExW(WS_EX_DLGMODALFRAME, kWindowClass, Wide(kFindTownTitle).c_str(),
                                windowStyle, ownerFrame.left + AtDpi(20, dpi),
                                ownerFrame.top + AtDpi(20, dpi), width, height, owner_, nullptr,
                                instance_, this);

    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ::SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi);
    font_ = ::CreateFontIndirectW(&metrics.lfMessageFont);

    const auto child = [&](const wchar_t* kind, const std::wstring& text, DWORD style,
                           DWORD extended) {
        // Made with no size or place: layOut() gives both, here at the end and again at each
        // change of the window's size.
        const HWND created =
            ::CreateWindowExW(extended, kind, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0,
                              0, window_, nullptr, instance_, nullptr);
        ::SendMessageW(created, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        return created;
    };
    // The label before the field names it for screen readers.
    label_ = child(L"STATIC", Wide(kFindTownFieldName) + L":", SS_LEFT | SS_NOPREFIX, 0);
    text_ = child(L"EDIT", L"", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE);
    rows_ = child(WC_LISTVIEWW, Wide(kFindTownListName),
                  LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | WS_TABSTOP,
                  WS_EX_CLIENTEDGE);
    status_ = child(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, 0);
    hint_ = child(L"STATIC", Wide(kFindTownHint), SS_LEFT | SS_NOPREFIX, 0);
    ok_ = child(L"BUTTON", Wide(kFindTownOk), BS_PUSHBUTTON | WS_TABSTOP, 0);
    cancel_ = child(L"BUTTON", Wide(kFindTownCancel), BS_PUSHBUTTON | WS_TABSTOP, 0);
    ListView_SetExtendedListViewStyle(rows_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    int column = 0;
    for (std::string_view heading : kFindTownColumns) {
        std::wstring text = Wide(heading);
        LVCOLUMNW description{};
        description.mask = LVCF_TEXT | LVCF_WIDTH;
        // The structure wants a writable buffer, hence the local copy of the heading.
        description.pszText = text.data();
        // A provisional width; fitColumns() replaces it right after the loop.
        description.cx = AtDpi(90, dpi);
        ListView_InsertColumn(rows_, column++, &description);
    }
    fitColumns();
    layOut();
}

// Places the label and the field from the top down and the buttons, hint and status from the
// bottom up; the list gets what is left. At 96 dots per inch with a client height of 400, the list
// starts at 10 + 16 + 3 + 24 + 6 = 59. The buttons start at 364, the hint at 342 and the status at
// 326, so the list is 326 - 6 - 59 = 261 high. In a very low window that difference turns negative
// and is cut to 0.
void FindTownDialog::layOut() {
    RECT client{};
    ::GetClientRect(window_, &client);
    const UINT dpi = ::GetDpiForWindow(window_);
    const int margin = AtDpi(kMargin, dpi), gap = AtDpi(kGap, dpi);
    const int line = AtDpi(16, dpi), field = AtDpi(24, dpi);
    const int width = client.right - 2 * margin;
    int top = margin;
    ::MoveWindow(label_, margin, top, width, line, TRUE);
    top += line + gap / 2;
    ::MoveWindow(text_, margin, top, width, field, TRUE);
    top += field + gap;
    const int buttonWidth = AtDpi(kButtonWidth, dpi), buttonHeight = AtDpi(kButtonHeight, dpi);
    const int buttonsTop = client.bottom - margin - buttonHeight;
    const int hintTop = buttonsTop - gap - line, statusTop = hintTop - line;
    const int listHeight = statusTop - gap - top;
    ::MoveWindow(rows_, margin, top, width, listHeight > 0 ? listHeight : 0, TRUE);
    ::MoveWindow(status_, margin, statusTop, width, line, TRUE);
    ::MoveWindow(hint_, margin, hintTop, width, line, TRUE);
    ::MoveWindow(cancel_, client.right - margin - buttonWidth, buttonsTop, buttonWidth,
                 buttonHeight, TRUE);
    ::MoveWindow(ok_, client.right - margin - 2 * buttonWidth - gap, buttonsTop, buttonWidth,
                 buttonHeight, TRUE);
}

// Each column as wide as its widest cell or its heading, so that no
// heading is cut at any DPI.
void FindTownDialog::fitColumns() {
    const int padding = AtDpi(16, ::GetDpiForWindow(window_));
    int column = 0;
    for (std::string_view heading : kFindTownColumns) {
        // Sizes the column to its cells first, so that the width read back below is that of the
        // widest cell. With a heading of 60 pixels and a padding of 16, cells 50 wide give way to
        // 76, while cells 120 wide stay at 120. With no rows there is nothing to measure, and the
        // heading decides.
        ListView_SetColumnWidth(rows_, column, LVSCW_AUTOSIZE);
        const std::wstring text = Wide(heading);
        const int headingWidth = ListView_GetStringWidth(rows_, text.c_str()) + padding;
        if (codes_.empty() || ListView_GetColumnWidth(rows_, column) < headingWidth)
            ListView_SetColumnWidth(rows_, column, headingWidth);
        ++column;
    }
}

void FindTownDialog::showMatches() {
    // The search runs before the list is touched, so the old rows and codes_ stay together until
    // the new result is there.
    const TownSearch found = search_(Utf8(WindowText(text_)));

    ::SendMessageW(rows_, WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(rows_);
    codes_.clear();
    for (const TownRow& row : found.rows) {
        // The new row's index is the number of codes so far. Each row adds exactly one code, which
        // is what lets choose() use the selected row as an index into codes_.
        const int at = static_cast<int>(codes_.size());
        const auto cells = row.cells();
        std::wstring first = Wide(cells[0]);
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = at;
        item.pszText = first.data();
        // The first cell comes with the inserted item; the others can be set only once the item
        // exists.
        ListView_InsertItem(rows_, &item);
        for (std::size_t column = 1; column < cells.size(); ++column) {
            std::wstring cell = Wide(cells[column]);
            ListView_SetItemText(rows_, at, static_cast<int>(column), cell.data());
        }
        codes_.push_back(row.code);
    }
    fitColumns();
    // The first match is selected at once, so that Enter in the field chooses it without a visit
    // to the list.
    if (!codes_.empty())
        ListView_SetItemState(rows_, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ::SendMessageW(rows_, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(rows_, nullptr, TRUE);
    ::SetWindowTextW(status_, Wide(found.status).c_str());
}

void FindTownDialog::choose() {
    const int row = ListView_GetNextItem(rows_, -1, LVNI_SELECTED);
    // The index is -1 when no row is selected. The dialog then stays open.
    if (row < 0 || static_cast<std::size_t>(row) >= codes_.size())
        return; // nothing found: nothing to choose
    chosen_ = codes_[static_cast<std::size_t>(row)];
    open_ = false;
}

// The dialog's own keys, before the control with the focus sees them.
bool FindTownDialog::preTranslate(MSG& message) {
    // Keys meant for other windows of the thread pass through untouched. A true result tells the
    // modal loop that the key has been dealt with here.
    if (message.message != WM_KEYDOWN ||
        (message.hwnd != window_ && !::IsChild(window_, message.hwnd)))
        return false;
    switch (message.wParam) {
    case VK_RETURN:
        // Anywhere but on the cancel button Enter chooses, the OK button and the list included.
        if (message.hwnd == cancel_)
            open_ = false;
        else
            choose();
        return true;
    case VK_ESCAPE:
        open_ = false;
        return true;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
        // The key is handed to the list while the focus stays in the field, so the user can go on
        // typing. In the list itself the key takes its normal way.
        if (message.hwnd == text_) {
            ::SendMessageW(rows_, WM_KEYDOWN, message.wParam, message.lParam);
            return true;
        }
        return false;
    case VK_TAB: {
        // The field, the list, OK and Anuluj in turn.
        const HWND order[] = {text_, rows_, ok_, cancel_};
        const HWND focus = ::GetFocus();
        std::size_t at = 0;
        while (at < std::size(order) && order[at] != focus)
            ++at;
        ::SetFocus(order[(at + 1) % std::size(order)]);
        return true;
    }
    default:
        return false;
    }
}

std::optional<std::string> FindTownDialog::run() {
    create();
    open_ = true;
    RunModal(owner_, window_, text_, open_, [this](MSG& message) { return preTranslate(message); });
    // From here on the destructor leaves the window alone. chosen_ is not cleared between runs, so
    // a dialog object serves for one run.
    window_ = nullptr;
    return chosen_;
}

LRESULT CALLBACK FindTownDialog::WindowProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    // The object's pointer comes with the creation parameters and is kept in the window, where the
    // later messages find it.
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<FindTownDialog*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<FindTownDialog*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self || !self->window_)
        return ::DefWindowProcW(window, message, wParam, lParam);
    return self->handle(message, wParam, lParam);
}

LRESULT FindTownDialog::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // lParam is the handle of the control that sent the notice, so the controls need no IDs of
        // their own.
        if (reinterpret_cast<HWND>(lParam) == text_ && HIWORD(wParam) == EN_CHANGE) {
            showMatches();
            return 0;
        }
        if (reinterpret_cast<HWND>(lParam) == ok_ && HIWORD(wParam) == BN_CLICKED) {
            choose();
            return 0;
        }
        if (reinterpret_cast<HWND>(lParam) == cancel_ && HIWORD(wParam) == BN_CLICKED) {
            open_ = false;
            return 0;
        }
        break;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->hwndFrom == rows_ && (header->code == NM_DBLCLK || header->code == NM_RETURN)) {
            choose();
            return 0;
        }
        break;
    }
    case WM_SIZE:
        layOut();
        return 0;
    case WM_CLOSE:
        // Returning without DefWindowProc keeps the system from destroying the window; the modal
        // loop ends through open_ as it does for Escape.
        open_ = false;
        return 0;
    default:
        break;
    }
    return ::DefWindowProcW(window_, message, wParam, lParam);
}

} // namespace zort::win
