/*
 * Wraps the system's message boxes and its beep for the rest of the window code. The plain box
 * opens where the system puts it. The error dialog takes the same path, but first sets a hook for
 * the current thread, which moves the box once as it is activated and then removes itself.
 */
#include "ui/win32/Boxes.h"

#include "ui/Texts.h"
#include "ui/win32/Wide.h"

namespace zort::win {
namespace {

UINT IconFlags(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Stop:
        return MB_ICONSTOP;
    case MessageIcon::Exclamation:
        return MB_ICONEXCLAMATION;
    case MessageIcon::Information:
        return MB_ICONINFORMATION;
    case MessageIcon::None:
        break;
    }
    return 0;
}

// The box about to open is moved to the middle of its screen's work area,
// once, when it is first activated.
thread_local HHOOK g_centring = nullptr;

LRESULT CALLBACK CentreOnScreen(int code, WPARAM wParam, LPARAM lParam) {
    // The hook's handle doubles as the once-only flag: it is cleared after the first activation,
    // so that later ones are passed down the chain.
    if (code == HCBT_ACTIVATE && g_centring) {
        const HWND box = reinterpret_cast<HWND>(wParam);
        RECT frame{};
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (::GetWindowRect(box, &frame) &&
            ::GetMonitorInfoW(::MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST), &monitor)) {
            // The work area need not start at 0. On a second screen whose area runs from 1920 to
            // 3840, a box 400 wide gets the left edge 1920 + (1920 - 400) / 2 = 2680.
            const RECT& work = monitor.rcWork;
            const int width = frame.right - frame.left;
            const int height = frame.bottom - frame.top;
            ::SetWindowPos(box, nullptr, work.left + (work.right - work.left - width) / 2,
                           work.top + (work.bottom - work.top - height) / 2, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        ::UnhookWindowsHookEx(g_centring);
        g_centring = nullptr;
        return 0;
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

void ShowMessageBox(HWND owner, std::string_view text, std::string_view caption, MessageIcon icon) {
    ::MessageBoxW(owner, Wide(text).c_str(), Wide(caption).c_str(),
                  MB_OK | MB_APPLMODAL | IconFlags(icon));
}

void ShowErrorDialog(HWND owner, std::string_view text) {
    g_centring = ::SetWindowsHookExW(WH_CBT, CentreOnScreen, nullptr, ::GetCurrentThreadId());
    // A box with OK alone answers Escape as it answers Enter.
    ShowMessageBox(owner, text, kErrorDialogCaption, MessageIcon::Stop);
    // Still set when no window was activated meanwhile, as when the box could not be made. Left in
    // place, the hook would move whatever window this thread activates next.
    if (g_centring) {
        ::UnhookWindowsHookEx(g_centring);
        g_centring = nullptr;
    }
}

void ReportError(HWND owner, std::string_view errorText) {
    ShowMessageBox(owner, ErrorReportText(errorText), kApplicationTitle, MessageIcon::Stop);
}

void Beep() {
    ::MessageBeep(MB_OK);
}

} // namespace zort::win
