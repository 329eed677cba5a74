#include "ui/win32/setup/PathEntries.h"

namespace zort::path_entries {
namespace {

constexpr char16_t kSeparator = u';';

// The lower-case letter of an upper-case one in Basic Latin, Latin-1 and
// Latin Extended-A; every other unit is itself.
char16_t Folded(char16_t c) {
    if ((c >= u'A' && c <= u'Z') || (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7))
        return static_cast<char16_t>(c + 0x20);
    if (c == 0x0178)
        return 0x00FF;
    // Extended-A pairs its letters upper then lower, starting at an even unit
    // below U+0138 and from U+014A on, at an odd one between them and from
    // U+0179 on.
    const bool evenUpper = (c >= 0x0100 && c < 0x0138) || (c >= 0x014A && c < 0x0178);
    const bool oddUpper = (c >= 0x0139 && c < 0x0149) || (c >= 0x0179 && c < 0x017F);
    if ((evenUpper && c % 2 == 0) || (oddUpper && c % 2 == 1))
        return static_cast<char16_t>(c + 1);
    return c;
}

std::u16string_view Bare(std::u16string_view entry) {
    if (entry.size() >= 2 && entry.front() == u'"' && entry.back() == u'"')
        entry = entry.substr(1, entry.size() - 2);
    // "C:\" stays itself: it is the root, not C: with a backslash added.
    if (entry.size() > 1 && (entry.back() == u'\\' || entry.back() == u'/') &&
        !(entry.size() == 3 && entry[1] == u':'))
        entry.remove_suffix(1);
    return entry;
}

// Calls `entry(begin, end)` for each entry, in order; stops when it says so.
template <typename Visit> void ForEachEntry(std::u16string_view value, Visit entry) {
    std::size_t begin = 0;
    while (begin <= value.size()) {
        std::size_t end = value.find(kSeparator, begin);
        if (end == std::u16string_view::npos)
            end = value.size();
        if (!entry(begin, end))
            return;
        begin = end + 1;
    }
}

} // namespace

bool SameFolder(std::u16string_view a, std::u16string_view b) {
    a = Bare(a);
    b = Bare(b);
    if (a.empty() || a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Folded(a[i]) != Folded(b[i]))
            return false;
    }
    return true;
}

bool Contains(std::u16string_view value, std::u16string_view folder) {
    bool found = false;
    ForEachEntry(value, [&](std::size_t begin, std::size_t end) {
        found = SameFolder(value.substr(begin, end - begin), folder);
        return !found;
    });
    return found;
}

std::u16string WithAdded(std::u16string_view value, std::u16string_view folder) {
    std::u16string added(value);
    if (!added.empty() && added.back() != kSeparator)
        added += kSeparator;
    added += folder;
    return added;
}

std::optional<std::u16string> WithRemoved(std::u16string_view value, std::u16string_view folder) {
    std::optional<std::size_t> begin, end;
    ForEachEntry(value, [&](std::size_t b, std::size_t e) {
        if (SameFolder(value.substr(b, e - b), folder)) {
            begin = b;
            end = e;
        }
        return true;
    });
    if (!begin)
        return std::nullopt;
    // The separator before the entry goes with it; the first entry takes the
    // one after it instead.
    std::size_t from = *begin, to = *end;
    if (from > 0)
        --from;
    else if (to < value.size())
        ++to;
    std::u16string removed(value.substr(0, from));
    removed += value.substr(to);
    return removed;
}

} // namespace zort::path_entries
