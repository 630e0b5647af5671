#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace platform {

// An installed application, as its desktop entry describes it.
struct ApplicationInfo
{
    QString desktopId;  // e.g. "firefox.desktop"
    QString name;       // display name
    QString executable; // the program named by Exec (may be a bare name found on PATH)
};

struct AlertRequest
{
    // Application: the application's own icon in place of a symbol.
    enum class Style { Informational, Warning, Critical, Application };

    QString message;         // the bold first line
    QString informativeText; // the text below it
    QStringList buttons;     // in the documented order; the first is the default button
    Style style = Style::Warning;
    int cancelButton = -1; // index of the button that Escape chooses, or -1 for none
};

// Content types of a panel beyond the MIME types themselves: any text file whatever its kind, and any file.
inline const QString anyTextType = QStringLiteral("text/*");
inline const QString anyFileType = QStringLiteral("application/octet-stream");

struct OpenPanelRequest
{
    QString title;
    QString message;
    QString prompt; // text of the confirming button; empty for the usual text
    QString startFolder;
    bool chooseFolders = false;
    bool chooseFiles = true;
    bool multipleSelection = false;
    QStringList contentTypes; // allowed MIME types, e.g. "text/plain"; empty for any
};

struct SavePanelRequest
{
    QString title;
    QString proposedName;
    QString startFolder;
    QStringList contentTypes; // the allowed MIME types; the first gives the extension offered
    bool canCreateFolders = true;
};

// The desktop around the application: default applications, launching, the file manager, the clipboard,
// panels and alerts. Launching always passes an argument list to the program, never a shell command.
// Main thread only. The alert and panel calls are modal: they return once the user has answered.
class DesktopServices
{
public:
    virtual ~DesktopServices() = default;

    // Opens a URL with its default handler (the default browser for http and https).
    virtual bool openUrl(const QUrl& url) = 0;
    // The application that openUrl would use, if any.
    virtual std::optional<ApplicationInfo> defaultApplicationForUrl(const QUrl& url) = 0;
    virtual std::optional<ApplicationInfo> defaultApplicationForContentType(const QString& contentType) = 0;
    // The application that would open this file (by its content type), if any.
    virtual std::optional<ApplicationInfo> defaultApplicationForFile(const QString& path) = 0;
    virtual std::optional<ApplicationInfo> applicationById(const QString& desktopId) = 0;

    // Starts a new instance of the application's program with exactly these arguments.
    virtual bool launchApplication(const QString& desktopId, const QStringList& arguments) = 0;
    // Opens files with the given application, as its desktop entry says to.
    virtual bool openFilesWith(const QString& desktopId, const QStringList& paths) = 0;
    // Opens a file with its default application.
    virtual bool openFile(const QString& path) = 0;
    // Opens a file with the default text editor (the default application for text/plain).
    virtual bool openInTextEditor(const QString& path) = 0;
    // Shows the items selected in a file manager window; falls back to opening their folder.
    virtual bool revealInFileManager(const QStringList& paths) = 0;

    virtual void copyToClipboard(const QString& text) = 0;

    // Modal alert; the index of the button chosen, or -1 when it was dismissed without a choice.
    virtual int runAlert(const AlertRequest& request) = 0;
    // Modal panels; the chosen paths, or nothing when cancelled.
    virtual std::optional<QStringList> runOpenPanel(const OpenPanelRequest& request) = 0;
    virtual std::optional<QString> runSavePanel(const SavePanelRequest& request) = 0;
};

// GIO for applications and content types, QtDBus for the file manager, QProcess for launching.
// Without a GUI it cannot show alerts or panels or reach the clipboard: those answer "cancelled" (and
// the clipboard does nothing) until the widget layer's subclass provides them.
class GioDesktopServices : public DesktopServices
{
public:
    bool openUrl(const QUrl& url) override;
    std::optional<ApplicationInfo> defaultApplicationForUrl(const QUrl& url) override;
    std::optional<ApplicationInfo> defaultApplicationForContentType(const QString& contentType) override;
    std::optional<ApplicationInfo> defaultApplicationForFile(const QString& path) override;
    std::optional<ApplicationInfo> applicationById(const QString& desktopId) override;
    bool launchApplication(const QString& desktopId, const QStringList& arguments) override;
    bool openFilesWith(const QString& desktopId, const QStringList& paths) override;
    bool openFile(const QString& path) override;
    bool openInTextEditor(const QString& path) override;
    bool revealInFileManager(const QStringList& paths) override;

    void copyToClipboard(const QString& text) override;
    int runAlert(const AlertRequest& request) override;
    std::optional<QStringList> runOpenPanel(const OpenPanelRequest& request) override;
    std::optional<QString> runSavePanel(const SavePanelRequest& request) override;

    // The program and arguments to start for a desktop entry's Exec line with our own arguments in place
    // of its field codes; empty when the line cannot be parsed.
    static QStringList commandWithArguments(const QString& commandLine, const QStringList& arguments);
};

} // namespace platform
