/*
 * Inserts each text into the growing rows where ListPosition places it by ComparePolish, so the
 * rows are in order after every step.
 */
#include "lookup/ListOrder.h"

namespace zort {

std::vector<std::string> InListOrder(const std::vector<std::string>& texts) {
    std::vector<std::string> rows;
    for (const std::string& text : texts) {
        const int at = ListPosition(static_cast<int>(rows.size()), [&](int row) {
            return ComparePolish(rows[static_cast<std::size_t>(row)], text) > 0;
        });
        rows.insert(rows.begin() + at, text);
    }
    return rows;
}

} // namespace zort
