#pragma once

// hunspell stops its searches (the guesses, and the ways to cut a German word into a compound) after a
// quarter or a tenth of a second of clock(), which is the processor time of the whole process: with a scan's
// eight workers it runs out eight times sooner, and at a different point on every run, so that a word's
// guesses changed from one scan to the next and some lists came back empty. This program defines clock()
// itself: on a thread inside a SearchBudget, it counts the calls hunspell makes to it (hunspell asks it at
// fixed points of its search), so that a search always gets the same amount of work, whatever other threads
// do; everywhere else it is the processor time, as the C library's. See docs/ARCHITECTURE.md, "Repeatable
// guesses".

#include <cstdint>

namespace platform {

class SearchBudget
{
public:
    SearchBudget();
    ~SearchBudget();
    SearchBudget(const SearchBudget&) = delete;
    SearchBudget& operator=(const SearchBudget&) = delete;

    // How many clock() calls the searches of this thread have made so far.
    static uint64_t callsOnThisThread();
};

} // namespace platform
