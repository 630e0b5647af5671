/*
 * Answers spelling questions for many threads from a table divided into shards, each with its own
 * lock and condition variable. The first thread to want an answer marks the entry as being asked,
 * releases the lock for the slow call, then stores the result and wakes the waiters. Guesses that
 * need a long search take a second path: the text is queued, taken by a searching thread, and
 * listed as finished once it has its guesses. Shard locks guard the entries, and a separate lock
 * guards the queue, the finished list and the count of searches left.
 */
#include "scanner/core/check_cache.h"

#include <algorithm>

namespace scancheck {

SpellAnswers::Shard& SpellAnswers::shardFor(const QString& text)
{
    return shards_[qHash(text) % shardCount];
}

// The two member pointers select the verdict or the guesses of an entry, so both share this logic.
// A queued text isn't waited for: the caller asks for its guesses at once, and takeSearch() later
// finds it no longer queued.
template <typename Value, typename Ask>
Value SpellAnswers::answerOnce(const QString& text, State Entry::*state, Value Entry::*value, bool mayWait,
                               bool deferWhenBusy, Ask ask)
{
    Shard& shard = shardFor(text);
    std::unique_lock lock(shard.mutex);
    for (;;) {
        // One look-up, which adds the entry when it is missing.
        Entry& found = shard.entries[text];
        if (found.*state == State::known)
            return found.*value;
        if ((found.*state == State::asking || found.*state == State::searching) && mayWait) {
            if (deferWhenBusy)
                throw GuessesUnderWay{};
            // Waiting releases the lock, so other threads may add entries and move the table. The
            // loop therefore looks the entry up again instead of keeping the reference.
            shard.answered.wait(lock);
            continue;
        }
        found.*state = State::asking;
        break;
    }
    lock.unlock();
    Value asked = ask();
    lock.lock();
    // A known answer (another thread's, or one the model recorded meanwhile) stays. Entries are only
    // ever added, so the text is still there; it is looked up again since the table may have grown.
    Entry& entry = shard.entries[text];
    if (entry.*state != State::known) {
        entry.*state = State::known;
        entry.*value = std::move(asked);
    }
    Value answer = entry.*value;
    lock.unlock();
    // All waiters are woken because the condition variable serves the whole shard: a single
    // wake-up could reach a thread that waits for another text.
    shard.answered.notify_all();
    return answer;
}

std::optional<QStringList> SpellAnswers::guessesUnlessSearched(const QString& text,
                                                               platform::SpellChecker& checker, bool mayWait,
                                                               bool deferWhenBusy, bool queueNew)
{
    Shard& shard = shardFor(text);
    std::unique_lock lock(shard.mutex);
    for (;;) {
        Entry& found = shard.entries[text];
        switch (found.guessing) {
        case State::known:
            return found.guesses;
        case State::queued:
        case State::searching:
            return std::nullopt;
        case State::asking:
            if (mayWait) {
                if (deferWhenBusy)
                    throw GuessesUnderWay{};
                shard.answered.wait(lock);
                continue;
            }
            // Asked here too, as guesses() would; the thread that is asking records its answer.
            lock.unlock();
            // Leaves the entry untouched and queues nothing, even when the quick guesses come back
            // empty-handed: the thread already asking decides what state follows.
            return queueNew ? checker.quickGuesses(text) : checker.guesses(text);
        case State::unknown:
            break;
        }
        found.guessing = State::asking;
        break;
    }
    lock.unlock();
    // Only quickGuesses() can put a text off; guesses() gives a list, possibly an empty one, which
    // counts as a known answer.
    std::optional<QStringList> quick = queueNew ? checker.quickGuesses(text) : checker.guesses(text);
    lock.lock();
    Entry& entry = shard.entries[text];
    bool queued = false;
    if (entry.guessing != State::known) {
        if (quick) {
            entry.guessing = State::known;
            entry.guesses = *quick;
        } else {
            entry.guessing = State::queued;
            queued = true;
        }
    } else {
        quick = entry.guesses;
    }
    lock.unlock();
    shard.answered.notify_all();
    if (queued) {
        // Queued and counted under one lock, so no thread can take the text and count it down
        // before it was counted up.
        const std::lock_guard searchLock(searchMutex_);
        searchQueue_.push_back(text);
        ++searchesLeft_;
    }
    return quick;
}

// Whoever gets a text must pass it to finishSearch(). Until then it stays in the searching state,
// threads that wait for its guesses keep waiting, and searchesLeft() does not drop.
std::optional<QString> SpellAnswers::takeSearch()
{
    for (;;) {
        QString text;
        {
            const std::lock_guard searchLock(searchMutex_);
            if (searchQueue_.empty())
                return std::nullopt;
            text = std::move(searchQueue_.front());
            searchQueue_.pop_front();
        }
        Shard& shard = shardFor(text);
        {
            std::unique_lock lock(shard.mutex);
            // Another thread may be asking for all of its guesses meanwhile: its answer is waited for.
            shard.answered.wait(lock, [&] {
                const State state = shard.entries[text].guessing;
                return state != State::asking && state != State::searching;
            });
            Entry& entry = shard.entries[text];
            if (entry.guessing == State::queued) {
                entry.guessing = State::searching;
                return text;
            }
        }
        // Its guesses came otherwise (a check on the main thread, a recorded answer).
        searchEnded(text);
    }
}

void SpellAnswers::finishSearch(const QString& text, QStringList guesses)
{
    Shard& shard = shardFor(text);
    {
        const std::lock_guard lock(shard.mutex);
        Entry& entry = shard.entries[text];
        if (entry.guessing != State::known) {
            entry.guessing = State::known;
            entry.guesses = std::move(guesses);
        }
    }
    shard.answered.notify_all();
    // Runs even when another answer was already recorded, since the text still has to leave the
    // count of searches left.
    searchEnded(text);
}

void SpellAnswers::searchEnded(const QString& text)
{
    const std::lock_guard searchLock(searchMutex_);
    searched_.append(text);
    --searchesLeft_;
}

void SpellAnswers::hurrySearch(const QString& text)
{
    const std::lock_guard searchLock(searchMutex_);
    const auto found = std::find(searchQueue_.begin(), searchQueue_.end(), text);
    if (found == searchQueue_.end() || found == searchQueue_.begin())
        return;
    // Moved out before the erase, which invalidates the iterator. With a, b, c waiting, hurrying c
    // gives c, a, b.
    QString hurried = std::move(*found);
    searchQueue_.erase(found);
    searchQueue_.push_front(std::move(hurried));
}

QStringList SpellAnswers::takeSearched()
{
    const std::lock_guard searchLock(searchMutex_);
    return std::exchange(searched_, {});
}

qsizetype SpellAnswers::searchesLeft() const
{
    const std::lock_guard searchLock(searchMutex_);
    return searchesLeft_;
}

bool SpellAnswers::isMisspelled(const QString& text, platform::SpellChecker& checker, bool mayWait)
{
    // The verdict never defers, so a caller of isMisspelled() needs no handling for
    // GuessesUnderWay.
    return answerOnce(text, &Entry::verdict, &Entry::misspelled, mayWait, false,
                      [&] { return checker.check(text) == platform::SpellResult::Misspelled; });
}

QStringList SpellAnswers::guesses(const QString& text, platform::SpellChecker& checker, bool mayWait,
                                  bool deferWhenBusy)
{
    return answerOnce(text, &Entry::guessing, &Entry::guesses, mayWait, deferWhenBusy,
                      [&] { return checker.guesses(text); });
}

std::optional<QStringList>
SpellAnswers::suggestionsIfMisspelled(const QString& text, platform::SpellChecker& checker, bool mayWait)
{
    if (!isMisspelled(text, checker, mayWait))
        return std::nullopt;
    return guesses(text, checker, mayWait);
}

QList<QStringList> SpellAnswers::splitsOf(const QString& text,
                                          const std::function<QList<QStringList>()>& make)
{
    SplitShard& shard = splitShards_[qHash(text) % splitShardCount];
    const quint64 recordedBefore = recorded_.load();
    {
        const std::lock_guard lock(shard.mutex);
        if (const auto found = shard.splits.constFind(text); found != shard.splits.cend())
            return *found;
    }
    // Made without the shard's lock, as it may ask for many verdicts. Two threads can therefore
    // work out the same split; if the counter went from 3 to 4 meanwhile, the result is returned
    // but not kept.
    QList<QStringList> splits = make();
    const std::lock_guard lock(shard.mutex);
    // record() counts before it empties the shards under their locks: a split made over answers that
    // changed meanwhile is either not kept or emptied away.
    if (recorded_.load() == recordedBefore)
        shard.splits.insert(text, splits);
    return splits;
}

void SpellAnswers::record(const QString& text, const std::optional<QStringList>& answer)
{
    ++recorded_;
    for (SplitShard& splitShard : splitShards_) {
        const std::lock_guard lock(splitShard.mutex);
        splitShard.splits.clear();
    }
    Shard& shard = shardFor(text);
    {
        const std::lock_guard lock(shard.mutex);
        Entry& entry = shard.entries[text];
        // Both answers become known together, so neither is asked of a checker again. No value
        // means spelled right, with an empty list of guesses.
        entry.verdict = State::known;
        entry.misspelled = answer.has_value();
        entry.guessing = State::known;
        entry.guesses = answer.value_or(QStringList());
    }
    shard.answered.notify_all();
}

bool SpellAnswers::isEmpty() const
{
    return size() == 0;
}

// Locks one shard after another, so the total is no snapshot while other threads add texts.
// Entries still waiting for an answer count too.
qsizetype SpellAnswers::size() const
{
    qsizetype total = 0;
    for (const Shard& shard : shards_) {
        const std::lock_guard lock(shard.mutex);
        total += shard.entries.size();
    }
    return total;
}

} // namespace scancheck
