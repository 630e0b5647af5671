#pragma once

// hunspell stops its searches (the guesses, and the ways to cut a German word into a compound) when clock(),
// the processor time of the whole process, has gone a quarter, a tenth or a twentieth of a second past their
// start. Where a search stopped then depended on the other threads and on how fast the machine ran at that
// moment, so that a word's guesses changed from one scan to the next and some lists came back empty. This
// program defines clock() itself: on a thread inside a SearchBudget it is a count of the work the thread has
// done since the budget opened (its reads of the clock and its C++ allocations, each worth a fixed number of
// microseconds), so that a search ends at the same point on every run, whatever the machine does; everywhere
// else it is the processor time of the process, as the C library's. See docs/ARCHITECTURE.md, "Repeatable
// guesses".

namespace platform {

// What one unit of a search's work counts for on the budget's clock, in microseconds. hunspell reads the
// clock at a rate that depends on the dictionary (every 10 µs of a German compound check, every 0.3 ms of
// a French guess search), so each language has its own.
struct SearchPace
{
    int perClockRead = 20;
    int perAllocation = 1;
};

class SearchBudget
{
public:
    explicit SearchBudget(SearchPace pace);
    ~SearchBudget();
    SearchBudget(const SearchBudget&) = delete;
    SearchBudget& operator=(const SearchBudget&) = delete;

    // The budget's clock now, in microseconds: what clock() returns on this thread. For the tests.
    static long long microsecondsSpent();
};

} // namespace platform
