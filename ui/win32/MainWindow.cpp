/*
 * Builds the program's main window from the design tables and joins it to behaviour_, which holds
 * what the program does. User input passes preTranslate() first, then the window procedure, and
 * commands, clicks and typed keys enter behaviour_ through Run. In return behaviour_ works the
 * window through calls such as setCaption(), addToList() and moveFocus(). dpi_, fonts_ and
 * controls_ are shared by the layout code: fonts must be made for the current dpi_ before labels
 * are measured. lastFocus_ remembers the control to return to while the focus is elsewhere.
 */
#include "ui/win32/MainWindow.h"

#include "lookup/ListOrder.h"
#include "support/TemporaryFile.h"
#include "support/WindowsHandle.h"
#include "ui/Appearance.h"
#include "ui/Texts.h"
#include "ui/win32/AwardDialog.h"
#include "ui/win32/Boxes.h"
#include "ui/win32/FindTownDialog.h"
#include "ui/win32/Wide.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <commctrl.h>
#include <commdlg.h>
#include <oleacc.h>
#include <shellapi.h>
#include <shlobj.h>

namespace zort::win {
namespace {

constexpr wchar_t kWindowClass[] = L"ZortForm1";
constexpr wchar_t kProgressClass[] = L"ZortProgress";
constexpr int kFirstControlId = 100;
// The commands in the system menu: IDs below 0xF000 whose low four bits
// are zero, as the system keeps those for itself.
constexpr UINT kFirstSystemCommand = 0x0100;
constexpr UINT kSystemCommandStep = 0x0010;
constexpr int kIconResource = 1;
// The designed face is a bitmap font made for 96 pixels per inch; at any
// other resolution its TrueType twin scales without steps.
constexpr wchar_t kScalableFace[] = L"Microsoft Sans Serif";

// What the window cannot be made without, said as the system says why.
std::runtime_error WindowsFailure(const char* what, DWORD error) {
    return std::runtime_error(std::string(what) + ": " + windows::Reason(error));
}

int CommandId(ControlId id) {
    // The ID follows from the control's place in the enumeration, while controls_ is indexed by
    // that place itself, without the offset.
    return kFirstControlId + static_cast<int>(id);
}

design::Rgb FromColorref(COLORREF colour) {
    return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

RECT ToRECT(const design::Rect& rect) {
    // A RECT holds its right and bottom edges and not its size: left 10 and width 100 give right
    // 110. FromRECT() is the inverse.
    return {rect.left, rect.top, rect.left + rect.width, rect.top + rect.height};
}

design::Rect FromRECT(const RECT& rect) {
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

// Where a control stands in the window at design time: a group box's
// labels are the window's own controls, placed within the group's frame.
design::Rect PlaceInWindow(const design::Control& control) {
    design::Rect rect = control.rect;
    // Only one level is followed: the group's own rectangle is taken as placed in the window. A
    // label at 8, 16 in a group at 10, 100 stands at 18, 116.
    if (control.parent) {
        const design::Rect& group = design::ControlOf(*control.parent).rect;
        rect.left += group.left;
        rect.top += group.top;
    }
    return rect;
}

// Labels show their text as it is: no mnemonics, no wrapping.
constexpr UINT kLabelText = DT_LEFT | DT_NOPREFIX | DT_EXPANDTABS;

struct ControlClass {
    const wchar_t* name;
    DWORD style;
    DWORD extendedStyle;
};

ControlClass ClassOf(design::Kind kind) {
    switch (kind) {
    case design::Kind::Label:
        // Drawn by the window, with the flags it measures them with.
        return {L"STATIC", SS_OWNERDRAW, 0};
    case design::Kind::ListBox:
        return {L"LISTBOX", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP,
                WS_EX_CLIENTEDGE};
    case design::Kind::Button:
        return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0};
    case design::Kind::GroupBox:
        return {L"BUTTON", BS_GROUPBOX, 0};
    case design::Kind::CodeField:
        return {L"EDIT", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
    }
    // Reached only by a kind that has no case above; it becomes a bare static control.
    return {L"STATIC", 0, 0};
}

} // namespace

// The steps build on one another. The controls need the window, the fonts need dpi_ and the
// controls, and layOut() measures the labels with those fonts. FormCreate runs last, when all that
// it may ask of the window is in place. Failure to register the class or to create the window or a
// control throws, since the program cannot go on without them.
MainWindow::MainWindow(HINSTANCE instance, std::filesystem::path libraryPath)
    : behaviour_(*this, std::move(libraryPath)), instance_(instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(kIconResource));
    windowClass.hIconSm = static_cast<HICON>(
        ::LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                     ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), 0));
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kWindowClass;
    if (!::RegisterClassExW(&windowClass))
        throw WindowsFailure("nie można zarejestrować klasy okna", ::GetLastError());

    window_ = ::CreateWindowExW(0, kWindowClass, Wide(kApplicationTitle).c_str(),
                                WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, nullptr, nullptr, instance, this);
    if (!window_)
        throw WindowsFailure("nie można utworzyć okna", ::GetLastError());
    dpi_ = ::GetDpiForWindow(window_);
    createControls(instance);
    applyFonts();
    layOut();
    placeWindow();
    nameForAssistiveTechnology();
    addToSystemMenu();
    // The focus starts in the code field, entered as by the keyboard.
    moveFocus(ControlId::CodeInput);
    behaviour_.Run([this] { behaviour_.FormCreate(); });
}

// The order matters: the field takes its subclass off while the edit control still exists, the
// window then takes its controls with it, and only after that are the fonts deleted that they were
// drawn with.
MainWindow::~MainWindow() {
    if (accessibility_)
        accessibility_->Release();
    field_.reset();
    if (window_)
        ::DestroyWindow(window_);
    for (HFONT font : fonts_) {
        if (font)
            ::DeleteObject(font);
    }
}

void MainWindow::show(int showCommand) {
    ::ShowWindow(window_, showCommand);
    ::UpdateWindow(window_);
}

void MainWindow::createControls(HINSTANCE instance) {
    for (const design::Control& designed : design::kControls) {
        const ControlClass kind = ClassOf(designed.kind);
        const DWORD visible = designed.visible ? WS_VISIBLE : 0;
        // Created without size or place, which layOut() supplies once the fonts are known.
        const HWND created = ::CreateWindowExW(
            kind.extendedStyle, kind.name, Wide(designed.caption).c_str(),
            WS_CHILD | WS_CLIPSIBLINGS | visible | kind.style, 0, 0, 0, 0, window_,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(CommandId(designed.id))), instance,
            nullptr);
        if (!created)
            throw WindowsFailure("nie można utworzyć kontrolki okna", ::GetLastError());
        // Indexed by ControlId and not by the order of the design table, so the table may list the
        // controls in another order.
        controls_[static_cast<std::size_t>(designed.id)] = created;
    }
    // A group box lies under the labels it frames.
    for (ControlId group : {ControlId::CountyGroup, ControlId::ProvinceGroup})
        ::SetWindowPos(control(group), HWND_BOTTOM, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    FieldHost& host = *this;
    field_ = std::make_unique<CodeFieldEdit>(control(ControlId::CodeInput), host);
}

design::Rect MainWindow::frameFor(const design::Rect& clientAtDesign) const {
    // Scales the client area first and adds the frame afterwards, as the frame's thickness is the
    // system's for that resolution and not a scaled part of the design.
    const design::Rect client = Scaled(clientAtDesign, static_cast<int>(dpi_));
    RECT frame = ToRECT(client);
    ::AdjustWindowRectExForDpi(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0, dpi_);
    // The designed place is the frame's, not the client area's.
    return {client.left, client.top, frame.right - frame.left, frame.bottom - frame.top};
}

void MainWindow::placeWindow() {
    const design::Rect designed = frameFor(
        {design::kWindow.left, design::kWindow.top, design::kClientWidth, design::kClientHeight});
    // The screen is chosen by where the window would stand, and its work area then bounds the
    // place. With MONITOR_DEFAULTTONEAREST a place off every screen still yields the nearest one.
    const RECT wanted = ToRECT(designed);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST), &monitor);
    const design::Rect placed = PlaceOnScreen(designed, FromRECT(monitor.rcWork));
    ::SetWindowPos(window_, nullptr, placed.left, placed.top, placed.width, placed.height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

// Makes one font for each control at the current dpi_, at the start and again after each change of
// resolution. The array keeps the handles, since a control does not own the font it is given, and
// sizeLabel() and drawLabel() select the same handles.
void MainWindow::applyFonts() {
    for (const design::Control& designed : design::kControls) {
        const std::size_t i = static_cast<std::size_t>(designed.id);
        if (fonts_[i])
            ::DeleteObject(fonts_[i]);
        const design::Font& font = designed.font;
        const std::wstring face = font.face == design::kFace && dpi_ != design::kDesignedDpi
                                      ? std::wstring(kScalableFace)
                                      : Wide(font.face);
        // A negative height asks for the height of the characters and not of the whole line cell,
        // which would make the letters smaller.
        fonts_[i] = ::CreateFontW(-Scaled(font.pixels, static_cast<int>(dpi_)), 0, 0, 0,
                                  font.bold ? FW_BOLD : FW_NORMAL, font.italic, FALSE, FALSE,
                                  DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face.c_str());
        ::SendMessageW(controls_[i], WM_SETFONT, reinterpret_cast<WPARAM>(fonts_[i]), FALSE);
    }
    // The code's six characters fill the field: no margins (a new font
    // brings the system's back).
    ::SendMessageW(control(ControlId::CodeInput), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    ::SendMessageW(control(ControlId::Localities), LB_SETITEMHEIGHT, 0,
                   Scaled(design::kListItemHeight, static_cast<int>(dpi_)));
}

void MainWindow::layOut() {
    for (const design::Control& designed : design::kControls) {
        const design::Rect rect = Scaled(PlaceInWindow(designed), static_cast<int>(dpi_));
        ::SetWindowPos(control(designed.id), nullptr, rect.left, rect.top, rect.width, rect.height,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        // The designed size of a label is only a start: sizeLabel() replaces it by the measure of
        // the text and leaves the place as it is.
        if (designed.kind == design::Kind::Label)
            sizeLabel(designed.id);
    }
    ::InvalidateRect(window_, nullptr, TRUE);
}

// A label sizes itself to its text and keeps its left edge.
void MainWindow::sizeLabel(ControlId label) {
    const HWND window = control(label);
    const std::wstring text = WindowText(window);
    const HDC dc = ::GetDC(window);
    // The label's own font has to be selected for the measuring, as a fresh device context comes
    // with the system's default one. The old object goes back before the context is released.
    const HGDIOBJ old = ::SelectObject(dc, fonts_[static_cast<std::size_t>(label)]);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    RECT extent{0, 0, 0, 0};
    if (!text.empty())
        ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &extent,
                    DT_CALCRECT | kLabelText);
    ::SelectObject(dc, old);
    ::ReleaseDC(window, dc);
    // An empty text leaves the extent at 0, so the font's line height keeps the label one line
    // high, with a width of 0.
    const int height = std::max<int>(extent.bottom, metrics.tmHeight);
    // Two pixels more than the measure, for renderers (Wine's among them)
    // whose glyphs run wider than the widths they report.
    const int width = text.empty() ? 0 : extent.right + Scaled(2, static_cast<int>(dpi_));
    ::SetWindowPos(window, nullptr, 0, 0, width, height,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::InvalidateRect(window, nullptr, TRUE);
}

// Screen readers name the controls that show no caption of their own by
// the captions that tell what they hold. Where the system offers no way to
// (an old Windows, or Wine), they go unnamed, as before.
void MainWindow::nameForAssistiveTechnology() {
    if (FAILED(::CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IAccPropServices, reinterpret_cast<void**>(&accessibility_))))
        accessibility_ = nullptr;
    // Without the service the pointer stays null; setCaption() and the destructor test for that
    // too.
    if (!accessibility_)
        return;
    for (const design::Control& designed : design::kControls) {
        if (designed.accessibleName.empty())
            continue;
        std::wstring name = Wide(designed.accessibleName);
        accessibility_->SetHwndPropStr(control(designed.id), static_cast<DWORD>(OBJID_CLIENT),
                                       CHILDID_SELF, PROPID_ACC_NAME, name.data());
    }
}

// Finds the design entry of a window handle. The result is null for the main window itself and for
// a null or foreign handle, and the callers rely on that to tell their own controls apart.
const design::Control* MainWindow::designOf(HWND window) const {
    for (const design::Control& designed : design::kControls) {
        if (control(designed.id) == window)
            return &designed;
    }
    return nullptr;
}

// A label's text in its designed colour where that stands out from the
// window's face, else in the theme's colour of the same role; on the face.
void MainWindow::drawLabel(const DRAWITEMSTRUCT& item) {
    const design::Control* designed = designOf(item.hwndItem);
    const ThemeColours theme{FromColorref(::GetSysColor(COLOR_BTNFACE)),
                             FromColorref(::GetSysColor(COLOR_WINDOWTEXT)),
                             FromColorref(::GetSysColor(COLOR_HOTLIGHT))};
    // The colours of the theme are read at each drawing, so a repaint after a change of system
    // colours is enough to bring the new ones in.
    const design::Rgb colour =
        ReadableColour(designed ? designed->colour : design::kWindowText, theme);
    ::FillRect(item.hDC, &item.rcItem, ::GetSysColorBrush(COLOR_BTNFACE));
    ::SetTextColor(item.hDC, RGB(colour.red, colour.green, colour.blue));
    ::SetBkMode(item.hDC, TRANSPARENT);
    const HGDIOBJ old = ::SelectObject(
        item.hDC,
        fonts_[static_cast<std::size_t>(designed ? designed->id : ControlId::CodeCaption)]);
    // Drawn with the same font and flags that sizeLabel() measured with; if the two differed, a
    // text could be cut off.
    RECT area = item.rcItem;
    const std::wstring text = WindowText(item.hwndItem);
    ::DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &area, kLabelText);
    ::SelectObject(item.hDC, old);
}

HWND MainWindow::focusedControl() const {
    const HWND focus = ::GetFocus();
    // While a box or another program has the focus, the control that had it last stands in for it.
    return isSiblingControl(focus) ? focus : lastFocus_;
}

bool MainWindow::isSiblingControl(HWND window) const {
    // The code field is in controls_ too, so it counts here as well. Null is refused first, as a
    // lost focus is reported with a null handle.
    return window && std::find(controls_.begin(), controls_.end(), window) != controls_.end();
}

bool MainWindow::mayLeaveFieldFor(HWND target) {
    return field_->mayLeave(focusedControl(), target);
}

// The one way by which Tab and the program move the focus. The field is asked first, and a refusal
// changes nothing here. When the field is the target, its text is selected before it gets the
// focus. lastFocus_ is noted even while the window is hidden, so that the later activation finds
// it.
bool MainWindow::giveFocusTo(HWND target) {
    if (!mayLeaveFieldFor(target))
        return false;
    if (target == field_->hwnd())
        field_->enterByProgram();
    lastFocus_ = target;
    if (::IsWindowVisible(window_))
        ::SetFocus(target);
    return true;
}

bool MainWindow::tab(bool backwards) {
    const auto& order = design::kTabOrder;
    const HWND from = focusedControl();
    std::size_t at = 0;
    while (at < order.size() && control(order[at]) != from)
        ++at;
    // The focus is on no control in the tab order. The start is chosen so that one step lands on
    // an end: forwards from the last place to 0, backwards from 0 to the last.
    if (at == order.size())
        at = backwards ? 0 : order.size() - 1;
    for (std::size_t step = 1; step <= order.size(); ++step) {
        // Going backwards adds the size before taking off the step, since an unsigned value must
        // not fall below 0. With 4 controls, one step back from 0 gives (0 + 4 - 1) % 4 = 3. The
        // last step of the loop comes back to the control it started from, so the search ends even
        // if no other can take the focus.
        const std::size_t next = (at + (backwards ? order.size() - step : step)) % order.size();
        const HWND candidate = control(order[next]);
        if (::IsWindowVisible(candidate) && ::IsWindowEnabled(candidate))
            return giveFocusTo(candidate);
    }
    return false;
}

// Sees each message before it is dispatched. A true result means that it has been dealt with, or
// refused, and goes no further.
bool MainWindow::preTranslate(const MSG& message) {
    if (message.hwnd != window_ && !::IsChild(window_, message.hwnd))
        return false;
    switch (message.message) {
    // Alt must be up for the commands: AltGr, which types the Polish letters, is reported as Ctrl
    // and Alt together and has to pass as typing.
    case WM_KEYDOWN:
        // The commands' keys, from anywhere in the window.
        if (::GetKeyState(VK_CONTROL) < 0 && ::GetKeyState(VK_MENU) >= 0 &&
            ::GetKeyState(VK_SHIFT) >= 0) {
            for (const WindowCommandEntry& entry : kWindowCommands) {
                // A letter key's code is its capital letter, with or without Shift, so the table's
                // letters have to be capitals.
                if (message.wParam == static_cast<WPARAM>(entry.letter)) {
                    runCommand(entry.command);
                    return true;
                }
            }
        }
        if (message.wParam == VK_TAB && ::GetKeyState(VK_CONTROL) >= 0 &&
            ::GetKeyState(VK_MENU) >= 0) {
            // The result is not looked at: if the field refuses to be left, the key is used up all
            // the same.
            tab(::GetKeyState(VK_SHIFT) < 0);
            return true;
        }
        // Enter on a focused button clicks it, as Space does.
        if (message.wParam == VK_RETURN) {
            const design::Control* designed = designOf(message.hwnd);
            if (designed && designed->kind == design::Kind::Button) {
                behaviour_.Run([&] { behaviour_.Click(designed->id); });
                return true;
            }
        }
        return false;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: {
        // A click that would take the focus from the field: refused, and
        // the control it was meant for never sees it.
        const design::Control* designed = designOf(message.hwnd);
        // Only buttons and the list take the focus on a click, so only they ask the field. The
        // non-client messages matter for the list, whose scroll bar lies outside its client area.
        if (designed &&
            (designed->kind == design::Kind::Button || designed->kind == design::Kind::ListBox))
            return !mayLeaveFieldFor(message.hwnd);
        return false;
    }
    default:
        return false;
    }
}

LRESULT CALLBACK MainWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        // Stored before CreateWindowExW returns, because handle() uses window_ for the messages
        // that arrive while the window is being created.
        self->window_ = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<MainWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // A few messages, WM_GETMINMAXINFO among them, come before WM_NCCREATE, when there is no
    // object to give them to.
    if (!self)
        return ::DefWindowProcW(window, message, wParam, lParam);
    return self->handle(message, wParam, lParam);
}

LRESULT MainWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // BN_CLICKED is 0, so a menu's message would match too; its lParam is null, designOf()
        // finds nothing and no click is made of it.
        if (HIWORD(wParam) == BN_CLICKED) {
            const design::Control* designed = designOf(reinterpret_cast<HWND>(lParam));
            if (designed && designed->kind == design::Kind::Button)
                behaviour_.Run([&] { behaviour_.Click(designed->id); });
            return 0;
        }
        break;
    case WM_CTLCOLORSTATIC: // the group boxes' captions: the theme's text on the face
    case WM_CTLCOLORBTN:
        ::SetTextColor(reinterpret_cast<HDC>(wParam), ::GetSysColor(COLOR_WINDOWTEXT));
        ::SetBkColor(reinterpret_cast<HDC>(wParam), ::GetSysColor(COLOR_BTNFACE));
        // The background brush has to match the colour set for the text's background. It belongs
        // to the system and is not to be deleted.
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item->CtlType == ODT_STATIC) {
            drawLabel(*item);
            return TRUE;
        }
        break;
    }
    case WM_ACTIVATE:
        // The focus leaves with the window (a box, another program) and
        // comes back to the same control, with no entry and no exit.
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = ::GetFocus();
            if (isSiblingControl(focus))
                lastFocus_ = focus;
        } else if (lastFocus_) {
            ::SetFocus(lastFocus_);
        }
        return 0;
    case WM_SETFOCUS:
        // The window does not keep the focus for itself: whenever it is given it, the remembered
        // control gets it.
        if (lastFocus_)
            ::SetFocus(lastFocus_);
        return 0;
    case WM_GETMINMAXINFO: {
        // No smaller than designed, so that no control is cut off.
        const design::Rect minimum = frameFor({0, 0, design::kClientWidth, design::kClientHeight});
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        limits->ptMinTrackSize = {minimum.width, minimum.height};
        return 0;
    }
    case WM_DPICHANGED: {
        // The new value has to be stored first, as the fonts and the layout are both computed from
        // it. The fonts come next, because the labels are measured with them.
        dpi_ = HIWORD(wParam);
        applyFonts();
        layOut();
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        ::SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                       suggested->right - suggested->left, suggested->bottom - suggested->top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
        ::InvalidateRect(window_, nullptr, TRUE);
        break;
    case WM_CONTEXTMENU:
        showCommandMenu(reinterpret_cast<HWND>(wParam), lParam);
        return 0;
    case WM_SYSCOMMAND: {
        // The system uses the low four bits of a system command for itself, so they are masked off
        // before comparing. The commands have the IDs 0x0100, 0x0110, 0x0120 and so on; whatever
        // matches none, such as moving or closing, goes on to DefWindowProc.
        const UINT id = static_cast<UINT>(wParam & 0xFFF0);
        for (std::size_t i = 0; i < std::size(kWindowCommands); ++i) {
            if (id == kFirstSystemCommand + kSystemCommandStep * i) {
                runCommand(kWindowCommands[i].command);
                return 0;
            }
        }
        break;
    }
    case WM_CLOSE:
        // Ends the program whatever the code field holds: no focus moves.
        behaviour_.Run([this] { behaviour_.EndClick(); });
        // DefWindowProc would destroy the window at this point; what closing does is left to
        // EndClick.
        return 0;
    default:
        break;
    }
    return ::DefWindowProcW(window_, message, wParam, lParam);
}

void MainWindow::setCaption(ControlId label, std::string_view text) {
    std::wstring caption = Wide(text);
    ::SetWindowTextW(control(label), caption.c_str());
    // Comes after the text is set, since sizeLabel() reads the text back from the control.
    sizeLabel(label);
    // A result named by its caption tells a screen reader its value too.
    if (accessibility_ && !design::ControlOf(label).accessibleName.empty())
        accessibility_->SetHwndPropStr(control(label), static_cast<DWORD>(OBJID_CLIENT),
                                       CHILDID_SELF, PROPID_ACC_DESCRIPTION, caption.data());
}

void MainWindow::clearList() {
    ::SendMessageW(control(ControlId::Localities), LB_RESETCONTENT, 0, 0);
}

// The list keeps the localities' list order, Polish whatever the user's
// language.
void MainWindow::addToList(std::string_view text) {
    const HWND list = control(ControlId::Localities);
    const std::wstring added = Wide(text);
    const int count = static_cast<int>(::SendMessageW(list, LB_GETCOUNT, 0, 0));
    // The order is kept by inserting each text at its place. The function given here says whether
    // row i sorts after the new text; a row that compares equal does not.
    const int row = ListPosition(count, [&](int i) {
        const auto length = ::SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        // One place more than the length, for the NUL that LB_GETTEXT writes and the resize below
        // drops. An error is reported as -1, which counts here as an empty text.
        std::wstring existing(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
        ::SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i),
                       reinterpret_cast<LPARAM>(existing.data()));
        existing.resize(static_cast<std::size_t>(std::max<LRESULT>(length, 0)));
        return ComparePolish(Utf8(existing), text) > 0;
    });
    ::SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(added.c_str()));
}

std::string MainWindow::fieldText() const {
    return field_->text();
}

bool MainWindow::moveFocus(ControlId target) {
    return giveFocusTo(control(target));
}

void MainWindow::messageBox(std::string_view text, std::string_view caption, MessageIcon icon) {
    ShowMessageBox(window_, text, caption, icon);
}

void MainWindow::errorDialog(std::string_view text) {
    ShowErrorDialog(window_, text);
}

void MainWindow::reportError(std::string_view errorText) {
    ReportError(window_, errorText);
}

void MainWindow::requestTermination(int exitCode) {
    ::PostQuitMessage(exitCode);
}

void MainWindow::addToSystemMenu() {
    // FALSE gives this window's own copy of the system menu, so what is added does not show in
    // other windows.
    const HMENU menu = ::GetSystemMenu(window_, FALSE);
    if (!menu)
        return;
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    for (std::size_t i = 0; i < std::size(kWindowCommands); ++i) {
        const std::wstring caption =
            Wide(kWindowCommands[i].caption) + L"\t" + Wide(kWindowCommands[i].keys);
        ::AppendMenuW(menu, MF_STRING, kFirstSystemCommand + kSystemCommandStep * i,
                      caption.c_str());
    }
}

// The face, a label or a group box: the controls that have no menu of
// their own (the field, the buttons and the list keep theirs, or none).
void MainWindow::showCommandMenu(HWND clicked, LPARAM screen) {
    // A label or group box has no menu, so its message travels up to this window with the
    // control's own handle in it; that is how the two kinds are told from the rest.
    const design::Control* designed = designOf(clicked);
    if (clicked != window_ && !(designed && (designed->kind == design::Kind::Label ||
                                             designed->kind == design::Kind::GroupBox)))
        return;
    POINT at{static_cast<short>(LOWORD(screen)), static_cast<short>(HIWORD(screen))};
    if (screen == -1) { // from the keyboard: at the window's corner
        at = {0, 0};
        ::ClientToScreen(window_, &at);
    }
    const HMENU menu = ::CreatePopupMenu();
    for (std::size_t i = 0; i < std::size(kWindowCommands); ++i) {
        const std::wstring caption =
            Wide(kWindowCommands[i].caption) + L"\t" + Wide(kWindowCommands[i].keys);
        ::AppendMenuW(menu, MF_STRING, i + 1, caption.c_str());
    }
    const int chosen =
        ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr);
    ::DestroyMenu(menu);
    // 0 means that the menu was closed without a choice. The entries are therefore numbered from
    // 1, and the index takes that one off again.
    if (chosen > 0)
        runCommand(kWindowCommands[chosen - 1].command);
}

void MainWindow::runCommand(WindowCommand command) {
    behaviour_.Run([&] { behaviour_.Command(command); });
}

bool MainWindow::mayLeaveField() {
    // The window itself stands for the target: it is not the field, so the controller treats the
    // question as a real exit, though no focus moves here.
    return field_->mayLeave(focusedControl(), window_);
}

void MainWindow::setFieldText(std::string_view code) {
    field_->setCode(code);
}

std::optional<std::string> MainWindow::findTown(const TownSearcher& search) {
    // A fresh dialog for each search, so that no earlier choice can remain in it. The call returns
    // only when the dialog is closed.
    FindTownDialog dialog(instance_, window_, search);
    return dialog.run();
}

std::optional<AwardChoices> MainWindow::awardDialog(const AwardChoices& initial,
                                                    std::string_view note,
                                                    std::string_view callbook) {
    AwardDialog dialog(instance_, window_, initial, note, callbook);
    return dialog.run();
}

// The user's documents folder, as the system names it.
std::filesystem::path MainWindow::documentsFolder() {
    // The system allocates the name and the caller frees it, on failure too; freeing a null
    // pointer does nothing. A failure gives an empty path.
    PWSTR folder = nullptr;
    std::filesystem::path documents;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_DEFAULT, nullptr, &folder)))
        documents = folder;
    ::CoTaskMemFree(folder);
    return documents;
}

SettingsStore& MainWindow::settings() {
    return settings_;
}

void MainWindow::beginWork() {
    ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
}

// The progress is a small window with a progress bar. Only paint messages
// are dispatched meanwhile: the window is drawn again, and input waits for
// the job's end.
void MainWindow::workProgress(std::optional<double> shownPart) {
    constexpr int kSteps = 1000;
    // The window is made at the first call that has a part to show, and kept until endWork(). A
    // call with no part only has the waiting paint messages handled.
    if (!progress_ && shownPart) {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
        ::InitCommonControlsEx(&controls);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = ::DefWindowProcW;
        windowClass.hInstance = instance_;
        windowClass.hCursor = ::LoadCursorW(nullptr, IDC_WAIT);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = kProgressClass;
        ::RegisterClassExW(&windowClass);
        const int width = Scaled(320, static_cast<int>(dpi_));
        const int height = Scaled(28, static_cast<int>(dpi_));
        RECT frame{0, 0, width, height};
        ::AdjustWindowRectExForDpi(&frame, WS_POPUP | WS_CAPTION, FALSE, 0, dpi_);
        RECT owner{};
        ::GetWindowRect(window_, &owner);
        // Centred on the main window: the sum of two opposite edges less the frame's size, halved,
        // gives the near edge. For edges 100 and 900 and a frame 320 wide that is (1000 - 320) / 2
        // = 340.
        progress_ = ::CreateWindowExW(
            0, kProgressClass, Wide(kReadingLog).c_str(), WS_POPUP | WS_CAPTION | WS_VISIBLE,
            (owner.left + owner.right - (frame.right - frame.left)) / 2,
            (owner.top + owner.bottom - (frame.bottom - frame.top)) / 2, frame.right - frame.left,
            frame.bottom - frame.top, window_, nullptr, instance_, nullptr);
        const int margin = Scaled(6, static_cast<int>(dpi_));
        progressBar_ = ::CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, margin,
                                         margin, width - 2 * margin, height - 2 * margin, progress_,
                                         nullptr, instance_, nullptr);
        ::SendMessageW(progressBar_, PBM_SETRANGE32, 0, kSteps);
    }
    if (progressBar_ && shownPart)
        ::SendMessageW(progressBar_, PBM_SETPOS,
                       static_cast<WPARAM>(std::clamp(*shownPart, 0.0, 1.0) * kSteps), 0);
    MSG message{};
    // The filter takes WM_PAINT alone from the queue. Keys and clicks stay there, so no handler
    // can start while the job is still running.
    while (::PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        ::DispatchMessageW(&message);
    ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
}

void MainWindow::endWork() {
    if (progress_)
        ::DestroyWindow(progress_);
    // The bar is a child and is destroyed with its window. Both handles are cleared, so that the
    // next job makes a new window and a call without one does no harm.
    progress_ = progressBar_ = nullptr;
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
}

bool MainWindow::openPage(const std::filesystem::path& page) {
    const auto result = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(window_, L"open", page.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecute reports success by a value above 32; the smaller ones are error codes.
    return result > 32;
}

void MainWindow::fieldKeyPress(char16_t& key) {
    // Called through the hook that the code field gave its controller. The key is passed by
    // reference, so a change made by the handler gets back to the field.
    behaviour_.Run([&] { behaviour_.CodeInputKeyPress(key); });
}

} // namespace zort::win
