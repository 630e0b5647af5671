// The panels in which the exports and imports ask for their file.
#include "scanner/files/file_panels.h"

#include "platform/locations.h"
#include "scanner/files/files_state.h"
#include "scanner/scanner.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace FilePanels {

std::optional<QString> askWhereToSave(platform::DesktopServices& desktop, const QString& title,
                                      const QString& proposedName, const QString& contentType,
                                      const QString& startFolder)
{
    platform::SavePanelRequest request;
    request.title = title;
    request.startFolder = startFolder;
    request.proposedName = proposedName;
    request.contentTypes = {contentType};
    request.canCreateFolders = true;
    std::optional<QString> path = desktop.runSavePanel(request);
    // An empty path counts as a cancelled panel, so a caller that finds a value here always has a
    // path to write to.
    if (!path || path->isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> askForFileToRead(platform::DesktopServices& desktop, const QString& title,
                                        const QString& message, const QStringList& contentTypes,
                                        const QString& startFolder)
{
    platform::OpenPanelRequest request;
    request.title = title;
    request.startFolder = startFolder;
    request.message = message;
    request.contentTypes = contentTypes;
    request.chooseFiles = true;
    request.chooseFolders = false;
    request.multipleSelection = false;
    const std::optional<QStringList> chosen = desktop.runOpenPanel(request);
    // The order matters: first() may only be called on a list that has an entry, so the emptiness
    // test has to come before it.
    if (!chosen || chosen->isEmpty() || chosen->first().isEmpty())
        return std::nullopt;
    return chosen->first();
}

} // namespace FilePanels

// The candidates are tested afresh each time a panel is about to open, so a folder that was
// deleted or unmounted since it was remembered is passed over for the next one.
QString Scanner::FilesState::panelStartFolder(const Scanner& model, const QString& title)
{
    const auto isFolder = [&model](const QString& path) {
        return !path.isEmpty() && model.fileSystem().facts(path).isDirectory();
    };
    // A title with no entry yet gives an empty string, which isFolder turns down without asking
    // the file system.
    if (const QString last = model.filesState_->panelFolders_.value(title); isFolder(last))
        return last;
    if (model.root_ && isFolder(filePath(*model.root_)))
        return filePath(*model.root_);
    if (const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        isFolder(documents))
        return documents;
    // The last resort is returned without the folder test the others go through.
    return platform::locations::homeFolder();
}

// Passes the path through unchanged, so that the two wrappers below can return its result
// directly.
std::optional<QString> Scanner::FilesState::rememberPanelChoice(Scanner& model, const QString& title,
                                                                std::optional<QString> path)
{
    // A cancelled panel leaves the folder remembered earlier in place. The folder is cut from the
    // path's text, so a file still to be created works too: "/data/lists/words.csv" stores
    // "/data/lists". This happens before the caller reads or writes the file, so the folder is
    // kept even if that then fails.
    if (path)
        model.filesState_->panelFolders_.insert(title, QFileInfo(*path).path());
    return path;
}

// The title is both the panel's caption and the key of its remembered folder: panels given the
// same title share one folder.
std::optional<QString> Scanner::FilesState::askWhereToSave(Scanner& model, const QString& title,
                                                           const QString& proposedName,
                                                           const QString& contentType)
{
    return rememberPanelChoice(model, title,
                               FilePanels::askWhereToSave(model.desktop(), title, proposedName, contentType,
                                                          panelStartFolder(model, title)));
}

// Uses the same map as the save panels. "Back Up Quillvane Settings" and "Restore Quillvane
// Settings" are different keys, so a backup saved in one folder doesn't move where the restore
// panel starts.
std::optional<QString> Scanner::FilesState::askForFileToRead(Scanner& model, const QString& title,
                                                             const QString& message,
                                                             const QStringList& contentTypes)
{
    return rememberPanelChoice(model, title,
                               FilePanels::askForFileToRead(model.desktop(), title, message, contentTypes,
                                                            panelStartFolder(model, title)));
}
