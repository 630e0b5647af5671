#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace platform {

// The outcome of a file-system operation: errno (0 for success) and a text for the user. Texts of
// system errors are strerror's, in the user's language.
struct FileError
{
    int code = 0;
    QString message;

    bool ok() const { return code == 0; }
    bool failed() const { return code != 0; }

    static FileError success() { return {}; }
    static FileError fromErrno(int errorNumber);                        // strerror text
    static FileError withMessage(int errorNumber, const QString& text); // a text of our own
};

enum class EntryKind { Unknown, File, Directory, Symlink, Other };

// What lstat (and statx, for the birth date) says about an item. Links are never followed.
struct FileFacts
{
    FileError error; // ENOENT when nothing is at the path
    EntryKind kind = EntryKind::Unknown;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    qint64 size = 0;
    unsigned permissions = 0; // the mode's permission bits (sticky, set-id and rwx)
    std::uint32_t owner = 0;  // the owner's user id
    std::uint64_t mount = 0;  // the mount's identity (statx's mount id; the device where there is none)
    QDateTime modified;       // content modification, UTC
    QDateTime created;        // birth time, UTC; invalid when the file system does not record it
    // The birth time to the nanosecond (since the epoch), 0 when the file system does not record one.
    // With device and inode it tells a file from a new one that got a freed inode number.
    qint64 birthNanoseconds = 0;

    bool exists() const { return error.ok(); }
    bool isDirectory() const { return kind == EntryKind::Directory; }
    bool isSymlink() const { return kind == EntryKind::Symlink; }
    bool isFile() const { return kind == EntryKind::File; }
};

// What tells one item from another: the device and the inode number.
struct DeviceInode
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    bool operator==(const DeviceInode&) const = default;
};

// One entry of a folder listing ("." and ".." are never listed).
struct FolderEntry
{
    QString name;                        // decoded name; meaningless when !validUtf8
    QByteArray rawName;                  // the bytes on disk
    EntryKind kind = EntryKind::Unknown; // from d_type, or lstat when the file system gives none
    bool validUtf8 = true;
};

// A listing in readdir order. Names that are not valid UTF-8 cannot round-trip through QString, so they
// are kept apart in `undecodable` (raw bytes only), never in `entries`.
struct FolderListing
{
    FileError error; // the folder could not be opened or read; the entries are then incomplete
    QList<FolderEntry> entries;
    QList<FolderEntry> undecodable;

    bool hasUndecodableNames() const { return !undecodable.isEmpty(); }
};

struct FileContents
{
    FileError error;
    QByteArray bytes;
};

// Whether a file's last byte is a line feed (false for an empty file).
struct LineFeedAnswer
{
    FileError error;
    bool endsWithLineFeed = false;
};

// The file system as the model uses it. Paths are absolute, as QString, encoded as UTF-8 on disk.
// Implementations are safe to call from several threads at once.
class FileSystem
{
public:
    virtual ~FileSystem() = default;

    virtual FileFacts facts(const QString& path) const = 0;
    // The facts of `path` reached from `base` as listFolderBeneath() reaches a folder: the path's folder is
    // opened with links refused below `base`, and the item is looked up in it (statx on the folder's
    // descriptor), itself when it is a link. `path` must lie below `base`.
    virtual FileFacts factsBeneath(const QString& base, const QString& path) const = 0;
    bool exists(const QString& path) const { return facts(path).exists(); }
    bool isDirectory(const QString& path) const { return facts(path).isDirectory(); }
    bool isSymlink(const QString& path) const { return facts(path).isSymlink(); }
    // Whether both paths name the same item (device and inode, links not followed).
    virtual bool sameItem(const QString& a, const QString& b) const;

    // Names looked up one after another in one folder, which is opened once and not through a link in
    // its own place; a name that is a link is looked at itself.
    class FolderLookup
    {
    public:
        virtual ~FolderLookup() = default;
        // The device and inode of what is at `name` in the folder; none when nothing is there or it
        // cannot be looked at.
        virtual std::optional<DeviceInode> entry(const QString& name) const = 0;
        // What facts() says of the item at `name` in the folder.
        virtual FileFacts facts(const QString& name) const = 0;
    };
    // This default asks facts() of each name's path.
    virtual std::unique_ptr<FolderLookup> lookUpIn(const QString& folder) const;

    virtual FolderListing listFolder(const QString& path) const = 0;
    // Lists `path`, reached from `base` without following a link: `base` is opened as given, every folder
    // below it down to `path` itself with links refused. A folder on the way that is now a link is an
    // ELOOP error (linkOnTheWay()), and nothing is listed.
    virtual FolderListing listFolderBeneath(const QString& base, const QString& path) const = 0;

    // A folder read a part at a time, so that a folder of a million entries need not be listed whole
    // before its first entry is used. Each read() gives at most `maxEntries` further entries (decodable
    // or not), in readdir order; once the folder has been read to its end, or could not be opened or
    // read (the listing's error), atEnd() is true.
    class FolderReader
    {
    public:
        virtual ~FolderReader() = default;
        virtual FolderListing read(qsizetype maxEntries) = 0;
        virtual bool atEnd() const = 0;
    };
    // Opens `path` as listFolderBeneath() does, or as listFolder() does when `path` is `base`. This
    // default lists the whole folder at the first read().
    virtual std::unique_ptr<FolderReader> readFolderBeneath(const QString& base, const QString& path) const;

    // The error of a path that runs through a link below its base folder.
    static FileError linkOnTheWay();
    // Whether the volume that holds `path` is of the FAT family (vfat, exFAT, NTFS), whose names cannot
    // hold ? * < > | \ " : or control characters, nor end with a dot or a space.
    virtual bool isFatFamilyVolume(const QString& path) const = 0;

    // Moves (renames) an item; never replaces anything at `to` (EEXIST then). Both paths on one file system.
    virtual FileError moveNoReplace(const QString& from, const QString& to) = 0;
    // The same move, with the folder of `from` opened from `fromBase` and the folder of `to` from `toBase`
    // as listFolderBeneath() opens a folder, and the move made with renameat2 on their descriptors: a
    // folder on either way that has been swapped for a link stops the move (linkOnTheWay()), so nothing
    // outside the bases is ever moved. Each path must lie below (or be) its base.
    virtual FileError moveNoReplaceBeneath(const QString& fromBase, const QString& from,
                                           const QString& toBase, const QString& to) = 0;
    FileError moveNoReplaceBeneath(const QString& base, const QString& from, const QString& to)
    {
        return moveNoReplaceBeneath(base, from, base, to);
    }

    class OwnFolder; // below

    // Many moves in a row between the same bases (a batch): each move as moveNoReplaceBeneath() makes it,
    // with every base opened once, on the first move that names it, and kept open until the mover is
    // dropped. The folders below the bases are opened again, without following a link, for each move.
    class Mover
    {
    public:
        virtual ~Mover() = default;
        virtual FileError move(const QString& fromBase, const QString& from, const QString& toBase,
                               const QString& to) = 0;
        // The facts of an item about to be moved, as factsBeneath() gives them, looked up in the folder
        // that the next move from there uses (a kept base is not opened again).
        virtual FileFacts facts(const QString& base, const QString& path) = 0;
        // move(), and when it succeeds the moved item's facts at its new place in `moved`. This default
        // asks facts() after the move; the system's mover reads them in the folder the move was made in.
        virtual FileError moveReadingFacts(const QString& fromBase, const QString& from,
                                           const QString& toBase, const QString& to, FileFacts* moved)
        {
            const FileError error = move(fromBase, from, toBase, to);
            if (error.ok())
                *moved = facts(toBase, to);
            return error;
        }
        // From now on the base `base` is the folder already open in `folder`, never its path: a link or
        // another folder put at the path afterwards changes nothing. This default ignores it (its moves
        // go by moveNoReplaceBeneath()); the system's mover keeps a copy of the descriptor.
        virtual void keepOpen(const QString& base, const OwnFolder& folder)
        {
            Q_UNUSED(base);
            Q_UNUSED(folder);
        }
    };
    // This default makes each move with moveNoReplaceBeneath().
    virtual std::unique_ptr<Mover> openMover();

    // Creates a folder and any missing parents; an existing folder is fine.
    virtual FileError createDirectory(const QString& path) = 0;

    // Appends the bytes with one write() to a file opened with O_APPEND (created, mode 0600, when missing).
    // Only a regular file is written: a link at the path is never followed and a named pipe never blocks
    // (both are refused), and a write cut short (a full disk) is undone by cutting the file back.
    virtual FileError appendToFile(const QString& path, const QByteArray& bytes) = 0;
    virtual LineFeedAnswer endsWithLineFeed(const QString& path) const = 0;

    // The end of a file being appended to: its size and its last bytes.
    struct Tail
    {
        FileError error;
        qint64 size = 0;
        QByteArray bytes; // the last bytes asked for (all of them in a smaller file)
    };
    // A file kept open for appending, for a writer that appends many times in a row (the rename log, one
    // line per move): each append() is one write() on a descriptor opened with O_APPEND, as appendToFile
    // does (the same refusals, the same undoing of a cut-off write), without opening the file again every
    // time. Dropping it closes the file.
    class Appender
    {
    public:
        virtual ~Appender() = default;
        virtual FileError append(const QByteArray& bytes) = 0;
        // The size and the last `count` bytes of the file.
        virtual Tail tail(qint64 count) = 0;
    };
    // Opens nothing yet: the first append() or tail() opens the file (created, mode 0600, when missing),
    // and one that failed to open tries again on the next.
    virtual std::unique_ptr<Appender> openForAppending(const QString& path) = 0;

    // Writes the whole file through a temporary file that then replaces the old one.
    virtual FileError writeFileAtomically(const QString& path, const QByteArray& bytes) = 0;
    // Whose file a link at the path must lead to for writeFileTheNameStandsFor() to write there.
    enum class LinkTarget { anyRegularFile, ownRegularFile };
    // Writes the file the path stands for, as writeFileAtomically() does: where the path is a link, its
    // target takes the new contents (beside it, atomically) and the link stays. A link that leads nowhere,
    // to anything but a regular file, or (with ownRegularFile) to someone else's file is refused with a
    // message, and nothing is written.
    FileError writeFileTheNameStandsFor(const QString& path, const QByteArray& bytes,
                                        LinkTarget target = LinkTarget::anyRegularFile);

    // Reads a regular file (a link to one is followed) of at most maxBytes bytes; a folder, a device, a
    // pipe or a larger file is refused with an error.
    virtual FileContents readFile(const QString& path, qint64 maxBytes) const = 0;

    // --- records the program keeps beside the user's items (the Trash) ---
    // A folder the program keeps its records in (the Trash's files/ and info/), opened once without
    // following a link and checked then to be a folder of the user's own. Every step is made relative to
    // that open folder (the *at calls, no link followed at a name), so a link or another folder put at
    // its path afterwards changes nothing: the steps still act in the folder that was checked. Safe to
    // use from several threads at once.
    class OwnFolder
    {
    public:
        virtual ~OwnFolder() = default;
        // The path it was opened at (for messages; nothing is reached through it).
        virtual const QString& path() const = 0;
        // The open folder, for a mover's moves into and out of it (Mover::keepOpen()).
        virtual int descriptor() const = 0;
        // Creates the file `name`, which must not exist yet (EEXIST: nothing is touched; a link there
        // counts as existing), private (mode 0600), and writes the bytes whole. Not flushed: sync().
        virtual FileError createFile(const QString& name, const QByteArray& bytes) = 0;
        // Removes the file or link `name` itself; a folder is refused.
        virtual FileError removeFile(const QString& name) = 0;
        // What is at `name` (a link itself).
        virtual FileFacts facts(const QString& name) const = 0;
        // The regular file `name` (no link followed, a pipe never waited on) of at most maxBytes bytes.
        virtual FileContents readFile(const QString& name, qint64 maxBytes) const = 0;
        // Makes everything written so far on the folder's file system durable (syncfs).
        virtual FileError sync() = 0;
    };
    // Opens `path` from `base` as openFolderBeneath() reaches a folder (no link below `base`, the folder
    // itself included) and checks that it is the user's own (EPERM when it is someone else's); with
    // `narrow`, a mode that lets anyone else in is cut to 0700. Null, with the error, when it fails.
    virtual std::unique_ptr<OwnFolder> openOwnFolder(const QString& base, const QString& path, bool narrow,
                                                     FileError* error) = 0;
    // Creates a folder and any missing parents, each new one private (mode 0700). No component may be a
    // link (ENOTDIR then); an existing folder is fine.
    virtual FileError createPrivateDirectory(const QString& path) = 0;
    // Whether `path`, reached from `base` as openFolderBeneath() reaches it (no link below `base`, the
    // folder itself included), is a folder owned by the user (EPERM when it is another user's). With
    // `narrow`, a mode that lets anyone else in is cut to 0700.
    virtual FileError checkOwnFolder(const QString& base, const QString& path, bool narrow) = 0;
    // The path with every link in it resolved (realpath(3)); empty when it leads to nothing.
    virtual QString realPath(const QString& path) const = 0;
};

// The real file system, on POSIX and Linux calls.
class PosixFileSystem : public FileSystem
{
public:
    FileFacts facts(const QString& path) const override;
    std::unique_ptr<FolderLookup> lookUpIn(const QString& folder) const override;
    FileFacts factsBeneath(const QString& base, const QString& path) const override;
    FolderListing listFolder(const QString& path) const override;
    FolderListing listFolderBeneath(const QString& base, const QString& path) const override;
    std::unique_ptr<FolderReader> readFolderBeneath(const QString& base, const QString& path) const override;
    bool isFatFamilyVolume(const QString& path) const override;
    FileError moveNoReplace(const QString& from, const QString& to) override;
    using FileSystem::moveNoReplaceBeneath;
    FileError moveNoReplaceBeneath(const QString& fromBase, const QString& from, const QString& toBase,
                                   const QString& to) override;
    std::unique_ptr<Mover> openMover() override;
    FileError createDirectory(const QString& path) override;
    FileError appendToFile(const QString& path, const QByteArray& bytes) override;
    LineFeedAnswer endsWithLineFeed(const QString& path) const override;
    std::unique_ptr<Appender> openForAppending(const QString& path) override;
    FileError writeFileAtomically(const QString& path, const QByteArray& bytes) override;
    FileContents readFile(const QString& path, qint64 maxBytes) const override;
    FileError createPrivateDirectory(const QString& path) override;
    FileError checkOwnFolder(const QString& base, const QString& path, bool narrow) override;
    std::unique_ptr<OwnFolder> openOwnFolder(const QString& base, const QString& path, bool narrow,
                                             FileError* error) override;
    QString realPath(const QString& path) const override;

    // The fallback of moveNoReplace for file systems that refuse RENAME_NOREPLACE; public for tests.
    static FileError moveWithoutRenameFlag(const QString& from, const QString& to);

    // Opens the folder `path` from `base` without following a link below `base` (see listFolderBeneath),
    // with openat2(RESOLVE_NO_SYMLINKS) or, where the kernel lacks it or `oneByOne` asks, one component
    // at a time with O_NOFOLLOW. `flags` are open()'s (O_PATH, O_RDONLY). Gives the descriptor, which the
    // caller closes, or -1 and the error. Public for tests and for other writers of the platform layer.
    static int openFolderBeneath(const QString& base, const QString& path, int flags, FileError* error,
                                 bool oneByOne = false);
};

} // namespace platform
