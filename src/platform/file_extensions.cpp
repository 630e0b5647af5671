// The file extensions that the system's MIME database (shared-mime-info) knows.
#include "platform/file_extensions.h"

#include "platform/locations.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// A globs2 file is some tens of kilobytes.
constexpr qint64 maxGlobsBytes = 16 * 1024 * 1024;

// The bytes of a regular file; nothing for anything else, so that a pipe put in its place cannot block.
QByteArray regularFileBytes(const QString& path)
{
    // O_NONBLOCK lets the open of a named pipe return without a writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one. The type is tested on the open descriptor, so
    // the file tested is the file read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return {};
    QFile file;
    // Once this succeeds the QFile owns the descriptor, and the returns further down need no close
    // of their own.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    struct stat facts
    {
    };
    if (::fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode) || facts.st_size > maxGlobsBytes)
        return {};
    // Capped again, as the file may have grown since fstat.
    return file.read(maxGlobsBytes);
}

} // namespace

QSet<QString> extensionsInGlobs(QByteArrayView globs2)
{
    // Lines of "weight:type:glob" with optional ":flags"; "#" starts a comment.
    QSet<QString> extensions;
    // The loop keeps the split list alive, so each view stays valid during its pass.
    for (QByteArrayView line : QByteArray::fromRawData(globs2.data(), globs2.size()).split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.front() == '#')
            continue;
        const qsizetype afterWeight = line.indexOf(':');
        const qsizetype afterType = afterWeight < 0 ? -1 : line.indexOf(':', afterWeight + 1);
        if (afterType < 0)
            continue;
        // For "50:text/plain:*.txt:cs" the colons lie at 2 and 13, the glob is cut to "*.txt", and
        // "txt" is added.
        QByteArrayView glob = line.sliced(afterType + 1);
        if (const qsizetype flags = glob.indexOf(':'); flags >= 0)
            glob = glob.first(flags);
        if (!glob.startsWith("*.") || glob.size() == 2)
            continue;
        const QByteArrayView extension = glob.sliced(2);
        if (std::any_of(extension.begin(), extension.end(),
                        [](char c) { return c == '*' || c == '?' || c == '[' || c == '.' || c == '\\'; }))
            continue;
        extensions.insert(QString::fromUtf8(extension).toLower());
    }
    return extensions;
}

QStringList mimeGlobFiles()
{
    // Folders are kept in search order. The defaults apply only when the variable has no entries;
    // if it holds only relative ones, they are dropped and just the user's own folder remains.
    QStringList folders{locations::dataHome()};
    const QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    const QStringList configured = dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& folder :
         configured.isEmpty() ? QStringList{QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")}
                              : configured) {
        if (QDir::isAbsolutePath(folder))
            folders.append(folder);
    }
    QStringList files;
    for (const QString& folder : std::as_const(folders)) {
        // Cleaning makes "/usr/share/" and "/usr/share" give the same path, so the file is listed
        // once.
        const QString file = QDir::cleanPath(folder + QStringLiteral("/mime/globs2"));
        if (!files.contains(file))
            files.append(file);
    }
    return files;
}

bool isKnownFileExtension(QStringView extension)
{
    // Built once, on the first call, and thread-safe as a local static; later changes to the files
    // are not seen by this process. A file that can't be read adds nothing.
    static const QSet<QString> known = [] {
        QSet<QString> all;
        for (const QString& path : mimeGlobFiles())
            all.unite(extensionsInGlobs(regularFileBytes(path)));
        return all;
    }();
    return !extension.isEmpty() && known.contains(extension.toString().toLower());
}

} // namespace platform
