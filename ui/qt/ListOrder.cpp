/*
 * Sorts by inserting each text in turn at its list position, just as a list filled row by row
 * grows.
 */
#include "ListOrder.h"

#include <QLocale>

namespace zort {

QCollator ListCollator() {
    return QCollator(QLocale(QLocale::Polish, QLocale::Poland));
}

std::vector<QString> InListOrder(const std::vector<QString>& texts) {
    // Each thread has its own collator, so simultaneous callers do not share one.
    static thread_local const QCollator collator = ListCollator(); // made once: costly

    std::vector<QString> rows;
    for (const QString& text : texts) {
        const int at = ListPosition(rows, static_cast<int>(rows.size()), text, collator,
                                    [](const std::vector<QString>& r, int i) { return r[i]; });
        rows.insert(rows.begin() + at, text);
    }
    return rows;
}

} // namespace zort
