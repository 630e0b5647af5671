/*
 * Moves items into one plain folder and back through the given FileSystem, standing in for a real
 * Trash. Both batch calls hand their items one by one to a helper, return one result per input in
 * the same order, and carry on after a failure. The helpers look up an injected failure by
 * original path before touching the disk, and record only successes in the lists and the place
 * map.
 */
#include "platform/fakes/fake_trash.h"

#include "platform/filesystem.h"

#include <QFileInfo>

#include <cerrno>

namespace platform {

FakeTrashService::FakeTrashService(FileSystem& fileSystem, const QString& trashFolder)
    : fileSystem_(fileSystem), trashFolder_(trashFolder)
{
    fileSystem_.createDirectory(trashFolder_);
}

QList<TrashResult> FakeTrashService::moveToTrash(const QStringList& paths, const MovedStep& moved,
                                                 const QString& base)
{
    lastBase_ = base;
    QList<TrashResult> results;
    for (qsizetype index = 0; index < paths.size(); ++index) {
        results.append(moveOne(paths[index]));
        // The callback runs before the next item is moved. When the second of three paths fails,
        // it gets indexes 0 and 2, while the results still hold three entries.
        if (results.last().error.ok() && moved)
            moved(index, results.last().trashedPath);
    }
    return results;
}

QList<FileError> FakeTrashService::restore(const QList<TrashedItem>& items, const MovedStep& restored,
                                           const QString& base)
{
    lastBase_ = base;
    QList<FileError> results;
    for (qsizetype index = 0; index < items.size(); ++index) {
        results.append(restoreOne(items[index]));
        if (results.last().ok() && restored)
            restored(index, items[index].originalPath);
    }
    return results;
}

TrashResult FakeTrashService::moveOne(const QString& path)
{
    TrashResult result;
    if (const auto failure = failures_.constFind(path); failure != failures_.constEnd()) {
        result.error = FileError::fromErrno(*failure);
        return result;
    }
    if (!fileSystem_.exists(path)) {
        result.error = FileError::fromErrno(ENOENT);
        return result;
    }
    // A fresh name for every item, as two trashed items may share a name.
    FileError error;
    QString place;
    do {
        // The counter goes up before use and is never reset: two items named a.txt become 1-a.txt
        // and 2-a.txt. A name already taken in the folder just costs another number.
        place = trashFolder_ + QLatin1Char('/') + QString::number(++counter_) + QLatin1Char('-') +
                QFileInfo(path).fileName();
        error = fileSystem_.moveNoReplace(path, place);
    } while (error.code == EEXIST);
    if (error.failed()) {
        result.error = error;
        return result;
    }
    places_.insert(path, place);
    trashed_.append(path);
    result.trashedPath = place;
    // Read at the new place after the move, for restoreOne to compare with what lies there later.
    result.identity = ItemIdentity::of(fileSystem_.facts(place));
    return result;
}

FileError FakeTrashService::restoreOne(const TrashedItem& item)
{
    const QString& originalPath = item.originalPath;
    if (const auto failure = failures_.constFind(originalPath); failure != failures_.constEnd())
        return FileError::fromErrno(*failure);
    // The order of the real Trash: a taken place first, then another item under the name.
    if (fileSystem_.exists(originalPath))
        return FileError::fromErrno(EEXIST);
    // A missing trashed item passes this test, so that the move below reports the error.
    if (const FileFacts now = fileSystem_.facts(item.trashedPath);
        now.exists() && !item.identity.matches(now))
        return FileError::fromErrno(differentItem);
    const FileError error = fileSystem_.moveNoReplace(item.trashedPath, originalPath);
    if (error.ok()) {
        places_.remove(originalPath);
        restored_.append(originalPath);
    }
    return error;
}

} // namespace platform
