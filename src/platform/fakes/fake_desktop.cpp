/*
 * Stands in for the desktop without touching it: each service call is appended to one log in call
 * order, then answered from what the test set up. Operations that report success share a single
 * flag, application lookups read tables, and alerts and panels use up queued answers, first in,
 * first out. Lookups are logged as well, so a test that compares the whole log must expect them.
 */
#include "platform/fakes/fake_desktop.h"

#include <QFileInfo>

namespace platform {

// A call is logged even when it is set to fail, and the one flag decides for every operation that
// goes through here.
bool FakeDesktopServices::recorded(const QString& operation, const QStringList& arguments)
{
    calls_.append({operation, arguments});
    return succeed_;
}

QList<FakeDesktopServices::Call> FakeDesktopServices::calls(const QString& operation) const
{
    QList<Call> matching;
    for (const Call& call : calls_) {
        if (call.operation == operation)
            matching.append(call);
    }
    return matching;
}

void FakeDesktopServices::setDefaultApplication(const QString& contentType,
                                                const ApplicationInfo& application)
{
    defaultApps_.insert(contentType, application);
    // Also registered by its id, so applicationById() finds it without a separate call.
    addApplication(application);
}

void FakeDesktopServices::setContentTypeForExtension(const QString& extension, const QString& contentType)
{
    // Lower-cased here and again at lookup, so "TXT" matches "notes.txt". The extension is given
    // without its dot, as QFileInfo::suffix() returns it.
    contentTypes_.insert(extension.toLower(), contentType);
}

bool FakeDesktopServices::openUrl(const QUrl& url)
{
    // Logged percent-encoded, so a space in the address appears as "%20" in the recorded argument.
    return recorded(QStringLiteral("openUrl"), {url.toString(QUrl::FullyEncoded)});
}

std::optional<ApplicationInfo> FakeDesktopServices::defaultApplicationForUrl(const QUrl& url)
{
    calls_.append({QStringLiteral("defaultApplicationForUrl"), {url.toString(QUrl::FullyEncoded)}});
    // A local file leaves two log entries, this one and then the one defaultApplicationForFile()
    // adds.
    if (url.isLocalFile())
        return defaultApplicationForFile(url.toLocalFile());
    if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        return browser_;
    return std::nullopt;
}

std::optional<ApplicationInfo>
FakeDesktopServices::defaultApplicationForContentType(const QString& contentType)
{
    calls_.append({QStringLiteral("defaultApplicationForContentType"), {contentType}});
    const auto found = defaultApps_.constFind(contentType);
    if (found == defaultApps_.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<ApplicationInfo> FakeDesktopServices::defaultApplicationForFile(const QString& path)
{
    calls_.append({QStringLiteral("defaultApplicationForFile"), {path}});
    // Only the last extension counts: "a.tar.gz" is looked up as "gz". The path is just parsed, so
    // the file need not exist.
    const QString type = contentTypes_.value(QFileInfo(path).suffix().toLower());
    const auto found = defaultApps_.constFind(type);
    if (type.isEmpty() || found == defaultApps_.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<ApplicationInfo> FakeDesktopServices::applicationById(const QString& desktopId)
{
    calls_.append({QStringLiteral("applicationById"), {desktopId}});
    // The browser is held apart from applications_, so it is compared first, and it wins over an
    // added application with the same id.
    if (browser_ && browser_->desktopId == desktopId)
        return browser_;
    const auto found = applications_.constFind(desktopId);
    if (found == applications_.constEnd())
        return std::nullopt;
    return *found;
}

bool FakeDesktopServices::launchApplication(const QString& desktopId, const QStringList& arguments)
{
    return recorded(QStringLiteral("launchApplication"), QStringList{desktopId} + arguments);
}

bool FakeDesktopServices::openFilesWith(const QString& desktopId, const QStringList& paths)
{
    return recorded(QStringLiteral("openFilesWith"), QStringList{desktopId} + paths);
}

bool FakeDesktopServices::openFile(const QString& path)
{
    return recorded(QStringLiteral("openFile"), {path});
}

bool FakeDesktopServices::openInTextEditor(const QString& path)
{
    return recorded(QStringLiteral("openInTextEditor"), {path});
}

bool FakeDesktopServices::revealInFileManager(const QStringList& paths)
{
    return recorded(QStringLiteral("revealInFileManager"), paths);
}

void FakeDesktopServices::copyToClipboard(const QString& text)
{
    calls_.append({QStringLiteral("copyToClipboard"), {text}});
    // The text is stored whatever the success flag says, and a later copy replaces it.
    clipboard_ = text;
}

int FakeDesktopServices::runAlert(const AlertRequest& request)
{
    calls_.append({QStringLiteral("runAlert"),
                   QStringList{request.message, request.informativeText} + request.buttons});
    // The whole request is kept beside the log entry, which holds just its texts and button
    // labels.
    alerts_.append(request);
    return alertAnswers_.isEmpty() ? -1 : alertAnswers_.dequeue();
}

std::optional<QStringList> FakeDesktopServices::runOpenPanel(const OpenPanelRequest& request)
{
    calls_.append({QStringLiteral("runOpenPanel"), {request.title}});
    openPanels_.append(request);
    // A queued empty optional also means cancelled, but unlike an empty queue it takes a turn:
    // queue none, then a path, and the second panel gets the path.
    return openAnswers_.isEmpty() ? std::nullopt : openAnswers_.dequeue();
}

std::optional<QString> FakeDesktopServices::runSavePanel(const SavePanelRequest& request)
{
    calls_.append({QStringLiteral("runSavePanel"), {request.title, request.proposedName}});
    // The log entry has only the title and proposed name; the request's other fields can be
    // checked through savePanels().
    savePanels_.append(request);
    return saveAnswers_.isEmpty() ? std::nullopt : saveAnswers_.dequeue();
}

} // namespace platform
