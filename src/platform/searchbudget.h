#pragma once

// hunspell stops its searches (the guesses, and the ways to cut a German word into a compound) after a
// quarter or a tenth of a second of clock(), which is the processor time of the whole process: with a scan's
// eight workers it runs out eight times sooner, and at a different point on every run, so that a word's
// guesses changed from one scan to the next and some lists came back empty. This program defines clock()
// itself: on a thread inside a SearchBudget it is the processor time of that thread alone, so that a search
// gets the time hunspell means to give it whatever the other threads do; everywhere else it is the
// processor time of the process, as the C library's. (A count of hunspell's calls to it, a fully fixed bound,
// was tried: its calls come every 20 µs in some searches and every millisecond in others, so that no one
// count fits.) See docs/ARCHITECTURE.md, "Repeatable
// guesses".

namespace platform {

class SearchBudget
{
public:
    SearchBudget();
    ~SearchBudget();
    SearchBudget(const SearchBudget&) = delete;
    SearchBudget& operator=(const SearchBudget&) = delete;
};

} // namespace platform
