#include "scanner/core/check_cache.h"

namespace scancheck {

SpellAnswers::Shard& SpellAnswers::shardFor(const QString& text)
{
    return shards_[qHash(text) % shardCount];
}

template <typename Value, typename Ask>
Value SpellAnswers::answerOnce(const QString& text, State Entry::*state, Value Entry::*value, bool mayWait,
                               Ask ask)
{
    Shard& shard = shardFor(text);
    std::unique_lock lock(shard.mutex);
    for (;;) {
        // One look-up, which adds the entry when it is missing.
        Entry& found = shard.entries[text];
        if (found.*state == State::known)
            return found.*value;
        if (found.*state == State::asking && mayWait) {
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
    shard.answered.notify_all();
    return answer;
}

bool SpellAnswers::isMisspelled(const QString& text, platform::SpellChecker& checker, bool mayWait)
{
    return answerOnce(text, &Entry::verdict, &Entry::misspelled, mayWait,
                      [&] { return checker.check(text) == platform::SpellResult::Misspelled; });
}

QStringList SpellAnswers::guesses(const QString& text, platform::SpellChecker& checker, bool mayWait)
{
    return answerOnce(text, &Entry::guessing, &Entry::guesses, mayWait, [&] { return checker.guesses(text); });
}

std::optional<QStringList>
SpellAnswers::suggestionsIfMisspelled(const QString& text, platform::SpellChecker& checker, bool mayWait)
{
    if (!isMisspelled(text, checker, mayWait))
        return std::nullopt;
    return guesses(text, checker, mayWait);
}

void SpellAnswers::record(const QString& text, const std::optional<QStringList>& answer)
{
    Shard& shard = shardFor(text);
    {
        const std::lock_guard lock(shard.mutex);
        Entry& entry = shard.entries[text];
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
