// The clock that hunspell's searches read: inside a budget, a count of the searching thread's work.
#include "platform/searchbudget.h"

#include <gmock/gmock.h>

#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// Keeps this thread's processor busy for the given processor time.
void spin(clock_t ticks)
{
    timespec start{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    for (;;) {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        const long long spent = (now.tv_sec - start.tv_sec) * 1'000'000'000LL + (now.tv_nsec - start.tv_nsec);
        if (spent >= (long long)ticks * (1'000'000'000 / CLOCKS_PER_SEC))
            return;
    }
}

std::vector<std::unique_ptr<std::string>> allocate(int count)
{
    std::vector<std::unique_ptr<std::string>> made;
    made.reserve(size_t(count)); // one allocation
    for (int i = 0; i < count; ++i)
        made.push_back(std::make_unique<std::string>(40, 'x')); // two each: the string and its text
    return made;
}

TEST(SearchBudget, ItsClockCountsClockReadsAndAllocationsNotTime)
{
    const SearchBudget budget({.perClockRead = 7, .perAllocation = 3});
    const clock_t start = clock();
    EXPECT_EQ(start, clock_t(7));
    spin(CLOCKS_PER_SEC / 50);
    EXPECT_EQ(clock() - start, clock_t(7));
    const clock_t beforeAllocations = clock();
    const auto made = allocate(5);
    EXPECT_EQ(clock() - beforeAllocations, clock_t(7 + (1 + 5 * 2) * 3));
    {
        // An inner budget goes on with the outer one's count and pace.
        const SearchBudget inner({.perClockRead = 1000, .perAllocation = 1000});
        EXPECT_EQ(clock() - beforeAllocations, clock_t(2 * 7 + (1 + 5 * 2) * 3));
    }
}

TEST(SearchBudget, EachBudgetStartsAfreshOnItsOwnThreadAndOutsideItTheProcessorTimeCounts)
{
    const auto countAfterWork = [] {
        const SearchBudget budget({.perClockRead = 5, .perAllocation = 2});
        const auto made = allocate(3);
        return clock();
    };
    const clock_t alone = countAfterWork();
    EXPECT_EQ(alone, clock_t(5 + (1 + 3 * 2) * 2));
    std::vector<std::thread> threads;
    std::vector<clock_t> counts(4);
    for (size_t i = 0; i < counts.size(); ++i)
        threads.emplace_back([&, i] {
            spin(CLOCKS_PER_SEC / 100);
            counts[i] = countAfterWork();
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_THAT(counts, ::testing::Each(alone));

    const clock_t before = clock();
    spin(CLOCKS_PER_SEC / 50);
    EXPECT_GE(clock() - before, clock_t(CLOCKS_PER_SEC / 50));
}

} // namespace
