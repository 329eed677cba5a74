#pragma once

#include <atomic>

// What a long run and a password prompt need from the terminal: typing
// that is not shown, and Ctrl+C caught between steps rather than killing
// the program. Each has a POSIX and a Windows half.
namespace zort {

// Whether standard error is a terminal (a console), where a progress line
// may be redrawn in place.
bool StandardErrorIsTerminal();

// While it lives, what is typed at the terminal of standard input is not
// shown; nothing changes when standard input is no terminal.
class HiddenTyping {
  public:
    HiddenTyping();
    ~HiddenTyping();
    HiddenTyping(const HiddenTyping&) = delete;
    HiddenTyping& operator=(const HiddenTyping&) = delete;

  private:
    bool hidden_ = false;
    unsigned long saved_ = 0;
};

// While it lives, Ctrl+C and SIGTERM (the console's Ctrl+C and Ctrl+Break
// on Windows) set caught() instead of ending the program; a second one
// ends it as before. One at a time.
class InterruptCatcher {
  public:
    InterruptCatcher();
    ~InterruptCatcher();
    InterruptCatcher(const InterruptCatcher&) = delete;
    InterruptCatcher& operator=(const InterruptCatcher&) = delete;

    const std::atomic<bool>& caught() const;
};

} // namespace zort
