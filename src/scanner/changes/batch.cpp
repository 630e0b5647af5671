// The Rename Tools on the model: the options (published in scanner.h, each one rebuilding the preview),
// the preview itself (batch_preview.h) and applying it through the one rename road.
#include "scanner/changes/batch_preview.h"
#include "scanner/scanner.h"

#include <QMetaObject>

#include <sys/resource.h>
#include <unistd.h>

#include <thread>

namespace {

QString quoted(const QString& text)
{
    return QStringLiteral("“") + text + QStringLiteral("”");
}

} // namespace

void Scanner::openBatch(BatchTool tool, std::optional<ItemScope> scope)
{
    batchItems_.reset(); // every opening reads the items afresh
    setBatchTool(tool);
    if (scope)
        setBatchScope(*scope);
    if (batchScope_ == ItemScope::selected && selectedURLs().isEmpty())
        setBatchScope(ItemScope::all);
    setShowBatchSheet(true);
    refreshBatchPreview();
}

QList<ItemScope> Scanner::availableScopes() const
{
    QList<ItemScope> scopes = ItemScope::allCases();
    if (selectedURLs().isEmpty())
        scopes.removeAll(ItemScope(ItemScope::selected));
    return scopes;
}

int Scanner::batchReadyCount() const
{
    return int(std::count_if(batchPreview_.cbegin(), batchPreview_.cend(),
                             [](const BatchPreviewItem& row) { return !row.problem; }));
}

const QStringList& Scanner::dateFormats()
{
    static const QStringList formats{QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyyMMdd"),
                                     QStringLiteral("MM-dd-yyyy"), QStringLiteral("yyyy-MM"),
                                     QStringLiteral("yyyy")};
    return formats;
}

batchpreview::Options Scanner::batchOptions() const
{
    return batchpreview::Options{
        .tool = batchTool_,
        .scope = batchScope_,
        .findText = findText_,
        .replaceText = replaceText_,
        .findMatchCase = findMatchCase_,
        .findWholeWords = findWholeWords_,
        .tidy = NameTools::TidyOptions{tidyUnderscores_, tidyDots_, tidyCopyMarkers_, tidyRepeatedWords_,
                                       tidySpaces_, tidyDashWords_, tidyDashNumbers_},
        .caseStyle = caseStyle_,
        .keepAcronyms = keepAcronyms_,
        .addNumber = addNumber_,
        .numberStart = numberStart_,
        .numberDigits = numberDigits_,
        .numberPosition = numberPosition_,
        .numberPerFolder = numberPerFolder_,
        .addDate = addDate_,
        .dateSource = dateSource_,
        .dateFormat = dateFormat_,
        .datePosition = datePosition_,
        .affixSeparator = affixSeparator_,
    };
}

// The one rebuild off the main thread and the one asked for while it runs.
struct Scanner::BatchRebuild
{
    struct Job
    {
        batchpreview::Options options;
        std::shared_ptr<const batchpreview::Prepared> items;
    };
    Job running;
    std::optional<Job> next;
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> stop; // of the running thread

    ~BatchRebuild()
    {
        if (thread.joinable()) {
            stop->store(true);
            thread.join();
        }
    }
};

void Scanner::refreshBatchPreview()
{
    if (!showBatchSheet_)
        return;
    const QList<QUrl> items = batchScope_ == ItemScope::selected ? selectedURLs() : allItems_;
    if (!batchItems_ || !batchpreview::preparedFrom(*batchItems_, items, batchScope_))
        batchItems_ = batchpreview::prepare(items, batchScope_, fileSystem());
    BatchRebuild::Job job{batchOptions(), batchItems_};
    if (batchpreview::itemCount(*batchItems_) < batchBackgroundFrom_) {
        dropBatchRebuild();
        setBatchPreview(batchpreview::build(job.options, *job.items, fileSystem()));
        return;
    }
    if (!batchRebuild_)
        batchRebuild_ = std::make_shared<BatchRebuild>();
    BatchRebuild& rebuild = *batchRebuild_;
    if (!isRefreshingBatchPreview_)
        setIsRefreshingBatchPreview(true);
    if (rebuild.thread.joinable()) {
        // Typing goes on: the running rebuild is out of date, and only the latest state follows it.
        rebuild.stop->store(true);
        rebuild.next = std::move(job);
        return;
    }
    rebuild.running = std::move(job);
    startBatchRebuild(rebuild);
}

void Scanner::startBatchRebuild(BatchRebuild& rebuild)
{
    rebuild.stop = std::make_shared<std::atomic<bool>>(false);
    // The thread holds what it reads; the model joins it before it goes (BatchRebuild's destructor).
    rebuild.thread =
        std::thread([this, job = rebuild.running, stop = rebuild.stop, files = services_.fileSystem] {
            // Below the main thread, whose turns go on while this runs (the threads the build starts inherit
            // it).
            ::setpriority(PRIO_PROCESS, ::gettid(), 3);
            QList<BatchPreviewItem> rows = batchpreview::build(job.options, *job.items, *files, stop.get());
            QMetaObject::invokeMethod(
                this,
                [this, stop, rows = std::move(rows)]() mutable { batchRebuildEnded(stop, std::move(rows)); },
                Qt::QueuedConnection);
        });
}

void Scanner::batchRebuildEnded(const std::shared_ptr<std::atomic<bool>>& stop, QList<BatchPreviewItem> rows)
{

    if (!batchRebuild_ || batchRebuild_->stop != stop)
        return; // dropped meanwhile
    BatchRebuild& rebuild = *batchRebuild_;
    rebuild.thread.join();
    if (rebuild.next) {
        rebuild.running = std::move(*rebuild.next);
        rebuild.next.reset();
        startBatchRebuild(rebuild);
        return;
    }
    rebuild.stop.reset();
    setBatchPreview(std::move(rows));
    setIsRefreshingBatchPreview(false);
}

bool Scanner::dropBatchRebuild()
{
    if (!batchRebuild_ || !batchRebuild_->thread.joinable())
        return false;
    BatchRebuild& rebuild = *batchRebuild_;
    rebuild.stop->store(true);
    rebuild.thread.join(); // a stopped rebuild ends within a few items
    rebuild.stop.reset();
    rebuild.next.reset();
    setIsRefreshingBatchPreview(false);
    return true;
}

QString Scanner::batchTitle() const
{
    switch (batchTool_) {
    case BatchTool::findReplace:
        return QStringLiteral("Replace ") + quoted(findText_) + QStringLiteral(" with ") +
               quoted(replaceText_);
    case BatchTool::tidy:
        return QStringLiteral("Tidy Up");
    case BatchTool::changeCase:
        return QStringLiteral("Change to ") + caseStyle_.rawValue();
    case BatchTool::numberDate:
        return QStringLiteral("Number & Date");
    }
    return {};
}

void Scanner::applyBatch()
{
    // Rows of an earlier state of the options are never applied: a rebuild still running is finished here.
    if (batchRebuild_ && batchRebuild_->thread.joinable()) {
        BatchRebuild::Job job = batchRebuild_->next ? *batchRebuild_->next : batchRebuild_->running;
        dropBatchRebuild();
        setBatchPreview(batchpreview::build(job.options, *job.items, fileSystem()));
    }
    QList<RenamePlanItem> plan;
    for (const BatchPreviewItem& row : std::as_const(batchPreview_)) {
        if (!row.problem)
            plan.append(RenamePlanItem{.url = row.url, .newName = row.newName});
    }
    const QString title = batchTitle();
    setShowBatchSheet(false);
    setBatchPreview({});
    batchItems_.reset();
    // The rename road never replaces anything, so a preview that went stale cannot do harm: a name taken
    // since is skipped and reported.
    runRenames(title, plan);
}
