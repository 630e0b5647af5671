#pragma once

// The model's private state of the result lists (core/results.cpp, core/selection.cpp): what they keep
// between reads, and the modification dates already read. Included by the files that keep them up.

#include "scanner/core/date_cache.h"
#include "scanner/scanner.h"

#include <memory>

struct Scanner::ResultsState
{
    DateCache dateCache_; // modification dates already read, by path
    // What the result lists keep between reads (results.cpp); made on first use.
    std::shared_ptr<ResultsCache> resultsCache_;
    bool appendingIssues_ = false; // appendIssues() is assigning: the upkeep knows that only rows came
    quint64 issuesReplaced_ = 0;   // counts the assignments of `issues` other than appends
};
