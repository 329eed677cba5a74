#include "ui/qt/SortedListBox.h"

#include "lookup/ListOrder.h"
#include "ui/Design.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace zort {

namespace {

// The current row of a focused list is framed in the text's own colour, so
// that a user who tabs into the list sees where it stands, whatever the
// style's tint.
class FocusedRowFrame : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        if (!(option.state & QStyle::State_HasFocus))
            return;
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->setPen(
            option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
};

} // namespace

SortedListBox::SortedListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new FocusedRowFrame(this));
    setUniformItemSizes(true);
}

void SortedListBox::addSorted(const QString& text) {
    const std::string utf8 = text.toStdString();
    const int row = ListPosition(
        count(), [&](int i) { return ComparePolish(item(i)->text().toStdString(), utf8) > 0; });
    auto* added = new QListWidgetItem(text);
    added->setSizeHint(QSize(0, design::kListItemHeight));
    insertItem(row, added);
}

QStringList SortedListBox::rows() const {
    QStringList texts;
    for (int row = 0; row < count(); ++row)
        texts << item(row)->text();
    return texts;
}

} // namespace zort
