/*
 * Searches again at each change of the typed text, lists what was found and keeps the code of the
 * row the user takes. Text changes lead to showMatches(), which refills the rows; Enter, the OK
 * button and an activated row lead to choose(), which stores the code and ends the dialog. Both
 * methods work through the tree's current row, and each row carries its code as hidden data. The
 * event filter lets the field steer that row without giving up the focus.
 */
#include "ui/qt/FindTownDialog.h"

#include "ui/Texts.h"
#include "ui/qt/Platform.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zort {
namespace {
// Column 0 of a row holds its code under this role: showMatches() writes it and choose() reads it
// back.
constexpr int kCodeRole = Qt::UserRole;
}

FindTownDialog::FindTownDialog(WindowControls::TownSearcher search, QWidget* parent)
    : QDialog(parent), search_(std::move(search)) {
    setWindowTitle(FromUtf8(kFindTownTitle));
    auto* layout = new QVBoxLayout(this);
    text_ = new QLineEdit(this);
    text_->setAccessibleName(FromUtf8(kFindTownFieldName));
    text_->setPlaceholderText(FromUtf8(kFindTownFieldName));
    rows_ = new QTreeWidget(this);
    rows_->setAccessibleName(FromUtf8(kFindTownListName));
    rows_->setRootIsDecorated(false);
    rows_->setUniformRowHeights(true);
    rows_->setAllColumnsShowFocus(true);
    rows_->setFocusPolicy(Qt::NoFocus); // the keys stay in the field; Up and Down move the row
    QStringList headings;
    for (std::string_view heading : kFindTownColumns)
        headings << FromUtf8(heading);
    rows_->setHeaderLabels(headings);
    rows_->header()->setStretchLastSection(false);
    rows_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    status_ = new QLabel(this);
    status_->setTextFormat(Qt::PlainText);
    auto* hint = new QLabel(FromUtf8(kFindTownHint), this);
    hint->setTextFormat(Qt::PlainText);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(FromUtf8(kFindTownOk), QDialogButtonBox::AcceptRole);
    buttons->addButton(FromUtf8(kFindTownCancel), QDialogButtonBox::RejectRole);
    ok->setAutoDefault(false); // Enter in the field chooses, as it always did
    ok->setFocusPolicy(Qt::TabFocus);
    // OK goes through choose() rather than straight to accept(), so with no rows it leaves the
    // dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { choose(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(text_);
    layout->addWidget(rows_);
    layout->addWidget(status_);
    layout->addWidget(hint);
    layout->addWidget(buttons);
    resize(640, 380);

    connect(text_, &QLineEdit::textChanged, this, [this] { showMatches(); });
    connect(text_, &QLineEdit::returnPressed, this, [this] { choose(); });
    connect(rows_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        // choose() takes the current row, so the activated one must become current first.
        rows_->setCurrentItem(item);
        choose();
    });
    text_->installEventFilter(this);
    text_->setFocus();
}

void FindTownDialog::showMatches() {
    const TownSearch found = search_(text_->text().toStdString());
    rows_->clear();
    for (const TownRow& row : found.rows) {
        QStringList cells;
        for (std::string_view cell : row.cells())
            cells << FromUtf8(cell);
        // The tree owns the item and deletes it at the next clear().
        auto* item = new QTreeWidgetItem(rows_, cells);
        item->setData(0, kCodeRole, FromUtf8(row.code));
    }
    // The first row is made current so that Enter can take it at once; with no rows there is no
    // current item.
    if (rows_->topLevelItemCount() > 0)
        rows_->setCurrentItem(rows_->topLevelItem(0));
    status_->setText(FromUtf8(found.status));
    // A screen reader hears "Nie znaleziono" as the field's description.
    text_->setAccessibleDescription(status_->text());
}

void FindTownDialog::choose() {
    const QTreeWidgetItem* row = rows_->currentItem();
    if (!row)
        return; // nothing found: nothing to choose
    chosen_ = row->data(0, kCodeRole).toString().toStdString();
    accept();
}

// Up, Down, Page Up and Page Down in the field move through the rows.
bool FindTownDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
            key == Qt::Key_PageDown) {
            // A fresh event without modifiers, so Shift+Down moves the row just as Down does.
            QKeyEvent moved(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(rows_, &moved);
            // The key stops here, so the field does not act on it as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zort
