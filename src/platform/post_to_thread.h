#pragma once

// Handing a result from a worker thread to the thread that owns an object (the main thread).

#include <QMetaObject>
#include <QObject>

#include <mutex>
#include <utility>

namespace platform {

#if defined(__SANITIZE_THREAD__) || QT_HAS_FEATURE(thread_sanitizer)
// What a thread sanitizer build passes every posted call through. Global, so that the receiving thread
// reaches it without reading anything the sending thread wrote.
inline std::mutex& postingLock()
{
    static std::mutex lock;
    return lock;
}
#endif

// Runs `work` on the thread of `receiver`, on a later turn of its event loop; called from another thread.
// Qt's event queue runs it after everything the sending thread did before, so what it reads needs no lock
// of its own. The thread sanitizer cannot see that ordering, which happens inside Qt's library (built
// without the sanitizer), so in its builds the call also passes a mutex it does see: the sending thread
// holds it until the call is queued, and the call takes it before it reads anything.
template <typename Work> void postToThreadOf(QObject* receiver, Work work)
{
#if defined(__SANITIZE_THREAD__) || QT_HAS_FEATURE(thread_sanitizer)
    const std::lock_guard sending(postingLock());
    QMetaObject::invokeMethod(
        receiver,
        [work = std::move(work)]() mutable {
            {
                const std::lock_guard received(postingLock());
            }
            work();
        },
        Qt::QueuedConnection);
#else
    QMetaObject::invokeMethod(receiver, std::move(work), Qt::QueuedConnection);
#endif
}

} // namespace platform
