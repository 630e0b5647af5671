#pragma once

// The suggestion cache of the name check, shared by the main thread and the scan's worker threads.
//
// It keeps the spell checker's two answers apart: whether a text is misspelled (a check costs
// microseconds) and, only for words that are reported, its guesses (which cost milliseconds, tens of
// them with some dictionaries). The run-together split tries hundreds of pieces per long word and
// needs only the first answer. Each distinct text reaches the spell checker at most once for each
// answer: a thread that wants an answer another thread is already asking for waits for it.

#include "platform/spellchecker.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace scancheck {

// What SpellAnswers::guesses() throws, when asked to, for guesses that another thread is working out: a
// search of the dictionary's own can take a few hundred milliseconds, which a scan's worker spends better on
// other names before it comes back to this one.
struct GuessesUnderWay
{
};

// The answers of one scan in one language. Safe to use from any number of threads.
class SpellAnswers
{
public:
    SpellAnswers() = default;
    SpellAnswers(const SpellAnswers&) = delete;
    SpellAnswers& operator=(const SpellAnswers&) = delete;

    // Whether the checker rejects the text (an error answer is not a misspelling). Without `mayWait`, a
    // text that another thread is asking about right now is asked again instead of waited for: the
    // main thread never waits on a worker.
    bool isMisspelled(const QString& text, platform::SpellChecker& checker, bool mayWait = true);
    // The guesses for a text (best first, possibly none). Asked of the checker only the first time. With
    // `deferWhenBusy`, a text whose guesses another thread is asking for right now throws GuessesUnderWay
    // instead of waiting.
    QStringList guesses(const QString& text, platform::SpellChecker& checker, bool mayWait = true,
                        bool deferWhenBusy = false);
    // The guesses for a text when they come without the dictionary's own search (SpellChecker::quickGuesses),
    // else nothing: the text then waits for a search (takeSearch()), and until one has given its guesses it
    // gives nothing here, without waiting. Without `queueNew`, a text met for the first time gets all of its
    // guesses (as guesses() gives them) instead of a place in the queue.
    std::optional<QStringList> guessesUnlessSearched(const QString& text, platform::SpellChecker& checker,
                                                     bool mayWait, bool deferWhenBusy, bool queueNew);
    // The searches of texts that guessesUnlessSearched() put off. takeSearch() gives the next text to search,
    // hurried ones first, and nothing once none waits; finishSearch() records what the search found (an
    // answer recorded meanwhile stays). A text that got its guesses otherwise is not searched.
    std::optional<QString> takeSearch();
    void finishSearch(const QString& text, QStringList guesses);
    // Moves the text, if it waits for a search, to the front.
    void hurrySearch(const QString& text);
    // The texts put off that have their guesses now, since the last call, in the order they got them.
    QStringList takeSearched();
    // The texts put off that do not have their guesses yet.
    qsizetype searchesLeft() const;

    // Nothing when the text is spelled right, else its guesses.
    std::optional<QStringList> suggestionsIfMisspelled(const QString& text, platform::SpellChecker& checker,
                                                       bool mayWait = true);

    // Records an answer that no later reply of a checker overrides: nothing for "spelled right" (a word
    // just taught to the system dictionary), or the guesses of a misspelled text.
    void record(const QString& text, const std::optional<QStringList>& answer);

    // The ways a misspelled word splits into words, as `make` works them out over these answers: kept for
    // the scan, since many names share their misspelled words. Recording an answer forgets them all.
    QList<QStringList> splitsOf(const QString& text, const std::function<QList<QStringList>()>& make);

    bool isEmpty() const;
    qsizetype size() const;

private:
    // `queued` and `searching` are the guesses' only: put off for a search, and being searched.
    enum class State : unsigned char { unknown, asking, known, queued, searching };
    struct Entry
    {
        State verdict = State::unknown;
        State guessing = State::unknown;
        bool misspelled = false;
        QStringList guesses;
    };
    struct Shard
    {
        mutable std::mutex mutex;
        std::condition_variable answered;
        QHash<QString, Entry> entries;
    };

    Shard& shardFor(const QString& text);
    // One answer of the checker for the text, asked at most once: `state` and `value` are that answer's
    // fields of the entry, `ask` asks the checker (outside the lock).
    template <typename Value, typename Ask>
    Value answerOnce(const QString& text, State Entry::*state, Value Entry::*value, bool mayWait,
                     bool deferWhenBusy, Ask ask);

    static constexpr size_t shardCount = 64;
    std::array<Shard, shardCount> shards_;

    struct SplitShard
    {
        std::mutex mutex;
        QHash<QString, QList<QStringList>> splits;
    };
    static constexpr size_t splitShardCount = 16;
    std::array<SplitShard, splitShardCount> splitShards_;
    // Counts the recorded answers: a split worked out before one is not kept.
    std::atomic<quint64> recorded_{0};

    // Locked after a shard's lock, never before.
    mutable std::mutex searchMutex_;
    std::deque<QString> searchQueue_;
    QStringList searched_;
    qsizetype searchesLeft_ = 0;
    // Ends a put-off text's wait: it goes into `searched_`.
    void searchEnded(const QString& text);
};

// The model's handle on the answers of the current scan. Emptying it starts a new set of answers, so that
// the workers of an older scan (or language), which keep theirs, can never write into the new one.
// Main thread only; hand store() to the workers.
class SuggestionCache
{
public:
    SuggestionCache() : store_(std::make_shared<SpellAnswers>()) {}

    void clear() { store_ = std::make_shared<SpellAnswers>(); }
    bool isEmpty() const { return store_->isEmpty(); }
    qsizetype size() const { return store_->size(); }
    void insert(const QString& text, const std::optional<QStringList>& answer)
    {
        store_->record(text, answer);
    }

    const std::shared_ptr<SpellAnswers>& store() const { return store_; }

private:
    std::shared_ptr<SpellAnswers> store_;
};

} // namespace scancheck
