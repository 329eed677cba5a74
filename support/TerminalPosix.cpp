#include "support/Terminal.h"

#include <csignal>
#include <termios.h>
#include <unistd.h>

namespace zort {

namespace {
std::atomic<bool> g_caught{false};
struct sigaction g_previous {};

void Caught(int) {
    if (!g_caught.exchange(true))
        return;
    ::sigaction(SIGINT, &g_previous, nullptr);
    ::raise(SIGINT);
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
    struct sigaction action {};
    action.sa_handler = Caught;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &g_previous);
}

InterruptCatcher::~InterruptCatcher() {
    ::sigaction(SIGINT, &g_previous, nullptr);
}

const std::atomic<bool>& InterruptCatcher::caught() const {
    return g_caught;
}

} // namespace zort
