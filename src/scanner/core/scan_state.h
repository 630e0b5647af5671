#pragma once

// The model's private state of the scan and the name check (core/scanning.cpp, core/checking.cpp).
// Only the files of the scan and the check, and the few that reset it, include this.

#include "platform/clock.h"
#include "platform/spellchecker.h"
#include "scanner/core/check_cache.h"
#include "scanner/core/check_name.h"
#include "scanner/scanner.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <deque>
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
    // The words listed with their suggestions pending, by the word as listed: the text its search is of (the
    // word, or its lower case for a word in capitals) and the places in `issues` of the issues that hold it.
    // The places hold while `issues` is only appended to or filled in (`pendingOf_` is the count of its other
    // assignments they were taken at) and no check here listed a pending word (`pendingStale_`); else they
    // are found again.
    struct PendingWord
    {
        QString searchedAs;
        std::vector<quint32> places;
    };
    QHash<QString, PendingWord> pendingWords_;
    QHash<QString, QStringList> pendingWordsBySearch_; // the words waiting for each text's search
    std::deque<QString> dueWords_;                     // searched, to be filled in, in that order
    size_t dueCursor_ = 0;                             // the places of the first due word filled in so far
    bool pendingStale_ = false;
    quint64 pendingOf_ = 0;
    QString hurried_; // the text of the last word hurried, until its search has ended
    platform::TimerHandle fillInTask_;
    qint64 lastFillIn_ = 0;
};
