#include "ui/main/tickboxtable.h"

#include "ui/main/namelabel.h"

#include <QMouseEvent>

#include <utility>

TickBoxTable::TickBoxTable(int tickColumn, QWidget* parent) : QTableView(parent), tickColumn_(tickColumn) {}

bool TickBoxTable::onTickBox(const QPoint& pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid() || index.column() != tickColumn_)
        return false;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    return TrashMarkDelegate::indicatorRect(option, this).contains(pos);
}

void TickBoxTable::rowDoubleClicked(const QModelIndex&) {}

void TickBoxTable::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::RightButton || (event->button() == Qt::LeftButton && onTickBox(pos))) {
        // The release still reaches the tick box's delegate, which ticks it.
        pressKept_ = event->button() == Qt::LeftButton;
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    pressKept_ = false;
    QTableView::mousePressEvent(event);
}

void TickBoxTable::mouseMoveEvent(QMouseEvent* event)
{
    if (pressKept_ || (event->buttons() & Qt::RightButton)) {
        event->accept();
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void TickBoxTable::mouseReleaseEvent(QMouseEvent* event)
{
    if (!std::exchange(pressKept_, false)) {
        QTableView::mouseReleaseEvent(event);
        return;
    }
    // The view saw no press, so the release goes to the tick box's delegate from here.
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (event->button() == Qt::LeftButton && onTickBox(pos)) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.rect = visualRect(index);
        itemDelegateForIndex(index)->editorEvent(event, model(), option, index);
    }
    event->accept();
}

void TickBoxTable::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && onTickBox(event->position().toPoint())) {
        // The second click of two on a tick box is one more tick, on its release, like the first.
        pressKept_ = true;
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && index.isValid())
        rowDoubleClicked(index);
}
