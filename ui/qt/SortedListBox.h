#pragma once

#include <QListWidget>

namespace zort {

// A list that keeps its rows in list order (ListOrder.h) as they are added.
// Duplicates and empty texts stay as rows.
class SortedListBox : public QListWidget {
    Q_OBJECT

  public:
    explicit SortedListBox(QWidget* parent = nullptr);
    void addSorted(const QString& text);
    QStringList rows() const;
};

} // namespace zort
