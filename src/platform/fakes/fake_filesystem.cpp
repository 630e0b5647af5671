/*
 * Puts injected faults in front of a real POSIX file system and keeps a log of the calls. Most
 * operations take the same path: injectedFault() may refuse the call, otherwise the real system
 * does the work, and record() logs the path as the caller gave it with the outcome. The rules, the
 * folder sets and the log share one mutex, which is held only for short look-ups and never across
 * a real disk operation or the before-move callback. The movers, appenders and folders handed out
 * refer back to the fake, so it must outlive them.
 */
#include "platform/fakes/fake_filesystem.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

#include <cerrno>

namespace platform {
namespace {

// Rules and queries both pass through here, so "/a//b/" and "/a/b" compare equal as strings. The
// clean-up is purely textual: symbolic links are not followed.
QString clean(const QString& path)
{
    return QDir::cleanPath(path);
}

bool matches(const QString& rulePath, bool below, const QString& path)
{
    // Calls without a target reach this with an empty string, which must not match even a rule
    // whose own path is empty.
    if (path.isEmpty())
        return false;
    const QString candidate = clean(path);
    // The added slash keeps the match at a folder boundary: a rule below "/a/b" covers "/a/b/c"
    // but not "/a/bc".
    return candidate == rulePath || (below && candidate.startsWith(rulePath + QLatin1Char('/')));
}

} // namespace

void FakeFileSystem::failOperation(Operation operation, const QString& path, int errorNumber, int times,
                                   bool below)
{
    QMutexLocker lock(&mutex_);
    // Rules stay in the order they were added, and the first live match answers a call. With
    // `times` 0 the rule never fires.
    pathRules_.append({operation, clean(path), below, errorNumber, times});
}

void FakeFileSystem::failNthCall(Operation operation, int n, int errorNumber)
{
    QMutexLocker lock(&mutex_);
    // The countdown fires on reaching exactly 0 after a decrement, so a start of 0 would go to -1
    // and never fire. Raising it to 1 makes such a rule hit the next call.
    countRules_.append({operation, qMax(1, n), errorNumber});
}

void FakeFileSystem::setBeforeMove(std::function<void(const QString&, const QString&)> callback)
{
    QMutexLocker lock(&mutex_);
    beforeMove_ = std::move(callback);
}

void FakeFileSystem::addCaseInsensitiveFolder(const QString& folder, bool distinctInodes)
{
    QMutexLocker lock(&mutex_);
    // resolveCase() looks for the exact parent folder in this set, so subfolders need a call of
    // their own.
    caseInsensitiveFolders_.insert(clean(folder));
    // Only ever adds: a later call for the same folder without the flag leaves the distinct inodes
    // on.
    if (distinctInodes)
        distinctInodeFolders_.insert(clean(folder));
}

void FakeFileSystem::addFatFamilyFolder(const QString& folder)
{
    QMutexLocker lock(&mutex_);
    fatFolders_.insert(clean(folder));
}

bool FakeFileSystem::isFatFamilyVolume(const QString& path) const
{
    {
        QMutexLocker lock(&mutex_);
        for (const QString& folder : fatFolders_) {
            if (matches(folder, true, path))
                return true;
        }
    }
    // Rules can only turn the answer to true; a volume that really is FAT is still reported as
    // such. This query is neither logged nor open to faults.
    return real_.isFatFamilyVolume(path);
}

void FakeFileSystem::addMountPoint(const QString& folder)
{
    QMutexLocker lock(&mutex_);
    // The position in this list becomes part of the mount and device number that fakeFacts()
    // reports, so entries must not be reordered while a test compares those numbers.
    mountPoints_.append(clean(folder));
}

// Drops the rules, the special folders, pending cuts and the callback, but leaves the call log
// alone; clearCalls() empties that.
void FakeFileSystem::clearFaults()
{
    QMutexLocker lock(&mutex_);
    pathRules_.clear();
    countRules_.clear();
    caseInsensitiveFolders_.clear();
    mountPoints_.clear();
    distinctInodeFolders_.clear();
    fatFolders_.clear();
    cutAppends_.clear();
    beforeMove_ = nullptr;
}

QList<FakeFileSystem::Call> FakeFileSystem::calls() const
{
    // The list is returned by value, so a caller can walk it while other threads go on logging.
    QMutexLocker lock(&mutex_);
    return calls_;
}

QList<FakeFileSystem::Call> FakeFileSystem::calls(Operation operation) const
{
    QMutexLocker lock(&mutex_);
    QList<Call> matching;
    for (const Call& call : calls_) {
        if (call.operation == operation)
            matching.append(call);
    }
    return matching;
}

void FakeFileSystem::clearCalls()
{
    QMutexLocker lock(&mutex_);
    calls_.clear();
}

// Count rules are served first, then path rules. Both lists are mutable because const queries such
// as facts() use up rules too.
FileError FakeFileSystem::injectedFault(Operation operation, const QString& path, const QString& target) const
{
    QMutexLocker lock(&mutex_);
    // Every call counts towards the n-th-call rules, whether or not a path rule fires as well.
    int countedFault = 0;
    // The index moves on only when nothing was removed, since removeAt() shifts the next rule into
    // the current slot.
    for (qsizetype i = 0; i < countRules_.size();) {
        CountRule& rule = countRules_[i];
        // The order of the two tests matters: only calls of the rule's own operation may lower its
        // count. A rule for the 3rd move goes 3, 2, 1, 0 and fires on that third move, whatever
        // other operations happen in between.
        if (rule.operation == operation && --rule.callsLeft == 0) {
            // If several rules reach 0 on the same call, the one added first gives the error, but
            // all of them are used up.
            if (countedFault == 0)
                countedFault = rule.errorNumber;
            countRules_.removeAt(i);
            continue;
        }
        ++i;
    }
    // Returning here leaves the path rules untouched, so a call refused by its number does not
    // spend one of their `times`.
    if (countedFault != 0)
        return FileError::fromErrno(countedFault);
    for (qsizetype i = 0; i < pathRules_.size(); ++i) {
        PathRule& rule = pathRules_[i];
        // A spent path rule stays in the list with 0 remaining and is passed over here.
        if (rule.operation != operation || rule.remaining == 0)
            continue;
        if (!matches(rule.path, rule.below, path) && !matches(rule.path, rule.below, target))
            continue;
        // A negative count is left as it is and so never runs out; `times` 2 goes to 1, then 0.
        // Returning at once means later rules that also match keep their count.
        if (rule.remaining > 0)
            --rule.remaining;
        return FileError::fromErrno(rule.errorNumber);
    }
    return {};
}

// Leaves `remaining` as it is and ignores the count rules, so asking here does not use up a
// failure meant for a real call.
FileError FakeFileSystem::pathFault(Operation operation, const QString& path) const
{
    QMutexLocker lock(&mutex_);
    for (const PathRule& rule : pathRules_) {
        if (rule.operation == operation && rule.remaining != 0 && matches(rule.path, rule.below, path))
            return FileError::fromErrno(rule.errorNumber);
    }
    return {};
}

void FakeFileSystem::record(Operation operation, const QString& path, const QString& target,
                            const FileError& result) const
{
    // The lock is taken anew after the operation, so with several threads the log shows the order
    // of finishing, which may differ from the order in which injectedFault() counted the calls.
    QMutexLocker lock(&mutex_);
    calls_.append({operation, path, target, result});
}

QString FakeFileSystem::resolveCase(const QString& path) const
{
    const QFileInfo info(path);
    {
        QMutexLocker lock(&mutex_);
        // Only the last name of the path is resolved. With "/v" registered, "/v/readme" can become
        // "/v/README", but "/v/Sub/x" is returned as it is because its parent is "/v/Sub".
        if (!caseInsensitiveFolders_.contains(clean(info.path())))
            return path;
    }
    // An item with the exact spelling wins, and errors other than "not found" are left for the
    // real operation to report. Asking real_ directly keeps this probe out of the log and away
    // from the fault counts.
    if (real_.facts(path).error.code != ENOENT)
        return path;
    const FolderListing listing = real_.listFolder(info.path());
    // The first entry that matches but for case is taken; if there is none, the path comes back
    // unchanged.
    for (const FolderEntry& entry : listing.entries) {
        if (entry.name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return info.path() + QLatin1Char('/') + entry.name;
    }
    return path;
}

// `lookUp` is the real query, run on the case-resolved path. The callers differ only in that step,
// so the faults, inode marks and mount numbers are the same for all of them.
FileFacts FakeFileSystem::fakeFacts(const QString& path,
                                    const std::function<FileFacts(const QString&)>& lookUp) const
{
    FileFacts result;
    result.error = injectedFault(Operation::Facts, path);
    if (result.error.ok()) {
        const QString resolved = resolveCase(path);
        result = lookUp(resolved);
        // Locked only now because resolveCase() takes the same non-recursive mutex and would
        // deadlock under it.
        QMutexLocker lock(&mutex_);
        // Flipping one high bit gives the other spelling a different but repeatable number: inode
        // 5 becomes 2^62 + 5, while the item's own name still reports 5.
        if (resolved != path && result.exists() &&
            distinctInodeFolders_.contains(clean(QFileInfo(path).path())))
            result.inode ^= quint64(1) << 62;
    }
    if (result.exists()) {
        QMutexLocker lock(&mutex_);
        // The innermost mount point around the path decides.
        qsizetype best = -1;
        for (qsizetype i = 0; i < mountPoints_.size(); ++i) {
            // All matching folders contain the path, so the longest is the deepest: with "/m" and
            // "/m/in" registered, "/m/in/f" belongs to "/m/in". The strict comparison lets the
            // first of two equal entries win.
            if (matches(mountPoints_[i], true, path) &&
                (best < 0 || mountPoints_[i].size() > mountPoints_[best].size()))
                best = i;
        }
        if (best >= 0) {
            // The number follows from the list position, so the second mount point gives
            // 0x7a000001 on every call. Adding more mount points does not change it, but after
            // clearFaults() numbering starts again.
            result.mount = 0x7a000000u + std::uint64_t(best);
            result.device = 0x7a000000u + std::uint64_t(best);
        }
    }
    record(Operation::Facts, path, {}, result.error);
    return result;
}

FileFacts FakeFileSystem::facts(const QString& path) const
{
    return fakeFacts(path, [this](const QString& resolved) { return real_.facts(resolved); });
}

FileFacts FakeFileSystem::factsBeneath(const QString& base, const QString& path) const
{
    // `base` goes straight to the real system; rules, case folders and mount points are matched
    // against `path` alone.
    return fakeFacts(path, [&](const QString& resolved) { return real_.factsBeneath(base, resolved); });
}

FolderListing FakeFileSystem::listFolder(const QString& path) const
{
    FolderListing listing;
    listing.error = injectedFault(Operation::ListFolder, path);
    if (listing.error.ok())
        listing = real_.listFolder(resolveCase(path));
    record(Operation::ListFolder, path, {}, listing.error);
    return listing;
}

FolderListing FakeFileSystem::listFolderBeneath(const QString& base, const QString& path) const
{
    // Shares the ListFolder operation with listFolder(), so an n-th-call rule counts both kinds
    // together.
    FolderListing listing;
    listing.error = injectedFault(Operation::ListFolder, path);
    if (listing.error.ok())
        listing = real_.listFolderBeneath(base, resolveCase(path));
    record(Operation::ListFolder, path, {}, listing.error);
    return listing;
}

FileError FakeFileSystem::fakeMove(const QString& from, const QString& to,
                                   const std::function<FileError(const QString&, const QString&)>& move)
{
    // Copied under the lock but run after its release, so the callback may itself call this fake
    // without deadlocking.
    std::function<void(const QString&, const QString&)> beforeMove;
    {
        QMutexLocker lock(&mutex_);
        beforeMove = beforeMove_;
    }
    // Checked before the callback: a move refused by a rule never runs it.
    FileError result = injectedFault(Operation::Move, from, to);
    if (result.ok()) {
        // Must come before the case check, so that a target the callback creates is seen by it.
        // Renaming "a.txt" to "A.txt" in a case-insensitive folder gives EEXIST, since "A.txt"
        // resolves to the item itself. A target that exists under its exact spelling resolves to
        // itself and is left to the real move to judge.
        if (beforeMove)
            beforeMove(from, to);
        // On a case-insensitive volume a name that differs only by case is taken, even by the item itself.
        if (resolveCase(to) != to)
            result = FileError::fromErrno(EEXIST);
        else
            result = move(resolveCase(from), to);
    }
    record(Operation::Move, from, to, result);
    return result;
}

FileError FakeFileSystem::moveNoReplace(const QString& from, const QString& to)
{
    return fakeMove(from, to,
                    [this](const QString& a, const QString& b) { return real_.moveNoReplace(a, b); });
}

FileError FakeFileSystem::moveNoReplaceBeneath(const QString& fromBase, const QString& from,
                                               const QString& toBase, const QString& to)
{
    // Capturing the bases by reference holds because fakeMove() runs the function before it
    // returns and does not keep it.
    return fakeMove(from, to, [&](const QString& a, const QString& b) {
        return real_.moveNoReplaceBeneath(fromBase, a, toBase, b);
    });
}

std::unique_ptr<FileSystem::Mover> FakeFileSystem::openMover()
{
    class FakeMover : public Mover
    {
    public:
        // Keeps a reference to the fake and owns the real mover. Opening one is not logged; its
        // moves and facts() are, through fakeMove() and fakeFacts().
        FakeMover(FakeFileSystem& fake, std::unique_ptr<Mover> real) : fake_(fake), real_(std::move(real)) {}
        FileError move(const QString& fromBase, const QString& from, const QString& toBase,
                       const QString& to) override
        {
            return fake_.fakeMove(from, to, [&](const QString& a, const QString& b) {
                return real_->move(fromBase, a, toBase, b);
            });
        }
        FileFacts facts(const QString& base, const QString& path) override
        {
            return fake_.fakeFacts(path,
                                   [&](const QString& resolved) { return real_->facts(base, resolved); });
        }
        void keepOpen(const QString& base, const OwnFolder& folder) override
        {
            // Passed on without a fault check or a log entry.
            real_->keepOpen(base, folder);
        }

    private:
        FakeFileSystem& fake_;
        std::unique_ptr<Mover> real_;
    };
    return std::make_unique<FakeMover>(*this, real_.openMover());
}

FileError FakeFileSystem::createDirectory(const QString& path)
{
    // Resolving the case makes a clash visible: with "Sub" present in a case-insensitive folder,
    // creating "sub" asks the real system for "Sub", which already exists.
    FileError result = injectedFault(Operation::CreateDirectory, path);
    if (result.ok())
        result = real_.createDirectory(resolveCase(path));
    record(Operation::CreateDirectory, path, {}, result);
    return result;
}

FileError FakeFileSystem::appendToFile(const QString& path, const QByteArray& bytes)
{
    FileError result = injectedFault(Operation::Append, path);
    if (result.ok())
        result = real_.appendToFile(resolveCase(path), bytes);
    record(Operation::Append, path, {}, result);
    return result;
}

LineFeedAnswer FakeFileSystem::endsWithLineFeed(const QString& path) const
{
    LineFeedAnswer answer;
    answer.error = injectedFault(Operation::EndsWithLineFeed, path);
    if (answer.error.ok())
        answer = real_.endsWithLineFeed(resolveCase(path));
    record(Operation::EndsWithLineFeed, path, {}, answer.error);
    return answer;
}

void FakeFileSystem::cutNextAppend(const QString& path, qsizetype keep)
{
    QMutexLocker lock(&mutex_);
    // Waits until Appending::append() takes it for this path. A second cut set before then
    // replaces the first.
    cutAppends_.insert(clean(path), keep);
}

// The real appender, behind the faults of the fake: each append counts as an Append call.
class FakeFileSystem::Appending : public FileSystem::Appender
{
public:
    // The case is resolved once, on opening, so later appends stay with that file. path_ keeps the
    // caller's spelling for rules and the log. Opening itself is not logged.
    Appending(FakeFileSystem& fake, const QString& path)
        : fake_(fake), path_(path), real_(fake.real_.openForAppending(fake.resolveCase(path)))
    {
    }
    FileError append(const QByteArray& bytes) override
    {
        FileError result = fake_.injectedFault(Operation::Append, path_);
        // -1 stands for "no cut", since a cut that keeps 0 bytes is a valid request.
        qsizetype keep = -1;
        {
            // The cut is taken out even if a rule has already refused this append, so it applies
            // to one attempt only.
            QMutexLocker lock(&fake_.mutex_);
            if (fake_.cutAppends_.contains(clean(path_)))
                keep = fake_.cutAppends_.take(clean(path_));
        }
        // An injected fault comes first and writes nothing. A cut of 3 on "abcdef" hands "abc" to
        // the real appender and reports ENOSPC, whatever that partial write returned.
        if (result.ok() && keep >= 0) {
            real_->append(bytes.left(keep));
            result = FileError::fromErrno(ENOSPC);
        } else if (result.ok()) {
            result = real_->append(bytes);
        }
        fake_.record(Operation::Append, path_, {}, result);
        return result;
    }
    // A file whose appends are made to fail cannot be opened either.
    Tail tail(qint64 count) override
    {
        Tail refused;
        // Uses pathFault() so that reading the tail neither counts as an append nor spends a
        // rule's `times`; it is not logged either.
        refused.error = fake_.pathFault(Operation::Append, path_);
        return refused.error.failed() ? refused : real_->tail(count);
    }

private:
    FakeFileSystem& fake_;
    QString path_;
    std::unique_ptr<Appender> real_;
};

std::unique_ptr<FileSystem::Appender> FakeFileSystem::openForAppending(const QString& path)
{
    return std::make_unique<Appending>(*this, path);
}

FileError FakeFileSystem::writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    FileError result = injectedFault(Operation::WriteAtomically, path);
    // Resolving first makes the write go to the existing spelling instead of creating a second
    // file beside it.
    if (result.ok())
        result = real_.writeFileAtomically(resolveCase(path), bytes);
    record(Operation::WriteAtomically, path, {}, result);
    return result;
}

FileContents FakeFileSystem::readFile(const QString& path, qint64 maxBytes) const
{
    FileContents contents;
    contents.error = injectedFault(Operation::ReadFile, path);
    if (contents.error.ok())
        contents = real_.readFile(resolveCase(path), maxBytes);
    record(Operation::ReadFile, path, {}, contents.error);
    return contents;
}

FileError FakeFileSystem::createPrivateDirectory(const QString& path)
{
    FileError result = injectedFault(Operation::CreatePrivateDirectory, path);
    // The path is passed on as given, with no case resolution.
    if (result.ok())
        result = real_.createPrivateDirectory(path);
    record(Operation::CreatePrivateDirectory, path, {}, result);
    return result;
}

FileError FakeFileSystem::checkOwnFolder(const QString& base, const QString& path, bool narrow)
{
    // openOwnFolder() counts under this same operation, so a rule for the n-th CheckOwnFolder call
    // covers both.
    FileError result = injectedFault(Operation::CheckOwnFolder, path);
    if (result.ok())
        result = real_.checkOwnFolder(base, path, narrow);
    record(Operation::CheckOwnFolder, path, {}, result);
    return result;
}

// Rules and the log see the full path built by inside(), while the real folder is given the bare
// name.
class FakeFileSystem::Owned : public FileSystem::OwnFolder
{
public:
    Owned(FakeFileSystem& fake, std::unique_ptr<OwnFolder> real) : fake_(fake), real_(std::move(real)) {}

    const QString& path() const override { return real_->path(); }
    int descriptor() const override { return real_->descriptor(); }
    FileError createFile(const QString& name, const QByteArray& bytes) override
    {
        return step(Operation::CreateExclusively, name, [&] { return real_->createFile(name, bytes); });
    }
    FileError removeFile(const QString& name) override
    {
        return step(Operation::RemoveFile, name, [&] { return real_->removeFile(name); });
    }
    FileFacts facts(const QString& name) const override
    {
        // The resolved path is ignored because the real folder looks items up by name; fakeFacts()
        // still adds faults, mount numbers and the log entry.
        return fake_.fakeFacts(inside(name), [&](const QString&) { return real_->facts(name); });
    }
    FileContents readFile(const QString& name, qint64 maxBytes) const override
    {
        FileContents contents;
        contents.error = fake_.injectedFault(Operation::ReadFile, inside(name));
        if (contents.error.ok())
            contents = real_->readFile(name, maxBytes);
        fake_.record(Operation::ReadFile, inside(name), {}, contents.error);
        return contents;
    }
    FileError sync() override
    {
        return step(Operation::SyncFileSystem, {}, [&] { return real_->sync(); });
    }

private:
    QString inside(const QString& name) const
    {
        // An empty name means the folder itself, which is how sync() is matched and logged.
        return name.isEmpty() ? path() : path() + QLatin1Char('/') + name;
    }
    // Common course of the steps that return only an error: the real step runs only when no rule
    // refuses it, and the outcome is logged in both cases.
    template <typename Step> FileError step(Operation operation, const QString& name, const Step& real)
    {
        FileError result = fake_.injectedFault(operation, inside(name));
        if (result.ok())
            result = real();
        fake_.record(operation, inside(name), {}, result);
        return result;
    }

    FakeFileSystem& fake_;
    std::unique_ptr<OwnFolder> real_;
};

std::unique_ptr<FileSystem::OwnFolder> FakeFileSystem::openOwnFolder(const QString& base, const QString& path,
                                                                     bool narrow, FileError* error)
{
    // Stays null when a rule refuses the opening. `error` is written without a check, so callers
    // must pass a valid pointer.
    std::unique_ptr<OwnFolder> folder;
    *error = injectedFault(Operation::CheckOwnFolder, path);
    if (error->ok())
        folder = real_.openOwnFolder(base, path, narrow, error);
    record(Operation::CheckOwnFolder, path, {}, *error);
    // Wraps the folder only if the real system gave one; otherwise the caller gets null and the
    // reason in `error`.
    return folder ? std::make_unique<Owned>(*this, std::move(folder)) : nullptr;
}

QString FakeFileSystem::realPath(const QString& path) const
{
    // Passed straight through: no faults, no case rules and no log entry.
    return real_.realPath(path);
}

} // namespace platform
