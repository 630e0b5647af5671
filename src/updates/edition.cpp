/*
 * Supplies the Settings tab's title, symbol and help strings as fixed literals, and passes a check
 * on to the shared UpdateChecker, which is created then if nothing has used it yet.
 */
#include "updates/edition.h"

#include "updates/update_checker.h"

namespace Edition {

QString settingsTabTitle()
{
    return QStringLiteral("Updates");
}

QString settingsTabSymbol()
{
    return QStringLiteral("arrow.down.circle");
}

QString settingsTabHelp()
{
    return QStringLiteral(
        "Your version and build, update checking, and where to look for updates. See **Updates**.");
}

QString startupHelp()
{
    return QStringLiteral("Reopen the last folder, scan it right away, and check for updates.");
}

void checkForUpdates()
{
    UpdateChecker::shared().checkNow();
}

} // namespace Edition
