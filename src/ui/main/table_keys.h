#pragma once

// How the keyboard moves in the result tables, which select whole rows: Tab and Shift+Tab leave the table
// for the window's next part (walking the cells would change the selection, and with it the clipboard, on
// every other press), and Home and End go to the first and last row rather than to a column that the row
// selection does not show.

#include <QAbstractItemView>

namespace TableKeys {

inline void configure(QAbstractItemView* view)
{
    view->setTabKeyNavigation(false);
}

// The modifiers to move with: Home and End (`toFirstOrLast`) act as Ctrl+Home and Ctrl+End do in a table.
inline Qt::KeyboardModifiers rowwise(bool toFirstOrLast, Qt::KeyboardModifiers modifiers)
{
    return toFirstOrLast ? modifiers | Qt::ControlModifier : modifiers;
}

// Where Home and End land: the first or last row (`moved`, as the table found it), in the column the cursor
// is in already, so that the table does not scroll sideways to a column the row selection does not show.
inline QModelIndex inCurrentColumn(bool toFirstOrLast, const QModelIndex& moved, const QModelIndex& current)
{
    if (!toFirstOrLast || !moved.isValid() || !current.isValid())
        return moved;
    const QModelIndex kept = moved.siblingAtColumn(current.column());
    return kept.isValid() ? kept : moved;
}

} // namespace TableKeys
