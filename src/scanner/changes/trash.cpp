// Deletion marks, the one road to the Trash, and the empty folders found by a scan.
//
// The road moves a whole call as one batch through the Trash service, which makes the Trash records of
// many items durable with one flush; each moved item is logged as soon as it has moved, and when the
// call is done every trace of the moved items leaves the results in one pass over each list.
#include "model/nametools.h"
#include "model/shortcuts.h"
#include "model/text.h"
#include "platform/in_parallel.h"
#include "scanner/changes/rename_checks.h"
#include "scanner/changes/rename_log.h"
#include "scanner/changes/rename_session.h"
#include "scanner/changes/trash_state.h"
#include "scanner/core/results_state.h"
#include "scanner/scanner.h"

#include <algorithm>
#include <future>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace {

QString plural(qsizetype n)
{
    return n == 1 ? QString() : QStringLiteral("s");
}

QString nameOfPath(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

// --- marks ---------------------------------------------------------------------------------------------

bool Scanner::isMarked(const QUrl& url) const
{
    return markedForTrash_.contains(filePath(url));
}

void Scanner::setMarked(const QUrl& url, bool marked)
{
    QSet<QString> paths = markedForTrash_;
    if (marked)
        paths.insert(filePath(url));
    else
        paths.remove(filePath(url));
    setMarkedForTrash(std::move(paths));
}

void Scanner::toggleMarks(const QList<QUrl>& urls)
{
    if (urls.isEmpty())
        return;
    // A mixed selection becomes wholly marked first.
    const bool allMarked =
        std::all_of(urls.cbegin(), urls.cend(), [this](const QUrl& url) { return isMarked(url); });
    QSet<QString> paths = markedForTrash_;
    for (const QUrl& url : urls) {
        if (allMarked)
            paths.remove(filePath(url));
        else
            paths.insert(filePath(url));
    }
    setMarkedForTrash(std::move(paths));
}

void Scanner::toggleMarksOnSelection()
{
    toggleMarks(selectedURLs());
}

void Scanner::clearMarks()
{
    setMarkedForTrash({});
}

QList<QUrl> Scanner::markedURLs() const
{
    QList<QUrl> urls;
    const QStringList paths = TrashState::markedPaths(*this);
    urls.reserve(paths.size());
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    return urls;
}

QStringList Scanner::TrashState::markedPaths(const Scanner& model)
{
    // The file manager's order through the collator (digit runs by value), whatever the locale; each
    // name's sort key is made once.
    std::vector<std::pair<QByteArray, QString>> keyed;
    keyed.reserve(size_t(model.markedForTrash_.size()));
    for (const QString& path : model.markedForTrash_)
        keyed.emplace_back(QByteArray(), path);
    // Many marks are looked up on the disk side by side.
    std::vector<char> present(keyed.size());
    platform::FileSystem& files = model.fileSystem();
    platform::inParallel(qsizetype(keyed.size()), [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i) {
            auto& [key, path] = keyed[size_t(i)];
            present[size_t(i)] = char(files.exists(path)); // a link counts as the item it is
            if (present[size_t(i)])
                key = Text::standardSortKey(nameOfPath(path));
        }
    });
    size_t kept = 0;
    for (size_t i = 0; i < keyed.size(); ++i) {
        if (present[i])
            keyed[kept++] = std::move(keyed[i]);
    }
    keyed.resize(kept);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList paths;
    paths.reserve(qsizetype(keyed.size()));
    for (auto& [key, path] : keyed)
        paths.append(std::move(path));
    return paths;
}

void Scanner::trashMarked()
{
    TrashState::moveToTrash(*this, TrashState::markedPaths(*this));
    // Every mark goes: those of items that had vanished, lay inside a moved folder or were refused too.
    clearMarks();
}

// --- the Trash road ------------------------------------------------------------------------------------

void Scanner::TrashState::moveToTrash(Scanner& model, const QStringList& paths)
{
    // Nested items go to the Trash inside the folder that holds them. "Photos 2" is not inside "Photos".
    renamecheck::PathPrefixes given;
    for (const QString& path : paths)
        given.add(path);
    struct Item
    {
        QString path;
        QString skipped; // the entry of an item that stays
        QUrl trashed;    // its place in the Trash, once moved
    };
    std::vector<Item> items;
    QSet<QString> seen;
    for (const QString& path : std::as_const(paths)) {
        if (!given.holdsPrefixOf(path, false) && !seen.contains(path)) {
            seen.insert(path);
            items.push_back({.path = path, .skipped = {}, .trashed = {}});
        }
    }

    QStringList toMove;
    std::vector<size_t> moveIndex; // toMove's index -> items' index
    for (size_t i = 0; i < items.size(); ++i) {
        if (NameTools::isProtectedPath(items[i].path)) {
            items[i].skipped = QStringLiteral("%1 (protected location)").arg(nameOfPath(items[i].path));
            continue;
        }
        toMove.append(items[i].path);
        moveIndex.push_back(i);
    }

    // The items' folders are reached from the open folder without following a link, now and at undo.
    const QString base = model.root_ ? filePath(*model.root_) : QString();
    const QDateTime date = model.clock().now();
    QList<RenameRecord> done;
    if (!toMove.isEmpty()) {
        // The log names the action, not the batch (whose title holds the count, known only at the end).
        RenameLogWriter log(model.fileSystem(), filePath(model.logURL()), QStringLiteral("Move to Trash"),
                            date);
        const auto logMove = [&](qsizetype index, const QString& trashedPath) {
            Item& item = items[moveIndex[size_t(index)]];
            item.trashed = QUrl::fromLocalFile(trashedPath);
            log.append(item.path, trashedPath);
        };
        QList<platform::TrashResult> results;
        std::future<PrunedResults> pruning;
        if (model.services_.trash) {
            // The lists without the items are worked out while the Trash moves them (nothing here touches
            // the lists meanwhile): nearly always every one of them goes.
            pruning = std::async(std::launch::async,
                                 [&model, &toMove] { return prunedResults(model, toMove, true); });
            results = model.trash().moveToTrash(toMove, logMove, base);
        } else {
            for (qsizetype i = 0; i < toMove.size(); ++i)
                results.append(
                    {platform::FileError::withMessage(ENOTSUP, QStringLiteral("There is no Trash.")), {}});
        }
        QStringList moved;
        for (qsizetype i = 0; i < toMove.size(); ++i) {
            Item& item = items[moveIndex[size_t(i)]];
            const platform::TrashResult& result = results.value(i);
            if (result.error.failed() || result.trashedPath.isEmpty()) {
                item.skipped = QStringLiteral("%1 (%2)").arg(nameOfPath(item.path), result.error.message);
                continue;
            }
            moved.append(item.path);
            done.append(RenameRecord{.from = QUrl::fromLocalFile(item.path),
                                     .to = item.trashed,
                                     .device = result.identity.device,
                                     .inode = result.identity.inode,
                                     .birth = result.identity.birthNanoseconds});
        }
        std::optional<PrunedResults> pruned;
        if (pruning.valid())
            pruned = pruning.get();
        if (moved.size() != toMove.size())
            pruned.reset();
        removeFromResults(model, moved, std::move(pruned));
    }

    QStringList skipped;
    for (const Item& item : items) {
        if (!item.skipped.isEmpty())
            skipped.append(item.skipped);
    }
    const qsizetype n = done.size();
    if (n > 0) {
        QList<RenameBatch> batches = model.history_;
        batches.append(
            RenameBatch{.title = QStringLiteral("Move %1 item%2 to Trash").arg(QString::number(n), plural(n)),
                        .date = date,
                        .records = std::move(done),
                        .kind = BatchKind::trash,
                        .base = base});
        model.setHistory(std::move(batches));
    }
    QString text = QStringLiteral("Moved %1 item%2 to the Trash.").arg(QString::number(n), plural(n));
    if (!skipped.isEmpty()) {
        text += QStringLiteral(" %1 skipped: ").arg(skipped.size()) +
                skipped.mid(0, 3).join(QStringLiteral("; "));
        if (skipped.size() > 3)
            text += QChar(0x2026);
    }
    if (n > 0)
        text += QStringLiteral("  (%1 to put them back)").arg(Shortcuts::text(Shortcuts::Command::undo));
    model.setStatus(text);
}

Scanner::TrashState::PrunedResults
Scanner::TrashState::prunedResults(const Scanner& model, const QStringList& movedPaths, bool onOneThread)
{
    renamecheck::PathPrefixes moved;
    for (const QString& path : movedPaths)
        moved.add(path);
    // The lists are long: each part of a list is tested and copied on a thread of its own, and the parts
    // are joined in order.
    const auto kept = [&moved, onOneThread]<typename T>(const QList<T>& list, const auto& urlOf) {
        std::mutex joining;
        std::map<qsizetype, QList<T>> parts; // by where they begin
        const qsizetype partAtLeast = onOneThread ? std::max<qsizetype>(list.size(), 1) : 2048;
        platform::inParallel(
            list.size(),
            [&](qsizetype begin, qsizetype end) {
                QList<T> part;
                part.reserve(end - begin);
                for (qsizetype i = begin; i < end; ++i) {
                    if (!moved.holdsPrefixOf(RenameSession::listPath(urlOf(list[i])), true))
                        part.append(list[i]);
                }
                const std::lock_guard lock(joining);
                parts.emplace(begin, std::move(part));
            },
            partAtLeast);
        if (parts.size() == 1)
            return std::move(parts.begin()->second);
        QList<T> result;
        result.reserve(list.size());
        for (auto& [begin, part] : parts)
            result.append(std::move(part));
        return result;
    };
    return {.issues = kept(model.issues_, [](const Issue& issue) -> const QUrl& { return issue.url; }),
            .allItems = kept(model.allItems_, [](const QUrl& item) -> const QUrl& { return item; })};
}

void Scanner::TrashState::removeFromResults(Scanner& model, const QStringList& movedPaths,
                                            std::optional<PrunedResults> pruned)
{
    if (movedPaths.isEmpty())
        return;
    PrunedResults lists = pruned ? std::move(*pruned) : prunedResults(model, movedPaths);
    renamecheck::PathPrefixes moved;
    for (const QString& path : movedPaths) {
        moved.add(path);
        model.resultsState_->dateCache_.remove(path);
    }
    const auto gone = [&moved](const QString& path) { return moved.holdsPrefixOf(path, true); };
    model.setIssuesInternal(std::move(lists.issues));
    model.setAllItems(std::move(lists.allItems));

    QSet<QString> selected;
    for (const QString& path : std::as_const(model.itemSelection_)) {
        if (!gone(path))
            selected.insert(path);
    }
    model.setItemSelection(std::move(selected));

    if (model.quickLookURL_ && gone(filePath(*model.quickLookURL_)))
        model.setQuickLookURL(std::nullopt);
    model.dropFromRunningScan(movedPaths);
}

// --- empty folders -------------------------------------------------------------------------------------

void Scanner::trashEmptyFolders()
{
    // Tested again now: a folder that has received an item since the scan, or has gone, stays.
    QList<QUrl> folders;
    bool anyTicked = false;
    for (const QUrl& folder : std::as_const(emptyFolders_)) {
        if (!emptyFolderChoice_.contains(filePath(folder)))
            continue;
        anyTicked = true;
        if (NameTools::isEmptyFolder(folder))
            folders.append(folder);
    }
    setShowEmptyFolders(false);
    if (folders.isEmpty()) {
        // Closing without a word would look as if they had gone.
        if (anyTicked)
            setStatus(QStringLiteral(
                "Nothing was moved to the Trash: none of the ticked folders is empty any more."));
        return;
    }
    QStringList paths;
    paths.reserve(folders.size());
    for (const QUrl& folder : std::as_const(folders))
        paths.append(filePath(folder));
    TrashState::moveToTrash(*this, paths);

    // Every folder handed over leaves both lists, moved or refused (the status line names the refused).
    QSet<QString> handed;
    for (const QUrl& folder : std::as_const(folders))
        handed.insert(filePath(folder));
    QList<QUrl> remaining;
    for (const QUrl& folder : std::as_const(emptyFolders_)) {
        if (!handed.contains(filePath(folder)))
            remaining.append(folder);
    }
    setEmptyFolders(std::move(remaining));
    QSet<QString> choice = emptyFolderChoice_;
    for (const QString& path : std::as_const(handed)) {
        choice.remove(path);
        trashState_->keptEmptyFolders_.remove(
            path); // moved on purpose: back from the Trash, it is offered as before
    }
    setEmptyFolderChoice(std::move(choice));
}

void Scanner::dismissEmptyFolders()
{
    for (const QUrl& folder : std::as_const(emptyFolders_))
        trashState_->keptEmptyFolders_.insert(filePath(folder));
    setShowEmptyFolders(false);
}

void Scanner::emptyFolderChoiceDidChange(const QSet<QString>& previous)
{
    // Only the listed folders count: the choice may hold paths of folders no longer listed.
    for (const QUrl& folder : std::as_const(emptyFolders_)) {
        const QString path = filePath(folder);
        const bool ticked = emptyFolderChoice_.contains(path);
        if (ticked == previous.contains(path))
            continue;
        if (ticked)
            trashState_->keptEmptyFolders_.remove(path);
        else
            trashState_->keptEmptyFolders_.insert(path);
    }
}
