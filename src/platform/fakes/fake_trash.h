#pragma once

#include "platform/trash.h"

#include <QHash>
#include <QList>

namespace platform {

class FileSystem;

// A Trash that moves items (on the real disk, through the given file system) into one plain folder,
// each under a fresh name, and records every call. Failures can be injected per path.
class FakeTrashService : public TrashService
{
public:
    // trashFolder is created when missing; it must lie on the same file system as the trashed items.
    FakeTrashService(FileSystem& fileSystem, const QString& trashFolder);

    // `base` is recorded, not used: the fake's own folder is no Trash to guard.
    QList<TrashResult> moveToTrash(const QStringList& paths, const MovedStep& moved = {},
                                   const QString& base = {}) override;
    QList<FileError> restore(const QList<TrashedItem>& items, const MovedStep& restored = {},
                             const QString& base = {}) override;
    using TrashService::moveToTrash;
    using TrashService::restore;

    // Every later moveToTrash or restore of this (original) path fails with errorNumber.
    void failFor(const QString& path, int errorNumber) { failures_.insert(path, errorNumber); }
    void clearFailures() { failures_.clear(); }

    QString trashFolder() const { return trashFolder_; }
    QStringList trashedPaths() const { return trashed_; }   // originals, in call order, successes only
    QStringList restoredPaths() const { return restored_; } // originals, in call order, successes only
    // Where an original path now lies in the Trash, if it is there.
    QString placeInTrash(const QString& originalPath) const { return places_.value(originalPath); }
    QString lastBase() const { return lastBase_; } // the base of the latest call

private:
    TrashResult moveOne(const QString& path);
    FileError restoreOne(const TrashedItem& item);

    FileSystem& fileSystem_;
    QString trashFolder_;
    QHash<QString, int> failures_;
    QHash<QString, QString> places_;
    QStringList trashed_;
    QStringList restored_;
    int counter_ = 0;
    QString lastBase_;
};

} // namespace platform
