#pragma once

// NameTools operations that hand a name or a word to the desktop: a web search in the default browser,
// the same search in a private window where the browser can be asked for one, a word's page on the
// online dictionary, and opening a file that no application claims in the default text editor. They live
// beside the desktop services because they work through them; the addresses are built by pure functions
// so that they can be checked without a browser.

#include "platform/desktop.h"

#include <QHash>
#include <QString>
#include <QUrl>

#include <optional>

namespace NameTools {

// A browser that opens a private window when started with a flag.
struct PrivateWindowBrowser
{
    QString name; // as the status line names it
    QString flag; // the command-line flag, e.g. "--private-window"
};

// Keyed by the browser's desktop entry id ("firefox.desktop").
const QHash<QString, PrivateWindowBrowser>& privateWindowFlags();

// The search page for the text, trimmed of spaces and line ends; none when nothing is left. The query
// is percent-encoded whole, so "+", "&", "=" and "#" in a name are searched for as typed.
std::optional<QUrl> searchPageUrl(const QString& text);
// The dictionary page for the word, trimmed and lower-cased; none when nothing is left. "/", "?" and "#"
// are percent-encoded along with everything a URL path does not allow.
std::optional<QUrl> onlineDictionaryUrl(const QString& word);

// Opens the page in the default browser. A desktop may have no browser at all: then the status line's
// text that says so, else none.
std::optional<QString> searchGoogle(platform::DesktopServices& desktop, const QString& text);
// Opens the search in a private window of the default browser when its private-window flag is known;
// otherwise copies the text, explains in an alert and offers a normal search. The status line's text,
// or none when the text was empty.
std::optional<QString> searchGooglePrivately(platform::DesktopServices& desktop, const QString& text);
std::optional<QString> lookUpInOnlineDictionary(platform::DesktopServices& desktop, const QString& word);

// An existing regular file (not a folder, pipe, socket or device) that no application is set to open.
bool hasNoAssignedApp(platform::DesktopServices& desktop, const QUrl& url);
// Hands the file to the default text editor. The editor's name when one took it; none when no text
// editor is set up, it could not be started, or the item is not a regular file.
std::optional<QString> openInTextEdit(platform::DesktopServices& desktop, const QUrl& url);

} // namespace NameTools
