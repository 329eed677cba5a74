#include "SortedListBox.h"

#include <QLocale>

namespace zort {

namespace {
constexpr int kItemHeight = 13;
}

SortedListBox::SortedListBox(QWidget* parent)
    : QListWidget(parent), collator_(QLocale(QLocale::Polish, QLocale::Poland)) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

void SortedListBox::addSorted(const QString& text) {
    // After every row that does not sort after it, so equal rows keep their order.
    int row = 0;
    while (row < count() && collator_.compare(item(row)->text(), text) <= 0)
        ++row;
    auto* added = new QListWidgetItem(text);
    added->setSizeHint(QSize(0, kItemHeight));
    insertItem(row, added);
}

QStringList SortedListBox::rows() const {
    QStringList texts;
    for (int row = 0; row < count(); ++row)
        texts << item(row)->text();
    return texts;
}

} // namespace zort
