#pragma once

#include "platform/clock.h"

#include <QList>
#include <QPointer>

namespace platform {

// A clock that moves only when told. advance() fires the timers that fall due, in the order of their due
// time (timers due at the same moment in the order they were started), with now() and the monotonic
// counter set to each timer's due time while it runs. Timers started by a firing timer fire within the
// same advance() when they fall due in it. Main thread only.
class FakeClock : public Clock
{
public:
    // 2024-05-01 09:30:00 UTC unless told otherwise.
    explicit FakeClock(const QDateTime& start = {});
    ~FakeClock() override;

    QDateTime now() const override;
    qint64 monotonicMilliseconds() const override { return monotonic_; }
    TimerHandle singleShot(int milliseconds, QObject* context, std::function<void()> action) override;
    TimerHandle repeating(int milliseconds, QObject* context, std::function<void()> action) override;

    void advance(qint64 milliseconds);
    // Sets the wall clock (as when the user changes it); the monotonic counter does not move.
    void setNow(const QDateTime& now);
    // Timers that are started, not cancelled and whose context still exists.
    int activeTimerCount() const;
    // Milliseconds until the next timer is due, or -1 when none is.
    qint64 millisecondsUntilNextTimer() const;

    struct Timer; // internal

private:
    std::shared_ptr<Timer> nextDue(qint64 until) const;
    TimerHandle start(int milliseconds, QObject* context, std::function<void()> action, bool repeats);

    QDateTime wallStart_;
    qint64 wallOffset_ = 0; // wall time = wallStart_ + wallOffset_ + monotonic_
    qint64 monotonic_ = 0;
    quint64 nextSequence_ = 0;
    QList<std::shared_ptr<Timer>> timers_;
};

} // namespace platform
