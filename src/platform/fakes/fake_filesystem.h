#pragma once

#include "platform/filesystem.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>

#include <functional>

namespace platform {

// The real file system with faults that tests can inject: an operation on a path fails with a given
// errno, the n-th call of an operation fails, a callback runs just before each move (to create the
// target between the check and the move, say), and folders can be made to behave as on a
// case-insensitive volume. Every call is recorded.
class FakeFileSystem : public FileSystem
{
public:
    enum class Operation {
        Facts,
        ListFolder,
        Move,
        CreateDirectory,
        Append,
        EndsWithLineFeed,
        WriteAtomically,
        ReadFile,
        CreatePrivateDirectory,
        CheckOwnFolder,
        CreateExclusively,
        RemoveFile,
        SyncFileSystem,
    };

    struct Call
    {
        Operation operation;
        QString path;   // the path, or the source of a move
        QString target; // the target of a move
        FileError result;
    };

    // Every later `operation` on `path` fails with errorNumber (strerror text), `times` times (-1: always).
    // A move matches by its source or its target. With `below`, paths inside `path` match as well.
    void failOperation(Operation operation, const QString& path, int errorNumber, int times = -1,
                       bool below = false);
    // The n-th call (counting from 1, from now on) of `operation` fails with errorNumber, whatever the path.
    void failNthCall(Operation operation, int n, int errorNumber);
    // Runs just before every move is attempted, outside any lock; it may change the disk.
    void setBeforeMove(std::function<void(const QString& from, const QString& to)> callback);
    // Names in this folder (not below it) that differ only by letter case name the same item, and a move
    // onto such a name is refused with EEXIST, as on a case-insensitive volume.
    // With `distinctInodes`, facts() of a name that differs only by case gives another inode number than
    // the item's own name, as FUSE FAT and exFAT drivers do.
    void addCaseInsensitiveFolder(const QString& folder, bool distinctInodes = false);
    // The volume of this folder (and everything below it) reports a FAT-family file system.
    void addFatFamilyFolder(const QString& folder);
    // The next append to `path` writes only its first `keep` bytes and fails with ENOSPC, leaving the
    // part written behind, as a process killed in mid-write would.
    void cutNextAppend(const QString& path, qsizetype keep);
    // The folder acts as the top of a mount of its own: facts() of it and of everything inside it report
    // another mount and device (the items stay on the real disk, so moves still work).
    void addMountPoint(const QString& folder);
    void clearFaults();

    QList<Call> calls() const;
    QList<Call> calls(Operation operation) const;
    void clearCalls();

    FileFacts facts(const QString& path) const override;
    FileFacts factsBeneath(const QString& base, const QString& path) const override;
    FolderListing listFolder(const QString& path) const override;
    FolderListing listFolderBeneath(const QString& base, const QString& path) const override;
    bool isFatFamilyVolume(const QString& path) const override;
    FileError moveNoReplace(const QString& from, const QString& to) override;
    using FileSystem::moveNoReplaceBeneath;
    FileError moveNoReplaceBeneath(const QString& fromBase, const QString& from, const QString& toBase,
                                   const QString& to) override;
    // Each move with the faults and the callback of moveNoReplaceBeneath(), made by the real mover.
    std::unique_ptr<Mover> openMover() override;
    FileError createDirectory(const QString& path) override;
    FileError appendToFile(const QString& path, const QByteArray& bytes) override;
    LineFeedAnswer endsWithLineFeed(const QString& path) const override;
    std::unique_ptr<Appender> openForAppending(const QString& path) override;
    FileError writeFileAtomically(const QString& path, const QByteArray& bytes) override;
    FileContents readFile(const QString& path, qint64 maxBytes) const override;
    FileError createPrivateDirectory(const QString& path) override;
    FileError checkOwnFolder(const QString& base, const QString& path, bool narrow) override;
    // Its opening is a CheckOwnFolder call; its steps are CreateExclusively, RemoveFile, Facts, ReadFile
    // and SyncFileSystem calls on the paths inside it, with their faults.
    std::unique_ptr<OwnFolder> openOwnFolder(const QString& base, const QString& path, bool narrow,
                                             FileError* error) override;
    QString realPath(const QString& path) const override;

private:
    class Appending;
    class Owned;
    struct PathRule
    {
        Operation operation;
        QString path;
        bool below;
        int errorNumber;
        int remaining;
    };
    struct CountRule
    {
        Operation operation;
        int callsLeft; // the rule fires when this reaches 0
        int errorNumber;
    };

    // The injected failure for this call, if any; counts the call.
    FileError injectedFault(Operation operation, const QString& path, const QString& target = {}) const;
    // The error of a path rule that matches, without counting the call.
    FileError pathFault(Operation operation, const QString& path) const;
    void record(Operation operation, const QString& path, const QString& target,
                const FileError& result) const;
    // In a case-insensitive folder, the existing name that equals the path's last name but for case.
    QString resolveCase(const QString& path) const;
    // The faults, case rules and mount points of facts() around the real look-up of the resolved path.
    FileFacts fakeFacts(const QString& path, const std::function<FileFacts(const QString&)>& lookUp) const;
    // Runs the before-move callback, then the move unless a fault or a case-insensitive folder refuses it.
    FileError fakeMove(const QString& from, const QString& to,
                       const std::function<FileError(const QString&, const QString&)>& move);

    PosixFileSystem real_;
    mutable QMutex mutex_;
    mutable QList<PathRule> pathRules_;
    mutable QList<CountRule> countRules_;
    QSet<QString> caseInsensitiveFolders_;
    QStringList mountPoints_;
    QSet<QString> distinctInodeFolders_;
    QSet<QString> fatFolders_;
    QHash<QString, qsizetype> cutAppends_;
    std::function<void(const QString&, const QString&)> beforeMove_;
    mutable QList<Call> calls_;
};

} // namespace platform
