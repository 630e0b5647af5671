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

} // namespace TableKeys
