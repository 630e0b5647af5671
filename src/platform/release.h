#pragma once

// Giving memory back without holding up the main thread.
//
// Freeing the results of a large scan (hundreds of thousands of strings and URLs) takes the better part
// of a second, and the memory that worker threads freed stays in their malloc arenas until it is handed
// back to the system. One background thread does both: it destroys what it is given, and trims the heap
// (malloc_trim) when asked, once what is waiting has been destroyed, so a long session of scans stays at
// the size of its last results. A trim holds each malloc arena locked while it runs (seconds, for a
// large heap on a busy machine), so it is asked for when a scan has ended, never while one runs, whose
// threads and window would wait for it. What is handed over must be safe to destroy on another thread: values
// whose shared parts count their references atomically (Qt's containers and strings) and hold no widget or
// QObject.

#include <memory>
#include <tuple>
#include <utility>

namespace platform::release {

struct Garbage
{
    virtual ~Garbage() = default;
};

// Destroys `garbage` on the background thread.
void inBackground(std::unique_ptr<Garbage> garbage);

// The values, moved in, are destroyed on the background thread.
template <typename... T> void inBackground(T&&... values)
{
    struct Held : Garbage
    {
        explicit Held(T&&... v) : values(std::forward<T>(v)...) {}
        std::tuple<std::decay_t<T>...> values;
    };
    inBackground(std::unique_ptr<Garbage>(new Held(std::forward<T>(values)...)));
}

// Sets the heap up for long runs, first thing in main(): large blocks (a list of a few hundred thousand
// results) always get pages of their own, which go back to the system when freed. By default glibc raises
// that threshold (to 32 MB) after the first such block is freed, so the next lists land in the main heap,
// where only a trim gives them back, and the trim holds the main thread's heap locked while it does.
// Glibc's "fast bins" are off: a small block freed beyond the per-thread cache is merged with its free
// neighbours at once, instead of waiting for the next large request to merge every such block together,
// which in a scan's deliveries had held the main thread for 20-40 ms of processor time in one malloc.
void setUpHeap();

// Trims the heap on the background thread, once what is waiting there has been destroyed.
void trimSoon();

// Drops a trim asked for that has not begun: a scan has started, whose threads and window it would hold up.
void cancelTrim();

// Waits until the background thread has nothing left to do (for tests and benchmarks).
void waitUntilIdle();
// Whether it has nothing left to do now, and how many trims it has made so far.
bool isIdle();
unsigned long trimsMade();

} // namespace platform::release
