#pragma once

// The model's private state of the scan and the name check (core/scanning.cpp, core/checking.cpp).
// Only the files of the scan and the check, and the few that reset it, include this.

#include "platform/clock.h"
#include "platform/spellchecker.h"
#include "scanner/core/check_cache.h"
#include "scanner/core/check_name.h"
#include "scanner/scanner.h"

#include <QSet>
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

    // The suggestions that come after their names are listed (core/late_suggestions.cpp).
    // The walk of the last scan while its workers search for the guesses its checks put off.
    std::shared_ptr<scanwalk::ScanPipeline> searching_;
    std::weak_ptr<scanwalk::ScanPipeline> runningPipeline_; // that of `scanTask_`
    // Where in `issues` the issues with pending suggestions are, by place and identifier; made again from
    // `issues` when a place no longer holds its identifier, or `pendingPlacesStale_`.
    struct PendingPlace
    {
        qsizetype place;
        QUuid id;
    };
    std::vector<PendingPlace> pendingPlaces_;
    bool pendingPlacesStale_ = false;
    // The texts searched whose misspellings have not all been filled in yet.
    QSet<QString> searchedTexts_;
    platform::TimerHandle fillInTask_;
    qint64 lastFillIn_ = 0;
};
