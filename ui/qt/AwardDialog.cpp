/*
 * Builds the modal form in which the user picks logs, the confirmations that count, the applicant
 * and an output folder. The constructor fills the widgets from an initial set of choices, and from
 * then on the widgets themselves hold the state, with no separate model. The log and folder
 * buttons change those widgets through the system's file dialogs. Accepting or rejecting just
 * closes the form with a result code, so the caller reads the outcome through choices() while the
 * dialog object still exists.
 */
#include "ui/qt/AwardDialog.h"

#include "support/Paths.h"
#include "ui/Texts.h"
#include "ui/qt/Platform.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zort {

namespace {
// Rows show just the file name, so the full path travels under this item role and is read back
// from it in choices().
constexpr int kPathRole = Qt::UserRole;

// Joins the patterns with spaces inside one pair of brackets, as Qt expects, and separates the
// filters with ";;". Patterns "*.a" and "*.b" would give "name (*.a *.b);;other name (*)".
QString LogFilters() {
    QString patterns;
    for (std::string_view pattern : kLogFilePatterns)
        patterns += (patterns.isEmpty() ? "" : " ") + FromUtf8(pattern);
    return FromUtf8(kLogFilesName) + " (" + patterns + ");;" + FromUtf8(kAllFilesName) + " (*)";
}
} // namespace

AwardDialog::AwardDialog(const AwardChoices& initial, std::string_view note,
                         std::string_view callbook, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(FromUtf8(kAwardDialogTitle));
    auto* layout = new QVBoxLayout(this);

    auto* logsLabel = new QLabel(FromUtf8(kAwardLogsLabel), this);
    logs_ = new QListWidget(this);
    logs_->setMinimumWidth(420);
    logs_->setMaximumHeight(110);
    logsLabel->setBuddy(logs_);
    auto* add = new QPushButton(FromUtf8(kAwardAddLogs), this);
    auto* remove = new QPushButton(FromUtf8(kAwardRemoveLog), this);
    auto* logButtons = new QHBoxLayout;
    logButtons->addWidget(add);
    logButtons->addWidget(remove);
    logButtons->addStretch();
    layout->addWidget(logsLabel);
    layout->addWidget(logs_);
    layout->addLayout(logButtons);
    for (const std::filesystem::path& log : initial.logs) {
        // Constructing the item with the list as its parent appends it and hands it to the list,
        // which frees it. The tooltip tells apart logs of the same name from different folders.
        auto* item = new QListWidgetItem(FromUtf8(TextOf(log.filename())), logs_);
        item->setData(kPathRole, FromUtf8(TextOf(log)));
        item->setToolTip(FromUtf8(TextOf(log)));
    }
    connect(add, &QPushButton::clicked, this, &AwardDialog::addLogs);
    // Deleting an item also takes it out of its list. With no current row the pointer is null and
    // the delete does nothing.
    connect(remove, &QPushButton::clicked, this, [this] { delete logs_->currentItem(); });

    layout->addWidget(new QLabel(FromUtf8(kAwardConfirmationsLabel), this));
    auto* confirmations = new QHBoxLayout;
    qsl_ = new QCheckBox(FromUtf8(kAwardQsl), this);
    lotw_ = new QCheckBox(FromUtf8(kAwardLotw), this);
    eqsl_ = new QCheckBox(FromUtf8(kAwardEqsl), this);
    // Confirmations are a bit mask: each box tests its own bit here, and choices() puts the mask
    // together again from the same three bits.
    qsl_->setChecked((initial.confirmations & adif::kQsl) != 0);
    lotw_->setChecked((initial.confirmations & adif::kLotw) != 0);
    eqsl_->setChecked((initial.confirmations & adif::kEqsl) != 0);
    confirmations->addWidget(qsl_);
    confirmations->addWidget(lotw_);
    confirmations->addWidget(eqsl_);
    confirmations->addStretch();
    layout->addLayout(confirmations);
    callbook_ =
        new QCheckBox(FromUtf8(std::string(kAwardCallbook) + std::string(callbook) + ")"), this);
    // An empty service text means there is nothing to ask, so the box is greyed out and left
    // unticked even if the initial choices had it on.
    callbook_->setEnabled(!callbook.empty());
    callbook_->setChecked(!callbook.empty() && initial.callbook);
    layout->addWidget(callbook_);

    layout->addWidget(new QLabel(FromUtf8(kAwardApplicantLabel), this));
    auto* form = new QFormLayout;
    call_ = new QLineEdit(FromUtf8(initial.call), this);
    name_ = new QLineEdit(FromUtf8(initial.name), this);
    address_ = new QLineEdit(FromUtf8(initial.address), this);
    form->addRow(FromUtf8(kAwardCallLabel), call_);
    form->addRow(FromUtf8(kAwardNameLabel), name_);
    form->addRow(FromUtf8(kAwardAddressLabel), address_);
    folder_ = new QLineEdit(FromUtf8(TextOf(initial.folder)), this);
    auto* choose = new QPushButton(FromUtf8(kAwardChooseFolder), this);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folder_);
    folderRow->addWidget(choose);
    // A form row whose field is a layout gets no buddy by itself, so the label is made by hand to
    // let its shortcut reach the folder field.
    auto* folderLabel = new QLabel(FromUtf8(kAwardFolderLabel), this);
    folderLabel->setBuddy(folder_);
    form->addRow(folderLabel, folderRow);
    connect(choose, &QPushButton::clicked, this, &AwardDialog::chooseFolder);
    layout->addLayout(form);

    if (!note.empty()) {
        auto* shown = new QLabel(FromUtf8(note), this);
        shown->setWordWrap(true);
        layout->addWidget(shown);
    }
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* write = buttons->addButton(FromUtf8(kAwardWrite), QDialogButtonBox::AcceptRole);
    buttons->addButton(FromUtf8(kAwardCancel), QDialogButtonBox::RejectRole);
    write->setDefault(true);
    // Enter writes the pages wherever the focus is, but on the log buttons.
    add->setAutoDefault(false);
    remove->setAutoDefault(false);
    choose->setAutoDefault(false);
    // Nothing is validated on accept: an empty log list or folder passes through, and
    // WriteAwardPage refuses a request without logs or with a folder that is not absolute.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    add->setFocus();
}

void AwardDialog::addLogs() {
    // Cancelling gives an empty list, so the loop adds nothing; new picks go after the rows
    // already there.
    for (const QString& chosen :
         QFileDialog::getOpenFileNames(this, FromUtf8(kLogDialogTitle), QString(), LogFilters())) {
        const std::filesystem::path path = PathOf(chosen.toStdString());
        auto* item = new QListWidgetItem(FromUtf8(TextOf(path.filename())), logs_);
        item->setData(kPathRole, chosen);
        item->setToolTip(chosen);
    }
}

void AwardDialog::chooseFolder() {
    const QString chosen =
        QFileDialog::getExistingDirectory(this, FromUtf8(kAwardFolderDialogTitle), folder_->text());
    // An empty answer means the user cancelled, and the folder already typed must then stay.
    if (!chosen.isEmpty())
        folder_->setText(chosen);
}

AwardChoices AwardDialog::choices() const {
    AwardChoices chosen;
    for (int i = 0; i < logs_->count(); ++i)
        chosen.logs.push_back(PathOf(logs_->item(i)->data(kPathRole).toString().toStdString()));
    // Unticked boxes contribute 0, so with just the first and third ticked the result is kQsl |
    // kEqsl, and with none it is 0.
    chosen.confirmations = (qsl_->isChecked() ? adif::kQsl : 0u) |
                           (lotw_->isChecked() ? adif::kLotw : 0u) |
                           (eqsl_->isChecked() ? adif::kEqsl : 0u);
    chosen.callbook = callbook_->isEnabled() && callbook_->isChecked();
    chosen.call = call_->text().trimmed().toStdString();
    chosen.name = name_->text().trimmed().toStdString();
    chosen.address = address_->text().trimmed().toStdString();
    chosen.folder = PathOf(folder_->text().trimmed().toStdString());
    return chosen;
}

} // namespace zort
