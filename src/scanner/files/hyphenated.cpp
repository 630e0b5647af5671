// Keeping hyphenated words whole: they go on My Word List, and the names that hold them are checked again
// at once, so that their parts are no longer flagged and their dashes no longer offered for spacing out.
#include "model/nametools.h"
#include "model/nametools_spacing.h"
#include "model/text.h"
#include "scanner/scanner.h"

#include "scanner/files/wordlist_state.h"

QStringList Scanner::hyphenatedWords(const QList<Issue>& issues) const
{
    const QSet<QString> kept = keptHyphenated();
    QStringList result;
    QSet<QString> seen;
    for (const Issue& issue : issues) {
        // The stem only: a hyphenated run in what counts as the extension is never offered.
        for (const QString& word : NameTools::hyphenatedWords(NameTools::splitName(issue.url).stem)) {
            const QString key = wordKey(word);
            if (kept.contains(key) || seen.contains(key))
                continue;
            seen.insert(key);
            result.append(word);
        }
    }
    return result;
}

void Scanner::keepHyphenated(const QStringList& words)
{
    if (words.isEmpty())
        return;
    addWordsToWordList(words);
    WordListState::recheck(*this, words);
    // The count is of the words given, also of those that were on the list already.
    if (words.size() == 1)
        setStatus(QStringLiteral("“") + words.first() +
                  QStringLiteral("” is on My Word List, so it won't be flagged or spaced out."));
    else
        setStatus(QString::number(words.size()) + QStringLiteral(" hyphenated words added to My Word List."));
}

void Scanner::WordListState::recheck(Scanner& model, const QStringList& words)
{
    // Compared decomposed, so that a name holds the word in whichever normal form either is written (a
    // name re-checked for nothing costs a check, a name left out keeps findings a fresh check drops).
    const auto searchForm = [](const QString& text) { return Text::nfd(Text::wordKey(text)); };
    QStringList lowered;
    for (const QString& word : words)
        lowered.append(searchForm(word));
    QList<Issue> rechecked;
    rechecked.reserve(model.issues_.size());
    for (const Issue& issue : std::as_const(model.issues_)) {
        const QString name = searchForm(issue.name());
        const bool holds = std::any_of(lowered.cbegin(), lowered.cend(),
                                       [&name](const QString& word) { return name.contains(word); });
        if (!holds) {
            rechecked.append(issue);
            continue;
        }
        // The same identifier, so that the selections that hold it stay valid.
        if (std::optional<Issue> again = model.check(issue.url, issue.id))
            rechecked.append(std::move(*again));
    }
    model.setIssuesInternal(std::move(rechecked));
}
