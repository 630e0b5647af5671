#pragma once

// The By Word and All Items tables of the results area. Both show the model's lists as they are now,
// write the selection into the model, and (All Items) write the sort order into `itemSort` when a header
// is clicked. The rows are read again from the model once per turn after a change of the list, and rows
// that only came in are inserted rather than the table reset; a hidden table catches up when shown.
// Suggestions that the dictionary finds after the words are listed repaint only their rows.

#include "ui/main/columnfit.h"
#include "ui/main/tickboxtable.h"

#include <QSet>
#include <QTableView>

#include <array>

class Scanner;

class WordTable : public QTableView
{
    Q_OBJECT
public:
    explicit WordTable(Scanner& scanner, QWidget* parent = nullptr);
    // Brings the rows (when they may have changed) and the selection up to date now.
    void refresh();
    // The width the list asks for: its columns as last fitted to the rows and 24 points.
    int listWidth() const;

Q_SIGNALS:
    // The columns were fitted to the rows again (read anew, or with suggestions filled in).
    void columnsFitted();

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void showEvent(QShowEvent* event) override;

private:
    void schedule(bool rows);
    void measureArrivals();
    void showFilledIn();
    void fitColumns();
    void placeColumns(const std::array<int, 3>& widths);
    Scanner& scanner_;
    std::array<int, 3> fitted_{};
    class Model;
    Model* model_ = nullptr;
    bool pending_ = false;
    bool rowsDirty_ = true;
    bool syncing_ = false;
    // The words whose suggestions came in since they were last shown.
    QSet<QString> filledIn_;
    bool fillInPending_ = false;
    // The words and suggestions measured so far of the groups as they came in, in their layout.
    ColumnFit::ByWordWidest measured_;
    quint64 measuredLayout_ = 0;
    bool measurePending_ = false;
};

class AllItemsTable : public TickBoxTable
{
    Q_OBJECT
public:
    explicit AllItemsTable(Scanner& scanner, QWidget* parent = nullptr);
    // Brings the rows (when they may have changed), the marks and the selection up to date now.
    void refresh();
    // Whether the Name and Date Modified columns have measured every row (a long list takes a few turns).
    bool columnsFitted() const;
    // The entries of the context menu for the given rows (made the selection first).
    void showMenuFor(const QModelIndex& index, const QPoint& globalPos);

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void schedule(bool rows);
    void catchUp(); // refresh(), once the rows are ready
    void fitColumns();
    void fitSome();
    // Sizes Name and Date Modified from what was measured; Name gives way so that the other columns stay in
    // view (at least these design points wide).
    void placeColumns();
    static constexpr int minLocationWidth = 140;
    static constexpr int minNameWidth = 260;
    void targetRow(const QModelIndex& index);
    // The selection when the row at `index` is in it, else that row alone.
    QSet<QString> targetOf(const QModelIndex& index) const;
    Scanner& scanner_;
    class Model;
    Model* model_ = nullptr;
    bool pending_ = false;
    bool rowsDirty_ = true;
    bool marksDirty_ = false;
    bool syncing_ = false;
    // The column fit under way: the next row to measure, the widest name and date so far.
    struct Fit
    {
        int next = 0;
        int widestName = 0;
        int widestDate = -1;
        QSet<qint64> minutes;
        int generation = 0;
    };
    Fit fit_;
};
