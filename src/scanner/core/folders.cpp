// Choosing folders: every way of opening a folder ends in setRoot(), which parks the current results as an
// open check, makes the folder current, puts it first among the recent folders and scans it — unless the
// scan would refuse the folder, which then changes nothing.
#include "scanner/scanner.h"

#include "model/brand.h"
#include "scanner/core/settings_state.h"

#include <QDir>
#include <QFileInfo>

void Scanner::chooseFolder()
{
    platform::OpenPanelRequest request;
    request.prompt = QStringLiteral("Scan");
    request.chooseFolders = true;
    request.chooseFiles = false;
    request.multipleSelection = false;
    request.title = Brand::appName();
    // Where the user last was: the most recent folder that is still there, else the home folder.
    request.startFolder = QDir::homePath();
    for (const QString& path : std::as_const(recentFolders_)) {
        if (fileSystem().facts(path).isDirectory()) {
            request.startFolder = path;
            break;
        }
    }
    const std::optional<QStringList> chosen = desktop().runOpenPanel(request);
    if (!chosen || chosen->isEmpty())
        return;
    setRoot(QUrl::fromLocalFile(chosen->first()));
}

void Scanner::setRoot(const QUrl& url)
{
    // Only local folders can be checked; a relative path would be taken from the working folder.
    if (!url.isLocalFile() || !QDir::isAbsolutePath(url.toLocalFile()))
        return;

    // A file stands for the folder that holds it. A link to a folder is the folder the user meant.
    const QString path = QDir::cleanPath(url.toLocalFile());
    const platform::FileFacts facts = fileSystem().facts(path);
    const bool isFolder = facts.isDirectory() || (facts.isSymlink() && QFileInfo(path).isDir());
    const QString folder = facts.exists() && !isFolder ? QFileInfo(path).path() : path;

    // A folder the scan would refuse is refused before anything changes: the current folder, its results,
    // the open checks and the recent folders stay as they were.
    if (refuseProtectedRoot(QUrl::fromLocalFile(folder)))
        return;

    saveCurrentCheck();
    setShowHome(false);
    assignRoot(QUrl::fromLocalFile(folder));

    QStringList recent = recentFolders_;
    recent.removeAll(folder);
    recent.prepend(folder);
    if (recent.size() > maxRecentFolders)
        recent.resize(maxRecentFolders);
    setRecentFolders(recent);

    scan(std::nullopt);
}

void Scanner::useFrontFinderWindow()
{
    // No file manager on Linux tells other programs which folder its front window shows.
    setStatus(QStringLiteral("Couldn't read the front file manager window."));
}

void Scanner::handleService(const QList<QUrl>& urls)
{
    if (urls.isEmpty())
        return;
    Q_EMIT activationRequested();
    setRoot(urls.first());
}

void Scanner::carryStatusIntoNextScan()
{
    const QString report = status();
    if (report.isEmpty() || report == settingsState_->heldWarning_)
        return;
    settingsState_->heldWarning_ =
        settingsState_->heldWarning_ ? *settingsState_->heldWarning_ + QStringLiteral("  ") + report : report;
}

QList<QUrl> Scanner::recentFolderURLs() const
{
    QList<QUrl> urls;
    for (const QString& path : recentFolders_) {
        if (fileSystem().exists(path))
            urls.append(QUrl::fromLocalFile(path));
    }
    return urls;
}

void Scanner::clearRecentFolders()
{
    setRecentFolders({});
}

bool Scanner::hasResults() const
{
    return isScanning_ || lastScanDate_.has_value();
}
