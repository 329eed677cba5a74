#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zort {

// The order of the localities list, shown alike by zort-cli and both
// windows: Polish collation whatever the process locale (Ł after L, Ś
// after S and before T, Ż after Ź), the system's own where it has one
// (CompareStringEx with pl-PL on Windows; elsewhere ICU's Polish order,
// kept as a table of the Windows-1250 characters the library can hold).
// Texts are UTF-8; <0, 0 or >0 as `a` sorts before, with or after `b`.
int ComparePolish(std::string_view a, std::string_view b);

// Where a new row goes among `count` rows already in list order: after
// every row that does not sort after it, so that equal texts stay in the
// order they came. Duplicates and empty texts are rows like any other.
template <typename RowSortsAfterText> int ListPosition(int count, RowSortsAfterText sortsAfter) {
    int row = 0;
    while (row < count && !sortsAfter(row))
        ++row;
    return row;
}

// The texts in list order, as the list shows them when added one by one.
std::vector<std::string> InListOrder(const std::vector<std::string>& texts);

} // namespace zort
