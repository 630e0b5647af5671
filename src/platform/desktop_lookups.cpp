/*
 * Turns a name or a word into a web lookup, and opens local files in the text editor, working
 * through the DesktopServices interface. Web lookups trim the text, build an address and hand it
 * over, and their optional result is a line for the status bar. The private search takes a longer
 * path: it recognises the default browser by its desktop entry id, starts it with that browser's
 * own flag, and otherwise copies the name and asks the user. File lookups first make sure that the
 * path leads to a regular file.
 */
#include "platform/desktop_lookups.h"

#include "model/brand.h"
#include "model/shortcuts.h"
#include "model/text.h"

#include <QFile>

#include <sys/stat.h>

namespace NameTools {
namespace {

QString trimmedText(const QString& text)
{
    return Text::trimmed(text, Text::TrimSet::whitespaceAndNewlines);
}

QString quoted(const QString& text)
{
    return QStringLiteral("\u201C") + text + QStringLiteral("\u201D");
}

// Opens the page in the default browser; the status line's text when nothing took it.
std::optional<QString> openPage(platform::DesktopServices& desktop, const std::optional<QUrl>& url,
                                const QString& what)
{
    // Blank text yields no address and so ends silently, just as a successful opening does. The
    // order of the test also keeps an empty optional from being read.
    if (!url || desktop.openUrl(*url))
        return std::nullopt;
    return QStringLiteral("No web browser could open ") + what + QLatin1Char('.');
}

} // namespace

// Built on the first call and shared afterwards. Callers rely on getting the same table each time,
// since they compare an iterator from one call with the end from another. Keys must equal the
// desktop id exactly, ".desktop" included.
const QHash<QString, PrivateWindowBrowser>& privateWindowFlags()
{
    // The same browsers under the desktop entry ids their Linux packages install.
    static const QHash<QString, PrivateWindowBrowser> table = [] {
        const PrivateWindowBrowser chrome{QStringLiteral("Chrome"), QStringLiteral("--incognito")};
        const PrivateWindowBrowser chromeBeta{QStringLiteral("Chrome Beta"), QStringLiteral("--incognito")};
        const PrivateWindowBrowser chromium{QStringLiteral("Chromium"), QStringLiteral("--incognito")};
        const PrivateWindowBrowser edge{QStringLiteral("Microsoft Edge"), QStringLiteral("--inprivate")};
        const PrivateWindowBrowser brave{QStringLiteral("Brave"), QStringLiteral("--incognito")};
        const PrivateWindowBrowser vivaldi{QStringLiteral("Vivaldi"), QStringLiteral("--incognito")};
        const PrivateWindowBrowser opera{QStringLiteral("Opera"), QStringLiteral("--private")};
        const PrivateWindowBrowser firefox{QStringLiteral("Firefox"), QStringLiteral("--private-window")};
        return QHash<QString, PrivateWindowBrowser>{
            {QStringLiteral("google-chrome.desktop"), chrome},
            {QStringLiteral("google-chrome-beta.desktop"), chromeBeta},
            {QStringLiteral("chromium.desktop"), chromium},
            {QStringLiteral("chromium-browser.desktop"), chromium},
            {QStringLiteral("microsoft-edge.desktop"), edge},
            {QStringLiteral("brave-browser.desktop"), brave},
            {QStringLiteral("vivaldi-stable.desktop"), vivaldi},
            {QStringLiteral("opera.desktop"), opera},
            {QStringLiteral("firefox.desktop"), firefox},
            {QStringLiteral("firefox-esr.desktop"), firefox},
        };
    }();
    return table;
}

// Gives nothing for text that is blank after trimming.
std::optional<QUrl> searchPageUrl(const QString& text)
{
    const QString trimmed = trimmedText(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    // Encoded by hand: a query item leaves "+" as it is, and the search engine reads it as a space.
    QUrl url = Brand::searchPage();
    // Everything but letters, digits and "-", ".", "_", "~" is encoded, so "A+B & C" becomes
    // "A%2BB%20%26%20C" and the "&" cannot start a second query item. The encoded text is plain
    // ASCII, which makes fromLatin1 exact.
    url.setQuery(QStringLiteral("q=") + QString::fromLatin1(QUrl::toPercentEncoding(trimmed)),
                 QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

// The word becomes the last part of the path, in lower case: "Ice Cream" ends the address as
// "ice%20cream". A slash is encoded as well, so "and/or" gives "and%2For" and stays one path
// segment.
std::optional<QUrl> onlineDictionaryUrl(const QString& word)
{
    const QString lowered = Text::lower(trimmedText(word));
    if (lowered.isEmpty())
        return std::nullopt;
    // What a URL path allows besides the unreserved characters, less "/" (and "?", "#", never allowed).
    const QByteArray encoded = QUrl::toPercentEncoding(lowered, QByteArrayLiteral("!$&'()*+,;=:@"));
    const QUrl url(Brand::onlineDictionaryPage() + QString::fromLatin1(encoded), QUrl::StrictMode);
    // The word is appended to a text and the whole is parsed anew, so the result is checked again
    // before it may be opened.
    if (!url.isValid() || url.scheme() != QLatin1String("https"))
        return std::nullopt;
    return url;
}

std::optional<QString> searchGoogle(platform::DesktopServices& desktop, const QString& text)
{
    return openPage(desktop, searchPageUrl(text),
                    QStringLiteral("the search for ") + quoted(trimmedText(text)));
}

// Returns nothing for blank text alone; every other path ends in a status line. A browser with a
// known flag is started directly, and an unknown, missing or failing one leads to the clipboard
// and the alert.
std::optional<QString> searchGooglePrivately(platform::DesktopServices& desktop, const QString& text)
{
    const std::optional<QUrl> url = searchPageUrl(text);
    if (!url)
        return std::nullopt;
    const QString trimmed = trimmedText(text);

    // Asks about the very address to be opened, so the answer is the browser that openUrl would
    // use.
    const std::optional<platform::ApplicationInfo> browser = desktop.defaultApplicationForUrl(*url);
    // Stays in use when there is no default browser or its entry has a blank name.
    QString browserName = QStringLiteral("Your browser");
    if (browser) {
        const auto known = privateWindowFlags().constFind(browser->desktopId);
        if (known != privateWindowFlags().constEnd()) {
            // The program is started with an argument list, so the address reaches it as one argument.
            if (desktop.launchApplication(browser->desktopId,
                                          {known->flag, url->toString(QUrl::FullyEncoded)})) {
                return QStringLiteral("Searching for ") + quoted(trimmed) + QStringLiteral(" in a private ") +
                       known->name + QStringLiteral(" window.");
            }
            // It would not start: the user still gets the name to search for by hand.
            browserName = known->name;
        } else if (!browser->name.trimmed().isEmpty()) {
            browserName = browser->name.trimmed();
        }
    }

    // Copied before the alert is shown, because its text says that this has already happened.
    desktop.copyToClipboard(trimmed);
    const QString paste = Shortcuts::text(Shortcuts::Command::paste);
    platform::AlertRequest alert;
    alert.message = browserName + QStringLiteral(" can't be opened in a private window by Quillvane");
    alert.informativeText = QStringLiteral("The name ") + quoted(trimmed) +
                            QStringLiteral(" has been copied. Open a private window yourself (in most "
                                           "browsers: File \u25B8 New Private Window, or Ctrl+Shift+N), then "
                                           "paste it with ") +
                            paste + QStringLiteral(" to search.\n\nOr search in a normal window now.");
    // The order matters: the test below takes index 1 as "Search Normally". The first button is
    // the default, so pressing Enter does not start a normal search.
    alert.buttons = {QStringLiteral("OK"), QStringLiteral("Search Normally")};
    alert.style = platform::AlertRequest::Style::Informational;
    // Dismissing the alert gives -1 and is treated like "OK": nothing is opened, and the status
    // line explains how to paste.
    if (desktop.runAlert(alert) == 1) {
        desktop.openUrl(*url);
        return QStringLiteral("Searching for ") + quoted(trimmed) + QStringLiteral(" in a normal ") +
               browserName + QStringLiteral(" window.");
    }
    return QStringLiteral("Copied ") + quoted(trimmed) +
           QStringLiteral(". Paste it into a private window with ") + paste + QLatin1Char('.');
}

std::optional<QString> lookUpInOnlineDictionary(platform::DesktopServices& desktop, const QString& word)
{
    return openPage(desktop, onlineDictionaryUrl(word),
                    QStringLiteral("the dictionary's page for ") + quoted(trimmedText(word)));
}

namespace {

// A regular file, or a link to one. A named pipe, a socket or a device is never handed to another
// program: an editor would block on the pipe for ever or read the whole device.
bool isRegularFile(const QString& path)
{
    struct stat info
    {
    };
    // stat follows links, so a link is judged by its target. A broken link or a missing file makes
    // the call fail and counts as not regular.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

// False also covers what cannot be judged, such as a web address, a folder or a missing file. True
// needs a regular file for which the desktop names no application.
bool hasNoAssignedApp(platform::DesktopServices& desktop, const QUrl& url)
{
    if (!url.isLocalFile())
        return false;
    const QString path = url.toLocalFile();
    if (!isRegularFile(path))
        return false;
    return !desktop.defaultApplicationForFile(path).has_value();
}

// Returns the editor's name on success and nothing on failure, the reverse of the web lookups
// above, where nothing means that there is no problem to report.
std::optional<QString> openInTextEdit(platform::DesktopServices& desktop, const QUrl& url)
{
    if (!url.isLocalFile() || !isRegularFile(url.toLocalFile()))
        return std::nullopt;
    // Looked up to name the editor in the result; openInTextEditor finds the application for
    // itself.
    const std::optional<platform::ApplicationInfo> editor =
        desktop.defaultApplicationForContentType(QStringLiteral("text/plain"));
    if (!editor || !desktop.openInTextEditor(url.toLocalFile()))
        return std::nullopt;
    const QString name = editor->name.trimmed();
    return name.isEmpty() ? QStringLiteral("the text editor") : name;
}

} // namespace NameTools
