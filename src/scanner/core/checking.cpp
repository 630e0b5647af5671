// The name check as the model offers it on the main thread: with the model's own spell checker, the
// current scan's suggestion cache and the words the user accepted. The check itself is check_name.cpp;
// the scan's workers run the same code with checkers of their own (scanning.cpp).
#include "scanner/scanner.h"

#include "model/nametools.h"
#include "platform/spellchecker.h"
#include "scanner/core/results_state.h"
#include "scanner/core/scan_state.h"
#include "scanner/core/words_state.h"
#include "scanner/files/wordlist_state.h"

#include <algorithm>

scancheck::CheckOptions Scanner::checkOptions() const
{
    return scancheck::CheckOptions{
        .minLength = minLength_,
        .checkOddCapitals = checkOddCapitals_,
        .skipAllCaps = skipAllCaps_,
        .findMissingSpaces = findMissingSpaces_,
        .findExtraSpaces = findExtraSpaces_,
        .suggestSpacedDashes = suggestSpacedDashes_,
        .languageCode = spellLanguage_.rawValue(),
    };
}

std::shared_ptr<const scancheck::AcceptedWords> Scanner::currentAcceptedWords()
{
    std::shared_ptr<const scancheck::AcceptedWords> words = scanState_->acceptedWords_->load();
    if (!words->holds(wordsState_->ignored_, wordListState_->personalSet_, wordsState_->ignoredCleanups_,
                      wordsState_->learned_)) {
        words = scancheck::AcceptedWords::make(wordsState_->ignored_, wordListState_->personalSet_,
                                               wordsState_->ignoredCleanups_, wordsState_->learned_,
                                               words->generation + 1);
        scanState_->acceptedWords_->store(words);
    }
    return words;
}

void Scanner::acceptedWordsChanged()
{
    currentAcceptedWords();
}

platform::SpellChecker& Scanner::checker() const
{
    return *scanState_->checker_;
}

std::optional<Issue> Scanner::check(const QUrl& url, const QUuid& id)
{
    const std::shared_ptr<const scancheck::AcceptedWords> words = currentAcceptedWords();
    // The main thread never waits for a worker that is asking about the same word: it asks itself. A word
    // that a scan's search is to look into stays pending, as the scan listed it (late_suggestions.cpp).
    scancheck::WordJudge judge(*scanState_->cache_.store(), checker(), *words, false, false,
                               scancheck::WordJudge::Searches::putOffQueued);
    std::optional<Issue> issue = scancheck::checkName(url, NameTools::splitName(url), id, checkOptions(),
                                                      *words, judge, [&] { return modifiedDate(url); });
    if (issue && std::any_of(issue->misspellings.cbegin(), issue->misspellings.cend(),
                             [](const Misspelling& m) { return m.suggestionsPending; })) {
        scanState_->pendingPlacesStale_ = true;
        scheduleSuggestionFillIn();
    }
    return issue;
}

std::optional<QStringList> Scanner::suggestionsIfMisspelled(const QString& text)
{
    const std::shared_ptr<const scancheck::AcceptedWords> words = currentAcceptedWords();
    scancheck::WordJudge judge(*scanState_->cache_.store(), checker(), *words, false);
    return judge.suggestionsIfMisspelled(text);
}

QDateTime Scanner::modifiedDate(const QUrl& url)
{
    const QString path = filePath(url);
    if (const QDateTime* found = resultsState_->dateCache_.find(path))
        return *found;
    const platform::FileFacts facts = fileSystem().facts(path);
    const QDateTime date = facts.exists() && facts.modified.isValid() ? facts.modified : distantPast();
    resultsState_->dateCache_.insert(url, path, date);
    return date;
}

QSet<QString> Scanner::keptHyphenated() const
{
    return scancheck::hyphenatedAmong(wordListState_->personalSet_)
        .unite(scancheck::hyphenatedAmong(wordsState_->ignored_));
}

std::optional<QString> Scanner::checkerLanguage() const
{
    // Enchant lists its dictionaries in no meaningful order, so the choice among the regions of a language
    // is made by rule: American English, else the language's own tag, else its home region, else the first.
    const QString tag = platform::bestLanguageTag(checker().availableLanguages(), spellLanguage_.rawValue());
    if (tag.isEmpty())
        return std::nullopt;
    return tag;
}

void Scanner::applySpellLanguage()
{
    // Without a dictionary for the language the checker keeps the one it had.
    if (const std::optional<QString> tag = checkerLanguage())
        checker().setLanguage(*tag);
}
