#pragma once

// The threads that help the raster paint engine fill large areas.
//
// Qt's raster engine splits a fill of more than about a hundred lines into parts that run on
// QThreadPool::globalInstance(), and waits for them. The pool starts its threads on the first such paint and
// lets an idle one go after 30 s. Starting a thread maps its stack (mmap, then mprotect), and both wait for
// the process's memory map lock, which a scan's workers take thousands of times a second while they load
// their dictionaries and grow their heaps: a paint that had to start the pool's threads while a scan began
// waited 20-55 ms for that lock. keepPaintThreads() starts all the pool's threads once, before any scan (the
// main window does, when it is made), and keeps them for the life of the process.

namespace PaintThreads {

// Starts the global pool's threads (as many as it may run) and keeps them from expiring. Does not wait for
// them (starting eight threads takes well under a millisecond when nothing contends for the lock); calls
// after the first do nothing.
void keepPaintThreads();

} // namespace PaintThreads
