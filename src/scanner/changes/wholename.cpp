// A whole new name typed for one item, and the spacing and dash clean-ups: both through the rename road.
#include "model/nametools.h"
#include "model/nametools_spacing.h"
#include "model/text.h"
#include "scanner/core/words_state.h"
#include "scanner/scanner.h"

// --- whole new name ------------------------------------------------------------------------------------

QString Scanner::wholeNameText(const QUrl& url) const
{
    // The draft belongs to a single item, so the URL decides whether it applies. Any other item
    // gets the stem of its current name, and so does this one once the draft URL is reset.
    if (wholeNameDraftURL_ == url)
        return wholeNameDraft_;
    return NameTools::splitName(url).stem;
}

QString Scanner::keptExtension(const QUrl& url) const
{
    return NameTools::splitName(url).ext;
}

void Scanner::setWholeNameText(const QString& text, const QUrl& url)
{
    // One draft at a time: editing another item's field replaces it.
    setWholeNameDraftURL(url);
    setWholeNameDraft(text);
}

QString Scanner::wholeNewName(const QUrl& url) const
{
    QString text = Text::trimmed(wholeNameText(url), Text::TrimSet::whitespaceAndNewlines);
    const QString ext = NameTools::splitName(url).ext;
    // A typed extension goes, whatever its case; the item keeps its own, in its own case.
    if (!ext.isEmpty() && Text::lower(text).endsWith(QLatin1Char('.') + Text::lower(ext))) {
        // The extra character is the dot: “Notes .TXT” typed for an item with the extension “txt”
        // loses four characters and becomes “Notes ”. The space that stood before the dot is now
        // at the end, hence the second trim.
        text.chop(ext.size() + 1);
        text = Text::trimmed(text, Text::TrimSet::whitespace);
    }
    // Blank text, or nothing but the extension (“.txt”), gives an empty result instead of a name
    // made of the extension alone.
    if (text.isEmpty())
        return {};
    return NameTools::joinName(text, ext);
}

bool Scanner::canRenameWhole(const QUrl& url) const
{
    const QString name = wholeNewName(url);
    // The comparison is case-sensitive, so changing “report” to “Report” counts as a rename, while
    // retyping the current name does not.
    return NameTools::isValidName(name) && name != lastPathComponent(url);
}

void Scanner::renameWhole(const QUrl& url)
{
    if (!canRenameWhole(url))
        return;
    const QString newName = wholeNewName(url);
    const QString title = QStringLiteral("Rename “%1” → “%2”").arg(lastPathComponent(url), newName);
    if (runRenames(title, {RenamePlanItem{.url = url, .newName = newName}}) > 0) {
        // Both halves of the draft go together: with the URL left in place, wholeNameText() would
        // return the emptied text instead of the item's stem.
        setWholeNameDraftURL(std::nullopt);
        setWholeNameDraft(QString());
    }
    // Refused: the draft stays for the user to correct.
}

// --- clean-ups -----------------------------------------------------------------------------------------

namespace {

bool hasCleanup(const Issue& issue, CleanupKind kind)
{
    return std::any_of(issue.cleanups.cbegin(), issue.cleanups.cend(),
                       [kind](const NameCleanup& cleanup) { return cleanup.kind == kind; });
}

} // namespace

QList<Issue> Scanner::issuesWith(CleanupKind kind) const
{
    QList<Issue> found;
    for (const Issue& issue : issues_) {
        if (hasCleanup(issue, kind))
            found.append(issue);
    }
    return found;
}

qsizetype Scanner::cleanupCount() const
{
    // Counts names, not clean-ups: an issue with both extra spaces and dashes adds one.
    return std::count_if(issues_.cbegin(), issues_.cend(),
                         [](const Issue& issue) { return !issue.cleanups.isEmpty(); });
}

// Without `kinds` every clean-up found is applied; an empty set chooses none, so nothing is
// renamed.
void Scanner::fixCleanups(const QList<Issue>& issues, const std::optional<QSet<CleanupKind>>& kinds)
{
    const QSet<QString> keep = keptHyphenated();
    QList<RenamePlanItem> plan;
    for (const Issue& issue : issues) {
        // All chosen kinds of one issue go into a single plan item. A name that needs both spaces
        // and dashes fixed is renamed once, not twice from the same old URL.
        QSet<CleanupKind> chosen;
        for (const NameCleanup& cleanup : issue.cleanups) {
            if (!kinds || kinds->contains(cleanup.kind))
                chosen.insert(cleanup.kind);
        }
        if (chosen.isEmpty())
            continue;
        // Worked out afresh from the current name, not taken from the proposal.
        plan.append({.url = issue.url, .newName = NameTools::cleanedName(issue.url, chosen, keep)});
    }
    if (plan.isEmpty())
        return;
    // The title names the kinds asked for, not those found.
    QString what = QStringLiteral("spacing and dashes");
    if (kinds && kinds->size() == 1)
        what =
            kinds->contains(CleanupKind::spaces) ? QStringLiteral("extra spaces") : QStringLiteral("dashes");
    const QString where = plan.size() == 1 ? QStringLiteral("“%1”").arg(lastPathComponent(plan.first().url))
                                           : QStringLiteral("%1 names").arg(plan.size());
    runRenames(QStringLiteral("Fix %1 in %2").arg(what, where), plan);
}

void Scanner::fixAllCleanups()
{
    QList<Issue> withCleanups;
    for (const Issue& issue : issues_) {
        if (!issue.cleanups.isEmpty())
            withCleanups.append(issue);
    }
    fixCleanups(withCleanups, std::nullopt);
}

void Scanner::ignoreCleanup(CleanupKind kind, const Issue& issue)
{
    // The key is path, bar and kind, exactly as checkName() builds it when it looks for ignored
    // clean-ups; the two must stay alike. It has to be in the set before acceptedWordsChanged() is
    // called.
    wordsState_->ignoredCleanups_.insert(filePath(issue.url) + QLatin1Char('|') + kind.rawValue());
    acceptedWordsChanged();
    QList<Issue> rebuilt;
    rebuilt.reserve(issues_.size());
    for (const Issue& each : issues_) {
        if (each.id != issue.id) {
            rebuilt.append(each);
            continue;
        }
        Issue kept = each;
        kept.cleanups.removeIf([kind](const NameCleanup& cleanup) { return cleanup.kind == kind; });
        // An issue stays only while it still reports something. Ignoring its sole clean-up removes
        // it from the list, unless it also has a misspelling.
        if (!kept.cleanups.isEmpty() || !kept.misspellings.isEmpty())
            rebuilt.append(std::move(kept));
    }
    setIssuesInternal(std::move(rebuilt));
}
