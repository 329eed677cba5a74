// The list order where the system has no collation of its own to ask: ICU's
// Polish order, as its collation elements for every Windows-1250 character
// (the characters a library's text can hold), compared as ICU compares them
// at its default strength: the primary weights of both texts, then the
// secondary, then the tertiary ones, each level as a sequence in which a
// shorter text that is the start of a longer one comes first.
#include "lookup/ListOrder.h"

#include "text/TextCodec.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>

namespace zort {
namespace {

struct Element {
    std::uint32_t primary = 0;
    std::uint16_t secondary = 0;
    std::uint16_t tertiary = 0;
};

struct Collated {
    char16_t unit;
    Element elements[3]; // unused ones all zero
};

constexpr Collated kTable[] = {
#include "lookup/PolishCollation.inc"
};

// A character outside the table (no library text holds one) sorts after
// all of them, by its code point.
constexpr std::uint32_t kBeyondTheTable = 0xFE000000;

// The table by character, made when the program is built.
constexpr auto kByUnit = [] {
    std::array<Collated, std::size(kTable)> sorted{};
    std::copy(std::begin(kTable), std::end(kTable), sorted.begin());
    std::sort(sorted.begin(), sorted.end(),
              [](const Collated& a, const Collated& b) { return a.unit < b.unit; });
    return sorted;
}();

std::vector<Element> ElementsOf(std::string_view utf8) {
    std::vector<Element> elements;
    elements.reserve(utf8.size());
    for (char32_t c : Utf8CodePoints(utf8)) {
        const auto found = std::lower_bound(
            kByUnit.begin(), kByUnit.end(), c,
            [](const Collated& entry, char32_t unit) { return entry.unit < unit; });
        if (found == kByUnit.end() || found->unit != c) {
            elements.push_back({kBeyondTheTable | static_cast<std::uint32_t>(c), 0x0500, 0x0500});
            continue;
        }
        for (const Element& e : found->elements) {
            if (e.primary != 0 || e.secondary != 0 || e.tertiary != 0)
                elements.push_back(e);
        }
    }
    return elements;
}

// One level of both texts: their non-zero weights in order.
template <typename Weight>
int CompareLevel(const std::vector<Element>& a, const std::vector<Element>& b, Weight weight) {
    auto i = a.begin(), j = b.begin();
    for (;;) {
        while (i != a.end() && weight(*i) == 0)
            ++i;
        while (j != b.end() && weight(*j) == 0)
            ++j;
        if (i == a.end() || j == b.end())
            return (i != a.end()) - (j != b.end());
        if (weight(*i) != weight(*j))
            return weight(*i) < weight(*j) ? -1 : 1;
        ++i, ++j;
    }
}

} // namespace

int ComparePolish(std::string_view a, std::string_view b) {
    const std::vector<Element> x = ElementsOf(a), y = ElementsOf(b);
    if (const int primary = CompareLevel(x, y, [](const Element& e) { return e.primary; }))
        return primary;
    if (const int secondary = CompareLevel(x, y, [](const Element& e) { return e.secondary; }))
        return secondary;
    return CompareLevel(x, y, [](const Element& e) { return e.tertiary; });
}

} // namespace zort
