#pragma once

#include "ui/WindowBehaviour.h"

#include <QDialog>

#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QTreeWidget;

namespace zort {

// "Znajdź miejscowość": a text field and, below it, the regions found for
// its text, searched again as the user types. Enter (in the field or on a
// row) or a double click on a row chooses that row; Escape closes.
class FindTownDialog : public QDialog {
    Q_OBJECT

  public:
    FindTownDialog(WindowControls::TownSearcher search, QWidget* parent);

    // The code of the row chosen; nothing when the dialog was closed.
    const std::optional<std::string>& chosenCode() const { return chosen_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showMatches();
    void choose();

    WindowControls::TownSearcher search_;
    QLineEdit* text_;
    QTreeWidget* rows_;
    QLabel* status_;
    std::optional<std::string> chosen_;
};

} // namespace zort
