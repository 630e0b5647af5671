#pragma once

// The name check itself: what is wrong with the name of one file or folder. It reads nothing of the
// model; everything it needs comes in as values, so the scan's worker threads run it as well as the main
// thread (see docs/ARCHITECTURE.md, "The scan and its threads").

#include "model/nametools.h"
#include "model/types.h"
#include "platform/spellchecker.h"
#include "scanner/core/check_cache.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace scancheck {

// The settings that the check reads.
struct CheckOptions
{
    int minLength = 3;
    bool checkOddCapitals = true;
    bool skipAllCaps = true;
    bool findMissingSpaces = true;
    bool findExtraSpaces = true;
    bool suggestSpacedDashes = true;
    QString languageCode = QStringLiteral("en"); // of the chosen language, for the run-together split
};

// The longest all-capitals word that is skipped while all-capitals words are skipped.
inline constexpr int acronymLength = 4;

// The words and clean-ups the user accepted, as one immutable snapshot. The main thread makes a new
// snapshot whenever one of the sets changes; workers keep using the one they took, and the main thread
// checks again every item that arrives checked against an older one.
struct AcceptedWords
{
    QSet<QString> ignored;         // keys (Text::wordKey), for this session
    QSet<QString> personal;        // My Word List, keys
    QSet<QString> ignoredCleanups; // "<path>|<clean-up kind>"
    QSet<QString> learned;         // taught to the system dictionary in this session, composed (NFC)
    QSet<QString> keptHyphenated;  // the hyphenated words of `ignored` and `personal`
    quint64 generation = 0;

    static std::shared_ptr<const AcceptedWords> make(const QSet<QString>& ignored,
                                                     const QSet<QString>& personal,
                                                     const QSet<QString>& ignoredCleanups,
                                                     const QSet<QString>& learned, quint64 generation);
    // Whether these are the given sets (cheap while they share their data, as they do after make()).
    bool holds(const QSet<QString>& ignored, const QSet<QString>& personal,
               const QSet<QString>& ignoredCleanups, const QSet<QString>& learned) const;
    // A word taught to the dictionary is right as taught, and a lower-case one also with capitals, as the
    // dictionaries treat their own words. Checkers made before the teaching may not know it yet.
    bool learnedCovers(const QString& text) const;
};

// The current snapshot, shared by the main thread (which replaces it) and the workers (which read it).
class AcceptedWordsBox
{
public:
    std::shared_ptr<const AcceptedWords> load() const
    {
        const std::lock_guard lock(mutex_);
        return current_;
    }
    void store(std::shared_ptr<const AcceptedWords> words)
    {
        const std::lock_guard lock(mutex_);
        current_ = std::move(words);
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const AcceptedWords> current_ = std::make_shared<const AcceptedWords>();
};

// The words of `words` that contain "-" or "–".
QSet<QString> hyphenatedAmong(const QSet<QString>& words);

// Answers about words for one thread: the scan's shared answers, that thread's own spell checker, and the
// words taught in this session.
class WordJudge
{
public:
    // How the judge takes guesses that need the dictionary's own search
    // (SpellAnswers::guessesUnlessSearched): `wait` for them; `putOff` them, queued for a search (checkName()
    // then lists the word with its suggestions pending); or `putOffQueued` only those already queued, asking
    // for the rest.
    enum class Searches { wait, putOff, putOffQueued };
    // With `deferBusyGuesses`, guesses() throws GuessesUnderWay for a text whose guesses another thread is
    // working out, and so does checkName() with this judge.
    WordJudge(SpellAnswers& answers, platform::SpellChecker& checker, const AcceptedWords& accepted,
              bool mayWait, bool deferBusyGuesses = false, Searches searches = Searches::wait)
        : answers_(answers), checker_(checker), accepted_(accepted), mayWait_(mayWait),
          deferBusyGuesses_(deferBusyGuesses), searches_(searches)
    {
    }

    bool isMisspelled(const QString& text);
    QStringList guesses(const QString& text)
    {
        return answers_.guesses(text, checker_, mayWait_, deferBusyGuesses_);
    }
    // guesses(), or nothing for a text whose search is put off.
    std::optional<QStringList> guessesUnlessPutOff(const QString& text)
    {
        if (searches_ == Searches::wait)
            return guesses(text);
        return answers_.guessesUnlessSearched(text, checker_, mayWait_, deferBusyGuesses_,
                                              searches_ == Searches::putOff);
    }
    std::optional<QStringList> suggestionsIfMisspelled(const QString& text);
    // The splits of a misspelled word that `make` works out with isMisspelled(), kept in the answers while
    // no taught word counts as right besides them.
    QList<QStringList> runTogetherSplits(const QString& word,
                                         const std::function<QList<QStringList>()>& make);

private:
    SpellAnswers& answers_;
    platform::SpellChecker& checker_;
    const AcceptedWords& accepted_;
    bool mayWait_;
    bool deferBusyGuesses_;
    Searches searches_;
};

// Whether the check also looks for words run together in a misspelled word of `length` characters with
// these guesses: a long word, or one the dictionary has no guess for.
inline bool looksForRunTogether(const CheckOptions& options, qsizetype length, const QStringList& guesses)
{
    return options.findMissingSpaces && (length > 7 || guesses.isEmpty());
}

// The ways a misspelled word (its key, Text::wordKey) splits into words, as the check finds them and keeps
// them in the answers.
QList<QStringList> runTogetherSplitsOf(const QString& key, const CheckOptions& options, WordJudge& judge);

// The finding of one word of a name, as checkName() makes it where the word first occurs in the name:
// nothing when the word is not reported. A misspelling depends on its word alone (and the options and
// accepted words), so a word's suggestions found later are the same in every name that holds it.
std::optional<Misspelling> checkWord(const QString& word, const CheckOptions& options,
                                     const AcceptedWords& accepted, WordJudge& judge);

// The findings for one item, or nothing when its name is fine. `parts` is the item's stem, extension and
// folder flag (NameTools::splitName). A null `id` gives the issue a new identifier. `modified` is asked only
// for an item with findings.
std::optional<Issue> checkName(const QUrl& url, const NameTools::NameParts& parts, const QUuid& id,
                               const CheckOptions& options, const AcceptedWords& accepted, WordJudge& judge,
                               const std::function<QDateTime()>& modified);

} // namespace scancheck
