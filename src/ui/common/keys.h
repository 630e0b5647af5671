#pragma once

// The shortcut table's entries as key sequences for menus and actions.

#include "model/shortcuts.h"

#include <QKeySequence>

namespace Keys {

QKeySequence sequence(Shortcuts::Command command);

} // namespace Keys
