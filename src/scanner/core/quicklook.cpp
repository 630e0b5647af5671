// Quick Look, reveal and web search: the preview of the selected item, the space bar, showing items in
// the file manager and the private web search.
#include "model/brand.h"
#include "platform/desktop_lookups.h"
#include "scanner/core/selection_state.h"
#include "scanner/scanner.h"

#include <utility>

namespace {

// The main window's title is the product name, or "Quillvane — <folder>" while a folder is open.
bool isMainWindowTitle(const QString& title)
{
    return title == Brand::appName() || title.startsWith(Brand::appName() + QStringLiteral(" \u2014 "));
}

} // namespace

QList<QUrl> Scanner::quickLookItems() const
{
    if (!quickLookURL_)
        return {};
    const QList<QUrl> selected = selectedURLs();
    if (selected.contains(*quickLookURL_))
        return selected;
    return {*quickLookURL_};
}

void Scanner::quickLook(const std::optional<QUrl>& url)
{
    preview(url);
}

void Scanner::preview(const std::optional<QUrl>& url)
{
    if (url && NameTools::hasNoAssignedApp(desktop(), *url)) {
        // Only when an editor took the file does the status line say so; otherwise our own preview
        // shows what it can of it.
        if (const std::optional<QString> editor = NameTools::openInTextEdit(desktop(), *url)) {
            setStatus(QStringLiteral("No app is set to open \u201C") + url->fileName() +
                      QStringLiteral("\u201D, so Quillvane opened it in ") + *editor + QLatin1Char('.'));
            return;
        }
    }
    setQuickLookURL(url);
}

void Scanner::quickLookSelection()
{
    const QList<QUrl> selected = selectedURLs();
    preview(selected.isEmpty() ? std::nullopt : std::optional<QUrl>(selected.first()));
}

void Scanner::followSelectionInQuickLook()
{
    if (!quickLookURL_)
        return;
    const QList<QUrl> selected = selectedURLs();
    if (selected.isEmpty() || selected.contains(*quickLookURL_))
        return;
    setQuickLookURL(selected.first());
}

bool Scanner::handleSpaceKey()
{
    if (quickLookURL_) {
        setQuickLookURL(std::nullopt);
        return true;
    }
    if (showBatchSheet_ || confirmTrash_ || pending_ || pendingMulti_)
        return false;
    const KeyWindowFacts keyWindow =
        selectionState_->keyWindowProbe_ ? selectionState_->keyWindowProbe_() : KeyWindowFacts{};
    if (!keyWindow.exists || keyWindow.hasSheet || !isMainWindowTitle(keyWindow.title) ||
        keyWindow.editingText || keyWindow.onControl)
        return false;
    const QList<QUrl> selected = selectedURLs();
    if (selected.isEmpty())
        return false;
    preview(selected.first());
    return true;
}

void Scanner::setKeyWindowProbe(std::function<KeyWindowFacts()> probe)
{
    selectionState_->keyWindowProbe_ = std::move(probe);
}

void Scanner::reveal(const QList<QUrl>& urls)
{
    QStringList paths;
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    if (paths.isEmpty())
        return;
    // A Linux desktop may have no file manager at all: say so rather than do nothing.
    if (desktop().revealInFileManager(paths))
        return;
    if (paths.size() == 1)
        setStatus(QStringLiteral("No file manager could show “%1”.").arg(paths.first()));
    else
        setStatus(QStringLiteral("No file manager could show the %1 items.").arg(paths.size()));
}

void Scanner::revealSelection()
{
    reveal(selectedURLs());
}

void Scanner::searchPrivately(const QString& text)
{
    if (const std::optional<QString> message = NameTools::searchGooglePrivately(desktop(), text))
        setStatus(*message);
}

void Scanner::searchGoogle(const QString& text)
{
    if (const std::optional<QString> message = NameTools::searchGoogle(desktop(), text))
        setStatus(*message);
}

void Scanner::lookUpInOnlineDictionary(const QString& word)
{
    if (const std::optional<QString> message = NameTools::lookUpInOnlineDictionary(desktop(), word))
        setStatus(*message);
}

void Scanner::reportUnopened(const std::optional<QString>& message)
{
    if (message)
        setStatus(*message);
}
