#pragma once

namespace zort {

// Where a new row goes among `count` rows already in list order: after
// every row that does not sort after it, so that equal texts stay in the
// order they came. Duplicates and empty texts are rows like any other.
template <typename RowSortsAfterText> int ListPosition(int count, RowSortsAfterText sortsAfter) {
    int row = 0;
    while (row < count && !sortsAfter(row))
        ++row;
    return row;
}

} // namespace zort
