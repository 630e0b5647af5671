#include "platform/searchbudget.h"

#include <dlfcn.h>

#include <cstdlib>
#include <ctime>
#include <new>

namespace platform {

namespace {

// The state of the calling thread's budgets; the outermost one sets the pace.
thread_local int openBudgets = 0;
thread_local SearchPace pace{};
thread_local long long clockReads = 0;
thread_local long long allocations = 0;

clock_t processTicks()
{
    timespec now{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now) != 0)
        return clock_t(-1);
    return clock_t(now.tv_sec) * CLOCKS_PER_SEC + clock_t(now.tv_nsec / (1'000'000'000 / CLOCKS_PER_SEC));
}

} // namespace

SearchBudget::SearchBudget(SearchPace searchPace)
{
    if (openBudgets++ > 0)
        return;
    pace = searchPace;
    clockReads = 0;
    allocations = 0;
}

SearchBudget::~SearchBudget()
{
    --openBudgets;
}

long long SearchBudget::microsecondsSpent()
{
    return clockReads * pace.perClockRead + allocations * pace.perAllocation;
}

} // namespace platform

// The C library's clock(), but the budget's count of work on a thread inside one. The executables export it,
// so that the spell checker libraries that Enchant loads call this one.
extern "C" clock_t clock() noexcept
{
    using namespace platform;
    if (openBudgets == 0)
        return processTicks();
    ++clockReads;
    return clock_t(SearchBudget::microsecondsSpent() * (CLOCKS_PER_SEC / 1'000'000));
}

// Counts the allocations of a thread inside a budget, then hands over to the operator new that comes next
// (the C++ library's, or the address sanitizer's). Exported like clock(). Array new is left alone: the C++
// library's calls this one.
void* operator new(std::size_t size)
{
    using New = void* (*)(std::size_t);
    static const New next = reinterpret_cast<New>(dlsym(RTLD_NEXT, "_Znwm"));
    if (platform::openBudgets > 0)
        ++platform::allocations;
    return next(size);
}
