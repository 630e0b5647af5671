#pragma once

// The model's private state and steps of the Rename Tools (changes/batch.cpp).

#include "scanner/scanner.h"

#include <QtGlobal>

#include <memory>

struct Scanner::BatchState
{
    // The Rename Tools' scope as last read from the disk: kept while the sheet is open and its items stay
    // the same, so that typing in the find field does not read every item again.
    std::shared_ptr<const batchpreview::Prepared> batchItems_;
    // Scopes of this many items or more rebuild the preview off the main thread, so that typing in the
    // find field never waits for a rebuild: one rebuild runs at a time, a change meanwhile stops it and
    // the latest state follows it, and a result lands only while it is the latest (batch.cpp).
    qsizetype batchBackgroundFrom_ = 4096;
    std::shared_ptr<BatchRebuild> batchRebuild_;

    // The concern's private steps; each takes the model it works on.
    static batchpreview::Options batchOptions(const Scanner& model);
    static void startBatchRebuild(Scanner& model, BatchRebuild& rebuild);
    static void batchRebuildEnded(Scanner& model, const std::shared_ptr<std::atomic<bool>>& stop,
                                  const std::shared_ptr<const batchpreview::Prepared>& prepared,
                                  QList<BatchPreviewItem> rows);
    // Stops the rebuild off the main thread, if one runs; its result never lands. Returns whether one ran.
    static bool dropBatchRebuild(Scanner& model);
};
