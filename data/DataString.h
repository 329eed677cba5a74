#pragma once

#include <string_view>

namespace zort {

// `count` characters from 1-based `position`, keeping only those that exist:
// a field that starts past the end is empty, one that runs past it is cut
// short, and a count of zero or less gives the empty string.
constexpr std::string_view Field(std::string_view text, long position, long count) {
    if (position < 1)
        position = 1; // the run-time library treats positions below 1 as 1
    if (count <= 0 || static_cast<unsigned long>(position) > text.size())
        return {};
    return text.substr(static_cast<std::size_t>(position - 1), static_cast<std::size_t>(count));
}

// Everything from 1-based `position` on.
constexpr std::string_view FieldFrom(std::string_view text, long position) {
    return Field(text, position, static_cast<long>(text.size()));
}

} // namespace zort
