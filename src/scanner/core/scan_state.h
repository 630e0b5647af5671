#pragma once

// The model's private state of the scan and the name check (core/scanning.cpp, core/checking.cpp).
// Only the files of the scan and the check, and the few that reset it, include this.

#include "platform/clock.h"
#include "platform/spellchecker.h"
#include "scanner/core/check_cache.h"
#include "scanner/core/check_name.h"
#include "scanner/scanner.h"

#include <QString>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

struct Scanner::ScanState
{
    SuggestionCache cache_;                           // exact text -> nothing (right) or its guesses
    std::shared_ptr<ScanTask> scanTask_;              // the running scan, if any
    QUuid scanID_ = QUuid::createUuid();              // the current scan's identifier
    std::optional<QString> afterScanNote_;            // added to the end of the running scan's summary
    std::unique_ptr<platform::SpellChecker> checker_; // the main thread's checker, made at creation
    platform::TimerHandle scanWindowTask_;            // the delayed showing of the Scanning sheet
    // Walks that were cancelled but whose threads may still be inside a request; joined when done.
    std::vector<std::shared_ptr<scanwalk::ScanPipeline>> retiredScans_;
    // The accepted words as the scan's workers share them (currentAcceptedWords()).
    std::shared_ptr<scancheck::AcceptedWordsBox> acceptedWords_ =
        std::make_shared<scancheck::AcceptedWordsBox>();
};
