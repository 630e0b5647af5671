// The selection of each result list and its upkeep when the results change, what is selected, copying
// names, and the hops of the keyboard focus back to the result table.
//
// Upkeep: every assignment to `issues` runs selectNextIfFixed() with the list as it was. A selected row
// that survives stays selected; when every selected row left, the selection moves to the next row
// still there, in the order the user saw the old list (its search and sort), else to the one before.
// The scan appends thousands of batches; appendIssues() skips the upkeep when it can prove that the
// upkeep would do nothing (the selections are as the upkeep last left them, and appending removes no
// row and no word), so appending stays amortised constant time.
#include "scanner/scanner.h"

#include "model/nametools.h"
#include "model/shortcuts.h"
#include "model/text.h"
#include "scanner/core/results_state.h"
#include "scanner/core/selection_state.h"

#include <QScopedValueRollback>
#include <QtGlobal>

#include <algorithm>
#include <utility>

namespace {

QString pasteHint(const QString& what)
{
    return QStringLiteral(". Paste ") + what + QStringLiteral(" anywhere with ") +
           Shortcuts::text(Shortcuts::Command::paste) + QLatin1Char('.');
}

} // namespace

// --- what is selected -----------------------------------------------------------------------------------

QList<Issue> Scanner::selectedIssues() const
{
    QList<Issue> selected;
    if (selection_.isEmpty())
        return selected;
    for (const Issue& issue : issues_) {
        if (selection_.contains(issue.id))
            selected.append(issue);
    }
    return selected;
}

std::optional<WordGroup> Scanner::selectedWordGroup() const
{
    if (!selectedWordKey_)
        return std::nullopt;
    // The group of one key, made as groups() makes it, without building and sorting every group.
    std::optional<WordGroup> group;
    for (const Issue& issue : issues_) {
        for (const Misspelling& misspelling : issue.misspellings) {
            if (wordKey(misspelling.word) != *selectedWordKey_)
                continue;
            if (!group)
                group = WordGroup{.key = *selectedWordKey_,
                                  .word = misspelling.word,
                                  .suggestions = misspelling.suggestions,
                                  .suggestionsPending = misspelling.suggestionsPending,
                                  .issues = {}};
            group->issues.append(issue);
            break;
        }
    }
    return group;
}

QList<QUrl> Scanner::selectedURLs() const
{
    QList<QUrl> urls;
    switch (resultsMode_) {
    case ResultsMode::byName:
        for (const Issue& issue : selectedIssues())
            urls.append(issue.url);
        break;
    case ResultsMode::byWord:
        if (const std::optional<WordGroup> group = selectedWordGroup()) {
            for (const Issue& issue : group->issues)
                urls.append(issue.url);
        }
        break;
    case ResultsMode::everything: {
        // The file manager's order of names; equal names (in different folders) by path, so that the
        // order never depends on the set's.
        QList<std::pair<QString, QString>> named; // name, path
        named.reserve(itemSelection_.size());
        for (const QString& path : itemSelection_)
            named.append({lastPathComponent(QUrl::fromLocalFile(path)), path});
        std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
            const int result = Text::standardCompare(a.first, b.first);
            return result != 0 ? result < 0 : a.second < b.second;
        });
        for (const auto& entry : named)
            urls.append(QUrl::fromLocalFile(entry.second));
        break;
    }
    }
    return urls;
}

QList<Issue> Scanner::occurrences(const QString& word) const
{
    const QString key = wordKey(word);
    QList<Issue> found;
    for (const Issue& issue : issues_) {
        const bool holds = std::any_of(issue.misspellings.begin(), issue.misspellings.end(),
                                       [&](const Misspelling& m) { return wordKey(m.word) == key; });
        if (holds)
            found.append(issue);
    }
    return found;
}

// --- upkeep
// -------------------------------------------------------------------------------------------------

void Scanner::appendIssues(QList<Issue> batch)
{
    // The cached word groups only take in the new rows.
    const QScopedValueRollback appending(resultsState_->appendingIssues_, true);
    if (selection_ != selectionState_->checkedSelection_ ||
        selectedWordKey_ != selectionState_->checkedWordKey_) {
        // Someone set a selection since the last upkeep: check it once on the ordinary road.
        QList<Issue> next = issues_;
        next.append(std::move(batch));
        setIssuesInternal(std::move(next));
        keepIssueKeysUp();
        return;
    }
    // Every selected identifier and word is in `issues` already, and appending keeps them there: the
    // upkeep would change nothing. The notification is that of any assignment.
    issues_.append(std::move(batch));
    Q_EMIT issuesChanged();
    Q_EMIT changed(Property::issues);
    keepIssueKeysUp();
}

void Scanner::SelectionState::rememberSelectionsChecked(Scanner& model)
{
    model.selectionState_->checkedSelection_ = model.selection_;
    model.selectionState_->checkedWordKey_ = model.selectedWordKey_;
}

void Scanner::selectNextIfFixed(const QList<Issue>& previous)
{
    SelectionState::selectNextWordIfFixed(*this, previous);
    if (!selection_.isEmpty()) {
        QSet<QUuid> present;
        present.reserve(issues_.size());
        for (const Issue& issue : std::as_const(issues_))
            present.insert(issue.id);

        QSet<QUuid> survivors;
        for (const QUuid& id : std::as_const(selection_)) {
            if (present.contains(id))
                survivors.insert(id);
        }
        if (!survivors.isEmpty()) {
            if (survivors.size() != selection_.size())
                setSelection(std::move(survivors));
        } else {
            // Every selected row left: take the next row still there, in the order the table showed.
            const std::optional<QUuid> next = issueTakingThePlaceOf(previous, selection_, present);
            setSelection(next ? QSet<QUuid>{*next} : QSet<QUuid>{});
            if (resultsMode_ == ResultsMode::byName && !selection_.isEmpty())
                focusResultsList();
        }
    }
    SelectionState::rememberSelectionsChecked(*this);
}

void Scanner::SelectionState::selectNextWordIfFixed(Scanner& model, const QList<Issue>& previous)
{
    if (!model.selectedWordKey_)
        return;
    QSet<QString> present;
    for (const Issue& issue : std::as_const(model.issues_)) {
        for (const Misspelling& misspelling : issue.misspellings)
            present.insert(wordKey(misspelling.word));
    }
    const QString key = *model.selectedWordKey_;
    if (present.contains(key))
        return;

    const QList<WordGroup> shown = model.visibleGroups(previous);
    const auto at =
        std::find_if(shown.begin(), shown.end(), [&](const WordGroup& g) { return g.key == key; });
    if (at == shown.end()) {
        model.setSelectedWordKey(std::nullopt);
        return;
    }
    const qsizetype start = at - shown.begin();
    std::optional<QString> next;
    for (qsizetype i = start; i < shown.size() && !next; ++i) {
        if (present.contains(shown[i].key))
            next = shown[i].key;
    }
    for (qsizetype i = start - 1; i >= 0 && !next; --i) {
        if (present.contains(shown[i].key))
            next = shown[i].key;
    }
    const bool found = next.has_value();
    model.setSelectedWordKey(std::move(next));
    if (found && model.resultsMode_ == ResultsMode::byWord)
        model.focusResultsList();
}

// --- copying names
// --------------------------------------------------------------------------------------------

void Scanner::copySelectedNameIfWanted()
{
    if (!copyNameOnSelect_ || resultsMode_ == ResultsMode::byWord)
        return;
    if (!selectionState_->mainWindow_.isApplicationActive ||
        !selectionState_->mainWindow_.isApplicationActive())
        return;
    const QList<QUrl> urls = selectedURLs();
    if (urls.size() != 1)
        return;
    const QString stem = NameTools::splitName(urls.first()).stem;
    if (stem.isEmpty())
        return;
    desktop().copyToClipboard(stem);
    setStatus(QStringLiteral("Copied “") + stem + QStringLiteral("”") + pasteHint(QStringLiteral("it")));
}

void Scanner::copyNames(const QList<QUrl>& urls)
{
    if (urls.isEmpty())
        return;
    QStringList names;
    names.reserve(urls.size());
    for (const QUrl& url : urls)
        names.append(lastPathComponent(url));
    desktop().copyToClipboard(names.join(QLatin1Char('\n')));
    if (names.size() == 1)
        setStatus(QStringLiteral("Copied “") + names.first() + QStringLiteral("”") +
                  pasteHint(QStringLiteral("it")));
    else
        setStatus(QStringLiteral("Copied ") + QString::number(names.size()) + QStringLiteral(" names") +
                  pasteHint(QStringLiteral("them")));
}

// --- focus
// ---------------------------------------------------------------------------------------------------- Both
// hops wait for the next turn of the event loop, so that the views have taken in the change that caused them
// before the table is focused.

void Scanner::setMainWindowPort(MainWindowPort port)
{
    selectionState_->mainWindow_ = std::move(port);
}

void Scanner::focusResultsList()
{
    clock().singleShot(0, this, [this] {
        if (selectionState_->mainWindow_.focusResultsTable)
            selectionState_->mainWindow_.focusResultsTable();
    });
}

void Scanner::returnToMainWindow()
{
    clock().singleShot(0, this, [this] {
        if (selectionState_->mainWindow_.bringMainWindowToFront &&
            selectionState_->mainWindow_.bringMainWindowToFront())
            focusResultsList();
    });
}
