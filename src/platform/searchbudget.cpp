#include "platform/searchbudget.h"

#include <ctime>

namespace platform {

namespace {

thread_local int openBudgets = 0;
thread_local uint64_t calls = 0;

// What one clock() call inside a budget stands for, in clock ticks (microseconds). Measured on hunspell's
// German guesses for words in capitals (where the quick guesses do not serve): a call comes every 22 µs of
// their search on average, so a search gets about the work that a thread of an idle machine does in
// hunspell's time limit.
constexpr clock_t ticksPerCall = 20;

} // namespace

SearchBudget::SearchBudget()
{
    ++openBudgets;
}

SearchBudget::~SearchBudget()
{
    --openBudgets;
}

uint64_t SearchBudget::callsOnThisThread()
{
    return calls;
}

} // namespace platform

// The C library's clock(), but counted calls on a thread inside a budget. The executables export it, so
// that the spell checker libraries that Enchant loads call this one.
extern "C" clock_t clock() noexcept
{
    using namespace platform;
    if (openBudgets > 0)
        return clock_t(++calls) * ticksPerCall;
    timespec now{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now) != 0)
        return clock_t(-1);
    return clock_t(now.tv_sec) * CLOCKS_PER_SEC + clock_t(now.tv_nsec / (1'000'000'000 / CLOCKS_PER_SEC));
}
