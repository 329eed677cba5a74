#include "ui/win32/ModalLoop.h"

namespace zort::win {

void RunModal(HWND owner, HWND window, HWND focus, const bool& open,
              const std::function<bool(MSG&)>& own) {
    ::EnableWindow(owner, FALSE);
    ::ShowWindow(window, SW_SHOW);
    ::SetFocus(focus);
    MSG message{};
    while (open) {
        if (::GetMessageW(&message, nullptr, 0, 0) <= 0) {
            // The program is ending: the window's own loop ends too.
            ::PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (own(message))
            continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    ::EnableWindow(owner, TRUE);
    ::SetActiveWindow(owner);
    ::DestroyWindow(window);
}

} // namespace zort::win
