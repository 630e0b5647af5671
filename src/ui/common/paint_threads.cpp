#include "ui/common/paint_threads.h"

#include <QThreadPool>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace PaintThreads {

namespace {

// Each task waits until all have started (or a quarter of a second has passed), so that none finishes before
// the next is handed to the pool, which would then reuse it instead of starting a new thread. The deadline
// keeps a pool with fewer free threads than tasks (someone else's long task) from being held for long.
struct Gathering
{
    std::mutex mutex;
    std::condition_variable arrived;
    int count = 0;
    int wanted = 0;
};

void startAll(QThreadPool* pool)
{
    auto gathering = std::make_shared<Gathering>();
    gathering->wanted = pool->maxThreadCount();
    for (int i = 0; i < gathering->wanted; ++i) {
        pool->start([gathering] {
            std::unique_lock lock(gathering->mutex);
            ++gathering->count;
            gathering->arrived.notify_all();
            gathering->arrived.wait_for(lock, std::chrono::milliseconds(250),
                                        [&] { return gathering->count >= gathering->wanted; });
        });
    }
}

} // namespace

void keepPaintThreads()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    if (pool == nullptr || pool->expiryTimeout() < 0)
        return; // already kept
    pool->setExpiryTimeout(-1);
    startAll(pool);
}

} // namespace PaintThreads
