#pragma once

#include "ui/AwardChoices.h"

#include <QDialog>

#include <optional>
#include <string>
#include <string_view>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace zort {

// "Dyplom z dziennika": the logs (added through the open dialog), the
// confirmations that count, the callbook, the applicant and the pages'
// folder; "Zapisz i otwórz" (Enter) gives them, Escape or "Anuluj"
// closes.
class AwardDialog : public QDialog {
    Q_OBJECT

  public:
    AwardDialog(const AwardChoices& initial, std::string_view note, std::string_view callbook,
                QWidget* parent);
    AwardChoices choices() const;

  private:
    void addLogs();
    void chooseFolder();

    QListWidget* logs_;
    QCheckBox *qsl_, *lotw_, *eqsl_, *callbook_;
    QLineEdit *call_, *name_, *address_, *folder_;
};

} // namespace zort
