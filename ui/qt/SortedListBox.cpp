#include "SortedListBox.h"

#include "ListOrder.h"

namespace zort {

namespace {
constexpr int kItemHeight = 13;
}

SortedListBox::SortedListBox(QWidget* parent) : QListWidget(parent), collator_(ListCollator()) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

void SortedListBox::addSorted(const QString& text) {
    const int row =
        ListPosition(*this, count(), text, collator_,
                     [](const QListWidget& list, int i) { return list.item(i)->text(); });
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
