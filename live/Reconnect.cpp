#include "live/Reconnect.h"

#include <algorithm>

namespace zort::live {
namespace {
using namespace std::chrono_literals;
// The waits after one, two, three and more drops in a row.
constexpr std::chrono::seconds kWaits[] = {2s, 10s, 30s};
constexpr std::size_t kMostPerMinute = 3;
} // namespace

void Reconnect::attempted(Clock::time_point now) {
    attempts_.push_back(now);
    while (attempts_.size() > kMostPerMinute)
        attempts_.pop_front();
}

Reconnect::Clock::time_point Reconnect::next(Clock::time_point now) {
    const auto wait = kWaits[std::min<std::size_t>(failures_, std::size(kWaits) - 1)];
    ++failures_;
    auto at = now + wait;
    // A fourth attempt waits until the first of the last three is a
    // minute old.
    if (attempts_.size() == kMostPerMinute)
        at = std::max(at, attempts_.front() + 1min);
    return at;
}

} // namespace zort::live
