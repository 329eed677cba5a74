/*
 * Switches terminal echo off and on, and turns the first SIGINT or SIGTERM into a flag that a long
 * run can poll. The flag and the saved signal actions are globals, because a signal handler gets
 * no object; two catchers at once would overwrite each other's saved actions.
 */
#include "support/Terminal.h"

#include <csignal>
#include <iterator>
#include <termios.h>
#include <unistd.h>

namespace zort {

namespace {
std::atomic<bool> g_caught{false};
// Ctrl+C, and the polite end a service manager or `kill` asks for.
constexpr int kCaughtSignals[] = {SIGINT, SIGTERM};
struct sigaction g_previous[std::size(kCaughtSignals)]{};

void Restore() {
    for (std::size_t i = 0; i < std::size(kCaughtSignals); ++i)
        ::sigaction(kCaughtSignals[i], &g_previous[i], nullptr);
}

void Caught(int signal) {
    if (!g_caught.exchange(true))
        return;
    // The signal is blocked while its handler runs, so the raised one arrives on return, when the
    // previous action is back in place.
    Restore();
    ::raise(signal);
}
} // namespace

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

HiddenTyping::HiddenTyping() {
    termios mode{};
    if (::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &mode) == 0) {
        saved_ = mode.c_lflag;
        mode.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // ECHONL still shows the Enter key, so later output starts on a new line.
        mode.c_lflag |= ECHONL;
        hidden_ = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &mode) == 0;
    }
}

HiddenTyping::~HiddenTyping() {
    termios mode{};
    if (hidden_ && ::tcgetattr(STDIN_FILENO, &mode) == 0) {
        mode.c_lflag = static_cast<tcflag_t>(saved_);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &mode);
    }
}

InterruptCatcher::InterruptCatcher() {
    g_caught = false;
    // No SA_RESTART is set, so a blocking call such as read can return early with EINTR.
    struct sigaction action {};
    action.sa_handler = Caught;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kCaughtSignals); ++i)
        ::sigaction(kCaughtSignals[i], &action, &g_previous[i]);
}

InterruptCatcher::~InterruptCatcher() {
    Restore();
}

const std::atomic<bool>& InterruptCatcher::caught() const {
    return g_caught;
}

} // namespace zort
