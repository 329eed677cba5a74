/*
 * Does the same through console modes and a console control handler. The handler sets a global
 * flag that caught() exposes; each new catcher clears it first, so an earlier Ctrl+C does not
 * count.
 */
#include "support/Terminal.h"

#include <windows.h>

namespace zort {

namespace {
// Atomic because Windows runs the handler on a thread of its own.
std::atomic<bool> g_caught{false};

BOOL WINAPI Caught(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    // A second Ctrl+C goes on to the default handler, which ends the program.
    return g_caught.exchange(true) ? FALSE : TRUE;
}
} // namespace

bool StandardErrorIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != FALSE;
}

HiddenTyping::HiddenTyping() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    // GetConsoleMode fails when input is a file or a pipe; hidden_ then stays false and the
    // destructor changes nothing.
    if (input != INVALID_HANDLE_VALUE && GetConsoleMode(input, &mode)) {
        saved_ = mode;
        hidden_ = SetConsoleMode(input, mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) != FALSE;
    }
}

HiddenTyping::~HiddenTyping() {
    if (hidden_)
        SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), static_cast<DWORD>(saved_));
}

InterruptCatcher::InterruptCatcher() {
    g_caught = false;
    SetConsoleCtrlHandler(Caught, TRUE);
}

InterruptCatcher::~InterruptCatcher() {
    SetConsoleCtrlHandler(Caught, FALSE);
}

const std::atomic<bool>& InterruptCatcher::caught() const {
    return g_caught;
}

} // namespace zort
