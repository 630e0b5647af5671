#include "platform/locations.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace platform::locations {
namespace {

// An XDG variable counts only when it holds an absolute path.
QString absoluteVariable(const char* name)
{
    const QByteArray raw = qgetenv(name);
    if (raw.isEmpty() || !raw.startsWith('/'))
        return {};
    return QDir::cleanPath(QFile::decodeName(raw));
}

QString userDatabaseHome()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return QDir::cleanPath(QFile::decodeName(found->pw_dir));
    return {};
}

QString underHome(const char* variable, const char* relative)
{
    const QString value = absoluteVariable(variable);
    if (!value.isEmpty())
        return value;
    return homeFolder() + QLatin1Char('/') + QLatin1String(relative);
}

QString withApp(const QString& base)
{
    return base + QLatin1Char('/') + QLatin1String(kAppFolderName);
}

// A folder that only this user can enter: owned by us, a real folder (not a link), mode 0700.
bool isPrivateFolder(const QByteArray& path)
{
    struct stat info
    {
    };
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
           (info.st_mode & 0077) == 0;
}

} // namespace

QString homeFolder()
{
    const QString home = absoluteVariable("HOME");
    if (!home.isEmpty())
        return home;
    const QString recorded = userDatabaseHome();
    return recorded.isEmpty() ? QStringLiteral("/") : recorded;
}

QString configHome()
{
    return underHome("XDG_CONFIG_HOME", ".config");
}

QString dataHome()
{
    return underHome("XDG_DATA_HOME", ".local/share");
}

QString stateHome()
{
    return underHome("XDG_STATE_HOME", ".local/state");
}

QString cacheHome()
{
    return underHome("XDG_CACHE_HOME", ".cache");
}

QString runtimeFolder()
{
    // Locks and the hand-over socket live here, so the runtime folder counts only when nobody else can
    // enter it: owned by this user with mode 0700, as the XDG rules require of it. A shared folder (such
    // as a mode 1777 one) would let another user plant the socket a launch hands its folders to.
    const QString runtime = absoluteVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(QFile::encodeName(runtime)))
        return runtime;
    // Otherwise a private one under the temporary folder; a folder of that name that someone else owns
    // or can enter is not used either.
    const QString fallback =
        QDir::tempPath() + QStringLiteral("/quillvane-runtime-") + QString::number(::getuid());
    const QByteArray encoded = QFile::encodeName(fallback);
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    return isPrivateFolder(encoded) ? fallback : QString();
}

QString appConfigFolder()
{
    return withApp(configHome());
}

QString appDataFolder()
{
    return withApp(dataHome());
}

QString appStateFolder()
{
    return withApp(stateHome());
}

QString appCacheFolder()
{
    return withApp(cacheHome());
}

} // namespace platform::locations
