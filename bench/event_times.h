#pragma once

// What a stall was made of. With QUILLVANE_BENCH_STALLS=2, an application made as TimedEvents<QApplication>
// (or <QCoreApplication>) times every event the main thread handles at the outermost level (an event sent
// from inside a handler counts in its sender's), and the stall listings print, under each stall, the events
// in it that took 2 ms or more: the receiver's class (and its parent's, for a timer or an object without a
// name of its own), the event type, the wall and CPU time. A queued call is a MetaCall event of the object
// it was queued for; a repaint is an UpdateRequest of the window.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>

#include <cstdio>
#include <ctime>
#include <vector>

namespace bench {

struct TimedEvent
{
    const char* receiver;
    const char* parent;
    int type;
    qint64 wallUs;
    qint64 cpuUs;
};

inline bool eventTimesWanted()
{
    static const bool wanted = qEnvironmentVariableIntValue("QUILLVANE_BENCH_STALLS") >= 2;
    return wanted;
}

inline std::vector<TimedEvent>& slowEvents()
{
    static std::vector<TimedEvent> events;
    return events;
}

inline qint64 threadCpuUs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// Prints the slow events since the last call (under a stall) and forgets them; forgets them only when
// `print` is false (a tick without a stall).
inline void takeSlowEvents(bool print)
{
    if (print) {
        for (const TimedEvent& event : slowEvents())
            std::fprintf(stderr, "    %6.1f ms (cpu %5.1f)  %s%s%s  event %d\n",
                         double(event.wallUs) / 1000.0, double(event.cpuUs) / 1000.0, event.receiver,
                         event.parent ? " in " : "", event.parent ? event.parent : "", event.type);
    }
    slowEvents().clear();
}

template <class Application> class TimedEvents : public Application
{
public:
    using Application::Application;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!eventTimesWanted() || depth_ > 0 || QThread::currentThread() != this->thread())
            return Application::notify(receiver, event);
        // Read before the event: the receiver may be gone after it.
        const char* name = receiver->metaObject()->className();
        const QObject* parent = receiver->parent();
        const char* parentName = parent ? parent->metaObject()->className() : nullptr;
        const int type = int(event->type());
        QElapsedTimer wall;
        wall.start();
        const qint64 cpu = threadCpuUs();
        ++depth_;
        const bool handled = Application::notify(receiver, event);
        --depth_;
        const qint64 wallUs = wall.nsecsElapsed() / 1000;
        if (wallUs >= 2000)
            slowEvents().push_back({name, parentName, type, wallUs, threadCpuUs() - cpu});
        return handled;
    }

private:
    int depth_ = 0;
};

} // namespace bench
