// The test access that reaches a concern's private state of the model (see scanner/scanner_fixture.h).
#include "scanner/changes/batch_state.h"
#include "scanner/core/scan_state.h"
#include "scanner/files/wordlist_state.h"
#include "scanner/scanner_fixture.h"

const QSet<QString>& ScannerTestAccess::personalSet(const Scanner& scanner)
{
    return scanner.wordListState_->personalSet_;
}

Scanner::SuggestionCache& ScannerTestAccess::cache(Scanner& scanner)
{
    return scanner.scanState_->cache_;
}

void ScannerTestAccess::setBatchBackgroundFrom(Scanner& scanner, qsizetype items)
{
    scanner.batchState_->batchBackgroundFrom_ = items;
}
