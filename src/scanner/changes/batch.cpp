// The Rename Tools on the model: the options (published in scanner.h, each one rebuilding the preview),
// the preview itself (batch_preview.h) and applying it through the one rename road.
#include "scanner/changes/batch_preview.h"
#include "scanner/scanner.h"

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

void Scanner::refreshBatchPreview()
{
    if (!showBatchSheet_)
        return;
    const batchpreview::Options options{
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
    const QList<QUrl> items = batchScope_ == ItemScope::selected ? selectedURLs() : allItems_;
    if (!batchItems_ || !batchpreview::preparedFrom(*batchItems_, items, batchScope_))
        batchItems_ = batchpreview::prepare(items, batchScope_, fileSystem());
    setBatchPreview(batchpreview::build(options, *batchItems_, fileSystem()));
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
