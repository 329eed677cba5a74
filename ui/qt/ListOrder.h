#pragma once

#include "ListPosition.h"

#include <QCollator>
#include <QString>

#include <vector>

namespace zort {

// The order of the localities list: Polish collation whatever the process
// locale (Ł after L, Ś after S, Ż after Ź), equal texts in the order they
// came. Qt Core only, so that the command line shows the same order.
QCollator ListCollator();

// Where `text` goes among `rows` already in list order (ListPosition).
template <typename Rows, typename TextOf>
int ListPosition(const Rows& rows, int count, const QString& text, const QCollator& collator,
                 TextOf textOf) {
    return ListPosition(count,
                        [&](int row) { return collator.compare(textOf(rows, row), text) > 0; });
}

// The texts in list order, as the list shows them when added one by one.
std::vector<QString> InListOrder(const std::vector<QString>& texts);

} // namespace zort
