#pragma once

// The By Word and All Items tables of the results area. Both show the model's lists as they are now,
// write the selection into the model, and (All Items) write the sort order into `itemSort` when a header
// is clicked. The rows are read again from the model once per turn after a change.

#include <QTableView>

class Scanner;

class WordTable : public QTableView
{
    Q_OBJECT
public:
    explicit WordTable(Scanner& scanner, QWidget* parent = nullptr);
    void refresh();

private:
    void schedule();
    Scanner& scanner_;
    class Model;
    Model* model_ = nullptr;
    bool pending_ = false;
    bool syncing_ = false;
};

class AllItemsTable : public QTableView
{
    Q_OBJECT
public:
    explicit AllItemsTable(Scanner& scanner, QWidget* parent = nullptr);
    void refresh();
    // The entries of the context menu for the given rows (made the selection first).
    void showMenuFor(const QModelIndex& index, const QPoint& globalPos);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void schedule();
    void targetRow(const QModelIndex& index);
    Scanner& scanner_;
    class Model;
    Model* model_ = nullptr;
    bool pending_ = false;
    bool syncing_ = false;
};
