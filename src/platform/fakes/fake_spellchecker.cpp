/*
 * Answers spelling questions from word lists and tables set by a test, and counts the questions
 * asked. Everything except the current language lives in one State, shared by an instance and its
 * clones and guarded by its mutex. check() counts the call, passes the text through
 * spellCheckerText(), splits it at white space and asks isKnown() about each part. guesses() runs
 * the test's hook first and then looks the word up in a table.
 */
#include "platform/fakes/fake_spellchecker.h"

#include <QRegularExpression>

#include <algorithm>

namespace platform {

// With an empty language list the language is empty too, and check(), learn() and unlearn() then
// refuse every word.
FakeSpellChecker::FakeSpellChecker(const QStringList& correctWords, const QStringList& languages)
    : state_(std::make_shared<State>()), language_(languages.value(0))
{
    state_->languages = languages;
    addWords(correctWords);
}

FakeSpellChecker::FakeSpellChecker(std::shared_ptr<State> state, const QString& language)
    : state_(std::move(state)), language_(language)
{
}

void FakeSpellChecker::addWords(const QStringList& words)
{
    std::lock_guard lock(state_->mutex);
    for (const QString& word : words) {
        // A text that spellCheckerText() refuses becomes an empty string and is skipped.
        const QString text = spellCheckerText(word).value_or(QString());
        if (text.isEmpty())
            continue;
        state_->words.insert(text);
        // Lets isKnown() accept "PARIS" for a listed "Paris" with a single look-up.
        state_->upperWords.insert(text.toUpper());
    }
}

void FakeSpellChecker::setGuesses(const QString& word, const QStringList& guesses)
{
    std::lock_guard lock(state_->mutex);
    // Stored under the word exactly as given, and guesses() looks it up the same way, so the
    // spelling must match to the letter.
    state_->guesses.insert(word, guesses);
}

void FakeSpellChecker::setErrorWords(const QStringList& words)
{
    std::lock_guard lock(state_->mutex);
    // Replaces the earlier set instead of adding to it.
    state_->errorWords = QSet<QString>(words.begin(), words.end());
}

void FakeSpellChecker::setAvailableLanguages(const QStringList& tags)
{
    std::lock_guard lock(state_->mutex);
    // Instances keep their current language even if it is missing from the new list; only later
    // setLanguage() calls are affected.
    state_->languages = tags;
}

int FakeSpellChecker::checkCalls() const
{
    std::lock_guard lock(state_->mutex);
    return state_->checkTotal;
}

int FakeSpellChecker::checkCalls(const QString& text) const
{
    std::lock_guard lock(state_->mutex);
    // A text that was never checked gives 0.
    return state_->checkCounts.value(text);
}

int FakeSpellChecker::distinctCheckedTexts() const
{
    std::lock_guard lock(state_->mutex);
    return int(state_->checkCounts.size());
}

int FakeSpellChecker::guessesCalls() const
{
    std::lock_guard lock(state_->mutex);
    return state_->guessesTotal;
}

int FakeSpellChecker::guessesCalls(const QString& text) const
{
    std::lock_guard lock(state_->mutex);
    return state_->guessesCounts.value(text);
}

QStringList FakeSpellChecker::learnCalls() const
{
    std::lock_guard lock(state_->mutex);
    return state_->learnLog;
}

QStringList FakeSpellChecker::unlearnCalls() const
{
    std::lock_guard lock(state_->mutex);
    return state_->unlearnLog;
}

int FakeSpellChecker::cloneCalls() const
{
    std::lock_guard lock(state_->mutex);
    return state_->cloneTotal;
}

// Clears counts and logs for all clones at once; words, learned words, guesses and the hook stay.
void FakeSpellChecker::resetCounters()
{
    std::lock_guard lock(state_->mutex);
    state_->checkCounts.clear();
    state_->guessesCounts.clear();
    state_->checkTotal = 0;
    state_->guessesTotal = 0;
    state_->learnLog.clear();
    state_->unlearnLog.clear();
    state_->cloneTotal = 0;
}

QStringList FakeSpellChecker::availableLanguages() const
{
    std::lock_guard lock(state_->mutex);
    return state_->languages;
}

QString FakeSpellChecker::language() const
{
    return language_;
}

bool FakeSpellChecker::setLanguage(const QString& tag)
{
    std::lock_guard lock(state_->mutex);
    // An unknown tag leaves the old language in place. A successful change touches this instance
    // only, not its clones.
    if (!state_->languages.contains(tag))
        return false;
    language_ = tag;
    return true;
}

bool FakeSpellChecker::isKnown(const QString& word) const
{
    if (state_->words.contains(word) || state_->learned.contains(word))
        return true;
    // For words all in capitals. The comparison with toLower() keeps out texts without letters,
    // such as "42", and a single letter such as "A" falls to the capitalised case below.
    if (word.size() > 1 && word == word.toUpper() && word != word.toLower())
        return state_->upperWords.contains(word) ||
               std::any_of(state_->learned.begin(), state_->learned.end(),
                           [&](const QString& learned) { return learned.toUpper() == word; });
    // "Receive" is right when "receive" is listed.
    if (!word.isEmpty() && word.at(0).isUpper()) {
        // Only the first letter is lowered, so "ReCeive" becomes "reCeive" and stays unknown.
        const QString lowered = word.left(1).toLower() + word.mid(1);
        return state_->words.contains(lowered) || state_->learned.contains(lowered);
    }
    return false;
}

SpellResult FakeSpellChecker::check(const QString& word)
{
    std::lock_guard lock(state_->mutex);
    // Counted before any refusal, under the raw text, so calls that answer Error show up too.
    ++state_->checkTotal;
    ++state_->checkCounts[word];
    const std::optional<QString> text = spellCheckerText(word);
    if (!text || state_->errorWords.contains(word) || language_.isEmpty())
        return SpellResult::Error;
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const QStringList parts = text->split(space, Qt::SkipEmptyParts);
    // Text of nothing but white space has no parts and would otherwise pass the loop below as
    // correct.
    if (parts.isEmpty())
        return SpellResult::Error;
    // One unknown part makes the whole text misspelled.
    for (const QString& part : parts) {
        if (!isKnown(part))
            return SpellResult::Misspelled;
    }
    return SpellResult::Correct;
}

void FakeSpellChecker::setBeforeGuesses(std::function<void(const QString& word)> hook)
{
    std::lock_guard lock(state_->mutex);
    state_->beforeGuesses = std::move(hook);
}

void FakeSpellChecker::setSearchedWords(const QStringList& words)
{
    std::lock_guard lock(state_->mutex);
    state_->searched = QSet<QString>(words.cbegin(), words.cend());
}

std::optional<QStringList> FakeSpellChecker::quickGuesses(const QString& word)
{
    {
        // The lock must be released before guesses() takes the same non-recursive mutex. Words
        // held back here neither run the hook nor count as a guesses() call.
        std::lock_guard lock(state_->mutex);
        if (state_->searched.contains(word))
            return std::nullopt;
    }
    return guesses(word);
}

QStringList FakeSpellChecker::guesses(const QString& word)
{
    std::function<void(const QString&)> hook;
    {
        std::lock_guard lock(state_->mutex);
        // Copied so that the hook runs without the lock; a hook that blocks then does not stop
        // other clones.
        hook = state_->beforeGuesses;
    }
    if (hook)
        hook(word);
    std::lock_guard lock(state_->mutex);
    // Counted after the hook returns, so a search still held there is not yet in guessesCalls().
    ++state_->guessesTotal;
    ++state_->guessesCounts[word];
    if (!spellCheckerText(word) || language_.isEmpty())
        return {};
    return state_->guesses.value(word);
}

bool FakeSpellChecker::learn(const QString& word)
{
    std::lock_guard lock(state_->mutex);
    // Logged before the checks, so refused words appear in learnCalls() as well.
    state_->learnLog.append(word);
    const std::optional<QString> text = spellCheckerText(word);
    if (!text || language_.isEmpty())
        return false;
    state_->learned.insert(*text);
    return true;
}

bool FakeSpellChecker::unlearn(const QString& word)
{
    std::lock_guard lock(state_->mutex);
    state_->unlearnLog.append(word);
    const std::optional<QString> text = spellCheckerText(word);
    if (!text || language_.isEmpty())
        return false;
    // Removing a word that was never learned changes nothing and still reports success.
    state_->learned.remove(*text);
    return true;
}

bool FakeSpellChecker::isLearned(const QString& word)
{
    std::lock_guard lock(state_->mutex);
    const std::optional<QString> text = spellCheckerText(word);
    // Compares the exact spelling, without the case rules of isKnown(), and needs no language.
    return text && state_->learned.contains(*text);
}

std::unique_ptr<SpellChecker> FakeSpellChecker::clone() const
{
    {
        std::lock_guard lock(state_->mutex);
        ++state_->cloneTotal;
    }
    // The clone starts with this instance's language and can change it on its own later.
    // std::make_unique cannot reach the private constructor, hence the plain new.
    return std::unique_ptr<SpellChecker>(new FakeSpellChecker(state_, language_));
}

} // namespace platform
