// The freedesktop.org Trash, written on the file system layer.
//
// An item goes to the Trash in three steps: its record (info/NAME.trashinfo) is created exclusively,
// which reserves NAME; the records of a chunk of items are made durable with one flush of their file
// system; then each item is moved to files/NAME with the no-replace move. A record whose move fails is
// removed again. So a crash can leave a record without its item (file managers ignore those) but never
// an item in the Trash that nothing says where it came from. Nothing is ever copied or deleted: an item
// whose file system has no usable Trash is refused and stays where it is.
#include "platform/in_parallel.h"
#include "platform/locations.h"
#include "platform/trash.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSet>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace platform {
namespace {

constexpr qsizetype maxNameBytes = 255;
const QLatin1StringView infoSuffix(".trashinfo");

QString parentOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString nameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString child(const QString& folder, const QString& name)
{
    return folder == QLatin1String("/") ? folder + name : folder + QLatin1Char('/') + name;
}

bool atOrInside(const QString& path, const QString& folder)
{
    return folder == QLatin1String("/") ||
           (path.startsWith(folder) &&
            (path.size() == folder.size() || path[folder.size()] == QLatin1Char('/')));
}

// The folder that a path's folder is opened from without following a link: the base when the path lies
// below it, else the path's own folder.
QString baseFor(const QString& path, const QString& base)
{
    return !base.isEmpty() && path != base && atOrInside(path, base) ? base : parentOf(path);
}

// Cuts text to at most maxBytes of UTF-8 without splitting a character (nor a surrogate pair).
QString fitted(const QString& text, qsizetype maxBytes)
{
    QString result = text;
    while (!result.isEmpty() && result.toUtf8().size() > maxBytes) {
        result.chop(1);
        if (!result.isEmpty() && result.back().isHighSurrogate())
            result.chop(1);
    }
    return result;
}

// The n-th name tried for an item in the Trash: "report.pdf", "report.2.pdf", "report.3.pdf"…, short
// enough that NAME.trashinfo is a valid name.
QString trashName(const QString& name, int n)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    QString stem = dot > 0 ? name.left(dot) : name;
    QString extension = dot > 0 ? name.mid(dot) : QString();
    if (extension.toUtf8().size() > 32) {
        stem = name;
        extension.clear();
    }
    const QString number = n > 1 ? QStringLiteral(".%1").arg(n) : QString();
    const qsizetype room = maxNameBytes - infoSuffix.size() - extension.toUtf8().size() - number.size();
    return fitted(stem, room) + number + extension;
}

// The path of an item's folder, as a view of its path.
QStringView folderPart(const QString& path)
{
    return QStringView(path).left(path.lastIndexOf(QLatin1Char('/')));
}

// The order in which items move folder by folder: by their folders' paths (`folderOf(i)`, views that
// outlive the call), the given order within each folder. A run of items then opens its folder once
// (FileSystem::Mover), neighbouring folders, which are often neighbours on the disk too, follow each
// other, and a folder comes before the folders inside it.
template <typename FolderOf> std::vector<qsizetype> folderByFolder(qsizetype count, const FolderOf& folderOf)
{
    std::vector<std::pair<QStringView, qsizetype>> byFolder;
    byFolder.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i)
        byFolder.emplace_back(folderOf(i), i);
    std::sort(byFolder.begin(), byFolder.end());
    std::vector<qsizetype> order;
    order.reserve(byFolder.size());
    for (const auto& [folder, i] : byFolder)
        order.push_back(i);
    return order;
}

FileError refusal(const QString& text)
{
    return FileError::withMessage(EINVAL, text);
}

// A restore keeps a journal in the Trash folder while it works: ".quillvane-putting-back-PID-TOKEN", a line
// "N NAME" (NAME percent-encoded) for the N-th item it may put back from that Trash. Another item found
// under NAME, whose name was taken before it could go back, waits under ".quillvane-back-TOKEN-N" in
// files/. The journal goes once every record of the items put back is gone.
const QLatin1StringView journalPrefix(".quillvane-putting-back-");

QString asidePrefix(const QString& token)
{
    return QStringLiteral(".quillvane-back-%1-").arg(token);
}

// A restore that was stopped midway (a crash, a kill) leaves its journal: the items it had put back may
// still have their records, and another item may wait in files/ under a private name. Each journal of a
// process that no longer runs is settled: an item under a private name gets its name back, the record of an
// item that is no longer in files/ is removed when it is older than the journal (a newer one is another
// program's), and the journal goes.
void settleStoppedRestores(FileSystem& fileSystem, const QString& folder)
{
    const FolderListing listing = fileSystem.listFolder(folder);
    for (const FolderEntry& entry : listing.entries) {
        if (!entry.name.startsWith(journalPrefix))
            continue;
        const QStringList parts = entry.name.mid(journalPrefix.size()).split(QLatin1Char('-'));
        const pid_t pid = parts.size() == 2 ? pid_t(parts[0].toInt()) : 0;
        if (pid <= 0 || (pid != ::getpid() && (::kill(pid, 0) == 0 || errno == EPERM)))
            continue; // not ours, or its restore is still going on
        FileError error;
        const std::unique_ptr<FileSystem::OwnFolder> trash =
            fileSystem.openOwnFolder(folder, folder, false, &error);
        const QString filesPath = child(folder, QStringLiteral("files"));
        const std::unique_ptr<FileSystem::OwnFolder> files =
            trash ? fileSystem.openOwnFolder(folder, filesPath, false, &error) : nullptr;
        const std::unique_ptr<FileSystem::OwnFolder> info =
            files ? fileSystem.openOwnFolder(folder, child(folder, QStringLiteral("info")), false, &error)
                  : nullptr;
        if (!info)
            continue;
        const FileFacts journal = trash->facts(entry.name);
        const FileContents lines = trash->readFile(entry.name, 256 * 1024 * 1024);
        if (!journal.exists() || lines.error.failed())
            continue;
        const std::unique_ptr<FileSystem::Mover> mover = fileSystem.openMover();
        mover->keepOpen(filesPath, *files);
        const QString aside = asidePrefix(parts[1]);
        for (const QByteArray& line : lines.bytes.split('\n')) {
            const qsizetype space = line.indexOf(' ');
            if (space <= 0)
                continue;
            const QString name = QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(space + 1)));
            const QString asideName = aside + QString::fromLatin1(line.left(space));
            if (name.isEmpty() || name.contains(QLatin1Char('/')))
                continue;
            if (files->facts(asideName).exists())
                mover->move(filesPath, child(filesPath, asideName), filesPath, child(filesPath, name));
            if (files->facts(name).exists())
                continue;
            const FileFacts record = info->facts(name + infoSuffix);
            if (record.isFile() && record.modified <= journal.modified)
                info->removeFile(name + infoSuffix);
        }
        trash->removeFile(entry.name);
    }
}

} // namespace

// One Trash folder (with files/ and info/), and the folder that its records' paths are relative to.
struct FreedesktopTrash::Place
{
    FileError error; // the item's file system has no usable Trash
    QString folder;  // once made ready
    QString top;     // empty for the home Trash, whose records hold absolute paths
    // The Trash folders to try, in order, each with the folder it is reached from.
    QList<std::pair<QString, QString>> candidates;
    bool readied = false;
    // files/ and info/, opened and checked once when the place is made ready: every record is made and
    // removed in this info/, every item moved into this files/, whatever is put at their paths later.
    std::unique_ptr<FileSystem::OwnFolder> files;
    std::unique_ptr<FileSystem::OwnFolder> info;

    QString filesPath() const { return folder + QStringLiteral("/files"); }
};

// Removes the records of items put back, on threads of its own while the caller goes on, each as soon as it
// is handed over (right after its item is back), so that a crash leaves hardly any record of an item that
// has left. Removing a small file can wait on the disk (on a file system mounted with `discard`, each
// freed block is discarded before unlink returns), so a few go side by side. Dropping it waits until
// every record handed over is gone.
class FreedesktopTrash::RecordRemover
{
public:
    explicit RecordRemover(qsizetype expected) : threads_(std::clamp<qsizetype>((expected + 63) / 64, 1, 4))
    {
    }
    ~RecordRemover()
    {
        {
            const std::lock_guard lock(mutex_);
            closed_ = true;
        }
        wake_.notify_all();
        workers_.clear(); // joins them
        for (const auto& [folder, name] : journals_)
            folder->removeFile(name);
    }
    RecordRemover(const RecordRemover&) = delete;
    RecordRemover& operator=(const RecordRemover&) = delete;

    // Removes the record `name` from `info`, which stays open until the remover is dropped.
    void remove(const std::shared_ptr<FileSystem::OwnFolder>& info, QString name)
    {
        bool wake = false;
        {
            const std::lock_guard lock(mutex_);
            if (folders_.empty() || folders_.back() != info)
                folders_.push_back(info);
            queue_.push_back({info.get(), std::move(name)});
            wake = sleeping_ > 0;
        }
        if (workers_.empty()) {
            workers_.reserve(size_t(threads_));
            for (qsizetype i = 0; i < threads_; ++i)
                workers_.emplace_back([this] { work(); });
        } else if (wake) {
            wake_.notify_one();
        }
    }

    // The journal `name` in the Trash folder `folder` goes once every record handed over is gone.
    void removeJournalLast(std::unique_ptr<FileSystem::OwnFolder> folder, QString name)
    {
        journals_.emplace_back(std::move(folder), std::move(name));
    }

private:
    struct Record
    {
        FileSystem::OwnFolder* info;
        QString name;
    };

    void work()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (queue_.empty()) {
                if (closed_)
                    return;
                ++sleeping_;
                wake_.wait(lock, [this] { return closed_ || !queue_.empty(); });
                --sleeping_;
                continue;
            }
            Record record = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            record.info->removeFile(record.name);
            lock.lock();
        }
    }

    const qsizetype threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Record> queue_;
    std::vector<std::shared_ptr<FileSystem::OwnFolder>> folders_;
    std::vector<std::pair<std::unique_ptr<FileSystem::OwnFolder>, QString>> journals_;
    int sleeping_ = 0;
    bool closed_ = false;
    std::vector<std::jthread> workers_; // the last member: joined before the rest goes
};

FreedesktopTrash::FreedesktopTrash(FileSystem& fileSystem, QString homeTrash, std::function<QDateTime()> now)
    : fileSystem_(fileSystem), homeTrash_(std::move(homeTrash)), now_(std::move(now))
{
    // What an undo stopped midway by a crash left in the home Trash is put right at the start.
    settleStoppedRestores(fileSystem_, homeTrash_.isEmpty() ? locations::dataHome() + QStringLiteral("/Trash")
                                                            : homeTrash_);
}

FreedesktopTrash::~FreedesktopTrash()
{
    settle();
}

void FreedesktopTrash::settle()
{
    removing_.reset();
}

QByteArray FreedesktopTrash::encodedPath(const QString& path)
{
    return path.toUtf8().toPercentEncoding("/");
}

namespace {

// The work of one call: the Trash folders found so far, by mount. A Trash folder is decided without
// making anything; it is made (and checked) when the first item that goes there has passed every test.
class TrashPlaces
{
public:
    using Place = FreedesktopTrash::Place;

    TrashPlaces(FileSystem& files, const QString& home) : files_(files), folders_{home}
    {
        // The home Trash is reached through its real folder: a link on the way there (/home to
        // /var/home, say) is followed here, once, and never after. It may not exist yet: then the nearest
        // folder around it that does decides, on that folder's mount.
        for (QString path = home;; path = parentOf(path)) {
            const QString real = files_.realPath(path);
            if (!real.isEmpty()) {
                const QString rest = home.mid(path == QLatin1String("/") ? 0 : path.size());
                realHome_ = real == QLatin1String("/") ? rest : real + rest;
                const FileFacts facts = files_.facts(real);
                if (facts.exists())
                    homeMount_ = facts.mount;
                break;
            }
            if (path == QLatin1String("/"))
                break;
        }
        if (realHome_.isEmpty())
            realHome_ = home;
        if (realHome_ != home)
            folders_.append(realHome_);
        mountPoint_.error = FileError::fromErrno(EBUSY);
    }

    // The Trash of the item's mount; `realPath` is the item's path with its folder's links resolved when
    // the item is off the home Trash's mount (its record's path is relative to its mount's real top).
    Place& placeFor(const QString& path, const FileFacts& item, QString* realPath)
    {
        if (const auto known = byMount_.find(item.mount);
            known != byMount_.end() && known->second.top.isEmpty())
            return known->second; // the home Trash
        if (homeMount_ && *homeMount_ == item.mount)
            return byMount_.emplace(item.mount, homePlace()).first->second;
        const Folder& folder = realFolder(parentOf(path));
        if (folder.facts.error.failed()) {
            unreachable_.error = folder.facts.error;
            return unreachable_;
        }
        // Its folder is on another mount: the item is the top of a mount of its own, which cannot move.
        if (folder.facts.mount != item.mount)
            return mountPoint_;
        *realPath = child(folder.real, nameOf(path));
        if (const auto known = byMount_.find(item.mount); known != byMount_.end())
            return known->second;
        Place place = topPlace(topOf(folder.real, item.mount));
        folders_.append(child(place.top, QStringLiteral(".Trash")));
        folders_.append(place.candidates.constLast().second);
        return byMount_.emplace(item.mount, std::move(place)).first->second;
    }

    // Makes the place's Trash folder (once): the first candidate that can be made and is a real folder
    // of the user's own, with files/ and info/ that are too.
    const FileError& ready(Place& place)
    {
        if (place.readied)
            return place.error;
        place.readied = true;
        for (const auto& [base, folder] : std::as_const(place.candidates)) {
            place.error = prepared(base, folder, !place.top.isEmpty(), place);
            if (place.error.ok()) {
                place.folder = folder;
                settleStoppedRestores(files_, folder);
                break;
            }
        }
        return place.error;
    }

    // Every Trash folder met, for the test that an item is not one of them nor holds one.
    const QStringList& folders() const { return folders_; }

private:
    struct Folder
    {
        QString real;
        FileFacts facts;
    };

    Place homePlace() const
    {
        Place place;
        place.candidates.append({parentOf(realHome_), realHome_});
        return place;
    }

    const Folder& realFolder(const QString& path)
    {
        auto known = realFolders_.find(path);
        if (known == realFolders_.end()) {
            Folder folder{.real = files_.realPath(path), .facts = {}};
            if (folder.real.isEmpty())
                folder.facts.error = FileError::fromErrno(ENOENT);
            else
                folder.facts = files_.facts(folder.real);
            known = realFolders_.emplace(path, std::move(folder));
        }
        return known.value();
    }

    // The top folder of the mount that holds a folder: the last folder upwards on the same mount.
    QString topOf(const QString& folder, std::uint64_t mount) const
    {
        QString top = folder;
        while (top != QLatin1String("/")) {
            const FileFacts above = files_.facts(parentOf(top));
            if (!above.exists() || above.mount != mount)
                break;
            top = parentOf(top);
        }
        return top;
    }

    Place topPlace(const QString& top) const
    {
        Place place;
        place.top = top;
        const QString uid = QString::number(::getuid());
        // A shared .Trash counts only as a real folder (never a link) with the sticky bit, so that no one
        // else can take our folder inside it.
        const QString shared = child(top, QStringLiteral(".Trash"));
        const FileFacts sharedFacts = files_.facts(shared);
        if (sharedFacts.isDirectory() && (sharedFacts.permissions & S_ISVTX))
            place.candidates.append({shared, child(shared, uid)});
        place.candidates.append({top, child(top, QStringLiteral(".Trash-") + uid)});
        return place;
    }

    // Makes the Trash folder with files/ and info/ where missing (mode 0700), and takes it only when each
    // of the three is a real folder of the user's own; with `narrow`, one that lets others in is made
    // private. An existing Trash folder is checked before anything is made inside it. files/ and info/
    // stay open in the place.
    FileError prepared(const QString& base, const QString& folder, bool narrow, Place& place)
    {
        const auto worded = [&](const QString& path, const FileError& error) -> FileError {
            if (error.ok() || error.code == EROFS || error.code == ENOENT)
                return error;
            if (error.code == EACCES) {
                // An existing folder that cannot be opened: whose it is decides what the user can do.
                const FileFacts facts = files_.facts(path);
                if (!facts.exists() || facts.owner == ::getuid())
                    return FileError::withMessage(
                        error.code, QStringLiteral("The Trash folder “%1” can't be opened (%2).")
                                        .arg(path, error.message));
            }
            return FileError::withMessage(
                error.code, QStringLiteral("The Trash folder “%1” isn't a folder of yours.").arg(path));
        };
        if (files_.facts(folder).exists()) {
            if (const FileError error = worded(folder, files_.checkOwnFolder(base, folder, narrow));
                error.failed())
                return error;
        }
        for (const bool forFiles : {true, false}) {
            const QString path = folder + (forFiles ? QStringLiteral("/files") : QStringLiteral("/info"));
            FileError error = files_.createPrivateDirectory(path);
            if (error.failed() && error.code != ENOTDIR)
                return worded(path, error);
            std::unique_ptr<FileSystem::OwnFolder> opened = files_.openOwnFolder(base, path, narrow, &error);
            if (!opened)
                return worded(path, error);
            (forFiles ? place.files : place.info) = std::move(opened);
        }
        return worded(folder, files_.checkOwnFolder(base, folder, narrow));
    }

    FileSystem& files_;
    QString realHome_;
    std::optional<std::uint64_t> homeMount_;
    // The batch keeps pointers to these: a node-based map, whose elements never move.
    std::unordered_map<std::uint64_t, Place> byMount_;
    QHash<QString, Folder> realFolders_;
    Place mountPoint_;  // the refusal of an item that is the top of a mount
    Place unreachable_; // the refusal of an item whose folder cannot be resolved
    QStringList folders_;
};

} // namespace

QList<TrashResult> FreedesktopTrash::moveToTrash(const QStringList& paths, const MovedStep& moved,
                                                 const QString& base)
{
    settle(); // a name whose record is still going is free again
    TrashPlaces places(fileSystem_,
                       homeTrash_.isEmpty() ? locations::dataHome() + QStringLiteral("/Trash") : homeTrash_);
    const QDateTime date = now_ ? now_() : QDateTime::currentDateTime();
    const QByteArray dateLine =
        "DeletionDate=" + date.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toUtf8() + '\n';

    struct Planned
    {
        qsizetype index;
        const Place* place;
        QString recordPath; // the item's path in its record: with its folder's links resolved off home
        QString name;
        int attempt;
        QByteArray record;
        FileError error;
        ItemIdentity identity;
    };
    // Reserves a name in the place's Trash by creating its record exclusively.
    const auto reserve = [](Planned& planned, const QString& path) -> FileError {
        for (;; ++planned.attempt) {
            planned.name = trashName(nameOf(path), planned.attempt);
            const FileError error =
                planned.place->info->createFile(planned.name + infoSuffix, planned.record);
            if (error.code != EEXIST || planned.attempt >= 100000)
                return error;
        }
    };
    const auto forget = [](const Planned& planned) {
        planned.place->info->removeFile(planned.name + infoSuffix);
    };
    const auto recordOf = [&dateLine](const Place& place, const QString& path) { // path: recordPath
        return "[Trash Info]\nPath=" +
               encodedPath(place.top.isEmpty()               ? path
                           : place.top == QLatin1String("/") ? path.mid(1)
                                                             : path.mid(place.top.size() + 1)) +
               '\n' + dateLine;
    };

    // Looks up a chunk's items, makes their records and flushes them; a refused item gets its result here.
    // The items are looked up, and their records made, on a few threads: each is a few calls to the
    // kernel that wait on little but the folder of the records.
    struct Chunk
    {
        std::vector<Planned> planned;
        QHash<const Place*, FileError> flushed; // one flush per file system, before any of its items moves
    };
    std::vector<TrashResult> outcome(size_t(paths.size()));
    const auto prepare = [&](qsizetype start, qsizetype end) {
        std::vector<FileFacts> facts(size_t(end - start));
        inParallel(
            end - start,
            [&](qsizetype begin, qsizetype stop) {
                for (qsizetype i = begin; i < stop; ++i)
                    facts[size_t(i)] = fileSystem_.facts(paths[start + i]);
            },
            512);
        Chunk chunk;
        chunk.planned.reserve(size_t(end - start));
        for (qsizetype index = start; index < end; ++index) {
            const QString& path = paths[index];
            const FileFacts& item = facts[size_t(index - start)];
            FileError& refused = outcome[size_t(index)].error;
            if (item.error.failed()) {
                refused = item.error;
                continue;
            }
            QString realPath;
            Place& place = places.placeFor(path, item, &realPath);
            if (place.error.failed()) {
                refused = place.error;
                continue;
            }
            const QStringList& trashFolders = places.folders();
            const auto either = [&](const auto& test) {
                return std::any_of(trashFolders.cbegin(), trashFolders.cend(), [&](const QString& folder) {
                    return test(path, folder) || (!realPath.isEmpty() && test(realPath, folder));
                });
            };
            if (either([](const QString& at, const QString& folder) { return atOrInside(at, folder); })) {
                refused = refusal(QStringLiteral("It is in the Trash already."));
                continue;
            }
            if (either([](const QString& at, const QString& folder) { return atOrInside(folder, at); })) {
                refused = refusal(QStringLiteral("It holds the Trash."));
                continue;
            }
            if (const FileError& error = places.ready(place); error.failed()) {
                refused = error;
                continue;
            }
            chunk.planned.push_back({.index = index,
                                     .place = &place,
                                     .recordPath = place.top.isEmpty() ? QString() : realPath,
                                     .name = {},
                                     .attempt = 1,
                                     .record = {},
                                     .error = {},
                                     .identity = ItemIdentity::of(item)});
        }
        // Items of one name share a lane, taken in order, so the first of them gets the plain name.
        const qsizetype lanes =
            std::clamp(qsizetype(chunk.planned.size()) / 256, qsizetype(1), parallelLanes());
        inParallel(
            lanes,
            [&](qsizetype firstLane, qsizetype endLane) {
                for (Planned& planned : chunk.planned) {
                    const QString& path = paths[planned.index];
                    const size_t lane =
                        qHash(QStringView(path).mid(path.lastIndexOf(QLatin1Char('/')) + 1)) % size_t(lanes);
                    if (qsizetype(lane) < firstLane || qsizetype(lane) >= endLane)
                        continue;
                    planned.record =
                        recordOf(*planned.place, planned.recordPath.isEmpty() ? path : planned.recordPath);
                    planned.error = reserve(planned, path);
                }
            },
            1);
        std::erase_if(chunk.planned, [&outcome](const Planned& planned) {
            if (planned.error.ok())
                return false;
            outcome[size_t(planned.index)].error = planned.error;
            return true;
        });
        std::vector<Planned> ordered;
        ordered.reserve(chunk.planned.size());
        for (const qsizetype i : folderByFolder(qsizetype(chunk.planned.size()), [&](qsizetype i) {
                 return folderPart(paths[chunk.planned[size_t(i)].index]);
             }))
            ordered.push_back(std::move(chunk.planned[size_t(i)]));
        chunk.planned = std::move(ordered);

        for (const Planned& planned : std::as_const(chunk.planned)) {
            if (!chunk.flushed.contains(planned.place))
                chunk.flushed.insert(planned.place, planned.place->info->sync());
        }
        return chunk;
    };

    // The open folder is opened once for the whole call, and each Trash's files/ is the folder opened and
    // checked when the Trash was made ready.
    const std::unique_ptr<FileSystem::Mover> mover = fileSystem_.openMover();
    QSet<const Place*> kept;
    for (qsizetype start = 0; start < paths.size(); start += chunkSize) {
        Chunk chunk = prepare(start, std::min(paths.size(), start + chunkSize));
        for (auto place = chunk.flushed.cbegin(); place != chunk.flushed.cend(); ++place) {
            if (!kept.contains(place.key())) {
                kept.insert(place.key());
                mover->keepOpen(place.key()->filesPath(), *place.key()->files);
            }
        }
        for (Planned& planned : chunk.planned) {
            const QString& path = paths[planned.index];
            FileError error = chunk.flushed.value(planned.place);
            QString target;
            while (error.ok()) {
                target = child(planned.place->filesPath(), planned.name);
                // Neither way runs through a link: the item's folder is opened from the base, and the
                // move goes into the files/ that was opened and checked when the Trash was made ready.
                error = mover->move(baseFor(path, base), path, planned.place->filesPath(), target);
                if (error.code != EEXIST)
                    break;
                // A leftover item without its record holds the name: take the next one.
                forget(planned);
                ++planned.attempt;
                error = reserve(planned, path);
                if (error.ok())
                    error = planned.place->info->sync();
            }
            if (error.failed()) {
                forget(planned);
                outcome[size_t(planned.index)].error = error;
                continue;
            }
            outcome[size_t(planned.index)].trashedPath = target;
            outcome[size_t(planned.index)].identity = planned.identity; // a move keeps device and inode
            if (moved)
                moved(planned.index, target);
        }
    }
    return QList<TrashResult>(outcome.begin(), outcome.end());
}

QList<FileError> FreedesktopTrash::restore(const QList<TrashedItem>& items, const MovedStep& restored,
                                           const QString& base)
{
    QList<FileError> results(items.size());
    QHash<QString, QSet<QByteArray>> restoredNames; // Trash folder -> names back out of it
    settle();
    const std::unique_ptr<FileSystem::Mover> mover = fileSystem_.openMover();
    // Each Trash folder's files/ and info/ are opened from it and checked once for the call: every move out
    // of files/ and every record removed is made in the folder checked, whatever is put at its path later.
    struct OpenTrash
    {
        std::shared_ptr<FileSystem::OwnFolder> files;
        std::shared_ptr<FileSystem::OwnFolder> info;
        FileError error; // files/ is not a folder of ours: no item comes back from it
    };
    QHash<QString, OpenTrash> opened;
    removing_ = std::make_unique<RecordRemover>(items.size());
    const QString token = QString::number(QRandomGenerator::global()->generate64(), 16);
    const QString aside = asidePrefix(token);
    const auto openTrash = [&](const QString& files) -> const OpenTrash& {
        auto known = opened.constFind(files);
        if (known != opened.cend())
            return *known;
        const QString folder = parentOf(files);
        settleStoppedRestores(fileSystem_, folder);
        OpenTrash trash;
        FileError error;
        trash.files = fileSystem_.openOwnFolder(folder, files, false, &error);
        if (trash.files) {
            mover->keepOpen(files, *trash.files);
            // Without info/ the items still come back; their records cannot go.
            trash.info =
                fileSystem_.openOwnFolder(folder, child(folder, QStringLiteral("info")), false, &error);
            // The journal of the items that may come back from this Trash, before the first of them moves.
            std::unique_ptr<FileSystem::OwnFolder> own =
                fileSystem_.openOwnFolder(folder, folder, false, &error);
            if (trash.info && own) {
                QByteArray journal;
                for (qsizetype i = 0; i < items.size(); ++i) {
                    if (folderPart(items[i].trashedPath) == files)
                        journal += QByteArray::number(i) + ' ' +
                                   nameOf(items[i].trashedPath).toUtf8().toPercentEncoding() + '\n';
                }
                const QString name = journalPrefix + QString::number(::getpid()) + QLatin1Char('-') + token;
                if (own->createFile(name, journal).ok())
                    removing_->removeJournalLast(std::move(own), name);
            }
        } else if (error.code == ELOOP) {
            trash.error = FileError::withMessage(
                ELOOP, QStringLiteral("the Trash folder “%1” has been replaced by a link").arg(files));
        } else if (error.code == EPERM || error.code == ENOTDIR) {
            trash.error = FileError::withMessage(
                error.code, QStringLiteral("the Trash folder “%1” isn't a folder of yours").arg(files));
        } else {
            trash.error = error;
        }
        return *opened.emplace(files, std::move(trash));
    };

    // The items go back folder by folder, as they went in, so that a run of them opens its folder once.
    const std::vector<qsizetype> order =
        folderByFolder(items.size(), [&items](qsizetype i) { return folderPart(items[i].originalPath); });
    for (const qsizetype index : order) {
        const TrashedItem& item = items[index];
        const QString files = parentOf(item.trashedPath);
        const OpenTrash& trash = openTrash(files);
        if (trash.error.failed()) {
            results[index] = trash.error;
            continue;
        }
        const QString toBase = baseFor(item.originalPath, base);
        // A place that is taken is told first, whatever is (or is not) in the Trash.
        const auto placeTaken = [&] { return fileSystem_.exists(item.originalPath); };
        // An old place whose folder has gone (moved, renamed or removed) is told as such when the item is
        // still in the Trash (the move's ENOENT does not say which of the two was missing).
        const auto failure = [&](const FileError& error) {
            if (error.code != EEXIST && placeTaken())
                return FileError::fromErrno(EEXIST);
            if (error.code == ENOENT && mover->facts(files, item.trashedPath).exists() &&
                !fileSystem_.facts(parentOf(item.originalPath)).isDirectory())
                return FileError::withMessage(ENOTDIR, QStringLiteral("its folder “%1” is no longer there")
                                                           .arg(nameOf(parentOf(item.originalPath))));
            return error;
        };
        FileError error;
        if (!item.identity.known()) {
            error = mover->move(files, item.trashedPath, toBase, item.originalPath);
        } else {
            // The check and the move as one step, as far as the system allows: the item moves without
            // replacing anything, and what arrived is looked at right there, through the folder it was
            // moved into. Another item that had its name in the Trash at the moment of the move (the Trash
            // emptied and refilled, or a swap between a look and the move) goes straight back under that
            // name, or under a private one when the name has been taken meanwhile
            // (".quillvane-back-TOKEN-N", which the next start gives its name back), so it is never left
            // or counted as put back. Looking first and moving after would leave a moment in which another
            // item could be swapped in.
            FileFacts arrived;
            error = mover->moveReadingFacts(files, item.trashedPath, toBase, item.originalPath, &arrived);
            if (error.ok() && !item.identity.matches(arrived)) {
                if (mover->move(toBase, item.originalPath, files, item.trashedPath).failed())
                    mover->move(toBase, item.originalPath, files,
                                child(files, aside + QString::number(index)));
                results[index] = FileError::withMessage(
                    differentItem, QStringLiteral("A different item has that name now."));
                continue;
            }
        }
        if (error.failed()) {
            results[index] = failure(error);
            continue;
        }
        const QString name = nameOf(item.trashedPath);
        // Its record goes at once, while the next items come back.
        if (trash.info)
            removing_->remove(trash.info, name + infoSuffix);
        restoredNames[parentOf(files)].insert(name.toUtf8());
        if (restored)
            restored(index, item.originalPath);
    }

    // The size cache of trashed folders ("size mtime encoded-name" a line), rewritten once per Trash.
    for (auto folder = restoredNames.cbegin(); folder != restoredNames.cend(); ++folder) {
        const QString sizes = folder.key() + QStringLiteral("/directorysizes");
        if (!fileSystem_.facts(sizes).isFile())
            continue;
        const FileContents contents = fileSystem_.readFile(sizes, 64 * 1024 * 1024);
        if (contents.error.failed())
            continue;
        QByteArray kept;
        bool changed = false;
        for (const QByteArray& line : contents.bytes.split('\n')) {
            if (line.isEmpty())
                continue;
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() == 3 && folder.value().contains(QByteArray::fromPercentEncoding(fields[2]))) {
                changed = true;
                continue;
            }
            kept += line + '\n';
        }
        if (changed)
            fileSystem_.writeFileAtomically(sizes, kept);
    }
    return results;
}

} // namespace platform
