#include "platform/searchbudget.h"

#include <ctime>

namespace platform {

namespace {

thread_local int openBudgets = 0;

clock_t ticksOf(clockid_t which)
{
    timespec now{};
    if (clock_gettime(which, &now) != 0)
        return clock_t(-1);
    return clock_t(now.tv_sec) * CLOCKS_PER_SEC + clock_t(now.tv_nsec / (1'000'000'000 / CLOCKS_PER_SEC));
}

} // namespace

SearchBudget::SearchBudget()
{
    ++openBudgets;
}

SearchBudget::~SearchBudget()
{
    --openBudgets;
}

} // namespace platform

// The C library's clock(), but the processor time of the calling thread alone inside a budget. The
// executables export it, so that the spell checker libraries that Enchant loads call this one.
extern "C" clock_t clock() noexcept
{
    using namespace platform;
    if (openBudgets > 0)
        return ticksOf(CLOCK_THREAD_CPUTIME_ID);
    return ticksOf(CLOCK_PROCESS_CPUTIME_ID);
}
