// Open checks: the results of several folders kept at once, in memory only. Opening another folder or
// resuming a parked one parks the current results; Home lists them, the current folder's first.
#include "scanner/scanner.h"

#include "model/shortcuts.h"
#include "scanner/core/results_state.h"
#include "scanner/core/scan_state.h"

// The open checks' private steps (the concern keeps no state of its own).
struct Scanner::OpenCheckSteps
{
    static std::optional<OpenCheck> currentCheck(const Scanner& model);
    // Ends a running scan so that its walk leaves no trace (new scan identifier).
    static void endRunningScan(Scanner& model);
};

namespace {

QList<OpenCheck> withoutCheck(const QList<OpenCheck>& checks, const QString& id)
{
    QList<OpenCheck> kept;
    kept.reserve(checks.size());
    for (const OpenCheck& check : checks) {
        if (check.id() != id)
            kept.append(check);
    }
    return kept;
}

} // namespace

std::optional<OpenCheck> Scanner::OpenCheckSteps::currentCheck(const Scanner& model)
{
    if (!model.root_ || !model.hasResults())
        return std::nullopt;
    return OpenCheck{
        .root = *model.root_,
        .issues = model.issues_,
        .allItems = model.allItems_,
        .scanned = model.scanned_,
        .lastScanDate = model.lastScanDate_,
        .status = model.status_,
        .resultsMode = model.resultsMode_,
        .markedForTrash = model.markedForTrash_,
    };
}

void Scanner::saveCurrentCheck()
{
    // The partial results of a running scan are never parked, nor those still waiting for suggestions.
    if (isScanning_ || isFindingSuggestions_)
        return;
    const std::optional<OpenCheck> current = OpenCheckSteps::currentCheck(*this);
    if (!current)
        return;
    QList<OpenCheck> checks = withoutCheck(savedChecks_, current->id());
    checks.prepend(*current);
    setSavedChecks(checks);
}

QList<OpenCheck> Scanner::openChecks() const
{
    const std::optional<OpenCheck> current = OpenCheckSteps::currentCheck(*this);
    if (!current)
        return savedChecks_;
    QList<OpenCheck> checks = withoutCheck(savedChecks_, current->id());
    checks.prepend(*current);
    return checks;
}

bool Scanner::isCurrent(const OpenCheck& check) const
{
    return root_ && check.id() == filePath(*root_) && hasResults();
}

void Scanner::goHome()
{
    if (!openChecks().isEmpty())
        setHomeTab(HomeTab::open);
    else if (!history_.isEmpty())
        setHomeTab(HomeTab::changes);
    else
        setHomeTab(HomeTab::recent);
    setShowHome(true);
}

void Scanner::OpenCheckSteps::endRunningScan(Scanner& model)
{
    // The walk notices the cancellation at its next step; with its identifier out of date it then leaves
    // the restored or closed results alone.
    model.stop();
    model.stopFindingSuggestions();
    model.setIsScanning(false);
    model.scanState_->scanID_ = QUuid::createUuid();
}

void Scanner::resume(const OpenCheck& given)
{
    // A copy: the caller's check may live in savedChecks, which parking the current results rewrites.
    const OpenCheck check = given;
    if (isCurrent(check)) {
        setShowHome(false);
        return;
    }
    if (!fileSystem().exists(check.id())) {
        setSavedChecks(withoutCheck(savedChecks_, check.id()));
        setStatus(QStringLiteral("“%1” can't be found any more, so it was closed.").arg(check.name()));
        return;
    }

    saveCurrentCheck();
    OpenCheckSteps::endRunningScan(*this);
    assignRoot(check.root);
    setIssuesInternal(check.issues);
    setAllItems(check.allItems);
    setScanned(check.scanned);
    setLastScanDate(check.lastScanDate);
    setResultsMode(check.resultsMode);
    setMarkedForTrash(check.markedForTrash);
    resultsState_->dateCache_.clear();
    forgetCachedItemRows();
    setSelection({});
    setSelectedWordKey(std::nullopt);
    followSelectionInQuickLook();
    setItemSelection({});
    setSearchText({});
    setSavedChecks(withoutCheck(savedChecks_, check.id()));
    setStatus(QStringLiteral("Back to “%1”, as you left it. Press %2 to scan it again for any changes.")
                  .arg(check.name(), Shortcuts::text(Shortcuts::Command::scanAgain)));
    setShowHome(false);
}

void Scanner::close(const OpenCheck& given)
{
    // A copy, as in resume(). NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    const OpenCheck check = given;
    setSavedChecks(withoutCheck(savedChecks_, check.id()));
    if (!isCurrent(check))
        return;

    OpenCheckSteps::endRunningScan(*this);
    setIssuesInternal({});
    setAllItems({});
    setScanned(0);
    setLastScanDate(std::nullopt);
    setMarkedForTrash({});
    setSelection({});
    setSelectedWordKey(std::nullopt);
    followSelectionInQuickLook();
    setItemSelection({});
    assignRoot(std::nullopt);
    setStatus(QStringLiteral("Closed “%1”.").arg(check.name()));
    setShowHome(true);
}
