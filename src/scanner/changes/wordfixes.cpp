// Word fixes: one misspelled word replaced in one name or in every name that holds it.
#include "model/nametools_rename.h"
#include "model/text.h"
#include "scanner/scanner.h"

namespace {

QString fixTitle(const QString& word, const QString& replacement)
{
    return QStringLiteral("Fix “%1” → “%2”").arg(word, replacement);
}

RenamePlanItem planItem(const Issue& issue, const QString& word, const QString& replacement)
{
    return {issue.url, NameTools::newName(issue.url, {WordFix{word, replacement}})};
}

} // namespace

// Renames nothing: it only stores the request as pending. The count is taken now, whereas
// fixAllPlan() looks the occurrences up again when it is called.
void Scanner::requestFix(const Issue& example, const QString& word, const QString& replacement, bool allOnly,
                         bool addToList)
{
    setPending(PendingRename{.example = example,
                             .word = word,
                             .replacement = replacement,
                             .count = occurrences(word).size(),
                             .allOnly = allOnly,
                             .addToList = addToList});
}

void Scanner::fixOne(const Issue& issue, const QString& word, const QString& replacement)
{
    runRenames(fixTitle(word, replacement), {planItem(issue, word, replacement)});
}

void Scanner::fixAll(const QString& word, const QString& replacement)
{
    runRenames(fixTitle(word, replacement), fixAllPlan(word, replacement));
}

// One plan item for each issue that occurrences() returns, so the plan is empty when the word is
// no longer found.
QList<RenamePlanItem> Scanner::fixAllPlan(const QString& word, const QString& replacement) const
{
    QList<RenamePlanItem> plan;
    for (const Issue& issue : occurrences(word))
        plan.append(planItem(issue, word, replacement));
    return plan;
}

// A typed spelling wins over a chosen fix, and that over the first suggestion. The typed one is
// looked up by the word as written, the chosen one by its word key, so the two maps can't share
// keys. A misspelling whose suggestions are still pending gives nothing here unless the user
// supplied a spelling.
std::optional<QString> Scanner::replacement(const Misspelling& misspelling) const
{
    // A typed spelling counts only when it holds more than spaces and tabs.
    const QString typed = Text::trimmed(customSpelling_.value(misspelling.word), Text::TrimSet::whitespace);
    if (!typed.isEmpty())
        return typed;
    if (const auto chosen = chosenFix_.constFind(Text::wordKey(misspelling.word));
        chosen != chosenFix_.cend())
        return *chosen;
    if (!misspelling.suggestions.isEmpty())
        return misspelling.suggestions.first();
    return std::nullopt;
}
