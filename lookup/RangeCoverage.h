#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace zort {

inline constexpr std::uint32_t kLastCode = 99999;

// A range record's lowest and highest keys (positions 1 to 5 and 7 to 11)
// as numbers, when both are five digits; the lowest may lie above the highest.
struct RangeKeys {
    std::uint32_t first;
    std::uint32_t last;
};
std::optional<RangeKeys> RangeKeysOf(std::string_view record);

// The codes each range is found for: every code goes to the first range by
// ID that encloses it. Segments are disjoint, keyed by their first code.
class RangeCoverage {
  public:
    struct Segment {
        std::uint32_t last;
        std::uint32_t id;
    };
    // Paints what is still free of [first, last] with `id`; returns the
    // parts already taken, with the range that took each.
    using Span = std::pair<std::uint32_t, std::uint32_t>; // first and last code
    std::vector<std::pair<Span, std::uint32_t>> paint(std::uint32_t first, std::uint32_t last,
                                                      std::uint32_t id) {
        std::vector<std::pair<Span, std::uint32_t>> taken;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> free;
        std::uint32_t at = first;
        auto it = segments_.upper_bound(first);
        if (it != segments_.begin())
            --it;
        for (; it != segments_.end() && it->first <= last; ++it) {
            const std::uint32_t start = it->first, end = it->second.last;
            if (end < at)
                continue;
            if (start > at)
                free.emplace_back(at, start - 1);
            taken.push_back({{std::max(start, at), std::min(end, last)}, it->second.id});
            if (end >= last) {
                at = last + 1;
                break;
            }
            at = end + 1;
        }
        if (at <= last)
            free.emplace_back(at, last);
        for (const auto& [from, to] : free)
            segments_[from] = {to, id};
        return taken;
    }
    // The codes no range covers, merged.
    std::vector<Span> gaps() const {
        std::vector<Span> result;
        std::uint32_t next = 0;
        for (const auto& [start, segment] : segments_) {
            if (start > next)
                result.emplace_back(next, start - 1);
            next = segment.last + 1;
        }
        if (next <= kLastCode)
            result.emplace_back(next, kLastCode);
        return result;
    }

    const std::map<std::uint32_t, Segment>& segments() const { return segments_; }

  private:
    std::map<std::uint32_t, Segment> segments_;
};

} // namespace zort
