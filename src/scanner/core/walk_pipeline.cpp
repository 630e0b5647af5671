#include "scanner/core/walk_pipeline.h"

#include "model/nametools.h"
#include "model/text.h"
#include "platform/release.h"
#include "scanner/core/renewed_checker.h"

#include <QThread>
#include <QUuid>

#include <cerrno>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

namespace scanwalk {

namespace {

// Chunks start small, so that the first results come quickly, and grow to keep the hand-overs few.
constexpr qsizetype firstChunkSize = 8;
constexpr qsizetype largestChunkSize = 256;
// The walk waits while this many chunks wait for a worker: it lists far faster than names are checked,
// and what it has listed ahead would only fill memory (and, freed, the heap) with paths.
constexpr size_t mostChunksWaiting = 64;

struct ItemToCheck
{
    QString path;
    bool isFolder = false;
    qsizetype movesSeen = 0;
};

struct Chunk
{
    qint64 sequence = 0;
    QList<ItemToCheck> toCheck;
    QList<CheckedItem> results;
    qsizetype visitedAfter = 0; // items visited up to the end of this chunk
    QStringList emptyFolderCandidates;
};

} // namespace

NameTools::NameParts partsOf(const QUrl& url, bool isFolder)
{
    // The walk knows whether the item is a folder; asking the disk again (NameTools::splitName) would
    // cost a call per item.
    const QString name = lastPathComponent(url);
    if (isFolder)
        return {.stem = name, .ext = QString(), .isFolder = true};
    return {.stem = NameTools::deletingPathExtension(name),
            .ext = NameTools::pathExtension(name),
            .isFolder = false};
}

QByteArray itemSortKey(QStringView text)
{
    QByteArray key = Text::standardSortKey(text);
    // The collator's part ends at the key's only zero byte.
    const qsizetype end = key.indexOf('\0');
    if (end >= 0)
        key.truncate(end + 1);
    // Made in a buffer several times its length.
    key.squeeze();
    return key;
}

QByteArray itemNameKey(QStringView name)
{
    QByteArray key = Text::plainSortKey(name);
    key.squeeze();
    return key;
}

struct ScanPipeline::State
{
    State(ScanSettings settings, std::shared_ptr<platform::FileSystem> fileSystem,
          platform::SpellCheckerFactory spellCheckers, std::shared_ptr<scancheck::SpellAnswers> answers,
          std::shared_ptr<scancheck::AcceptedWordsBox> acceptedWords)
        : settings(std::move(settings)), fileSystem(std::move(fileSystem)),
          spellCheckers(std::move(spellCheckers)), answers(std::move(answers)),
          acceptedWords(std::move(acceptedWords))
    {
    }

    const ScanSettings settings;
    const std::shared_ptr<platform::FileSystem> fileSystem;
    const platform::SpellCheckerFactory spellCheckers;
    const std::shared_ptr<scancheck::SpellAnswers> answers;
    const std::shared_ptr<scancheck::AcceptedWordsBox> acceptedWords;

    std::atomic<bool> cancelled{false};
    // Stops the walk and the checks, not the searches (stopChecking()).
    std::atomic<bool> checkingStopped{false};
    std::atomic<int> running{0};
    std::atomic<int> searchersLeft{0};

    // The walk and the checks are to end.
    bool halted() const { return cancelled.load() || checkingStopped.load(); }

    std::mutex movesMutex;
    std::vector<std::pair<QString, QString>> moves; // from, to: made while the walk runs, in order

    QString whereNow(const QString& path, qsizetype& movesSeen);

    std::mutex wakeMutex;
    std::function<void()> wake;
    std::function<void()> searched;
    std::atomic<bool> wakePending{false};
    std::atomic<bool> searchedPending{false};

    std::mutex mutex; // guards everything below
    std::condition_variable workReady;
    std::condition_variable roomInQueue;
    std::deque<std::shared_ptr<Chunk>> queue;
    std::map<qint64, std::shared_ptr<Chunk>> done;
    qint64 chunksMade = 0;
    qint64 nextToTake = 0;
    bool walkEnded = false;
    bool rootFailed = false;
    int checkersLeft = 0;                // workers that have not ended their checks
    std::condition_variable checksEnded; // when none is left

    // With the mutex held: the walk has ended and every chunk is ready.
    bool allDone() const { return walkEnded && qint64(done.size()) == chunksMade - nextToTake; }

    // A wake is sent once until the main thread takes, except the last one: the main thread may be
    // waiting for its next publication time, and the end should not. The same for the searches' results.
    void notifyReady(bool last = false) { notify(wakePending, wake, last); }
    void notifySearched(bool last = false) { notify(searchedPending, searched, last); }
    void notify(std::atomic<bool>& pending, const std::function<void()>& callback, bool last)
    {
        if (pending.exchange(true) && !last)
            return;
        const std::lock_guard lock(wakeMutex);
        if (callback)
            callback();
    }

    void walk();
    void work();
    void check(scancheck::RenewedChecker& checker);
    void search(scancheck::RenewedChecker& checker);
};

void ScanPipeline::State::walk()
{
    auto current = std::make_shared<Chunk>();
    qsizetype visited = 0;
    qsizetype flushedVisited = 0;
    qsizetype chunkSize = firstChunkSize;

    const auto flush = [&] {
        if (current->toCheck.isEmpty() && current->emptyFolderCandidates.isEmpty() &&
            visited == flushedVisited)
            return;
        current->visitedAfter = visited;
        flushedVisited = visited;
        bool readyNow = false;
        {
            std::unique_lock lock(mutex);
            roomInQueue.wait(lock, [this] { return halted() || queue.size() < mostChunksWaiting; });
            current->sequence = chunksMade++;
            if (current->toCheck.isEmpty()) {
                readyNow = current->sequence == nextToTake;
                done.emplace(current->sequence, std::move(current));
            } else {
                queue.push_back(std::move(current));
            }
        }
        workReady.notify_one();
        if (readyNow)
            notifyReady();
        current = std::make_shared<Chunk>();
        chunkSize = std::min(chunkSize * 2, largestChunkSize);
    };

    WalkVisitor visitor;
    visitor.item = [&](const QString& path, bool isFolder, qsizetype movesSeen) {
        ++visited;
        if (settings.filter == ItemFilter::all ||
            NameTools::matches(settings.filter, QUrl::fromLocalFile(path), isFolder))
            current->toCheck.append(ItemToCheck{.path = path, .isFolder = isFolder, .movesSeen = movesSeen});
        if (current->toCheck.size() >= chunkSize)
            flush();
    };
    visitor.emptyFolderCandidate = [&](const QString& path) { current->emptyFolderCandidates.append(path); };
    // Whatever was found before a listing is handed on first: a slow folder must not hold it back.
    visitor.beforeListing = flush;
    visitor.whereNow = [this](const QString& path, qsizetype& movesSeen) {
        return whereNow(path, movesSeen);
    };

    const bool opened = walkFolder(
        settings.root, settings.walk, *fileSystem, [this] { return halted(); }, visitor);
    flush();
    bool last = false;
    {
        const std::lock_guard lock(mutex);
        walkEnded = true;
        rootFailed = !opened;
        last = allDone();
    }
    workReady.notify_all();
    notifyReady(last || !opened);
}

QString ScanPipeline::State::whereNow(const QString& path, qsizetype& movesSeen)
{
    const std::lock_guard lock(movesMutex);
    QString now = path;
    for (; movesSeen < qsizetype(moves.size()); ++movesSeen) {
        const auto& [from, to] = moves[size_t(movesSeen)];
        if (now == from)
            now = to;
        else if (now.startsWith(from) && now.at(from.size()) == QLatin1Char('/'))
            now = to + now.mid(from.size());
    }
    return now;
}

namespace {

// What many issues of a scan hold alike: the same flagged words with the same suggestions, often the same
// list of them ("holliday recieve 0000001.txt", "holliday recieve 0000002.txt"…). Each worker keeps one
// copy of each and gives the issues shared copies (Qt's implicit sharing), so a million names flagged for
// the same two words hold one list of findings, not a million. Only equal findings are shared: a word
// checked against other accepted words, or with other options, keeps its own.
class SharedFindings
{
public:
    void share(Issue& issue)
    {
        for (Misspelling& misspelling : issue.misspellings) {
            const auto known = words_.constFind(misspelling.word);
            if (known == words_.cend())
                remember(words_, misspelling.word, misspelling);
            else if (*known == misspelling)
                misspelling = *known;
        }
        if (issue.misspellings.size() < 2)
            return;
        QString key;
        for (const Misspelling& misspelling : std::as_const(issue.misspellings))
            key += misspelling.word + QChar(0);
        const auto known = lists_.constFind(key);
        if (known == lists_.cend())
            remember(lists_, key, issue.misspellings);
        else if (*known == issue.misspellings)
            issue.misspellings = *known;
    }

private:
    // A scan of a million different words shares nothing: past this, nothing more is kept.
    static constexpr qsizetype limit = 20000;

    template <typename Value>
    static void remember(QHash<QString, Value>& table, const QString& key, const Value& value)
    {
        if (table.size() < limit)
            table.insert(key, value);
    }

    QHash<QString, Misspelling> words_;
    QHash<QString, QList<Misspelling>> lists_; // by the words, in order
};

} // namespace

void ScanPipeline::State::work()
{
    scancheck::RenewedChecker checker(spellCheckers, settings.languageTag);
    if (!checker.isValid())
        qFatal("ScanPipeline: the spell-checker factory gave no checker");
    // Whatever the guesses need is loaded on a thread that takes this one's priority, while the workers
    // already check names: loaded at theirs, on a busy machine it took seconds instead of a fraction.
    checker.prepareGuesses();
    lowerThisThreadsPriority();
    check(checker);
    {
        // The searches that the checks put off begin once every name is checked, the scan's list complete.
        std::unique_lock lock(mutex);
        if (--checkersLeft == 0)
            checksEnded.notify_all();
        else
            checksEnded.wait(lock, [this] { return cancelled.load() || checkersLeft == 0; });
    }
    if (!cancelled.load())
        search(checker);
    if (searchersLeft.fetch_sub(1) == 1 && !cancelled.load())
        notifySearched(true);
}

void ScanPipeline::State::search(scancheck::RenewedChecker& checker)
{
    const std::shared_ptr<const scancheck::AcceptedWords> words = acceptedWords->load();
    while (!cancelled.load()) {
        const std::optional<QString> text = answers->takeSearch();
        if (!text)
            return;
        QStringList guesses = checker.searchGuesses(*text);
        // The check that takes these guesses may split the word as well (checkName): worked out here, so that
        // the main thread finds the split in the answers.
        const bool splitWanted =
            scancheck::looksForRunTogether(settings.check, Text::characterCount(*text), guesses);
        answers->finishSearch(*text, std::move(guesses));
        if (splitWanted) {
            scancheck::WordJudge judge(*answers, checker, *words, true);
            scancheck::runTogetherSplitsOf(Text::wordKey(*text), settings.check, judge);
        }
        notifySearched();
    }
}

void ScanPipeline::State::check(scancheck::RenewedChecker& checker)
{
    SharedFindings shared;

    // An item whose name has a word that another worker is asking the dictionary's own guesses for (up to a
    // few hundred milliseconds) is put aside while this worker checks the names after it, and its chunk is
    // handed on once all of its items are checked. The names shared by many items are met by every worker
    // at once at the start of a scan: waiting for one another took 7–15 % of a French scan's worker time.
    struct PutAside
    {
        std::shared_ptr<Chunk> chunk;
        qsizetype index = 0;
        std::shared_ptr<const scancheck::AcceptedWords> words;
        ItemToCheck item;
        QUrl url;
        ItemFacts facts;
        QString ownPath;
    };
    std::deque<PutAside> putAside;
    std::map<const Chunk*, qsizetype> waitingIn; // items put aside, by chunk
    constexpr size_t mostPutAside = 64;

    // The result of one item, or GuessesUnderWay thrown when `mayDefer` (the arguments are then untouched).
    const auto checkItem = [&](const ItemToCheck& item, QUrl& url, ItemFacts& facts, QString& ownPath,
                               const scancheck::AcceptedWords& words, bool mayDefer) {
        scancheck::WordJudge judge(*answers, checker, words, true, mayDefer,
                                   scancheck::WordJudge::Searches::putOff);
        std::optional<Issue> issue =
            scancheck::checkName(url, partsOf(url, item.isFolder), QUuid(), settings.check, words, judge,
                                 [&] { return facts.modified; });
        if (issue)
            shared.share(*issue);
        // The path only serves the date cache of an item with findings.
        QString path = issue ? std::move(ownPath) : QString();
        return CheckedItem{.url = std::move(url),
                           .path = std::move(path),
                           .issue = std::move(issue),
                           .wordsGeneration = words.generation,
                           .movesSeen = item.movesSeen,
                           .facts = std::move(facts)};
    };
    const auto handOn = [this](std::shared_ptr<Chunk> chunk) {
        chunk->toCheck.clear();
        bool readyNow = false;
        bool last = false;
        {
            const std::lock_guard lock(mutex);
            readyNow = chunk->sequence == nextToTake;
            done.emplace(chunk->sequence, std::move(chunk));
            last = allDone();
        }
        if (readyNow || last)
            notifyReady(last);
    };
    // Checks the items put aside whose guesses have come meanwhile (all of them, waiting, without
    // `mayDefer`), and hands on the chunks that are then complete.
    const auto checkPutAside = [&](bool mayDefer) {
        for (auto next = putAside.begin(); next != putAside.end();) {
            if (halted())
                return;
            try {
                next->chunk->results[next->index] =
                    checkItem(next->item, next->url, next->facts, next->ownPath, *next->words, mayDefer);
            } catch (const scancheck::GuessesUnderWay&) {
                ++next;
                continue;
            }
            std::shared_ptr<Chunk> chunk = std::move(next->chunk);
            next = putAside.erase(next);
            if (const auto waiting = waitingIn.find(chunk.get()); --waiting->second == 0) {
                waitingIn.erase(waiting);
                handOn(std::move(chunk));
            }
        }
    };

    for (;;) {
        std::shared_ptr<Chunk> chunk;
        {
            std::unique_lock lock(mutex);
            const auto workOrEnd = [this] { return halted() || !queue.empty() || walkEnded; };
            if (!putAside.empty() && !workOrEnd()) {
                // Nothing else to check for now: the answers are waited for.
                lock.unlock();
                checkPutAside(false);
                continue;
            }
            workReady.wait(lock, workOrEnd);
            if (halted())
                return;
            if (queue.empty()) {
                lock.unlock();
                checkPutAside(false);
                return;
            }
            chunk = std::move(queue.front());
            queue.pop_front();
        }
        roomInQueue.notify_one();

        // The snapshot of this chunk; the main thread checks again what arrives checked against an old one.
        const std::shared_ptr<const scancheck::AcceptedWords> words = acceptedWords->load();
        chunk->results.reserve(chunk->toCheck.size());
        QString folder; // of the item before, whose key `folderKey` is
        QByteArray folderKey;
        // Items are looked at by name in their folder, kept open while the items before were in it too:
        // no walk down the whole path for each.
        std::unique_ptr<platform::FileSystem::FolderLookup> inFolder;
        for (qsizetype index = 0; index < chunk->toCheck.size(); ++index) {
            if (halted())
                return;
            const ItemToCheck& item = chunk->toCheck.at(index);
            QString ownPath(item.path.constData(), item.path.size());
            QUrl url = QUrl::fromLocalFile(ownPath);
            ItemFacts facts;
            const QString name = lastPathComponent(url);
            if (QString itemFolder = parentPath(url); itemFolder != folder || folderKey.isNull()) {
                folderKey = itemSortKey(itemFolder);
                folder = std::move(itemFolder);
                inFolder = fileSystem->lookUpIn(folder);
            }
            const platform::FileFacts file = inFolder->facts(name);
            // In UTC, whose instant costs nothing to read when the list is sorted by date.
            if (file.exists() && file.modified.isValid())
                facts.modified = file.modified.toUTC();
            facts.nameKey = itemNameKey(name);
            facts.folderKey = folderKey;
            try {
                chunk->results.append(checkItem(item, url, facts, ownPath, *words, true));
            } catch (const scancheck::GuessesUnderWay&) {
                chunk->results.append(CheckedItem{}); // its place, filled in once it is checked
                putAside.push_back(PutAside{.chunk = chunk,
                                            .index = index,
                                            .words = words,
                                            .item = item,
                                            .url = std::move(url),
                                            .facts = std::move(facts),
                                            .ownPath = std::move(ownPath)});
                ++waitingIn[chunk.get()];
            }
        }
        if (!waitingIn.contains(chunk.get()))
            handOn(std::move(chunk));
        checkPutAside(putAside.size() <= mostPutAside);
    }
}

ScanPipeline::ScanPipeline(ScanSettings settings, std::shared_ptr<platform::FileSystem> fileSystem,
                           platform::SpellCheckerFactory spellCheckers,
                           std::shared_ptr<scancheck::SpellAnswers> answers,
                           std::shared_ptr<scancheck::AcceptedWordsBox> acceptedWords)
    : state_(std::make_shared<State>(std::move(settings), std::move(fileSystem), std::move(spellCheckers),
                                     std::move(answers), std::move(acceptedWords)))
{
}

ScanPipeline::~ScanPipeline()
{
    cancel();
    for (std::thread& thread : threads_) {
        if (thread.joinable())
            thread.join();
    }
}

int ScanPipeline::defaultWorkerCount()
{
    // A worker on every core: they run at a lower priority, so the window and the walker, which need little,
    // still get their turns.
    return std::clamp(QThread::idealThreadCount(), 1, 8); // the cores this process may run on
}

void ScanPipeline::start(std::function<void()> wake, std::function<void()> searched)
{
    {
        const std::lock_guard lock(state_->wakeMutex);
        state_->wake = std::move(wake);
        state_->searched = std::move(searched);
    }
    const int workers = state_->settings.workers > 0 ? state_->settings.workers : defaultWorkerCount();
    state_->checkersLeft = workers;
    state_->searchersLeft.store(workers);
    // Each thread holds the state, so that it stays valid until the thread has ended.
    const auto run = [](std::shared_ptr<State> state, void (State::*body)()) {
        return std::thread([state = std::move(state), body] {
            (state.get()->*body)();
            state->running.fetch_sub(1);
        });
    };
    state_->running.store(workers + 1);
    threads_.push_back(run(state_, &State::walk));
    for (int i = 0; i < workers; ++i)
        threads_.push_back(run(state_, &State::work));
}

void ScanPipeline::cancel()
{
    state_->cancelled.store(true);
    {
        const std::lock_guard lock(state_->wakeMutex);
        state_->wake = nullptr;
        state_->searched = nullptr;
    }
    {
        // Taking the lock orders the flag before any waiting worker's check of it.
        const std::lock_guard lock(state_->mutex);
    }
    state_->workReady.notify_all();
    state_->roomInQueue.notify_all();
    state_->checksEnded.notify_all();
}

void ScanPipeline::stopChecking()
{
    state_->checkingStopped.store(true);
    {
        const std::lock_guard lock(state_->wakeMutex);
        state_->wake = nullptr;
    }
    {
        const std::lock_guard lock(state_->mutex);
    }
    state_->workReady.notify_all();
    state_->roomInQueue.notify_all();
}

bool ScanPipeline::searchesEnded() const
{
    return state_->searchersLeft.load() == 0;
}

QStringList ScanPipeline::takeSearched()
{
    state_->searchedPending.store(false);
    return state_->answers->takeSearched();
}

void ScanPipeline::noteMove(const QString& from, const QString& to)
{
    const std::lock_guard lock(state_->movesMutex);
    state_->moves.emplace_back(from, to);
}

bool ScanPipeline::finished() const
{
    return state_->running.load() == 0;
}

bool ScanPipeline::allReady() const
{
    const std::lock_guard lock(state_->mutex);
    return state_->allDone();
}

ScanDelivery ScanPipeline::take(qsizetype maxItems)
{
    ScanDelivery delivery;
    State& state = *state_;
    state.wakePending.store(false);
    // Only the chunks are taken under the lock, which the workers need too; they are unpacked after it.
    std::vector<std::shared_ptr<Chunk>> taken;
    {
        const std::lock_guard lock(state.mutex);
        if (state.halted())
            return delivery;
        qsizetype items = 0;
        for (auto next = state.done.find(state.nextToTake); next != state.done.end();
             next = state.done.find(state.nextToTake)) {
            if (items > 0 && items + next->second->results.size() > maxItems) {
                delivery.more = true;
                break;
            }
            items += next->second->results.size();
            taken.push_back(std::move(next->second));
            state.done.erase(next);
            ++state.nextToTake;
        }
        delivery.complete = state.walkEnded && state.nextToTake == state.chunksMade;
        delivery.rootFailed = state.rootFailed;
    }
    for (const std::shared_ptr<Chunk>& chunk : taken) {
        delivery.items.append(std::move(chunk->results));
        delivery.emptyFolderCandidates.append(std::move(chunk->emptyFolderCandidates));
        delivery.visited = chunk->visitedAfter;
    }
    // What is left of the chunks (the lists' storage) was allocated on the walker's and the workers' threads:
    // freeing it takes the lock of their malloc arenas, which a worker, running at a lower priority, may hold
    // while it waits for a core. That wait is the background thread's, not the window's.
    if (!taken.empty())
        platform::release::inBackground(std::move(taken));
    return delivery;
}

// The workers run this much nicer than the rest of the process, so that the main thread and the walker
// get their turns at once even with a worker on every core.
constexpr int workerNiceness = 5;

void lowerThisThreadsPriority()
{
    const pid_t thread = gettid();
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, id_t(thread));
    if (errno == 0)
        setpriority(PRIO_PROCESS, id_t(thread), std::min(now + workerNiceness, 19));
}

} // namespace scanwalk
