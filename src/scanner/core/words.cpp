// Ignoring words for the session and teaching them to the system dictionary, and the removal of accepted
// words from the current results that these and My Word List share. The results change at once, without
// a new scan and without touching the disk; words are compared by their key
// (Text::wordKey): lower-cased and composed.
#include "scanner/scanner.h"

#include "model/text.h"
#include "scanner/core/scan_state.h"
#include "scanner/core/words_state.h"

namespace {

// The issue without the misspellings whose word (as written) `drop` accepts; nothing when no finding is
// left. An issue that loses nothing stays exactly as it was, identifier included.
template <typename Drop> std::optional<Issue> withoutWords(const Issue& issue, const Drop& drop)
{
    QList<Misspelling> kept;
    for (const Misspelling& misspelling : issue.misspellings) {
        if (!drop(misspelling.word))
            kept.append(misspelling);
    }
    if (kept.size() == issue.misspellings.size())
        return issue;
    if (kept.isEmpty() && issue.cleanups.isEmpty())
        return std::nullopt;
    Issue reduced = issue;
    reduced.misspellings = kept;
    return reduced;
}

} // namespace

void Scanner::ignore(const QString& word)
{
    wordsState_->ignored_.insert(Text::wordKey(word));
    acceptedWordsChanged();
    removeWordFromResults(word);
}

void Scanner::ignoreWords(const QStringList& words)
{
    QSet<QString> lowerCased;
    for (const QString& word : words)
        lowerCased.insert(Text::wordKey(word));
    if (lowerCased.isEmpty())
        return;
    wordsState_->ignored_.unite(lowerCased);
    acceptedWordsChanged();
    removeWordsFromResults(lowerCased);
    const qsizetype count = lowerCased.size();
    setStatus(QStringLiteral("Ignoring %1 word%2 for this session.")
                  .arg(count)
                  .arg(count == 1 ? QString() : QStringLiteral("s")));
}

void Scanner::learn(const QString& word)
{
    // Only a word the dictionary really took leaves the results: otherwise it would come back, flagged,
    // at the next launch, after looking accepted.
    if (!checker().learn(word)) {
        setStatus(QStringLiteral("Couldn't add “%1” to the System Dictionary.").arg(word));
        return;
    }
    // Every case form of the word leaves the results; each must stay accepted at the next scan, also when
    // the dictionary takes the word as given in no other form ("Zelvaro" leaves "zelvaro" wrong). Those
    // forms are learned too; one the dictionary refuses stays in the results.
    const QString key = Text::wordKey(word);
    QSet<QString> forms{Text::nfc(word)};
    for (const Issue& issue : std::as_const(issues_)) {
        for (const Misspelling& misspelling : issue.misspellings) {
            if (Text::wordKey(misspelling.word) == key)
                forms.insert(Text::nfc(misspelling.word));
        }
    }
    QSet<QString> accepted;
    QString refused;
    for (const QString& form : std::as_const(forms)) {
        if (form == Text::nfc(word) || checker().check(form) == platform::SpellResult::Correct ||
            checker().learn(form))
            accepted.insert(form);
        else
            refused = form;
    }
    for (const QString& form : std::as_const(accepted)) {
        scanState_->cache_.insert(form, std::nullopt);
        wordsState_->learned_.insert(form);
    }
    scanState_->cache_.insert(word, std::nullopt);
    acceptedWordsChanged();
    if (refused.isEmpty()) {
        removeWordFromResults(word);
        return;
    }
    WordsState::removeFormsFromResults(*this, accepted);
    setStatus(QStringLiteral("Couldn't add “%1” to the System Dictionary.").arg(refused));
}

void Scanner::WordsState::removeFormsFromResults(Scanner& model, const QSet<QString>& composedForms)
{
    QSet<QString> ticked = model.checkedWords_;
    for (const QString& form : composedForms)
        ticked.remove(Text::wordKey(form));
    model.setCheckedWords(ticked);
    dropFromResults(model, [&](const QString& word) { return composedForms.contains(Text::nfc(word)); });
}

void Scanner::removeWordFromResults(const QString& word)
{
    removeWordsFromResults({Text::wordKey(word)});
}

void Scanner::removeWordsFromResults(const QSet<QString>& lowerCasedWords)
{
    QSet<QString> ticked = checkedWords_;
    for (const QString& word : lowerCasedWords)
        ticked.remove(word);
    setCheckedWords(ticked);

    WordsState::dropFromResults(
        *this, [&](const QString& word) { return lowerCasedWords.contains(Text::wordKey(word)); });
}

void Scanner::WordsState::dropFromResults(Scanner& model,
                                          const std::function<bool(const QString& word)>& drop)
{
    QList<Issue> kept;
    kept.reserve(model.issues_.size());
    for (const Issue& issue : std::as_const(model.issues_)) {
        if (std::optional<Issue> reduced = withoutWords(issue, drop))
            kept.append(std::move(*reduced));
    }
    model.setIssuesInternal(std::move(kept));
}
