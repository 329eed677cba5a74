#pragma once

#include <chrono>
#include <deque>

// When to connect to a cluster again after the connection dropped: soon
// at first, then less often, within 30 seconds always, and never more than
// three attempts in any minute, however briefly each connection holds.
namespace zort::live {

class Reconnect {
  public:
    using Clock = std::chrono::steady_clock;

    // An attempt to connect, made now.
    void attempted(Clock::time_point now);
    // A connection that held: the next drop starts from the first wait.
    void held() { failures_ = 0; }
    // When to try again after a drop or failure at `now`.
    Clock::time_point next(Clock::time_point now);

  private:
    unsigned failures_ = 0;
    std::deque<Clock::time_point> attempts_; // the last three
};

} // namespace zort::live
