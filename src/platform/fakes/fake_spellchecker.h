#pragma once

#include "platform/spellchecker.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <memory>
#include <mutex>

namespace platform {

// A spell checker for tests: a list of correct words and a table of guesses, with call counters.
//
// Case rules follow the real dictionaries: a word in lower case is also correct capitalised ("Receive") or in
// capitals ("RECEIVE"); a word listed with capitals ("Paris") is correct as written or in capitals, not in
// lower case. Learned words count as correct. Texts that the real checker refuses (empty, lone surrogate,
// NUL) and the words given to setErrorWords() answer Error.
//
// Clones share the words, the guesses and the counters (guarded by a lock), so a test sees the calls made
// by every instance, also from worker threads.
class FakeSpellChecker : public SpellChecker
{
public:
    explicit FakeSpellChecker(const QStringList& correctWords = {},
                              const QStringList& languages = {QStringLiteral("en_US")});

    void addWords(const QStringList& words);
    void setGuesses(const QString& word, const QStringList& guesses);
    void setErrorWords(const QStringList& words);
    void setAvailableLanguages(const QStringList& tags);
    // Called with the word at the start of every guesses() of any clone, outside the lock: a test can hold
    // a search there as a slow dictionary would.
    void setBeforeGuesses(std::function<void(const QString& word)> hook);
    // Words whose guesses only the dictionary's search finds: quickGuesses() gives nothing for them.
    void setSearchedWords(const QStringList& words);

    // Calls made so far, by all clones together.
    int checkCalls() const;
    int checkCalls(const QString& text) const; // for this exact text
    int distinctCheckedTexts() const;
    int guessesCalls() const;
    int guessesCalls(const QString& text) const;
    QStringList learnCalls() const;   // the words given to learn(), in order
    QStringList unlearnCalls() const; // the words given to unlearn(), in order
    int cloneCalls() const;
    void resetCounters();

    QStringList availableLanguages() const override;
    QString language() const override;
    bool setLanguage(const QString& tag) override;
    SpellResult check(const QString& word) override;
    QStringList guesses(const QString& word) override;
    std::optional<QStringList> quickGuesses(const QString& word) override;
    QStringList searchGuesses(const QString& word) override { return guesses(word); }
    bool learn(const QString& word) override;
    bool unlearn(const QString& word) override;
    bool isLearned(const QString& word) override;
    std::unique_ptr<SpellChecker> clone() const override;

private:
    struct State
    {
        mutable std::mutex mutex;
        QSet<QString> words;
        QSet<QString> upperWords; // every listed word in capitals
        QSet<QString> learned;
        QSet<QString> errorWords;
        QHash<QString, QStringList> guesses;
        QSet<QString> searched;
        QStringList languages;
        QHash<QString, int> checkCounts;
        QHash<QString, int> guessesCounts;
        int checkTotal = 0;
        int guessesTotal = 0;
        QStringList learnLog;
        QStringList unlearnLog;
        int cloneTotal = 0;
        std::function<void(const QString&)> beforeGuesses;
    };

    FakeSpellChecker(std::shared_ptr<State> state, const QString& language);
    bool isKnown(const QString& word) const; // with the lock held

    std::shared_ptr<State> state_;
    QString language_;
};

} // namespace platform
