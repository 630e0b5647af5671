// The panels in which the exports and imports ask for their file.
#include "scanner/files/file_panels.h"

namespace FilePanels {

std::optional<QString> askWhereToSave(platform::DesktopServices& desktop, const QString& title,
                                      const QString& proposedName, const QString& contentType)
{
    platform::SavePanelRequest request;
    request.title = title;
    request.proposedName = proposedName;
    request.contentTypes = {contentType};
    request.canCreateFolders = true;
    std::optional<QString> path = desktop.runSavePanel(request);
    if (!path || path->isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> askForFileToRead(platform::DesktopServices& desktop, const QString& title,
                                        const QString& message, const QStringList& contentTypes)
{
    platform::OpenPanelRequest request;
    request.title = title;
    request.message = message;
    request.contentTypes = contentTypes;
    request.chooseFiles = true;
    request.chooseFolders = false;
    request.multipleSelection = false;
    const std::optional<QStringList> chosen = desktop.runOpenPanel(request);
    if (!chosen || chosen->isEmpty() || chosen->first().isEmpty())
        return std::nullopt;
    return chosen->first();
}

} // namespace FilePanels
