/*
 * Destroys objects handed over as Garbage on one worker thread, so the caller doesn't pay for
 * their destructors, and gives freed heap memory back to the system on request. The free functions
 * forward to a single shared Releaser, whose queue and flags are guarded by one mutex. Posting
 * wakes the worker, and waiters are woken after each finished job or a cancelled trim.
 */
#include "platform/release.h"

#include <malloc.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace platform::release {
namespace {

class Releaser
{
public:
    // Garbage still queued is destroyed before the join returns, because run() looks at stopping_
    // only once no work is left.
    ~Releaser()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

    // A null garbage asks for a trim.
    void post(std::unique_ptr<Garbage> garbage)
    {
        {
            const std::lock_guard lock(mutex_);
            if (garbage)
                queue_.push_back(std::move(garbage));
            else
                trimWanted_ = true;
            // Started by the first post; checking under the lock keeps two simultaneous posts from
            // both starting a worker.
            if (!thread_.joinable())
                thread_ = std::thread([this] { run(); });
        }
        wake_.notify_all();
    }

    void waitUntilIdle()
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return idle(); });
    }

    bool isIdle()
    {
        const std::lock_guard lock(mutex_);
        return idle();
    }

    unsigned long trimsMade()
    {
        const std::lock_guard lock(mutex_);
        return trims_;
    }

    // Withdraws a trim that hasn't begun; one already running completes and is counted.
    void cancelTrim()
    {
        {
            const std::lock_guard lock(mutex_);
            trimWanted_ = false;
        }
        idle_.notify_all();
    }

private:
    // Call with mutex_ held. busy_ covers work already taken off the queue but still running
    // unlocked.
    bool idle() const { return queue_.empty() && !trimWanted_ && !busy_; }

    void run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty() || trimWanted_; });
            // Garbage goes before a trim, so the trim also covers what the queue frees. Three
            // requests made before it starts yield one trim.
            if (!queue_.empty()) {
                std::unique_ptr<Garbage> next = std::move(queue_.front());
                queue_.pop_front();
                busy_ = true;
                lock.unlock();
                // Destroyed unlocked, so a slow destructor doesn't block threads that post.
                next.reset();
                lock.lock();
                busy_ = false;
                idle_.notify_all();
                continue;
            }
            if (trimWanted_) {
                trimWanted_ = false;
                busy_ = true;
                lock.unlock();
                ::malloc_trim(0);
                lock.lock();
                busy_ = false;
                ++trims_;
                idle_.notify_all();
                continue;
            }
            if (stopping_)
                return;
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::unique_ptr<Garbage>> queue_;
    bool trimWanted_ = false;
    unsigned long trims_ = 0;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

Releaser& releaser()
{
    static Releaser instance;
    return instance;
}

} // namespace

void inBackground(std::unique_ptr<Garbage> garbage)
{
    releaser().post(std::move(garbage));
}

// Setting the threshold explicitly also turns off glibc's dynamic adjustment of it; a zero
// M_MXFAST disables fastbins, so small freed chunks can merge with their neighbours.
void setUpHeap()
{
    ::mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    ::mallopt(M_MXFAST, 0);
}

void trimSoon()
{
    releaser().post(nullptr);
}

void waitUntilIdle()
{
    releaser().waitUntilIdle();
}

void cancelTrim()
{
    releaser().cancelTrim();
}

bool isIdle()
{
    return releaser().isIdle();
}

unsigned long trimsMade()
{
    return releaser().trimsMade();
}

} // namespace platform::release
