// The Rename Tools on the model: the options (published in scanner.h, each one rebuilding the preview),
// the preview itself (batch_preview.h) and applying it through the one rename road.
#include "scanner/changes/batch_preview.h"
#include "scanner/scanner.h"

#include "platform/post_to_thread.h"
#include "scanner/changes/batch_state.h"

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
    batchState_->batchItems_.reset(); // every opening reads the items afresh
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

batchpreview::Options Scanner::BatchState::batchOptions(const Scanner& model)
{
    return batchpreview::Options{
        .tool = model.batchTool_,
        .scope = model.batchScope_,
        .findText = model.findText_,
        .replaceText = model.replaceText_,
        .findMatchCase = model.findMatchCase_,
        .findWholeWords = model.findWholeWords_,
        .tidy = NameTools::TidyOptions{model.tidyUnderscores_, model.tidyDots_, model.tidyCopyMarkers_,
                                       model.tidyRepeatedWords_, model.tidySpaces_, model.tidyDashWords_,
                                       model.tidyDashNumbers_},
        .caseStyle = model.caseStyle_,
        .keepAcronyms = model.keepAcronyms_,
        .addNumber = model.addNumber_,
        .numberStart = model.numberStart_,
        .numberDigits = model.numberDigits_,
        .numberPosition = model.numberPosition_,
        .numberPerFolder = model.numberPerFolder_,
        .addDate = model.addDate_,
        .dateSource = model.dateSource_,
        .dateFormat = model.dateFormat_,
        .datePosition = model.datePosition_,
        .affixSeparator = model.affixSeparator_,
    };
}

// The one rebuild off the main thread and the one asked for while it runs.
struct Scanner::BatchRebuild
{
    struct Job
    {
        batchpreview::Options options;
        QList<QUrl> items;
        std::shared_ptr<const batchpreview::Prepared> prepared; // none yet: the thread reads the items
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
    QList<QUrl> items = batchScope_ == ItemScope::selected ? selectedURLs() : allItems_;
    if (batchState_->batchItems_ &&
        !batchpreview::preparedFrom(*batchState_->batchItems_, items, batchScope_))
        batchState_->batchItems_.reset();
    // Reading a big scope from the disk takes seconds: that too happens off the main thread.
    const qsizetype count =
        batchState_->batchItems_ ? batchpreview::itemCount(*batchState_->batchItems_) : items.size();
    if (count < batchState_->batchBackgroundFrom_) {
        BatchState::dropBatchRebuild(*this);
        if (!batchState_->batchItems_)
            batchState_->batchItems_ = batchpreview::prepare(items, batchScope_, fileSystem());
        setBatchPreview(
            batchpreview::build(BatchState::batchOptions(*this), *batchState_->batchItems_, fileSystem()));
        return;
    }
    BatchRebuild::Job job{BatchState::batchOptions(*this), std::move(items), batchState_->batchItems_};
    if (!batchState_->batchRebuild_)
        batchState_->batchRebuild_ = std::make_shared<BatchRebuild>();
    BatchRebuild& rebuild = *batchState_->batchRebuild_;
    if (!isRefreshingBatchPreview_)
        setIsRefreshingBatchPreview(true);
    if (rebuild.thread.joinable()) {
        // Typing goes on: the running rebuild is out of date, and only the latest state follows it.
        rebuild.stop->store(true);
        rebuild.next = std::move(job);
        return;
    }
    rebuild.running = std::move(job);
    BatchState::startBatchRebuild(*this, rebuild);
}

void Scanner::BatchState::startBatchRebuild(Scanner& model, BatchRebuild& rebuild)
{
    rebuild.stop = std::make_shared<std::atomic<bool>>(false);
    // The thread holds what it reads; the model joins it before it goes (BatchRebuild's destructor).
    rebuild.thread =
        std::thread([&model, job = rebuild.running, stop = rebuild.stop, files = model.services_.fileSystem] {
            // Below the main thread, whose turns go on while this runs (the threads the build starts inherit
            // it).
            ::setpriority(PRIO_PROCESS, ::gettid(), 3);
            std::shared_ptr<const batchpreview::Prepared> prepared =
                job.prepared ? job.prepared
                             : batchpreview::prepare(job.items, job.options.scope, *files, stop.get());
            QList<BatchPreviewItem> rows;
            if (prepared)
                rows = batchpreview::build(job.options, *prepared, *files, stop.get());
            platform::postToThreadOf(&model, [&model, stop, prepared, rows = std::move(rows)]() mutable {
                batchRebuildEnded(model, stop, prepared, std::move(rows));
            });
        });
}

void Scanner::BatchState::batchRebuildEnded(Scanner& model, const std::shared_ptr<std::atomic<bool>>& stop,
                                            const std::shared_ptr<const batchpreview::Prepared>& prepared,
                                            QList<BatchPreviewItem> rows)
{
    if (!model.batchState_->batchRebuild_ || model.batchState_->batchRebuild_->stop != stop)
        return; // dropped meanwhile
    BatchRebuild& rebuild = *model.batchState_->batchRebuild_;
    rebuild.thread.join();
    // What the thread has just read of the disk serves the rebuilds that follow while the items stay the
    // same.
    BatchRebuild::Job& latest = rebuild.next ? *rebuild.next : rebuild.running;
    if (prepared && !rebuild.running.prepared && !latest.prepared &&
        batchpreview::preparedFrom(*prepared, latest.items, latest.options.scope)) {
        latest.prepared = prepared;
        if (!model.batchState_->batchItems_)
            model.batchState_->batchItems_ = prepared;
    }
    if (rebuild.next) {
        rebuild.running = std::move(*rebuild.next);
        rebuild.next.reset();
        startBatchRebuild(model, rebuild);
        return;
    }
    rebuild.stop.reset();
    model.setBatchPreview(std::move(rows));
    model.setIsRefreshingBatchPreview(false);
}

bool Scanner::BatchState::dropBatchRebuild(Scanner& model)
{
    if (!model.batchState_->batchRebuild_ || !model.batchState_->batchRebuild_->thread.joinable())
        return false;
    BatchRebuild& rebuild = *model.batchState_->batchRebuild_;
    rebuild.stop->store(true);
    rebuild.thread.join(); // a stopped rebuild ends within a few items
    rebuild.stop.reset();
    rebuild.next.reset();
    model.setIsRefreshingBatchPreview(false);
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
    if (batchState_->batchRebuild_ && batchState_->batchRebuild_->thread.joinable()) {
        BatchRebuild::Job job = batchState_->batchRebuild_->next ? *batchState_->batchRebuild_->next
                                                                 : batchState_->batchRebuild_->running;
        BatchState::dropBatchRebuild(*this);
        if (!job.prepared)
            job.prepared = batchpreview::prepare(job.items, job.options.scope, fileSystem());
        setBatchPreview(batchpreview::build(job.options, *job.prepared, fileSystem()));
    }
    QList<RenamePlanItem> plan;
    for (const BatchPreviewItem& row : std::as_const(batchPreview_)) {
        if (!row.problem)
            plan.append(RenamePlanItem{.url = row.url, .newName = row.newName});
    }
    const QString title = batchTitle();
    setShowBatchSheet(false);
    setBatchPreview({});
    batchState_->batchItems_.reset();
    // The rename road never replaces anything, so a preview that went stale cannot do harm: a name taken
    // since is skipped and reported.
    runRenames(title, plan);
}
