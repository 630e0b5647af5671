#pragma once

#include "platform/filesystem.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

// Which item a path names: device and inode, and the birth time (nanoseconds since the epoch) where the
// file system records one, since a freed inode number can go straight to the next new file. All 0: not
// known (then any item at the path is taken for it).
struct ItemIdentity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    qint64 birthNanoseconds = 0;

    bool known() const { return inode != 0; }
    // Whether the facts describe this item (always, when it is not known).
    bool matches(const FileFacts& facts) const
    {
        return !known() || (facts.device == device && facts.inode == inode &&
                            (birthNanoseconds == 0 || facts.birthNanoseconds == 0 ||
                             facts.birthNanoseconds == birthNanoseconds));
    }
    static ItemIdentity of(const FileFacts& facts)
    {
        return {.device = facts.device, .inode = facts.inode, .birthNanoseconds = facts.birthNanoseconds};
    }
};

struct TrashResult
{
    FileError error;
    QString trashedPath;     // where the item now lies in the Trash (for restore); empty on failure
    ItemIdentity identity{}; // the item that went there
};

// One item to bring back from the Trash.
struct TrashedItem
{
    QString trashedPath;     // its place in the Trash, as moveToTrash gave it
    QString originalPath;    // where it goes back to; must be free
    ItemIdentity identity{}; // the item that went to the Trash; when known, no other item comes back
};

// The Trash. An item is moved, never copied and never deleted; restore never replaces anything.
class TrashService
{
public:
    virtual ~TrashService() = default;

    // The error of a restore that found another item under the name in the Trash.
    static constexpr int differentItem = ESTALE;

    // Called after each item that has moved, before the next one is tried: its index and place in the Trash.
    using MovedStep = std::function<void(qsizetype index, const QString& trashedPath)>;
    // Moves the items to the Trash, folder by folder (in the given order within a folder); one result per
    // path, in the given order. An item that cannot go to the Trash stays where it is. An item below `base`
    // has its folder opened from there without following a link (FileSystem::moveNoReplaceBeneath); others,
    // or all when `base` is empty, from their own folder.
    virtual QList<TrashResult> moveToTrash(const QStringList& paths, const MovedStep& moved = {},
                                           const QString& base = {}) = 0;
    // Moves trashed items back (each to a place that must be free), folder by folder of the places they go
    // back to (in the given order within a folder), and forgets their Trash records; one result per item,
    // in the given order: EEXIST when the item's place is taken (whether or not the item is still
    // in the Trash), differentItem when another item has its name in the Trash (it stays there with its
    // record), ENOENT (the system's text) when it has left the Trash, else an error whose text says what
    // stopped it in the user's words (ENOTDIR: the folder of its old place is no longer there). `restored`
    // is called after each item that is back. `base` as for moveToTrash, for the places the items go
    // back to.
    virtual QList<FileError> restore(const QList<TrashedItem>& items, const MovedStep& restored = {},
                                     const QString& base = {}) = 0;

    TrashResult moveToTrash(const QString& path) { return moveToTrash(QStringList{path}).value(0); }
    FileError restore(const QString& trashedPath, const QString& originalPath)
    {
        return restore(QList<TrashedItem>{{trashedPath, originalPath}}).value(0);
    }
};

// The freedesktop.org Trash (version 1.0), which file managers and GIO read: the home Trash
// ($XDG_DATA_HOME/Trash) for items on its mount, else the Trash at the top of the item's mount
// ($topdir/.Trash/$uid when .Trash is a real folder with the sticky bit, else $topdir/.Trash-$uid).
// Every step goes through the file system layer, so nothing follows a link and faults can be injected.
class FreedesktopTrash : public TrashService
{
public:
    // `homeTrash` empty: $XDG_DATA_HOME/Trash, worked out on each call. `now` gives the deletion date
    // (local time, as the Trash records it); empty: the current time.
    explicit FreedesktopTrash(FileSystem& fileSystem, QString homeTrash = {},
                              std::function<QDateTime()> now = {});
    ~FreedesktopTrash() override; // waits as settle() does
    FreedesktopTrash(const FreedesktopTrash&) = delete;
    FreedesktopTrash& operator=(const FreedesktopTrash&) = delete;

    QList<TrashResult> moveToTrash(const QStringList& paths, const MovedStep& moved = {},
                                   const QString& base = {}) override;
    // Returns once the items are back; each item's record is removed on threads of this Trash as soon as
    // the item is back (a record whose item has left is one that file managers pass over), all of them
    // before the next call goes on. An item whose identity is known is checked under a private name in
    // files/ before it leaves the Trash, so that an item swapped in under its name stays there.
    QList<FileError> restore(const QList<TrashedItem>& items, const MovedStep& restored = {},
                             const QString& base = {}) override;
    // Waits until the records of the items put back so far are gone.
    void settle();
    using TrashService::moveToTrash;
    using TrashService::restore;

    // How many Trash records are made durable with one flush of their file system. A flush writes out
    // everything the file system has pending, other programs' data too, so it costs about as much for
    // a few records as for many: the fewer the better.
    static constexpr qsizetype chunkSize = 16384;

    // The value of a record's Path= key: the path's UTF-8 bytes, percent-encoded except for the
    // unreserved characters and "/". Public for tests.
    static QByteArray encodedPath(const QString& path);

    struct Place; // one Trash folder (freedesktop_trash.cpp)

private:
    class RecordRemover;

    FileSystem& fileSystem_;
    QString homeTrash_;
    std::function<QDateTime()> now_;
    std::unique_ptr<RecordRemover> removing_; // the records of the last restore, while they go
};

} // namespace platform
