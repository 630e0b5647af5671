#pragma once

// The three lists of the Home tabs: the open checks (go back to one, close one), the name changes of this
// run (newest first, Undo on the newest, the rename log) and the recent folders (scan one again, clear the
// list). Each is bound to the model, keeps its rows by identity and refreshes once per turn of the event
// loop; none holds model data.

#include "model/types.h"

#include <QWidget>

class QBoxLayout;
class QLocale;
class QPushButton;
class QToolButton;
class Scanner;

namespace Panels {
class Coalescer;
class KeyedColumn;
} // namespace Panels

// The caption an empty Home tab shows.
class HomeEmpty : public QWidget
{
    Q_OBJECT
public:
    explicit HomeEmpty(const QString& text, QWidget* parent = nullptr);
};

// A list of rows with dividers between them (none after the last), an optional empty caption and an
// optional footer; the rows are kept by key.
class HomeList : public QWidget
{
    Q_OBJECT
public:
    HomeList(Scanner& scanner, const QString& emptyText, QWidget* parent = nullptr);
    ~HomeList() override;

    // Brings the list up to date now instead of on the next turn.
    void flush();
    // The row widgets shown, in order.
    QList<QWidget*> rows() const;
    bool showsEmptyCaption() const;

protected:
    struct Row
    {
        QString key; // the row's identity and everything it shows
        std::function<QWidget*()> make;
    };
    virtual QList<Row> currentRows() = 0;
    void setFooter(QWidget* footer);
    void schedule();
    Scanner& scanner_;

private:
    void refresh();

    QWidget* empty_ = nullptr;
    QWidget* footer_ = nullptr;
    QWidget* rowsBox_ = nullptr;
    std::unique_ptr<Panels::KeyedColumn> column_;
    Panels::Coalescer* coalescer_ = nullptr;
};

class OpenChecksList : public HomeList
{
    Q_OBJECT
public:
    explicit OpenChecksList(Scanner& scanner, QWidget* parent = nullptr);

    // "3 possible misspellings · 1,204 items · 2 marked for deletion · scanned 10:42".
    static QString summary(const OpenCheck& check, const QLocale& locale);

protected:
    QList<Row> currentRows() override;
};

class NameChangesList : public HomeList
{
    Q_OBJECT
public:
    explicit NameChangesList(Scanner& scanner, QWidget* parent = nullptr);

protected:
    QList<Row> currentRows() override;
};

// One batch of the name changes. Whether it is the newest (and so offers Undo) it works out itself, so
// that it keeps its place and its disclosure state when newer batches come and go.
class NameChangeRow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int shownNames = 12;

    NameChangeRow(Scanner& scanner, const RenameBatch& batch, QWidget* parent = nullptr);

    // "" without records, else " · in <folder of the first old location>".
    static QString folderText(const RenameBatch& batch);
    // "old → new", or "old → Trash" for a Trash batch.
    static QString line(const RenameBatch& batch, const RenameRecord& record);
    // "<n> item(s) · <time><folder text>".
    static QString detailText(const RenameBatch& batch, const QLocale& locale);

    QPushButton* undoButton() const { return undo_; }
    QToolButton* disclosure() const { return disclosure_; }
    QWidget* namesBox() const { return names_; }

private:
    void refresh();

    Scanner& scanner_;
    QUuid id_;
    QPushButton* undo_ = nullptr;
    QToolButton* disclosure_ = nullptr;
    QWidget* names_ = nullptr;
};

class RecentFoldersList : public HomeList
{
    Q_OBJECT
public:
    static constexpr int shownFolders = 8;

    explicit RecentFoldersList(Scanner& scanner, QWidget* parent = nullptr);

protected:
    QList<Row> currentRows() override;
};
