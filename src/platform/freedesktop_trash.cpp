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
#include <QSet>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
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

    QString files() const { return folder + QStringLiteral("/files"); }
    QString info() const { return folder + QStringLiteral("/info"); }
};

// Removes files on threads of its own while the caller goes on. Removing a small file can wait on the
// disk (on a file system mounted with `discard`, each freed block is discarded before unlink returns),
// so many go side by side. Dropping it waits until every one is gone.
class FreedesktopTrash::RecordRemover
{
public:
    RecordRemover(FileSystem& fileSystem, QStringList paths) : paths_(std::move(paths))
    {
        constexpr qsizetype perThread = 64;
        constexpr qsizetype maxThreads = 16;
        const qsizetype threads = std::min(maxThreads, (paths_.size() + perThread - 1) / perThread);
        workers_.reserve(size_t(std::max<qsizetype>(threads, 1)));
        for (qsizetype i = 0; i < std::max<qsizetype>(threads, 1); ++i) {
            workers_.emplace_back([this, &fileSystem] {
                for (qsizetype next = next_++; next < paths_.size(); next = next_++)
                    fileSystem.removeFile(paths_[next]);
            });
        }
    }

private:
    const QStringList paths_;
    std::atomic<qsizetype> next_{0};
    std::vector<std::jthread> workers_; // the last member: joined before the rest goes
};

FreedesktopTrash::FreedesktopTrash(FileSystem& fileSystem, QString homeTrash, std::function<QDateTime()> now)
    : fileSystem_(fileSystem), homeTrash_(std::move(homeTrash)), now_(std::move(now))
{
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
            place.error = prepared(base, folder, !place.top.isEmpty());
            if (place.error.ok()) {
                place.folder = folder;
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
            known = realFolders_.insert(path, std::move(folder));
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
    // private. An existing Trash folder is checked before anything is made inside it.
    FileError prepared(const QString& base, const QString& folder, bool narrow)
    {
        const auto own = [&](const QString& path) -> FileError {
            const FileError error = files_.checkOwnFolder(base, path, narrow);
            if (error.ok() || error.code == EACCES || error.code == EROFS || error.code == ENOENT)
                return error;
            return FileError::withMessage(
                error.code, QStringLiteral("The Trash folder “%1” isn't a folder of yours.").arg(path));
        };
        if (files_.facts(folder).exists()) {
            if (const FileError error = own(folder); error.failed())
                return error;
        }
        for (const QString& part : {QStringLiteral("/files"), QStringLiteral("/info")}) {
            if (const FileError error = files_.createPrivateDirectory(folder + part); error.failed())
                return error.code == ENOTDIR ? own(folder + part) : error;
            if (const FileError error = own(folder + part); error.failed())
                return error;
        }
        return own(folder);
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
    const auto reserve = [this](Planned& planned, const QString& path) -> FileError {
        for (;; ++planned.attempt) {
            planned.name = trashName(nameOf(path), planned.attempt);
            const FileError error = fileSystem_.createFileExclusively(
                child(planned.place->info(), planned.name + infoSuffix), planned.record);
            if (error.code != EEXIST || planned.attempt >= 100000)
                return error;
        }
    };
    const auto forget = [this](const Planned& planned) {
        fileSystem_.removeFile(child(planned.place->info(), planned.name + infoSuffix));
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
                chunk.flushed.insert(planned.place, fileSystem_.syncFileSystem(planned.place->info()));
        }
        return chunk;
    };

    // The open folder and the Trash folders are opened once for the whole call.
    const std::unique_ptr<FileSystem::Mover> mover = fileSystem_.openMover();
    for (qsizetype start = 0; start < paths.size(); start += chunkSize) {
        Chunk chunk = prepare(start, std::min(paths.size(), start + chunkSize));
        for (Planned& planned : chunk.planned) {
            const QString& path = paths[planned.index];
            FileError error = chunk.flushed.value(planned.place);
            QString target;
            while (error.ok()) {
                target = child(planned.place->files(), planned.name);
                // Neither way runs through a link: the item's folder is opened from the base, and
                // files/, made or checked by this call to be a real folder of ours (usable()), is kept
                // open as the other base.
                error = mover->move(baseFor(path, base), path, planned.place->files(), target);
                if (error.code != EEXIST)
                    break;
                // A leftover item without its record holds the name: take the next one.
                forget(planned);
                ++planned.attempt;
                error = reserve(planned, path);
                if (error.ok())
                    error = fileSystem_.syncFileSystem(planned.place->info());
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
    QStringList records;
    const std::unique_ptr<FileSystem::Mover> mover = fileSystem_.openMover();
    // files/ is kept open as the base of the moves out once this call has seen that it is a real folder;
    // otherwise it is opened from the Trash folder for each move, which refuses a link.
    QHash<QString, bool> realFiles;
    // The items go back folder by folder, as they went in, so that a run of them opens its folder once.
    const std::vector<qsizetype> order =
        folderByFolder(items.size(), [&items](qsizetype i) { return folderPart(items[i].originalPath); });
    for (const qsizetype index : order) {
        const TrashedItem& item = items[index];
        const QString files = parentOf(item.trashedPath);
        const QString folder = parentOf(files);
        auto real = realFiles.constFind(files);
        if (real == realFiles.cend())
            real = realFiles.insert(files, fileSystem_.facts(files).isDirectory());
        const QString& trashBase = *real ? files : folder;
        // A place that is taken is told first, whatever is (or is not) in the Trash.
        const auto placeTaken = [&] { return fileSystem_.exists(item.originalPath); };
        if (item.identity.known()) {
            // Looked up where the move takes it from, without following a link on the way.
            const FileFacts now = mover->facts(trashBase, item.trashedPath);
            if (now.exists() && !item.identity.matches(now)) {
                results[index] = placeTaken() ? FileError::fromErrno(EEXIST)
                                              : FileError::withMessage(differentItem,
                                                                       QStringLiteral("A different item "
                                                                                      "has that name now."));
                continue;
            }
        }
        results[index] =
            mover->move(trashBase, item.trashedPath, baseFor(item.originalPath, base), item.originalPath);
        if (results[index].failed()) {
            if (results[index].code != EEXIST && placeTaken())
                results[index] = FileError::fromErrno(EEXIST);
            continue;
        }
        const QString name = nameOf(item.trashedPath);
        records.append(folder + QStringLiteral("/info/") + name + infoSuffix);
        restoredNames[folder].insert(name.toUtf8());
        if (restored)
            restored(index, item.originalPath);
    }
    // The records go once every item is back: a record whose item has left is one that file managers
    // pass over, so a crash in between leaves nothing wrong. The caller need not wait on the disk for
    // them: they go on threads of their own, all of them before the next call goes on.
    if (!records.isEmpty())
        removing_ = std::make_unique<RecordRemover>(fileSystem_, std::move(records));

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
