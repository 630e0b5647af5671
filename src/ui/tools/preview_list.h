#pragma once

// The lower half of the Rename Tools sheet: what the tool would do, row by row, before anything is
// renamed. It shows the model's preview (at most its first 500 rows, the heading and the note give the
// whole count) and has no actions, selection or state of its own.

#include <QWidget>

class QLabel;
class QListView;
class Scanner;

class PreviewList : public QWidget
{
    Q_OBJECT
public:
    static constexpr qsizetype maxRows = 500;

    explicit PreviewList(Scanner& scanner, QWidget* parent = nullptr);

    QString headingText() const;
    QString noteText() const; // empty when the note is hidden
    QListView* list() const { return list_; }

    // The tooltip of one row.
    static QString rowToolTip(const QString& name, const QString& newName, const QString& folder,
                              const std::optional<QString>& problem);

private:
    void refresh();

    Scanner& scanner_;
    QLabel* heading_ = nullptr;
    QListView* list_ = nullptr;
    QLabel* note_ = nullptr;
    class Rows;
    Rows* rows_ = nullptr;
};
