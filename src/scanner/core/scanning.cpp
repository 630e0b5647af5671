// The scan: walking the current folder, checking every name that passes the item filter, and filling the
// results while it runs.
//
// Threads. The walk and the checks run off the main thread (walk_pipeline.h): one walker lists the
// folders and cuts the items into chunks; a few workers check the chunks, each with a spell checker of
// its own, sharing the scan's suggestion cache and a snapshot of the accepted words. Every model change
// happens here, on the main thread: the workers' results are taken in walk order, whenever they wake the
// main thread and at most about thirty times a second (the count of visited items is published then
// too), in batches that belong to one scan task. A batch of a task that is no longer the running one is
// dropped, and the end state is written only while the scan identifier is still the task's own. An item
// that was checked against older accepted words (the user ignored or learned a word meanwhile) is checked
// again here, so a worker never brings such a word back. The main thread never waits for the workers: a
// cancelled walk's threads finish their current request on their own and are joined once they are done.
#include "scanner/scanner.h"

#include "model/nametools.h"
#include "platform/post_to_thread.h"
#include "platform/release.h"
#include "scanner/changes/rename_checks.h"
#include "scanner/changes/rename_session.h"
#include "scanner/changes/trash_state.h"
#include "scanner/core/item_facts.h"
#include "scanner/core/results_state.h"
#include "scanner/core/scan_state.h"
#include "scanner/core/settings_state.h"
#include "scanner/core/walk_folder.h"
#include "scanner/core/walk_pipeline.h"

#include <QMetaObject>

#include <algorithm>
#include <map>
#include <utility>

namespace {

// The count is published, and results taken, at most this often.
constexpr qint64 publicationInterval = 33;
constexpr int scanningSheetDelay = 400;
constexpr int emptyFoldersSheetDelay = 500;
// Results taken in one turn of the event loop, so that no turn grows long: at most this many, taken this
// many at a time while the turn has lasted less than `turnBudget` milliseconds.
constexpr qsizetype itemsPerTurn = 1024;
constexpr qsizetype itemsPerTake = 256;
constexpr qint64 turnBudget = 8;

QString protectedRootRefusal()
{
    return QStringLiteral("That is a protected system location, so it won't be scanned. Choose another "
                          "folder, or turn off “Skip protected folders” in Settings.");
}

QString counted(qsizetype count, const QString& noun)
{
    return QString::number(count) + QLatin1Char(' ') + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

// The running scan as the main thread knows it.
class ScanTask
{
public:
    QUuid id;
    std::shared_ptr<scanwalk::ScanPipeline> pipeline;
    QList<QUrl> items;            // taken so far, in walk order: `allItems` at the end
    scanwalk::ItemFactList facts; // of `items`, one each
    QStringList emptyFolderCandidates;
    qsizetype visited = 0;
    qint64 lastPublication = 0; // monotonic milliseconds
    platform::TimerHandle deliveryTimer;
    bool stopped = false;
    bool ended = false;
    // Made while the walk runs: the walk may have listed an item before it moved, so each item that
    // arrives later is carried over the moves, or dropped when it went to the Trash.
    std::vector<Scanner::RenameSession::Move> moves;
    renamecheck::PathPrefixes removed;
};

QSet<QString> Scanner::skipNameSet() const
{
    return scanwalk::skipNames(skipFolderNames_);
}

bool Scanner::refuseProtectedRoot(const QUrl& folder)
{
    if (!skipProtected_ || !NameTools::isProtectedLocation(folder))
        return false;
    setStatus(protectedRootRefusal());
    return true;
}

void Scanner::scan(const std::optional<QString>& note)
{
    if (!root_ || refuseProtectedRoot(*root_))
        return;
    // The previous results are freed on a background thread once nothing here refers to them: for a few
    // hundred thousand items that takes long enough to be felt in the window.
    QList<Issue> previousIssues = issues_;
    QList<QUrl> previousItems = allItems_;
    QList<QUrl> unfinishedItems =
        scanState_->scanTask_ ? std::move(scanState_->scanTask_->items) : QList<QUrl>();
    std::shared_ptr<scancheck::SpellAnswers> previousAnswers = scanState_->cache_.store();
    DateCache previousDates = std::exchange(resultsState_->dateCache_, {});
    retireScanTask();
    stopFindingSuggestions();

    setShowHome(false);
    setLastScanDate(std::nullopt);

    const QString rootPath = filePath(*root_);
    const QString inside = rootPath.endsWith(QLatin1Char('/')) ? rootPath : rootPath + QLatin1Char('/');
    QSet<QString> marks;
    for (const QString& path : std::as_const(markedForTrash_)) {
        if (path.startsWith(inside) && fileSystem().exists(path))
            marks.insert(path);
    }
    setMarkedForTrash(std::move(marks));

    setEmptyFolders({});
    setShowEmptyFolders(false);
    setIssuesInternal({});
    setAllItems({});
    setScanned(0);
    scanState_->cache_.clear();
    // A rescan finds about what the last scan found: room made at once spares the main thread the
    // growth of long lists (a copy, or a rehash of the dates, of a few hundred thousand items in one turn).
    issues_.reserve(previousIssues.size());
    resultsState_->dateCache_.reserve(previousDates.size());
    const qsizetype expectedItems = std::max(previousItems.size(), unfinishedItems.size());
    platform::release::cancelTrim(); // the end of this scan asks again
    platform::release::inBackground(std::move(previousIssues), std::move(previousItems),
                                    std::move(unfinishedItems), std::move(previousAnswers),
                                    std::move(previousDates));
    setSelection({});
    setSelectedWordKey(std::nullopt);
    followSelectionInQuickLook();
    setItemSelection({});
    setIsScanning(true);
    scanState_->afterScanNote_ = note;
    // A start-up warning stays in front of the user through the first scan, to its summary.
    if (settingsState_->heldWarning_) {
        scanState_->afterScanNote_ = note ? *note + QStringLiteral("  ") + *settingsState_->heldWarning_
                                          : *settingsState_->heldWarning_;
        setStatus(QStringLiteral("Scanning…  ") + *settingsState_->heldWarning_);
        settingsState_->heldWarning_.reset();
    } else {
        setStatus(QStringLiteral("Scanning…"));
    }
    scanState_->scanID_ = QUuid::createUuid();

    auto task = std::make_shared<ScanTask>();
    task->id = scanState_->scanID_;
    task->items.reserve(expectedItems);
    scanwalk::ScanSettings settings{
        .root = rootPath,
        .walk = {.recursive = recursive_,
                 .includeHidden = includeHidden_,
                 .skipProtected = skipProtected_,
                 .skipNames = skipNameSet()},
        .filter = itemFilter_,
        .check = checkOptions(),
        .languageTag = checker().language(),
        .workers = 0,
    };
    currentAcceptedWords(); // the workers start from the words accepted now
    task->pipeline = std::make_shared<scanwalk::ScanPipeline>(
        std::move(settings), services_.fileSystem, services_.spellCheckers, scanState_->cache_.store(),
        scanState_->acceptedWords_);
    task->lastPublication = clock().monotonicMilliseconds();
    scanState_->scanTask_ = task;
    const std::weak_ptr<ScanTask> weakTask = task;
    // Called on a worker thread; cancelling the pipeline drops it before the task or the model can go.
    const QUuid scanID = scanState_->scanID_;
    task->pipeline->start(
        [this, weakTask] {
            platform::postToThreadOf(this, [this, weakTask] {
                if (const std::shared_ptr<ScanTask> current = weakTask.lock())
                    scanResultsReady(current);
            });
        },
        [this, scanID] {
            platform::postToThreadOf(this, [this, scanID] {
                if (scanState_->scanID_ == scanID)
                    scheduleSuggestionFillIn();
            });
        });

    scanState_->scanWindowTask_.cancel();
    const QUuid id = scanState_->scanID_;
    scanState_->scanWindowTask_ = clock().singleShot(scanningSheetDelay, this, [this, id] {
        if (isScanning_ && scanState_->scanID_ == id)
            setShowScanWindow(true);
    });
}

void Scanner::stop()
{
    if (const std::shared_ptr<ScanTask> task = scanState_->scanTask_;
        task && !task->stopped && !task->ended) {
        task->stopped = true;
        task->deliveryTimer.cancel();
        // The names checked so far are listed; the searches for their guesses go on.
        task->pipeline->stopChecking();
        // The walk ends as stopped on the next turn, with what had been taken by then.
        const std::weak_ptr<ScanTask> weakTask = task;
        QMetaObject::invokeMethod(
            this,
            [this, weakTask] {
                if (const std::shared_ptr<ScanTask> current = weakTask.lock();
                    current && current == scanState_->scanTask_)
                    endScan(current, true);
            },
            Qt::QueuedConnection);
    }
    scanState_->scanWindowTask_.cancel();
    setShowScanWindow(false);
}

void Scanner::optionChanged()
{
    if (!root_)
        return;
    if (!isScanning_ && allItems_.isEmpty())
        return;
    scan(std::nullopt);
}

void Scanner::retireScanTask(bool keepSearches)
{
    if (!keepSearches && scanState_->searching_) {
        scanState_->searching_->cancel();
        scanState_->retiredScans_.push_back(std::move(scanState_->searching_));
    }
    if (scanState_->scanTask_) {
        scanState_->scanTask_->ended = true;
        scanState_->scanTask_->deliveryTimer.cancel();
        if (keepSearches && !scanState_->scanTask_->pipeline->searchesEnded()) {
            if (scanState_->searching_) {
                scanState_->searching_->cancel();
                scanState_->retiredScans_.push_back(std::move(scanState_->searching_));
            }
            scanState_->searching_ = std::move(scanState_->scanTask_->pipeline);
        } else {
            scanState_->scanTask_->pipeline->cancel();
            scanState_->retiredScans_.push_back(std::move(scanState_->scanTask_->pipeline));
        }
        scanState_->scanTask_.reset();
    }
    // Those whose threads have ended are joined at once; the rest wait for a later turn.
    std::erase_if(scanState_->retiredScans_, [](const std::shared_ptr<scanwalk::ScanPipeline>& pipeline) {
        return pipeline->finished();
    });
}

std::shared_ptr<scanwalk::ScanPipeline> Scanner::searchingPipeline() const
{
    if (scanState_->searching_)
        return scanState_->searching_;
    return scanState_->scanTask_ ? scanState_->scanTask_->pipeline : nullptr;
}

void Scanner::scanResultsReady(const std::shared_ptr<ScanTask>& task)
{
    if (task != scanState_->scanTask_ || task->stopped || task->ended)
        return;
    const qint64 since = clock().monotonicMilliseconds() - task->lastPublication;
    if (since > publicationInterval || task->pipeline->allReady()) {
        deliverScanResults(task);
        return;
    }
    if (task->deliveryTimer.isActive())
        return;
    const std::weak_ptr<ScanTask> weakTask = task;
    task->deliveryTimer = clock().singleShot(int(publicationInterval + 1 - since), this, [this, weakTask] {
        if (const std::shared_ptr<ScanTask> current = weakTask.lock())
            deliverScanResults(current);
    });
}

void Scanner::deliverScanResults(const std::shared_ptr<ScanTask>& task)
{
    if (task != scanState_->scanTask_ || task->stopped || task->ended)
        return;
    task->deliveryTimer.cancel();
    const qint64 started = clock().monotonicMilliseconds();
    const std::shared_ptr<const scancheck::AcceptedWords> words = currentAcceptedWords();
    // One part of a delivery into the task: its items (carried over the session's moves) and their issues.
    const auto takeDelivered = [this](ScanTask& task, scanwalk::ScanDelivery& delivery,
                                      const scancheck::AcceptedWords& words, QList<Issue>& batch) {
        // Items listed before a rename or a move to the Trash of this session still have their old paths.
        std::vector<bool> carried;
        if (!task.moves.empty() || !task.removed.isEmpty()) {
            carried.assign(size_t(delivery.items.size()), false);
            // An item holds the moves that the walk knew of when it listed the item's folder; it is carried
            // over the later ones.
            std::map<qsizetype, std::vector<qsizetype>> bySeen;
            for (qsizetype k = 0; k < delivery.items.size(); ++k) {
                if (delivery.items[k].movesSeen < qsizetype(task.moves.size()))
                    bySeen[delivery.items[k].movesSeen].push_back(k);
            }
            for (const auto& [seen, positions] : bySeen) {
                const std::vector<RenameSession::Move> later(task.moves.begin() + seen, task.moves.end());
                QList<QUrl> urls;
                urls.reserve(qsizetype(positions.size()));
                for (const qsizetype k : positions)
                    urls.append(delivery.items[k].url);
                for (const qsizetype i : RenameSession::carry(*this, later, urls)) {
                    delivery.items[positions[size_t(i)]].url = urls[i];
                    carried[size_t(positions[size_t(i)])] = true;
                }
            }
        }
        // The rename checked a renamed item's name already: its issue is not added twice.
        QSet<QString> listed;
        if (std::find(carried.cbegin(), carried.cend(), true) != carried.cend()) {
            for (const Issue& issue : std::as_const(issues_))
                listed.insert(RenameSession::listPath(issue.url));
            for (const Issue& issue : std::as_const(batch))
                listed.insert(RenameSession::listPath(issue.url));
        }
        // Moved, not copied: the items were made on other threads, and every reference count touched here
        // would be a cache miss.
        for (qsizetype k = 0; k < delivery.items.size(); ++k) {
            scanwalk::CheckedItem& item = delivery.items[k];
            const bool wasCarried = !carried.empty() && carried[size_t(k)];
            if (!carried.empty() && task.removed.holdsPrefixOf(RenameSession::listPath(item.url), true))
                continue;
            task.items.append(std::move(item.url));
            task.facts.append(item.facts);
            if (wasCarried)
                task.facts.carried(task.facts.size() - 1, modifiedDate(task.items.last()));
            std::optional<Issue> issue = std::move(item.issue);
            if (wasCarried && listed.contains(RenameSession::listPath(task.items.last())))
                issue.reset();
            else if (item.wordsGeneration != words.generation || wasCarried)
                issue = check(task.items.last(), issue ? issue->id : QUuid::createUuid());
            else if (issue)
                resultsState_->dateCache_.insert(task.items.last(), item.path, issue->modified);
            if (issue)
                batch.append(std::move(*issue));
        }
        task.emptyFolderCandidates.append(std::move(delivery.emptyFolderCandidates));
    };
    QList<Issue> batch;
    qsizetype taken = 0;
    bool complete = false;
    bool more = false;
    bool counted = false;
    // A part at a time while the turn is short: an item costs from a few to tens of microseconds (more
    // on a busy machine), so a count alone does not keep the turn short.
    do {
        scanwalk::ScanDelivery delivery = task->pipeline->take(itemsPerTake);
        if (delivery.rootFailed) {
            retireScanTask();
            if (scanState_->scanID_ == task->id) {
                setIsScanning(false);
                scanState_->scanWindowTask_.cancel();
                setShowScanWindow(false);
                setStatus(QStringLiteral("Couldn't open that folder."));
            }
            return;
        }
        taken += delivery.items.size();
        takeDelivered(*task, delivery, *words, batch);
        if (delivery.visited >= 0) {
            task->visited = delivery.visited;
            counted = true;
        }
        complete = delivery.complete;
        more = delivery.more;
    } while (more && taken < itemsPerTurn && clock().monotonicMilliseconds() - started < turnBudget);

    if (!batch.isEmpty()) {
        notePendingIssues(batch, issues_.size());
        appendIssues(std::move(batch));
    }
    // An observer of `issues` may have started a new scan meanwhile.
    if (task != scanState_->scanTask_)
        return;
    if (counted)
        setScanned(task->visited);
    task->lastPublication = clock().monotonicMilliseconds();

    if (complete) {
        endScan(task, false);
    } else if (more) {
        const std::weak_ptr<ScanTask> weakTask = task;
        QMetaObject::invokeMethod(
            this,
            [this, weakTask] {
                if (const std::shared_ptr<ScanTask> current = weakTask.lock())
                    deliverScanResults(current);
            },
            Qt::QueuedConnection);
    }
}

void Scanner::carryIntoRunningScan(const RenameSession& session)
{
    if (!scanState_->scanTask_ || scanState_->scanTask_->ended || session.moves().empty())
        return;
    for (const qsizetype i : RenameSession::carry(*this, session.moves(), scanState_->scanTask_->items)) {
        if (size_t(i) < scanState_->scanTask_->facts.size())
            scanState_->scanTask_->facts.carried(size_t(i), modifiedDate(scanState_->scanTask_->items[i]));
    }
    scanState_->scanTask_->moves.insert(scanState_->scanTask_->moves.end(), session.moves().cbegin(),
                                        session.moves().cend());
    for (const RenameSession::Move& move : session.moves())
        scanState_->scanTask_->pipeline->noteMove(move.from, move.to);
}

void Scanner::dropFromRunningScan(const QStringList& movedPaths)
{
    if (!scanState_->scanTask_ || scanState_->scanTask_->ended || movedPaths.isEmpty())
        return;
    ScanTask& task = *scanState_->scanTask_;
    for (const QString& path : movedPaths)
        task.removed.add(path);
    // The facts go with their items.
    qsizetype kept = 0;
    for (qsizetype i = 0; i < task.items.size(); ++i) {
        if (task.removed.holdsPrefixOf(RenameSession::listPath(task.items[i]), true))
            continue;
        if (kept != i) {
            task.items[kept] = std::move(task.items[i]);
            if (size_t(i) < task.facts.size())
                task.facts.moveRecord(size_t(kept), size_t(i));
        }
        ++kept;
    }
    task.items.resize(kept);
    task.facts.keepFirst(size_t(kept));
}

void Scanner::endScan(const std::shared_ptr<ScanTask>& task, bool stopped)
{
    if (task == scanState_->scanTask_)
        retireScanTask(scanState_->scanID_ == task->id);
    // A walk that a newer scan, or the restoring or closing of an open check, has ended leaves no trace.
    if (scanState_->scanID_ != task->id)
        return;

    setAllItems(std::move(task->items));
    adoptItemFacts(std::move(task->facts));
    sortWordGroupsSoon();
    // The searches may have ended before the last names were taken.
    if (isFindingSuggestions_)
        scheduleSuggestionFillIn();
    // The workers have ended: what their arenas hold, and what the walk freed, goes back to the system. On
    // the next turn: the trim holds the heap locked, and the rest of this turn allocates.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!isScanning_)
                platform::release::trimSoon();
        },
        Qt::QueuedConnection);
    setScanned(task->visited);
    setIsScanning(false);
    setLastScanDate(clock().now());
    scanState_->scanWindowTask_.cancel();
    setShowScanWindow(false);
    // An observer of these assignments may have started a new scan: the rest would be written into it.
    if (scanState_->scanID_ != task->id)
        return;

    if (!stopped && findEmptyFolders_) {
        // The walk saw these folders empty; what counts is how they are now.
        // Those the user chose to keep stay unticked, and only another empty folder opens the sheet.
        QList<QUrl> empty;
        QSet<QString> chosen;
        for (const QString& path : std::as_const(task->emptyFolderCandidates)) {
            const QUrl url = QUrl::fromLocalFile(path);
            if (NameTools::isEmptyFolder(url)) {
                empty.append(url);
                if (const QString found = filePath(url); !trashState_->keptEmptyFolders_.contains(found))
                    chosen.insert(found);
            }
        }
        const bool anyNotKept = !chosen.isEmpty();
        setEmptyFolders(std::move(empty));
        setEmptyFolderChoice(std::move(chosen));
        if (anyNotKept) {
            clock().singleShot(emptyFoldersSheetDelay, this, [this] {
                if (!isScanning_ && !emptyFolders_.isEmpty())
                    setShowEmptyFolders(true);
            });
        }
    }

    if (scanState_->scanID_ != task->id)
        return;
    QString summary = stopped ? QStringLiteral("Stopped. ") : QStringLiteral("Done. ");
    summary += QString::number(task->visited) + QStringLiteral(" items checked · ");
    summary += counted(issues_.size(), QStringLiteral("name")) + QStringLiteral(" to look at");
    if (!emptyFolders_.isEmpty())
        summary += QStringLiteral(" · ") + counted(emptyFolders_.size(), QStringLiteral("empty folder"));
    if (spellLanguage_ == SpellLanguage::english)
        summary += QLatin1Char('.');
    else
        summary += QStringLiteral(" (checked in ") + spellLanguage_.englishName() + QStringLiteral(").");
    if (scanState_->afterScanNote_)
        summary += QStringLiteral("  ") + *scanState_->afterScanNote_;
    scanState_->afterScanNote_.reset();
    setStatus(summary);
}
