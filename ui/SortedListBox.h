#pragma once

#include <QCollator>
#include <QListWidget>

namespace zort {

// A list that keeps its rows sorted as they are added, by Polish collation
// whatever the process locale (Ł after L, Ś after S, Ż after Ź). Duplicates
// and empty texts stay as rows.
class SortedListBox : public QListWidget {
    Q_OBJECT

  public:
    explicit SortedListBox(QWidget* parent = nullptr);
    void addSorted(const QString& text);
    QStringList rows() const;

  private:
    QCollator collator_;
};

} // namespace zort
