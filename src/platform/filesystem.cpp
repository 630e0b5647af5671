#include "platform/filesystem.h"

#include <QFile>
#include <QHash>
#include <QRandomGenerator>

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace platform {
namespace {

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// GNU strerror_r gives a char*, the POSIX one an int; accept either.
[[maybe_unused]] const char* errorText(char* result, const char*)
{
    return result;
}
[[maybe_unused]] const char* errorText(int result, const char* buffer)
{
    return result == 0 ? buffer : "Unknown error";
}

QDateTime utcFromTimespec(qint64 seconds, qint64 nanoseconds)
{
    return QDateTime::fromMSecsSinceEpoch(seconds * 1000 + nanoseconds / 1000000, Qt::UTC);
}

EntryKind kindFromMode(mode_t mode)
{
    if (S_ISREG(mode))
        return EntryKind::File;
    if (S_ISDIR(mode))
        return EntryKind::Directory;
    if (S_ISLNK(mode))
        return EntryKind::Symlink;
    return EntryKind::Other;
}

EntryKind kindFromDirentType(unsigned char type)
{
    switch (type) {
    case DT_REG:
        return EntryKind::File;
    case DT_DIR:
        return EntryKind::Directory;
    case DT_LNK:
        return EntryKind::Symlink;
    case DT_UNKNOWN:
        return EntryKind::Unknown;
    default:
        return EntryKind::Other;
    }
}

// A file descriptor that is closed when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes the descriptor held and takes this one instead.
    void reset(int fd)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    // Hands the descriptor over to the caller, who closes it.
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes now, so that a failing close can be reported.
    int close()
    {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

// Whether the file open at `fd` is a regular file (not a pipe, a device or a folder), with its facts in
// `info`; otherwise why not in `error`.
bool isRegularFile(int fd, struct stat* info, FileError* error)
{
    if (::fstat(fd, info) != 0) {
        *error = FileError::fromErrno(errno);
        return false;
    }
    if (!S_ISREG(info->st_mode)) {
        *error = FileError::withMessage(EINVAL, QStringLiteral("Not a regular file."));
        return false;
    }
    return true;
}

// Opens a regular file (a link to one is followed) for reading; O_NONBLOCK so that a named pipe cannot
// hold us up before the type test. Gives the descriptor and the file's size, or -1 and why not.
int openRegularFile(const QByteArray& path, qint64* size, FileError* error)
{
    Descriptor file(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.valid()) {
        *error = FileError::fromErrno(errno);
        return -1;
    }
    struct stat info
    {
    };
    if (!isRegularFile(file.get(), &info, error))
        return -1;
    *size = qint64(info.st_size);
    return file.release();
}

// One write keeps the lines of an appended text whole; a short write (a full disk) is finished off or
// reported.
FileError writeAll(int fd, const QByteArray& bytes, qsizetype* count = nullptr)
{
    qsizetype ignored = 0;
    qsizetype& written = count ? *count : ignored;
    written = 0;
    while (written < bytes.size()) {
        const ssize_t result = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (result < 0) {
            if (errno == EINTR)
                continue;
            return FileError::fromErrno(errno);
        }
        if (result == 0)
            return FileError::fromErrno(EIO);
        written += result;
    }
    return {};
}

} // namespace

FileError FileError::fromErrno(int errorNumber)
{
    char buffer[256] = {};
    const char* text = errorText(::strerror_r(errorNumber, buffer, sizeof buffer), buffer);
    return {errorNumber, QString::fromLocal8Bit(text)};
}

FileError FileError::withMessage(int errorNumber, const QString& text)
{
    return {errorNumber, text};
}

bool FileSystem::sameItem(const QString& a, const QString& b) const
{
    const FileFacts first = facts(a);
    if (!first.exists())
        return false;
    const FileFacts second = facts(b);
    return second.exists() && first.device == second.device && first.inode == second.inode;
}

namespace {

// What statx (or lstat where there is none) says of `name` in the folder open at `folder` (AT_FDCWD: the
// name is a path); a link there is looked at itself, never followed.
FileFacts factsAt(int folder, const char* name)
{
    FileFacts result;
    struct statx extended
    {
    };
    if (::statx(folder, name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME | STATX_MNT_ID,
                &extended) == 0) {
        result.kind = kindFromMode(extended.stx_mode);
        result.device = makedev(extended.stx_dev_major, extended.stx_dev_minor); // as lstat's st_dev
        result.inode = extended.stx_ino;
        result.size = qint64(extended.stx_size);
        result.permissions = extended.stx_mode & 07777;
        result.owner = extended.stx_uid;
        // Two mounts of one device (a bind mount) are still two places between which nothing is renamed.
        result.mount = (extended.stx_mask & STATX_MNT_ID) ? extended.stx_mnt_id : result.device;
        result.modified = utcFromTimespec(extended.stx_mtime.tv_sec, extended.stx_mtime.tv_nsec);
        if (extended.stx_mask & STATX_BTIME) {
            result.created = utcFromTimespec(extended.stx_btime.tv_sec, extended.stx_btime.tv_nsec);
            result.birthNanoseconds =
                qint64(extended.stx_btime.tv_sec) * 1000000000 + extended.stx_btime.tv_nsec;
        }
        return result;
    }
    if (errno != ENOSYS && errno != EOPNOTSUPP) {
        result.error = FileError::fromErrno(errno);
        return result;
    }
    // A kernel or sandbox without statx: lstat has no birth time.
    struct stat info
    {
    };
    if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        result.error = FileError::fromErrno(errno);
        return result;
    }
    result.kind = kindFromMode(info.st_mode);
    result.device = info.st_dev;
    result.inode = info.st_ino;
    result.size = qint64(info.st_size);
    result.permissions = info.st_mode & 07777;
    result.owner = info.st_uid;
    result.mount = info.st_dev;
    result.modified = utcFromTimespec(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
    return result;
}

} // namespace

FileFacts PosixFileSystem::facts(const QString& path) const
{
    return factsAt(AT_FDCWD, encoded(path).constData());
}

namespace {

QString pathIn(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

class PathLookup : public FileSystem::FolderLookup
{
public:
    PathLookup(const FileSystem& files, const QString& folder) : files_(files), folder_(folder) {}
    std::optional<DeviceInode> entry(const QString& name) const override
    {
        const FileFacts facts = files_.facts(pathIn(folder_, name));
        if (!facts.exists())
            return std::nullopt;
        return DeviceInode{facts.device, facts.inode};
    }
    FileFacts facts(const QString& name) const override { return files_.facts(pathIn(folder_, name)); }

private:
    const FileSystem& files_;
    const QString folder_;
};

// One lstat per name relative to the folder's descriptor: no walk down the whole path each time.
class DescriptorLookup : public FileSystem::FolderLookup
{
public:
    explicit DescriptorLookup(const QString& folder)
        : path_(folder),
          folder_(::open(encoded(folder).constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC))
    {
    }
    std::optional<DeviceInode> entry(const QString& name) const override
    {
        struct stat info
        {
        };
        if (!folder_.valid() ||
            ::fstatat(folder_.get(), encoded(name).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            return std::nullopt;
        return DeviceInode{info.st_dev, info.st_ino};
    }
    // A folder that could not be opened (it is a link now, say) is looked through by path, as facts() does.
    FileFacts facts(const QString& name) const override
    {
        if (!folder_.valid())
            return factsAt(AT_FDCWD, encoded(pathIn(path_, name)).constData());
        return factsAt(folder_.get(), encoded(name).constData());
    }

private:
    QString path_;
    Descriptor folder_;
};

} // namespace

std::unique_ptr<FileSystem::FolderLookup> FileSystem::lookUpIn(const QString& folder) const
{
    return std::make_unique<PathLookup>(*this, folder);
}

std::unique_ptr<FileSystem::FolderLookup> PosixFileSystem::lookUpIn(const QString& folder) const
{
    return std::make_unique<DescriptorLookup>(folder);
}

namespace {

// Reads the folder open at `fd`, which it takes over (and closes), a part at a time.
class DescriptorReader : public FileSystem::FolderReader
{
public:
    explicit DescriptorReader(int fd) : folder_(::fdopendir(fd))
    {
        if (!folder_) {
            openError_ = FileError::fromErrno(errno);
            ::close(fd);
        }
    }
    ~DescriptorReader() override
    {
        if (folder_)
            ::closedir(folder_);
    }
    DescriptorReader(const DescriptorReader&) = delete;
    DescriptorReader& operator=(const DescriptorReader&) = delete;

    bool atEnd() const override { return !folder_; }

    FolderListing read(qsizetype maxEntries) override
    {
        FolderListing listing;
        if (!folder_) {
            listing.error = openError_;
            openError_ = FileError();
            return listing;
        }
        while (listing.entries.size() + listing.undecodable.size() < maxEntries) {
            errno = 0;
            const dirent* entry = ::readdir(folder_);
            if (!entry) {
                if (errno != 0)
                    listing.error = FileError::fromErrno(errno);
                ::closedir(folder_);
                folder_ = nullptr;
                break;
            }
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            FolderEntry item;
            item.rawName = QByteArray(entry->d_name);
            item.kind = kindFromDirentType(entry->d_type);
            if (item.kind == EntryKind::Unknown) {
                struct stat info
                {
                };
                if (::fstatat(::dirfd(folder_), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0)
                    item.kind = kindFromMode(info.st_mode);
            }
            // Invalid sequences decode to U+FFFD, so only a faithful round trip proves the name usable.
            item.name = QString::fromUtf8(item.rawName);
            item.validUtf8 = item.name.toUtf8() == item.rawName;
            if (item.validUtf8) {
                listing.entries.append(std::move(item));
            } else {
                item.name.clear();
                listing.undecodable.append(std::move(item));
            }
        }
        return listing;
    }

private:
    DIR* folder_ = nullptr;
    FileError openError_;
};

// A reader that failed to open: its one read() gives the error.
class FailedReader : public FileSystem::FolderReader
{
public:
    explicit FailedReader(FileError error) : error_(std::move(error)) {}
    bool atEnd() const override { return done_; }
    FolderListing read(qsizetype) override
    {
        FolderListing listing;
        if (!done_)
            listing.error = error_;
        done_ = true;
        return listing;
    }

private:
    FileError error_;
    bool done_ = false;
};

// Lists the folder open at `fd`, which it takes over (and closes).
FolderListing listDescriptor(int fd)
{
    return DescriptorReader(fd).read(std::numeric_limits<qsizetype>::max());
}

// The part of `path` below `base` ("" for the base itself), or false when `path` does not lie there.
bool relativeBelow(const QByteArray& base, const QByteArray& path, QByteArray* relative)
{
    if (path == base) {
        relative->clear();
        return true;
    }
    const QByteArray prefix = base.endsWith('/') ? base : base + '/';
    if (!path.startsWith(prefix))
        return false;
    *relative = path.mid(prefix.size());
    return true;
}

// The kernel has openat2 until it says otherwise (ENOSYS; EPERM from a sandbox's filter).
std::atomic<bool> openat2Missing{false};

int openBeneathWithOpenat2(int baseFd, const QByteArray& relative, int flags)
{
    open_how how{};
    how.flags = std::uint64_t(flags | O_DIRECTORY | O_CLOEXEC);
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS | RESOLVE_BENEATH;
    return int(::syscall(SYS_openat2, baseFd, relative.constData(), &how, sizeof how));
}

// One component at a time; each is opened with O_NOFOLLOW, so a link stops the walk.
int openBeneathOneByOne(int baseFd, const QByteArray& relative, int flags)
{
    int current = baseFd;
    const QList<QByteArray> parts = relative.split('/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QByteArray& part = parts[i];
        if (part.isEmpty() || part == "." || part == "..") {
            if (current != baseFd)
                ::close(current);
            errno = EINVAL;
            return -1;
        }
        const bool last = i == parts.size() - 1;
        // O_PATH with O_NOFOLLOW would open a link itself; the folders on the way need no more than that.
        const int next = ::openat(current, part.constData(),
                                  (last ? flags : O_PATH) | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int error = errno;
        if (next < 0 && (error == ENOTDIR || error == ELOOP)) {
            struct stat info
            {
            };
            if (::fstatat(current, part.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(info.st_mode))
                errno = ELOOP;
            else
                errno = error;
        } else {
            errno = error;
        }
        if (current != baseFd) {
            const int kept = errno;
            ::close(current);
            errno = kept;
        }
        if (next < 0)
            return -1;
        current = next;
    }
    return current;
}

} // namespace

namespace {

// Lists the whole folder at the first read.
class WholeListingReader : public FileSystem::FolderReader
{
public:
    WholeListingReader(const FileSystem& fileSystem, QString base, QString path)
        : fileSystem_(fileSystem), base_(std::move(base)), path_(std::move(path))
    {
    }
    bool atEnd() const override { return done_; }
    FolderListing read(qsizetype) override
    {
        if (done_)
            return {};
        done_ = true;
        return path_ == base_ ? fileSystem_.listFolder(path_) : fileSystem_.listFolderBeneath(base_, path_);
    }

private:
    const FileSystem& fileSystem_;
    const QString base_;
    const QString path_;
    bool done_ = false;
};

} // namespace

std::unique_ptr<FileSystem::FolderReader> FileSystem::readFolderBeneath(const QString& base,
                                                                        const QString& path) const
{
    return std::make_unique<WholeListingReader>(*this, base, path);
}

FileError FileSystem::writeFileTheNameStandsFor(const QString& path, const QByteArray& bytes,
                                                LinkTarget target)
{
    if (!facts(path).isSymlink())
        return writeFileAtomically(path, bytes);
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const QString resolved = realPath(path);
    const FileFacts reached = resolved.isEmpty() ? FileFacts{} : facts(resolved);
    if (!reached.isFile())
        return FileError::withMessage(
            EINVAL,
            QStringLiteral("“%1” is a link that doesn't lead to a file, so nothing was written.").arg(name));
    if (target == LinkTarget::ownRegularFile && reached.owner != ::getuid())
        return FileError::withMessage(
            EPERM,
            QStringLiteral("“%1” is a link to “%2”, which isn't a file of yours, so nothing was written.")
                .arg(name, resolved));
    return writeFileAtomically(resolved, bytes);
}

FileError FileSystem::linkOnTheWay()
{
    return FileError::withMessage(ELOOP, QStringLiteral("a folder on its path has been replaced by a link"));
}

namespace {

// Opens `relative` (not empty) below the open folder baseFd as openFolderBeneath() does.
int openRelativeBeneath(int baseFd, const QByteArray& relative, int flags, FileError* error, bool oneByOne)
{
    int fd = -1;
    if (!oneByOne && !openat2Missing.load(std::memory_order_relaxed)) {
        fd = openBeneathWithOpenat2(baseFd, relative, flags);
        if (fd < 0 && (errno == ENOSYS || errno == EPERM)) {
            openat2Missing.store(true, std::memory_order_relaxed);
            fd = openBeneathOneByOne(baseFd, relative, flags);
        }
    } else {
        fd = openBeneathOneByOne(baseFd, relative, flags);
    }
    if (fd < 0)
        *error = errno == ELOOP ? FileSystem::linkOnTheWay() : FileError::fromErrno(errno);
    return fd;
}

} // namespace

int PosixFileSystem::openFolderBeneath(const QString& base, const QString& path, int flags, FileError* error,
                                       bool oneByOne)
{
    const QByteArray baseBytes = encoded(base);
    QByteArray relative;
    if (!relativeBelow(baseBytes, encoded(path), &relative)) {
        *error = FileError::withMessage(EXDEV, QStringLiteral("it is outside the folder"));
        return -1;
    }
    // The base itself is the folder the user chose, reached as given.
    const int baseFd =
        ::open(baseBytes.constData(), (relative.isEmpty() ? flags : O_PATH) | O_DIRECTORY | O_CLOEXEC);
    if (baseFd < 0) {
        *error = FileError::fromErrno(errno);
        return -1;
    }
    if (relative.isEmpty())
        return baseFd;
    const int fd = openRelativeBeneath(baseFd, relative, flags, error, oneByOne);
    ::close(baseFd);
    return fd;
}

FolderListing PosixFileSystem::listFolder(const QString& path) const
{
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        FolderListing listing;
        listing.error = FileError::fromErrno(errno);
        return listing;
    }
    return listDescriptor(fd);
}

FolderListing PosixFileSystem::listFolderBeneath(const QString& base, const QString& path) const
{
    FileError error;
    const int fd = openFolderBeneath(base, path, O_RDONLY, &error);
    if (fd < 0) {
        FolderListing listing;
        listing.error = error;
        return listing;
    }
    return listDescriptor(fd);
}

std::unique_ptr<FileSystem::FolderReader> PosixFileSystem::readFolderBeneath(const QString& base,
                                                                             const QString& path) const
{
    FileError error;
    const int fd = path == base ? ::open(encoded(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                : openFolderBeneath(base, path, O_RDONLY, &error);
    if (fd < 0) {
        if (path == base)
            error = FileError::fromErrno(errno);
        return std::make_unique<FailedReader>(error);
    }
    return std::make_unique<DescriptorReader>(fd);
}

bool PosixFileSystem::isFatFamilyVolume(const QString& path) const
{
    struct statfs info
    {
    };
    if (::statfs(encoded(path).constData(), &info) != 0)
        return false;
    constexpr unsigned long exfatMagic = 0x2011BAB0;
    constexpr unsigned long ntfsMagic = 0x5346544E;  // ntfs and ntfs3
    constexpr unsigned long ntfs3Magic = 0x7366746E; // "ntfs"
    const auto type = static_cast<unsigned long>(info.f_type);
    if (type == MSDOS_SUPER_MAGIC || type == exfatMagic || type == ntfsMagic || type == ntfs3Magic)
        return true;
    if (type != FUSE_SUPER_MAGIC)
        return false;
    // A FUSE driver: the mount table names it (fuse.exfat, fuseblk for ntfs-3g and exfat-fuse…).
    struct stat item
    {
    };
    if (::stat(encoded(path).constData(), &item) != 0)
        return false;
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    const QByteArray device =
        QByteArray::number(major(item.st_dev)) + ':' + QByteArray::number(minor(item.st_dev));
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype separator = fields.indexOf("-");
        if (fields.size() < 3 || fields[2] != device || separator < 0 || separator + 1 >= fields.size())
            continue;
        const QByteArray type = fields[separator + 1].toLower();
        return type == "fuseblk" || type.contains("fat") || type.contains("ntfs");
    }
    return false;
}

namespace {

// renameat2's fallback for file systems that refuse RENAME_NOREPLACE, on two folder descriptors.
FileError moveWithoutRenameFlagAt(int fromFolder, const QByteArray& source, int toFolder,
                                  const QByteArray& target)
{
    struct stat sourceInfo
    {
    };
    if (::fstatat(fromFolder, source.constData(), &sourceInfo, AT_SYMLINK_NOFOLLOW) != 0)
        return FileError::fromErrno(errno);

    if (!S_ISDIR(sourceInfo.st_mode)) {
        // link() never replaces; flags 0 makes it link a symbolic link itself, not what it points to.
        if (::linkat(fromFolder, source.constData(), toFolder, target.constData(), 0) == 0) {
            if (::unlinkat(fromFolder, source.constData(), 0) == 0)
                return {};
            const int error = errno;
            // Take back the second name only when it still is our item, so nothing is lost either way.
            struct stat targetInfo
            {
            };
            if (::fstatat(toFolder, target.constData(), &targetInfo, AT_SYMLINK_NOFOLLOW) == 0 &&
                targetInfo.st_dev == sourceInfo.st_dev && targetInfo.st_ino == sourceInfo.st_ino)
                ::unlinkat(toFolder, target.constData(), 0);
            return FileError::fromErrno(error);
        }
        const int error = errno;
        // File systems without hard links go on to the checked rename; every other answer stands.
        if (error != EPERM && error != EOPNOTSUPP && error != ENOSYS && error != EMLINK && error != EXDEV)
            return FileError::fromErrno(error);
    }

    // No atomic road is left: the target is looked at right before a plain rename.
    struct stat targetInfo
    {
    };
    if (::fstatat(toFolder, target.constData(), &targetInfo, AT_SYMLINK_NOFOLLOW) == 0)
        return FileError::fromErrno(EEXIST);
    if (errno != ENOENT)
        return FileError::fromErrno(errno);
    if (::renameat(fromFolder, source.constData(), toFolder, target.constData()) != 0) {
        const FileError failed = FileError::fromErrno(errno);
        return FileError::withMessage(
            failed.code,
            QStringLiteral("%1 (this drive can't make the move in one step)").arg(failed.message));
    }
    return {};
}

FileError moveNoReplaceAt(int fromFolder, const QByteArray& source, int toFolder, const QByteArray& target)
{
    if (::renameat2(fromFolder, source.constData(), toFolder, target.constData(), RENAME_NOREPLACE) == 0)
        return {};
    const int error = errno;
    if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP)
        return moveWithoutRenameFlagAt(fromFolder, source, toFolder, target);
    return FileError::fromErrno(error);
}

// A path's folder and last name.
void splitPath(const QString& path, QString* folder, QByteArray* name)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    *folder = slash <= 0 ? QStringLiteral("/") : path.left(slash);
    *name = encoded(path.mid(slash + 1));
}

} // namespace

FileError PosixFileSystem::moveNoReplace(const QString& from, const QString& to)
{
    return moveNoReplaceAt(AT_FDCWD, encoded(from), AT_FDCWD, encoded(to));
}

FileError PosixFileSystem::moveWithoutRenameFlag(const QString& from, const QString& to)
{
    return moveWithoutRenameFlagAt(AT_FDCWD, encoded(from), AT_FDCWD, encoded(to));
}

namespace {

class MoverByCalls : public FileSystem::Mover
{
public:
    explicit MoverByCalls(FileSystem& fileSystem) : fileSystem_(fileSystem) {}
    FileError move(const QString& fromBase, const QString& from, const QString& toBase,
                   const QString& to) override
    {
        return fileSystem_.moveNoReplaceBeneath(fromBase, from, toBase, to);
    }
    FileFacts facts(const QString& base, const QString& path) override
    {
        return fileSystem_.factsBeneath(base, path);
    }

private:
    FileSystem& fileSystem_;
};

// Keeps the bases open: a move opens only the folders below them (none for an item right in a base).
// The folders below the bases that the last move came from and went to stay open for the next move: the
// items of a batch come folder by folder, so a run of items of one folder opens it once. Each was reached
// without following a link, so no move runs through one. A move that fails in a kept folder is tried once
// more in the folder opened afresh, so a folder that has gone, or been replaced by a link, since it was
// opened answers as it now is; an item of a kept folder that has been moved elsewhere in the meantime
// leaves from that folder, where it still is.
class PosixMover : public FileSystem::Mover
{
public:
    ~PosixMover() override
    {
        for (const int fd : std::as_const(bases_))
            ::close(fd);
        for (Recent& recent : recent_)
            recent.close();
    }

    FileError move(const QString& fromBase, const QString& from, const QString& toBase,
                   const QString& to) override
    {
        return moveReadingFacts(fromBase, from, toBase, to, nullptr);
    }

    FileError moveReadingFacts(const QString& fromBase, const QString& from, const QString& toBase,
                               const QString& to, FileFacts* moved) override
    {
        QString fromFolder;
        QString toFolder;
        QByteArray fromName;
        QByteArray toName;
        splitPath(from, &fromFolder, &fromName);
        splitPath(to, &toFolder, &toName);
        if (from == fromBase || to == toBase || fromName.isEmpty() || toName.isEmpty())
            return FileError::fromErrno(EINVAL);
        const bool inOneFolder = fromFolder == toFolder && fromBase == toBase;
        FileError error;
        for (const bool afresh : {false, true}) {
            bool kept = false;
            const int source = open(Side::from, fromBase, fromFolder, afresh, &kept, &error);
            if (source < 0)
                return error;
            const int target = inOneFolder ? source : open(Side::to, toBase, toFolder, afresh, &kept, &error);
            if (target < 0)
                return error;
            error = moveNoReplaceAt(source, fromName, target, toName);
            if (error.ok()) {
                // By name in the folder it was just moved into: no walk down the whole path.
                if (moved)
                    *moved = factsAt(target, toName.constData());
                forgetMoved(from);
                return error;
            }
            if (!kept || error.code == EEXIST)
                return error;
        }
        return error;
    }

    void keepOpen(const QString& base, const FileSystem::OwnFolder& folder) override
    {
        const int fd = ::fcntl(folder.descriptor(), F_DUPFD_CLOEXEC, 0);
        if (fd < 0)
            return; // then the base is opened at its first move, and a link there refuses
        const auto known = bases_.constFind(base);
        if (known != bases_.cend())
            ::close(*known);
        bases_.insert(base, fd);
        if (lastBasePath_ == base)
            lastBase_ = fd;
        for (Recent& recent : recent_) {
            if (recent.base == base)
                recent.close();
        }
    }

    FileFacts facts(const QString& base, const QString& path) override
    {
        QString folder;
        QByteArray name;
        splitPath(path, &folder, &name);
        FileFacts result;
        if (path == base || name.isEmpty()) {
            result.error = FileError::fromErrno(EINVAL);
            return result;
        }
        // As a move does, a kept folder that no longer holds the item is opened afresh once.
        for (const bool afresh : {false, true}) {
            bool kept = false;
            const int fd = open(Side::from, base, folder, afresh, &kept, &result.error);
            if (fd < 0)
                return result;
            result = factsAt(fd, name.constData());
            if (result.exists() || !kept)
                return result;
        }
        return result;
    }

private:
    enum Side { from, to };
    struct Recent
    {
        QString base;
        QString folder;
        int fd = -1;
        void close()
        {
            if (fd >= 0)
                ::close(fd);
            *this = {};
        }
    };

    // The folder's descriptor, owned by the mover: a kept base, or the folder below it, kept for the next
    // move unless `afresh` asks for it to be opened again. `kept` is set when a kept folder is given.
    int open(Side side, const QString& base, const QString& folder, bool afresh, bool* kept, FileError* error)
    {
        // An item right in a base (most of a batch) needs nothing but the kept base.
        if (folder == base)
            return openBase(base, QByteArray(), error);
        Recent& recent = recent_[side];
        if (recent.fd >= 0 && recent.folder == folder && recent.base == base) {
            if (!afresh) {
                *kept = true;
                return recent.fd;
            }
            recent.close();
        }
        const QByteArray baseBytes = encoded(base);
        QByteArray relative;
        if (!relativeBelow(baseBytes, encoded(folder), &relative)) {
            *error = FileError::withMessage(EXDEV, QStringLiteral("it is outside the folder"));
            return -1;
        }
        const int baseFd = openBase(base, baseBytes, error);
        if (baseFd < 0 || relative.isEmpty())
            return baseFd;
        const int fd = openRelativeBeneath(baseFd, relative, O_PATH, error, false);
        if (fd < 0)
            return -1;
        recent.close();
        recent = {base, folder, fd};
        return fd;
    }

    // The kept descriptor of a base, opened on first use (`bytes`: the base encoded, when at hand).
    int openBase(const QString& base, const QByteArray& bytes, FileError* error)
    {
        if (lastBase_ >= 0 && lastBasePath_ == base)
            return lastBase_;
        auto known = bases_.constFind(base);
        if (known == bases_.cend()) {
            // As openFolderBeneath() does, the base is reached as given.
            const int fd = ::open((bytes.isNull() ? encoded(base) : bytes).constData(),
                                  O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0) {
                *error = FileError::fromErrno(errno);
                return -1;
            }
            known = bases_.insert(base, fd);
        }
        lastBasePath_ = base;
        lastBase_ = *known;
        return lastBase_;
    }

    // A kept folder that has just moved (itself, or with a folder around it) is no longer at its path.
    void forgetMoved(const QString& moved)
    {
        for (Recent& recent : recent_) {
            if (recent.fd >= 0 && recent.folder.startsWith(moved) &&
                (recent.folder.size() == moved.size() || recent.folder[moved.size()] == QLatin1Char('/')))
                recent.close();
        }
    }

    Recent recent_[2];
    QHash<QString, int> bases_;
    QString lastBasePath_; // the base asked for last, and its descriptor in bases_
    int lastBase_ = -1;
};

} // namespace

FileError PosixFileSystem::moveNoReplaceBeneath(const QString& fromBase, const QString& from,
                                                const QString& toBase, const QString& to)
{
    return PosixMover().move(fromBase, from, toBase, to);
}

FileFacts PosixFileSystem::factsBeneath(const QString& base, const QString& path) const
{
    return PosixMover().facts(base, path);
}

std::unique_ptr<FileSystem::Mover> FileSystem::openMover()
{
    return std::make_unique<MoverByCalls>(*this);
}

std::unique_ptr<FileSystem::Mover> PosixFileSystem::openMover()
{
    return std::make_unique<PosixMover>();
}

FileError PosixFileSystem::createDirectory(const QString& path)
{
    const QByteArray full = encoded(path);
    if (full.isEmpty())
        return FileError::fromErrno(ENOENT);
    // Each component in turn, so that the error names the real cause (a file in the way, no permission).
    qsizetype position = full.startsWith('/') ? 1 : 0;
    while (position <= full.size()) {
        qsizetype next = full.indexOf('/', position);
        if (next < 0)
            next = full.size();
        if (next > position) {
            const QByteArray part = full.left(next);
            if (::mkdir(part.constData(), 0700) != 0) {
                const int error = errno;
                struct stat info
                {
                };
                if (error != EEXIST || ::stat(part.constData(), &info) != 0)
                    return FileError::fromErrno(error);
                if (!S_ISDIR(info.st_mode))
                    return FileError::fromErrno(next == full.size() ? EEXIST : ENOTDIR);
            }
        }
        position = next + 1;
    }
    return {};
}

namespace {

// Opens a file for appending (created, mode 0600, when missing): O_NOFOLLOW refuses a link at the path,
// a dangling one included, and O_NONBLOCK keeps a named pipe from holding us up before the type test.
int openForAppend(const QByteArray& path, FileError* error)
{
    Descriptor file(
        ::open(path.constData(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (!file.valid()) {
        *error = errno == ELOOP ? FileError::withMessage(ELOOP, QStringLiteral("It is a link."))
                                : FileError::fromErrno(errno);
        return -1;
    }
    struct stat info
    {
    };
    if (!isRegularFile(file.get(), &info, error))
        return -1;
    // A file made by an earlier version, readable by everyone: it holds full paths.
    if ((info.st_mode & 077) != 0 && info.st_uid == ::geteuid())
        ::fchmod(file.get(), info.st_mode & 0700);
    return file.release();
}

// Appends the bytes; a write cut short is cut back off, so that the file holds whole writes only.
FileError appendWhole(int fd, const QByteArray& bytes)
{
    qsizetype written = 0;
    const FileError error = writeAll(fd, bytes, &written);
    // O_APPEND put the part written at the end, so the end less that part is where the file stood.
    if (error.failed() && written > 0) {
        const off_t end = ::lseek(fd, 0, SEEK_END);
        if (end >= off_t(written))
            (void)!::ftruncate(fd, end - off_t(written));
    }
    return error;
}

FileSystem::Tail tailOf(int fd, qint64 count)
{
    FileSystem::Tail tail;
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0) {
        tail.error = FileError::fromErrno(errno);
        return tail;
    }
    tail.size = qint64(info.st_size);
    const qint64 wanted = qBound<qint64>(0, count, tail.size);
    tail.bytes.resize(qsizetype(wanted));
    qsizetype filled = 0;
    while (filled < tail.bytes.size()) {
        const ssize_t result = ::pread(fd, tail.bytes.data() + filled, size_t(tail.bytes.size() - filled),
                                       off_t(tail.size - wanted + filled));
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0) {
            tail.error = FileError::fromErrno(result < 0 ? errno : EIO);
            return tail;
        }
        filled += result;
    }
    return tail;
}

// One descriptor for every append, opened on the first.
class PosixAppender : public FileSystem::Appender
{
public:
    explicit PosixAppender(const QString& path) : path_(encoded(path)) {}
    ~PosixAppender() override
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    PosixAppender(const PosixAppender&) = delete;
    PosixAppender& operator=(const PosixAppender&) = delete;

    FileError append(const QByteArray& bytes) override
    {
        if (const FileError error = open(); error.failed())
            return error;
        return appendWhole(fd_, bytes);
    }

    FileSystem::Tail tail(qint64 count) override
    {
        FileSystem::Tail failed;
        failed.error = open();
        if (failed.error.failed())
            return failed;
        return tailOf(fd_, count);
    }

private:
    FileError open()
    {
        FileError error;
        if (fd_ < 0)
            fd_ = openForAppend(path_, &error);
        return error;
    }

    QByteArray path_;
    int fd_ = -1;
};

} // namespace

FileError PosixFileSystem::appendToFile(const QString& path, const QByteArray& bytes)
{
    FileError error;
    Descriptor file(openForAppend(encoded(path), &error));
    if (!file.valid())
        return error;
    if (const FileError failed = appendWhole(file.get(), bytes); failed.failed())
        return failed;
    if (file.close() != 0)
        return FileError::fromErrno(errno);
    return {};
}

std::unique_ptr<FileSystem::Appender> PosixFileSystem::openForAppending(const QString& path)
{
    return std::make_unique<PosixAppender>(path);
}

LineFeedAnswer PosixFileSystem::endsWithLineFeed(const QString& path) const
{
    LineFeedAnswer answer;
    qint64 size = 0;
    const Descriptor file(openRegularFile(encoded(path), &size, &answer.error));
    if (!file.valid() || size == 0)
        return answer;
    char last = 0;
    if (::pread(file.get(), &last, 1, off_t(size - 1)) != 1) {
        answer.error = FileError::fromErrno(errno ? errno : EIO);
        return answer;
    }
    answer.endsWithLineFeed = last == '\n';
    return answer;
}

FileError PosixFileSystem::writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    // The text goes to a new file beside the old one, which then takes the old one's place in one rename. A
    // link in that place is replaced like any other item, never written through, so what it points at stays
    // as it was. A regular file that is replaced hands its permissions on; a new file gets the usual ones.
    QString folderPath;
    QByteArray name;
    splitPath(path, &folderPath, &name);
    const Descriptor folder(::open(encoded(folderPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid())
        return FileError::fromErrno(errno);
    struct stat old
    {
    };
    const bool replacesFile =
        ::fstatat(folder.get(), name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);
    const mode_t mode = replacesFile ? (old.st_mode & 07777) : 0666;

    QByteArray temporary;
    Descriptor file(-1);
    for (int attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
        temporary = QByteArrayLiteral(".qv-") +
                    QByteArray::number(QRandomGenerator::global()->generate(), 16) +
                    QByteArrayLiteral(".tmp");
        file.reset(::openat(folder.get(), temporary.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (!file.valid() && errno != EEXIST)
            return FileError::fromErrno(errno);
    }
    if (!file.valid())
        return FileError::fromErrno(EEXIST);

    FileError error;
    // The creation mode passed through the umask; a replaced file's own bits are put back whole.
    if (replacesFile && ::fchmod(file.get(), mode) != 0)
        error = FileError::fromErrno(errno);
    if (error.ok())
        error = writeAll(file.get(), bytes);
    if (error.ok() && ::fsync(file.get()) != 0)
        error = FileError::fromErrno(errno);
    if (error.ok() && file.close() != 0)
        error = FileError::fromErrno(errno);
    if (error.ok() && ::renameat(folder.get(), temporary.constData(), folder.get(), name.constData()) != 0)
        error = FileError::fromErrno(errno);
    if (error.failed())
        ::unlinkat(folder.get(), temporary.constData(), 0); // ours alone: made above with O_EXCL
    return error;
}

namespace {

// The whole of the regular file open at `file` (`size` bytes by its fstat), refused when larger than
// maxBytes.
FileContents readOpenFile(const Descriptor& file, qint64 size, qint64 maxBytes)
{
    FileContents contents;
    const QString tooLarge = QStringLiteral("The file is larger than %1 bytes.").arg(maxBytes);
    if (size > maxBytes) {
        contents.error = FileError::withMessage(EFBIG, tooLarge);
        return contents;
    }
    // Read one byte past the cap, so that a file that grew meanwhile is still refused.
    QByteArray bytes(qsizetype(size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > maxBytes)
                break;
            bytes.resize(qMin<qint64>(maxBytes + 1, qint64(bytes.size()) * 2 + 4096));
        }
        const ssize_t result = ::read(file.get(), bytes.data() + filled, size_t(bytes.size() - filled));
        if (result < 0) {
            if (errno == EINTR)
                continue;
            contents.error = FileError::fromErrno(errno);
            return contents;
        }
        if (result == 0)
            break;
        filled += result;
    }
    if (filled > maxBytes) {
        contents.error = FileError::withMessage(EFBIG, tooLarge);
        return contents;
    }
    bytes.truncate(filled);
    contents.bytes = std::move(bytes);
    return contents;
}

} // namespace

FileContents PosixFileSystem::readFile(const QString& path, qint64 maxBytes) const
{
    FileContents contents;
    qint64 size = 0;
    const Descriptor file(openRegularFile(encoded(path), &size, &contents.error));
    if (!file.valid())
        return contents;
    return readOpenFile(file, size, maxBytes);
}

FileError PosixFileSystem::createPrivateDirectory(const QString& path)
{
    const QByteArray full = encoded(path);
    if (!full.startsWith('/'))
        return FileError::fromErrno(ENOENT);
    // Component by component from the root, each opened without following a link, so that a link put in
    // the way cannot lead the new folders somewhere else.
    Descriptor parent(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.valid())
        return FileError::fromErrno(errno);
    for (const QByteArray& part : full.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..")
            return FileError::fromErrno(EINVAL);
        if (::mkdirat(parent.get(), part.constData(), 0700) != 0 && errno != EEXIST)
            return FileError::fromErrno(errno);
        const int next =
            ::openat(parent.get(), part.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0)
            return FileError::fromErrno(errno == ELOOP ? ENOTDIR : errno);
        parent.reset(next);
    }
    return {};
}

FileError PosixFileSystem::checkOwnFolder(const QString& base, const QString& path, bool narrow)
{
    FileError error;
    const Descriptor folder(openFolderBeneath(base, path, O_RDONLY, &error));
    if (!folder.valid())
        return error;
    struct stat info
    {
    };
    if (::fstat(folder.get(), &info) != 0)
        return FileError::fromErrno(errno);
    if (info.st_uid != ::getuid())
        return FileError::fromErrno(EPERM);
    if (narrow && (info.st_mode & 077) != 0 && ::fchmod(folder.get(), 0700) != 0)
        return FileError::fromErrno(errno);
    return {};
}

namespace {

class PosixOwnFolder : public FileSystem::OwnFolder
{
public:
    PosixOwnFolder(QString path, int fd) : path_(std::move(path)), folder_(fd) {}

    const QString& path() const override { return path_; }
    int descriptor() const override { return folder_.get(); }

    FileError createFile(const QString& name, const QByteArray& bytes) override
    {
        const QByteArray entry = encoded(name);
        Descriptor file(::openat(folder_.get(), entry.constData(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
        if (!file.valid())
            return FileError::fromErrno(errno);
        FileError error = writeAll(file.get(), bytes);
        if (error.ok() && file.close() != 0)
            error = FileError::fromErrno(errno);
        if (error.failed())
            ::unlinkat(folder_.get(), entry.constData(), 0); // ours alone: made a moment ago with O_EXCL
        return error;
    }

    FileError removeFile(const QString& name) override
    {
        if (::unlinkat(folder_.get(), encoded(name).constData(), 0) != 0)
            return FileError::fromErrno(errno);
        return {};
    }

    FileFacts facts(const QString& name) const override
    {
        return factsAt(folder_.get(), encoded(name).constData());
    }

    FileContents readFile(const QString& name, qint64 maxBytes) const override
    {
        FileContents contents;
        Descriptor file(::openat(folder_.get(), encoded(name).constData(),
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!file.valid()) {
            contents.error = FileError::fromErrno(errno);
            return contents;
        }
        struct stat info
        {
        };
        if (!isRegularFile(file.get(), &info, &contents.error))
            return contents;
        return readOpenFile(file, qint64(info.st_size), maxBytes);
    }

    FileError sync() override
    {
        if (::syncfs(folder_.get()) != 0)
            return FileError::fromErrno(errno);
        return {};
    }

private:
    const QString path_;
    Descriptor folder_;
};

} // namespace

std::unique_ptr<FileSystem::OwnFolder>
PosixFileSystem::openOwnFolder(const QString& base, const QString& path, bool narrow, FileError* error)
{
    Descriptor folder(openFolderBeneath(base, path, O_RDONLY, error));
    if (!folder.valid())
        return nullptr;
    struct stat info
    {
    };
    if (::fstat(folder.get(), &info) != 0) {
        *error = FileError::fromErrno(errno);
        return nullptr;
    }
    if (info.st_uid != ::getuid()) {
        *error = FileError::fromErrno(EPERM);
        return nullptr;
    }
    if (narrow && (info.st_mode & 077) != 0 && ::fchmod(folder.get(), 0700) != 0) {
        *error = FileError::fromErrno(errno);
        return nullptr;
    }
    return std::make_unique<PosixOwnFolder>(path, folder.release());
}

QString PosixFileSystem::realPath(const QString& path) const
{
    char* resolved = ::realpath(encoded(path).constData(), nullptr);
    if (resolved == nullptr)
        return {};
    const QString result = QFile::decodeName(resolved);
    ::free(resolved);
    return result;
}

} // namespace platform
