#pragma once

// The mouse handling of a result table with a Delete tick box in one column (By Name, All Items): a
// right-click leaves the selection alone (the menu acts on the row under the pointer), and a click on a
// tick box only ticks it. Neither selects a row, since a selected row's name goes to the clipboard.

#include <QTableView>

class TickBoxTable : public QTableView
{
    Q_OBJECT
protected:
    TickBoxTable(int tickColumn, QWidget* parent);

    // Whether `pos` (viewport coordinates) is on the tick box of a row.
    bool onTickBox(const QPoint& pos) const;
    // A left double-click on a row, off its tick box, after the view has handled it.
    virtual void rowDoubleClicked(const QModelIndex& index);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int tickColumn_;
    // A press that the table keeps from the view (on a tick box): its moves select nothing either.
    bool pressKept_ = false;
};
