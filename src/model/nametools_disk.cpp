// Names on disk: validity, protected places, item filters and empty folders.
#include "model/nametools.h"

#include "model/text.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace NameTools {
namespace {

// Judges names, paths and folders, and changes nothing on the disk. Checks on one name work on its
// text alone, while the folder checks also read the disk. The overloads that take no home folder
// fill in realHomeDirectory, and the location checks all end in isProtectedPath, which weighs the
// home rules first, then the user data exceptions, then the system prefixes. isProtectedFolder
// adds tests on the folder's name and on a .git entry inside it; isEmptyFolder refuses protected
// places before it opens anything. The lists are function-local statics, built on first use and
// shared from then on.
bool existsNoFollow(const QByteArray& path)
{
    struct stat info;
    return ::lstat(path.constData(), &info) == 0;
}

// ".Trash-1000": the freedesktop Trash folder of a user on a volume other than the home one.
bool isTrashFolderName(const QString& name)
{
    static const QString prefix = QStringLiteral(".Trash-");
    // The bare prefix ".Trash-" is refused: without the size test the loop below would have
    // nothing to check and would accept it.
    if (!name.startsWith(prefix) || name.size() == prefix.size())
        return false;
    // Only ASCII digits count, so ".Trash-1000" passes and ".Trash-old" fails at the "o".
    for (qsizetype i = prefix.size(); i < name.size(); ++i) {
        if (name[i] < QLatin1Char('0') || name[i] > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The bytes of a name read back from the disk are used only when they are valid UTF-8.
bool isValidUtf8Name(const char* name)
{
    const QByteArray bytes(name);
    // Decoding turns malformed bytes into U+FFFD, which encodes back as three other bytes. A name
    // holding the lone byte 0xFF therefore fails the comparison.
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

} // namespace

bool isValidName(const QString& name)
{
    // "." and ".." are directory entries for the folder itself and its parent, so neither can name
    // a new item.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // A slash would split the name into two path components, and a NUL would end it early in
    // system calls that take C strings.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char(':')) || name.contains(QChar(0)))
        return false;
    // An unpaired surrogate has no UTF-8 form: the name on disk would differ from the one asked for.
    if (!QStringView(name).isValidUtf16())
        return false;
    // The limit counts UTF-8 bytes, not characters: 127 composed "é" take 254 bytes and pass, 128
    // take 256 and fail.
    return name.toUtf8().size() < 256;
}

bool fatCanHold(const QString& name)
{
    // Windows drops trailing dots and spaces from names, so such a name would not survive there.
    if (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        return false;
    // An empty name and one with a slash both pass here; isValidName is the check that refuses
    // them.
    return std::none_of(name.cbegin(), name.cend(), [](QChar c) {
        return c.unicode() < 0x20 || c.unicode() == 0x7F || QStringView(u"?*<>|\\\":").contains(c);
    });
}

const QStringList& protectedPrefixes()
{
    // isProtectedPath matches these as whole path components, so "/lib" does not cover "/lib64"
    // and each variant needs its own entry. Entries carry no trailing slash, because the match
    // looks for the slash right after the root.
    static const QStringList prefixes{
        // The system places of the original platform, kept so that a mounted disk of it is safe too.
        QStringLiteral("/System"), QStringLiteral("/Library"), QStringLiteral("/Applications"),
        QStringLiteral("/usr"), QStringLiteral("/bin"), QStringLiteral("/sbin"), QStringLiteral("/private"),
        QStringLiteral("/opt"), QStringLiteral("/cores"), QStringLiteral("/dev"),
        QStringLiteral("/Volumes/Recovery"),
        // The system places of Linux.
        QStringLiteral("/boot"), QStringLiteral("/etc"), QStringLiteral("/lib"), QStringLiteral("/lib32"),
        QStringLiteral("/lib64"), QStringLiteral("/libx32"), QStringLiteral("/proc"), QStringLiteral("/run"),
        QStringLiteral("/srv"), QStringLiteral("/sys"), QStringLiteral("/var"), QStringLiteral("/snap")};
    return prefixes;
}

const QStringList& userDataPlaces()
{
    // Exceptions to the "/run" and "/var" entries of protectedPrefixes. They work only because
    // isProtectedPath tests them before the prefixes.
    static const QStringList places{QStringLiteral("/run/media"), QStringLiteral("/run/mount"),
                                    QStringLiteral("/var/home"), QStringLiteral("/var/mnt")};
    return places;
}

const QStringList& protectedHomeFolders()
{
    // Relative to the home folder; isProtectedPath puts the home path in front of each.
    static const QStringList folders{QStringLiteral("Library"), QStringLiteral("Applications"),
                                     QStringLiteral(".config"), QStringLiteral(".local"),
                                     QStringLiteral(".cache")};
    return folders;
}

const QSet<QString>& protectedFolderNames()
{
    // Looked up by exact, case-sensitive name, wherever the folder lies.
    static const QSet<QString> names = [] {
        QSet<QString> set{
            QStringLiteral(".git"),         QStringLiteral(".svn"),        QStringLiteral(".hg"),
            QStringLiteral("node_modules"), QStringLiteral("DerivedData"), QStringLiteral("Pods"),
            QStringLiteral(".venv"),        QStringLiteral("venv"),        QStringLiteral("__pycache__"),
            QStringLiteral(".Trash"),       QStringLiteral(".Trashes"),    QStringLiteral(".Spotlight-V100"),
            QStringLiteral(".fseventsd"),   QStringLiteral("lost+found")};
        // Lets a plain lookup in the set find the running user's own trash folder.
        // isProtectedFolder accepts the folders of other user ids through isTrashFolderName.
        set.insert(QStringLiteral(".Trash-") + QString::number(::getuid()));
        return set;
    }();
    return names;
}

const QSet<QString>& invisibleClutter()
{
    // isEmptyFolder ignores entries with these names, whatever their type. The carriage return is
    // part of the name "Icon\r", so a plain "Icon" counts as content.
    static const QSet<QString> names{QStringLiteral(".DS_Store"), QStringLiteral(".localized"),
                                     QStringLiteral("Icon\r"), QStringLiteral(".fseventsd")};
    return names;
}

const QSet<QString>& imageExts()
{
    // Entries of the extension sets must be lower case, because matches lower-cases an extension
    // before it looks it up.
    static const QSet<QString> exts{
        QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("heic"),
        QStringLiteral("heif"), QStringLiteral("gif"),  QStringLiteral("tif"), QStringLiteral("tiff"),
        QStringLiteral("bmp"),  QStringLiteral("webp"), QStringLiteral("raw"), QStringLiteral("cr2"),
        QStringLiteral("cr3"),  QStringLiteral("nef"),  QStringLiteral("arw"), QStringLiteral("dng"),
        QStringLiteral("psd"),  QStringLiteral("svg"),  QStringLiteral("ai"),  QStringLiteral("eps")};
    return exts;
}

const QSet<QString>& documentExts()
{
    static const QSet<QString> exts{
        QStringLiteral("pdf"), QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("pages"),
        QStringLiteral("txt"), QStringLiteral("rtf"), QStringLiteral("rtfd"), QStringLiteral("md"),
        QStringLiteral("odt"), QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("numbers"),
        QStringLiteral("csv"), QStringLiteral("ods"), QStringLiteral("ppt"),  QStringLiteral("pptx"),
        QStringLiteral("key"), QStringLiteral("odp"), QStringLiteral("html"), QStringLiteral("htm"),
        QStringLiteral("epub")};
    return exts;
}

const QSet<QString>& audioExts()
{
    static const QSet<QString> exts{QStringLiteral("mp3"),  QStringLiteral("m4a"), QStringLiteral("aac"),
                                    QStringLiteral("wav"),  QStringLiteral("aif"), QStringLiteral("aiff"),
                                    QStringLiteral("flac"), QStringLiteral("ogg"), QStringLiteral("alac"),
                                    QStringLiteral("wma"),  QStringLiteral("m4b")};
    return exts;
}

const QSet<QString>& videoExts()
{
    static const QSet<QString> exts{QStringLiteral("mov"), QStringLiteral("mp4"),  QStringLiteral("m4v"),
                                    QStringLiteral("avi"), QStringLiteral("mkv"),  QStringLiteral("wmv"),
                                    QStringLiteral("mpg"), QStringLiteral("mpeg"), QStringLiteral("webm"),
                                    QStringLiteral("3gp")};
    return exts;
}

QString realHomeDirectory()
{
    // The user database, not $HOME: a changed HOME must not move the protected home places.
    static const QString home = [] {
        // sysconf gives -1 when the system states no size, and the fallback size is used then.
        long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
        std::vector<char> buffer(size_t(size > 0 ? size : 16384));
        struct passwd entry;
        struct passwd* found = nullptr;
        // ERANGE means the buffer was too small for the entry, so it is doubled and the call
        // repeated. The strings of the entry point into the buffer, which must therefore outlive
        // their use below.
        while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
            buffer.resize(buffer.size() * 2);
        // A user without an entry leaves found null even when the call succeeds.
        if (found && found->pw_dir && *found->pw_dir)
            return QDir::cleanPath(QFile::decodeName(found->pw_dir));
        return QDir::cleanPath(QDir::homePath());
    }();
    return home;
}

bool isProtectedLocation(const QUrl& url)
{
    // A URL that is not a local file gives an empty path, which isProtectedPath treats as
    // protected.
    return isProtectedPath(url.toLocalFile(), realHomeDirectory());
}

bool isProtectedLocation(const QUrl& url, const QString& home)
{
    return isProtectedPath(url.toLocalFile(), home);
}

bool isProtectedPath(const QString& path)
{
    return isProtectedPath(path, realHomeDirectory());
}

bool isProtectedPath(const QString& localPath, const QString& home)
{
    // Cleaning resolves ".." before any comparison: "/home/u/../../etc" becomes "/etc" and is
    // judged as a system place, not as part of a home.
    const QString path = QDir::cleanPath(localPath);
    // A place that cannot be named as an absolute path is treated as protected: never touched.
    if (!path.startsWith(QLatin1Char('/')) || path == QLatin1String("/"))
        return true;
    const auto under = [&path](const QString& root) {
        // The slash test keeps "/usrdata" from counting as under "/usr". Reading at root.size()
        // stays in range, since a path that starts with root and differs from it is longer.
        return path == root || (path.startsWith(root) && path.at(root.size()) == QLatin1Char('/'));
    };
    // The home folder and everything in it are judged by the home places alone, wherever the system
    // keeps home folders (under /var/home on some).
    const QString cleanHome = QDir::cleanPath(home);
    if (cleanHome.startsWith(QLatin1Char('/')) && cleanHome != QLatin1String("/") && under(cleanHome)) {
        // This answer is final. With the home "/var/home/u", "/var/home/u/.config/app" is
        // protected, while the home itself and "/var/home/u/Documents" are not, and the "/var"
        // prefix is never consulted.
        return std::any_of(protectedHomeFolders().begin(), protectedHomeFolders().end(),
                           [&](const QString& folder) {
                               return under(QDir::cleanPath(cleanHome + QLatin1Char('/') + folder));
                           });
    }
    if (std::any_of(userDataPlaces().begin(), userDataPlaces().end(), under))
        return false;
    // /run/user/<uid>/gvfs (network and phone mounts) and /run/user/<uid>/doc (the document portal).
    static const QRegularExpression userMounts(QStringLiteral("^/run/user/[0-9]+/(gvfs|doc)(/|$)"));
    // Only these two subtrees are let through: "/run/user/1000" itself goes on to the "/run"
    // prefix and stays protected.
    if (userMounts.match(path).hasMatch())
        return false;
    // A path that no rule names, such as "/mnt/disk", is not protected.
    return std::any_of(protectedPrefixes().begin(), protectedPrefixes().end(), under);
}

bool isProtectedFolder(const QUrl& url)
{
    return isProtectedFolder(url, realHomeDirectory());
}

bool isProtectedFolder(const QUrl& url, const QString& home)
{
    const QString name = lastPathComponent(url);
    if (protectedFolderNames().contains(name) || isTrashFolderName(name))
        return true;
    // Any entry called .git marks the folder as a repository, be it a folder, a file as in Git
    // worktrees, or a dangling link.
    if (existsNoFollow(QFile::encodeName(filePath(url) + QStringLiteral("/.git"))))
        return true;
    return isProtectedLocation(url, home);
}

bool matches(ItemFilter filter, const QUrl& url, bool isFolder)
{
    const auto extensionIn = [&](const QSet<QString>& exts) {
        // Folders never match by extension, so a folder called "trip.jpg" is no image.
        return !isFolder && exts.contains(Text::lower(Text::trimmed(pathExtension(lastPathComponent(url)),
                                                                    Text::TrimSet::whitespace)));
    };
    switch (filter) {
    case ItemFilter::all:
        return true;
    case ItemFilter::files:
        return !isFolder;
    case ItemFilter::folders:
        return isFolder;
    case ItemFilter::images:
        return extensionIn(imageExts());
    case ItemFilter::documents:
        return extensionIn(documentExts());
    case ItemFilter::audio:
        return extensionIn(audioExts());
    case ItemFilter::video:
        return extensionIn(videoExts());
    }
    // Reached only by a value outside the enumerators listed above.
    return false;
}

bool isEmptyFolder(const QUrl& url)
{
    return isEmptyFolder(url, realHomeDirectory());
}

bool isEmptyFolder(const QUrl& url, const QString& home)
{
    if (isProtectedLocation(url, home))
        return false;
    // O_NOFOLLOW: a link to a folder is not an empty folder of its own.
    const int fd =
        ::open(QFile::encodeName(filePath(url)).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // A link, a plain file, a missing folder and one without read permission all end here and
    // count as not empty.
    if (fd < 0)
        return false;
    // On success the stream owns the descriptor and closedir releases both; on failure the
    // descriptor is still ours to close.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    bool empty = true;
    for (;;) {
        // readdir returns null both at the end and on an error, and leaves errno alone at the end.
        // Clearing it before each call is what tells the two apart.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            // A listing cut short by an error proves nothing.
            if (errno != 0)
                empty = false;
            break;
        }
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        // The UTF-8 test comes first, so that a malformed name counts as content without being
        // looked up in its altered, decoded form. One entry that is not clutter settles the
        // answer.
        if (!isValidUtf8Name(name) || !invisibleClutter().contains(QString::fromUtf8(name))) {
            empty = false;
            break;
        }
    }
    ::closedir(dir);
    return empty;
}

} // namespace NameTools
