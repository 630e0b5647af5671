#pragma once

// The shortcut table's entries as key sequences for menus and actions.

#include "model/shortcuts.h"

#include <QKeySequence>

namespace Keys {

QKeySequence sequence(Shortcuts::Command command);

// Makes Qt show keys by the table's names ("Delete", where Qt would say "Del"), so that a menu shows a key
// as the help, the tooltips and the messages do. Needs the application; once is enough.
void useTableKeyNames();

} // namespace Keys
