/*
 * Finds installed applications through GIO and starts them or hands them files and addresses. An
 * application travels as a GAppInfo reference that somebody must release: the lookup helpers
 * return one, and GObjectRef or describeAndRelease takes it over, so callers outside receive plain
 * copied strings. Two launch paths exist: GIO expands the entry's own field codes when files are
 * opened, while launchApplication builds the argument list itself and starts it with QProcess.
 * Showing items tries the session bus first and then falls back to opening their folders.
 */
#include "platform/desktop.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gio/gio.h>

namespace platform {
namespace {

// Owns one GObject reference.
template <typename T> class GObjectRef
{
public:
    // Takes over the caller's reference without adding one, so pass a pointer that the caller
    // owns; a borrowed pointer needs g_object_ref first.
    explicit GObjectRef(T* object = nullptr) : object_(object) {}
    ~GObjectRef()
    {
        if (object_)
            g_object_unref(object_);
    }
    // A copy would release the same reference a second time.
    GObjectRef(const GObjectRef&) = delete;
    GObjectRef& operator=(const GObjectRef&) = delete;
    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_;
};

// GIO may return null for an id or a command line, and that becomes a null QString.
QString fromUtf8(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// Borrows the application. The strings are copied, so the result stays good after the reference is
// released.
ApplicationInfo describe(GAppInfo* app)
{
    ApplicationInfo info;
    info.desktopId = fromUtf8(g_app_info_get_id(app));
    info.name = fromUtf8(g_app_info_get_display_name(app));
    info.executable = fromUtf8(g_app_info_get_executable(app));
    return info;
}

// Consumes the reference and accepts null, so the result of a GIO lookup can be passed straight
// in.
std::optional<ApplicationInfo> describeAndRelease(GAppInfo* app)
{
    if (!app)
        return std::nullopt;
    GObjectRef<GAppInfo> owned(app);
    return describe(app);
}

// Compares ids byte for byte, suffix included. The result is a new reference that the caller must
// release, or null when no entry matches.
GAppInfo* findApplication(const QString& desktopId)
{
    const QByteArray wanted = desktopId.toUtf8();
    GList* all = g_app_info_get_all();
    GAppInfo* found = nullptr;
    for (GList* item = all; item; item = item->next) {
        auto* app = static_cast<GAppInfo*>(item->data);
        const char* id = g_app_info_get_id(app);
        // The extra reference keeps the match alive when the list below releases its elements. The
        // first match wins.
        if (!found && id && wanted == id)
            found = G_APP_INFO(g_object_ref(app));
    }
    g_list_free_full(all, g_object_unref);
    return found;
}

bool launchUris(GAppInfo* app, const QStringList& uris)
{
    GList* list = nullptr;
    // The list nodes point into these byte arrays without copying them, so the arrays must live
    // until the launch call has returned.
    QList<QByteArray> storage;
    for (const QString& uri : uris)
        storage.append(uri.toUtf8());
    for (const QByteArray& uri : storage)
        list = g_list_append(list, const_cast<char*>(uri.constData()));
    GError* error = nullptr;
    const gboolean launched = g_app_info_launch_uris(app, list, nullptr, &error);
    // Frees the nodes alone, since the strings belong to storage.
    g_list_free(list);
    if (error)
        g_error_free(error);
    return launched;
}

QString fileUri(const QString& path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

bool isOurOwnEntry(GAppInfo* app)
{
    // The entry's id, and the plain one that builds before the reverse-DNS id installed.
    const char* id = g_app_info_get_id(app);
    return id && (qstrcmp(id, QUILLVANE_APP_ID ".desktop") == 0 || qstrcmp(id, "quillvane.desktop") == 0);
}

// The application that shows folders. Quillvane declares no folder type, but a user may still have chosen
// it for folders (to check them), so it is passed over: revealing an item must never start a scan.
GAppInfo* folderViewer()
{
    // A new reference: it passes to our caller when returned and is dropped here when the entry is
    // our own.
    GAppInfo* preferred = g_app_info_get_default_for_type("inode/directory", FALSE);
    if (preferred && !isOurOwnEntry(preferred))
        return preferred;
    if (preferred)
        g_object_unref(preferred);
    GList* all = g_app_info_get_all_for_type("inode/directory");
    GAppInfo* found = nullptr;
    for (GList* item = all; item && !found; item = item->next) {
        auto* app = static_cast<GAppInfo*>(item->data);
        if (!isOurOwnEntry(app))
            found = G_APP_INFO(g_object_ref(app));
    }
    g_list_free_full(all, g_object_unref);
    return found;
}

} // namespace

// For example, "app --new %U" with the argument "x" gives "app", "--new", "x".
QStringList GioDesktopServices::commandWithArguments(const QString& commandLine, const QStringList& arguments)
{
    // Desktop-entry quoting is split by GLib's parser (no shell runs); the field codes (%u, %F, …) are
    // dropped because we pass our own arguments, and "%%" stands for a literal "%".
    int count = 0;
    char** argv = nullptr;
    GError* error = nullptr;
    if (!g_shell_parse_argv(commandLine.toUtf8().constData(), &count, &argv, &error)) {
        if (error)
            g_error_free(error);
        return {};
    }
    QStringList command;
    for (int i = 0; i < count; ++i) {
        const QString word = QString::fromUtf8(argv[i]);
        QString literal;
        for (qsizetype at = 0; at < word.size(); ++at) {
            // A "%" that ends a word has no code letter after it and is kept. Otherwise the else
            // branch steps over the letter too: "%%u" gives "%u", and "--name=%c" gives "--name=".
            if (word.at(at) != QLatin1Char('%') || at + 1 == word.size()) {
                literal.append(word.at(at));
            } else if (word.at(++at) == QLatin1Char('%')) {
                literal.append(QLatin1Char('%'));
            }
        }
        // A word that was nothing but a field code goes; an empty quoted argument stays.
        if (!literal.isEmpty() || word.isEmpty())
            command.append(literal);
    }
    g_strfreev(argv);
    // Without this check the first of our own arguments would be taken for the program.
    if (command.isEmpty())
        return {};
    return command + arguments;
}

// True means that a handler was started, not that it managed to show the address.
bool GioDesktopServices::openUrl(const QUrl& url)
{
    if (!url.isValid())
        return false;
    GError* error = nullptr;
    const gboolean opened = g_app_info_launch_default_for_uri(
        url.toString(QUrl::FullyEncoded).toUtf8().constData(), nullptr, &error);
    if (error)
        g_error_free(error);
    return opened;
}

std::optional<ApplicationInfo> GioDesktopServices::defaultApplicationForUrl(const QUrl& url)
{
    // A local file is matched by its content type, because its scheme is the same for every kind
    // of document.
    if (url.isLocalFile())
        return defaultApplicationForFile(url.toLocalFile());
    if (url.scheme().isEmpty())
        return std::nullopt;
    return describeAndRelease(g_app_info_get_default_for_uri_scheme(url.scheme().toUtf8().constData()));
}

std::optional<ApplicationInfo>
GioDesktopServices::defaultApplicationForContentType(const QString& contentType)
{
    return describeAndRelease(g_app_info_get_default_for_type(contentType.toUtf8().constData(), FALSE));
}

std::optional<ApplicationInfo> GioDesktopServices::defaultApplicationForFile(const QString& path)
{
    // GIO takes the path as raw file system bytes, which encodeName supplies.
    GObjectRef<GFile> file(g_file_new_for_path(QFile::encodeName(path).constData()));
    GError* error = nullptr;
    GObjectRef<GFileInfo> info(g_file_query_info(file.get(), G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                                 G_FILE_QUERY_INFO_NONE, nullptr, &error));
    if (error)
        g_error_free(error);
    if (!info)
        return std::nullopt;
    // The string belongs to info, which must therefore outlive the lookup below.
    const char* type = g_file_info_get_content_type(info.get());
    if (!type)
        return std::nullopt;
    return describeAndRelease(g_app_info_get_default_for_type(type, FALSE));
}

std::optional<ApplicationInfo> GioDesktopServices::applicationById(const QString& desktopId)
{
    return describeAndRelease(findApplication(desktopId));
}

bool GioDesktopServices::launchApplication(const QString& desktopId, const QStringList& arguments)
{
    GObjectRef<GAppInfo> app(findApplication(desktopId));
    if (!app)
        return false;
    // An entry without a command line gives an empty text, which the parser rejects, so the launch
    // ends in false.
    const QStringList command =
        commandWithArguments(fromUtf8(g_app_info_get_commandline(app.get())), arguments);
    if (command.isEmpty())
        return false;
    // The first word is the program. The result tells whether it started; nothing waits for it to
    // finish.
    return QProcess::startDetached(command.first(), command.mid(1));
}

bool GioDesktopServices::openFilesWith(const QString& desktopId, const QStringList& paths)
{
    GObjectRef<GAppInfo> app(findApplication(desktopId));
    if (!app)
        return false;
    QStringList uris;
    for (const QString& path : paths)
        uris.append(fileUri(path));
    // GIO fills in the entry's field codes here, so a program that takes one file at a time may be
    // started once per file.
    return launchUris(app.get(), uris);
}

bool GioDesktopServices::openFile(const QString& path)
{
    // isDir follows links, so a link to a folder is also shown by the folder viewer. A path that
    // does not exist goes on to openUrl.
    if (QFileInfo(path).isDir()) {
        GObjectRef<GAppInfo> viewer(folderViewer());
        return viewer && launchUris(viewer.get(), {fileUri(path)});
    }
    return openUrl(QUrl::fromLocalFile(path));
}

bool GioDesktopServices::openInTextEditor(const QString& path)
{
    GObjectRef<GAppInfo> editor(g_app_info_get_default_for_type("text/plain", FALSE));
    if (!editor)
        return false;
    return launchUris(editor.get(), {fileUri(path)});
}

bool GioDesktopServices::revealInFileManager(const QStringList& paths)
{
    if (paths.isEmpty())
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QStringList uris;
        for (const QString& path : paths)
            uris.append(fileUri(path));
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        // ShowItems expects the URIs and a startup id; we have no id to give.
        call << uris << QString();
        // Blocks the calling thread for up to five seconds. An error or a timeout leads to the
        // fallback below.
        const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return true;
    }
    // No file manager answers on the bus: open each containing folder instead.
    GObjectRef<GAppInfo> viewer(folderViewer());
    if (!viewer)
        return false;
    QStringList folders;
    for (const QString& path : paths) {
        const QString folder = fileUri(QFileInfo(path).path());
        // Two items in one folder open it once.
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return launchUris(viewer.get(), folders);
}

void GioDesktopServices::copyToClipboard(const QString&) {}

int GioDesktopServices::runAlert(const AlertRequest&)
{
    // Matches no button index, so a caller that tests for a particular button takes its other
    // path.
    return -1;
}

std::optional<QStringList> GioDesktopServices::runOpenPanel(const OpenPanelRequest&)
{
    return std::nullopt;
}

std::optional<QString> GioDesktopServices::runSavePanel(const SavePanelRequest&)
{
    return std::nullopt;
}

} // namespace platform
