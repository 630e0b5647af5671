#pragma once

// The panels in which the exports and imports ask for their file.

#include "platform/desktop.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace FilePanels {

// The path chosen in a save panel (new folders allowed); nothing when cancelled.
std::optional<QString> askWhereToSave(platform::DesktopServices& desktop, const QString& title,
                                      const QString& proposedName, const QString& contentType,
                                      const QString& startFolder);
// The one file chosen in an open panel (no folder); nothing when cancelled.
std::optional<QString> askForFileToRead(platform::DesktopServices& desktop, const QString& title,
                                        const QString& message, const QStringList& contentTypes,
                                        const QString& startFolder);

} // namespace FilePanels
