// Fixing several words at once: the ticked words, the replacement of each, the names a fix renames, and
// the fix itself, which goes through the rename road as one batch.
#include "model/nametools_rename.h"
#include "model/text.h"
#include "scanner/scanner.h"

#include <algorithm>

bool Scanner::isChecked(const QString& word) const
{
    return checkedWords_.contains(Text::wordKey(word));
}

// Works on a copy of the set and hands the whole of it to setCheckedWords(), so a change of ticks
// goes through that one setter. The set holds word keys, the form isChecked() looks up; a raw word
// put in here would not be found again.
void Scanner::setChecked(const QString& word, bool on)
{
    QSet<QString> ticked = checkedWords_;
    if (on)
        ticked.insert(Text::wordKey(word));
    else
        ticked.remove(Text::wordKey(word));
    setCheckedWords(std::move(ticked));
}

// Changes only the words passed in; ticks on other words stay. Unticking skips the replacement
// test, so a word whose replacement has gone since it was ticked can still be cleared.
void Scanner::setAllChecked(const QList<Misspelling>& misspellings, bool on)
{
    for (const Misspelling& misspelling : misspellings) {
        // A word without any replacement cannot be ticked.
        if (on && !replacement(misspelling))
            continue;
        setChecked(misspelling.word, on);
    }
}

// One entry for each word key, in order of first appearance: issues holding A, B and then A, C
// give A, B, C. The first misspelling met stands for the later ones with its key.
QList<Misspelling> Scanner::uniqueMisspellings(const QList<Issue>& issues)
{
    QList<Misspelling> unique;
    QSet<QString> seen;
    for (const Issue& issue : issues) {
        for (const Misspelling& misspelling : issue.misspellings) {
            const QString key = Text::wordKey(misspelling.word);
            if (seen.contains(key))
                continue;
            seen.insert(key);
            unique.append(misspelling);
        }
    }
    return unique;
}

// The replacement is asked for again here, so a ticked word that no longer has one is left out.
// Each fix keeps the word as the list writes it, not its key.
QList<WordFix> Scanner::checkedFixes(const QList<Misspelling>& misspellings) const
{
    QList<WordFix> fixes;
    for (const Misspelling& misspelling : misspellings) {
        if (!isChecked(misspelling.word))
            continue;
        if (const auto replacement = this->replacement(misspelling))
            fixes.append(WordFix{misspelling.word, *replacement});
    }
    return fixes;
}

QList<QUrl> Scanner::multiTargets(const QList<Issue>& issues, const QList<WordFix>& fixes,
                                  bool everywhere) const
{
    QSet<QString> fixed;
    for (const WordFix& fix : fixes)
        fixed.insert(Text::wordKey(fix.word));
    if (fixed.isEmpty())
        return {};

    // In the order of the pool, each item once (a name holding two fixed words is renamed once).
    QList<QUrl> targets;
    QSet<QString> taken;
    // With `everywhere` the passed issues are ignored and the model's whole list is searched.
    for (const Issue& issue : everywhere ? issues_ : issues) {
        const bool holds =
            std::any_of(issue.misspellings.cbegin(), issue.misspellings.cend(),
                        [&](const Misspelling& m) { return fixed.contains(Text::wordKey(m.word)); });
        // Duplicates are told by path rather than by URL, so two issues that lead to the same path
        // give one target.
        const QString path = filePath(issue.url);
        if (holds && !taken.contains(path)) {
            taken.insert(path);
            targets.append(issue.url);
        }
    }
    return targets;
}

QList<RenamePlanItem> Scanner::multiPlan(const QList<Issue>& issues, const QList<WordFix>& fixes,
                                         bool everywhere) const
{
    QList<RenamePlanItem> plan;
    // Each name gets all the fixes in one call, so a name with two fixed words needs one rename,
    // not two that build on each other.
    for (const QUrl& url : multiTargets(issues, fixes, everywhere))
        plan.append({url, NameTools::newName(url, fixes)});
    return plan;
}

void Scanner::confirmMulti(const QList<Issue>& issues, const QList<Misspelling>& words)
{
    const QList<WordFix> fixes = checkedFixes(words);
    if (fixes.isEmpty())
        return;
    // The fixes and the scope are frozen here, so later changes to ticks or to fixEverywhere_
    // don't alter what applyMulti() does. The count is only that of this moment, since
    // applyMulti() works out the targets again.
    setPendingMulti(PendingMulti{.issues = issues,
                                 .fixes = fixes,
                                 .everywhere = fixEverywhere_,
                                 .targetCount = multiTargets(issues, fixes, fixEverywhere_).size()});
}

void Scanner::applyMulti(const PendingMulti& pending)
{
    // The targets as the results are now: a scan may have moved on since the fix was asked for.
    const QList<RenamePlanItem> plan = multiPlan(pending.issues, pending.fixes, pending.everywhere);
    // The two-argument arg() fills both places in one pass, so a word that itself contains “%2” is
    // left as it is.
    const QString title = pending.fixes.size() == 1
                              ? QStringLiteral("Fix “%1” → “%2”")
                                    .arg(pending.fixes.first().word, pending.fixes.first().replacement)
                              : QStringLiteral("Fix %1 words").arg(pending.fixes.size());
    runRenames(title, plan);

    // Whatever the renames gave, the fixed words' choices are spent.
    for (const WordFix& fix : pending.fixes) {
        const QString key = Text::wordKey(fix.word);
        // Custom spellings are stored under the word as written, while the other choices use its
        // key. This must be read before the entry is removed below; a spelling of spaces alone
        // counts as none.
        const QString typed = Text::trimmed(customSpelling_.value(fix.word), Text::TrimSet::whitespace);
        if (addTypedToList_.contains(key) && !typed.isEmpty())
            addSpellingToWordList(fix.replacement);

        QSet<QString> toList = addTypedToList_;
        toList.remove(key);
        setAddTypedToList(std::move(toList));
        setChecked(fix.word, false);
        WordMap chosen = chosenFix_;
        chosen.remove(key);
        setChosenFix(std::move(chosen));
        WordMap custom = customSpelling_;
        custom.remove(fix.word);
        setCustomSpelling(std::move(custom));
    }
}
