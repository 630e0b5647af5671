#pragma once

// Splitting a long loop over a few threads, for work on lists of many thousand entries.

#include <QtGlobal>

#include <algorithm>
#include <thread>
#include <vector>

namespace platform {

// How many threads inParallel() runs at most.
inline qsizetype parallelLanes()
{
    return qsizetype(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

// Runs body(begin, end) over [0, count) in a few chunks at once; small counts stay on this thread.
template <typename Body> void inParallel(qsizetype count, const Body& body, qsizetype chunkAtLeast = 2048)
{
    const qsizetype cores = parallelLanes();
    const qsizetype chunks = std::clamp(count / chunkAtLeast, qsizetype(1), cores);
    if (chunks == 1) {
        body(qsizetype(0), count);
        return;
    }
    std::vector<std::thread> threads;
    threads.reserve(size_t(chunks - 1));
    const qsizetype step = (count + chunks - 1) / chunks;
    for (qsizetype c = 1; c < chunks; ++c) {
        const qsizetype begin = std::min(count, c * step);
        const qsizetype end = std::min(count, begin + step);
        threads.emplace_back([&body, begin, end] { body(begin, end); });
    }
    body(qsizetype(0), std::min(count, step));
    for (std::thread& thread : threads)
        thread.join();
}

} // namespace platform
