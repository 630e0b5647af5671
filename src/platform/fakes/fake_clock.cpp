/*
 * Keeps time as a counter that only advance() moves. It picks the earliest active timer due by its
 * target, steps the counter to that timer's due time, runs the action and looks again, so actions
 * may start or cancel timers freely. The clock owns the timers and handles hold only weak
 * references, so a handle may outlive its timer or the clock. Cancelled timers are just marked and
 * stay in the list until an advance() finishes.
 */
#include "platform/fakes/fake_clock.h"

#include <algorithm>

namespace platform {

struct FakeClock::Timer
{
    quint64 sequence = 0;
    qint64 due = 0;
    qint64 interval = 0;
    bool repeats = false;
    bool done = false; // fired (single shot) or cancelled
    QPointer<QObject> context;
    std::function<void()> action;

    // The QPointer turns null when the context is destroyed, so a dead object's timers stop
    // counting without being cancelled.
    bool active() const { return !done && context; }
};

namespace {

class FakeTimerControl : public TimerControl
{
public:
    explicit FakeTimerControl(std::weak_ptr<FakeClock::Timer> timer) : timer_(std::move(timer)) {}
    void cancel() override;
    bool isActive() const override;

private:
    std::weak_ptr<FakeClock::Timer> timer_;
};

} // namespace

void FakeTimerControl::cancel()
{
    if (auto timer = timer_.lock())
        timer->done = true;
}

bool FakeTimerControl::isActive() const
{
    const auto timer = timer_.lock();
    return timer && timer->active();
}

FakeClock::FakeClock(const QDateTime& start)
    : wallStart_(start.isValid() ? start.toUTC() : QDateTime(QDate(2024, 5, 1), QTime(9, 30), Qt::UTC))
{
}

FakeClock::~FakeClock() = default;

QDateTime FakeClock::now() const
{
    return wallStart_.addMSecs(wallOffset_ + monotonic_);
}

void FakeClock::setNow(const QDateTime& now)
{
    // Taking off monotonic_ cancels its addition in now(). With a 09:30:00 start and 5000 ms
    // elapsed, setNow(10:00:00) stores 1800000 - 5000 = 1795000, and now() gives 10:00:00.
    wallOffset_ = wallStart_.msecsTo(now.toUTC()) - monotonic_;
}

TimerHandle FakeClock::singleShot(int milliseconds, QObject* context, std::function<void()> action)
{
    return start(milliseconds, context, std::move(action), false);
}

TimerHandle FakeClock::repeating(int milliseconds, QObject* context, std::function<void()> action)
{
    return start(milliseconds, context, std::move(action), true);
}

TimerHandle FakeClock::start(int milliseconds, QObject* context, std::function<void()> action, bool repeats)
{
    Q_ASSERT(context);
    auto timer = std::make_shared<Timer>();
    timer->sequence = nextSequence_++;
    // A repeating timer of 0 ms would fire forever within one advance().
    timer->interval = repeats ? qMax(1, milliseconds) : qMax(0, milliseconds);
    timer->due = monotonic_ + timer->interval;
    timer->repeats = repeats;
    timer->context = context;
    timer->action = std::move(action);
    timers_.append(timer);
    return TimerHandle(std::make_shared<FakeTimerControl>(timer));
}

std::shared_ptr<FakeClock::Timer> FakeClock::nextDue(qint64 until) const
{
    std::shared_ptr<Timer> best;
    for (const auto& timer : timers_) {
        if (!timer->active() || timer->due > until)
            continue;
        if (!best || timer->due < best->due || (timer->due == best->due && timer->sequence < best->sequence))
            best = timer;
    }
    return best;
}

void FakeClock::advance(qint64 milliseconds)
{
    // A negative step counts as zero, and advance(0) still fires timers that are already due.
    const qint64 target = monotonic_ + qMax<qint64>(0, milliseconds);
    while (const auto timer = nextDue(target)) {
        monotonic_ = qMax(monotonic_, timer->due);
        // Rescheduled or finished before the action runs, so a nested advance() cannot fire the
        // same occurrence twice. A 10 ms repeating timer fires at 10 and 20 within advance(25) and
        // is left due at 30.
        if (timer->repeats)
            timer->due += timer->interval;
        else
            timer->done = true;
        // A copy: the action may cancel its own timer or start others.
        const std::function<void()> action = timer->action;
        action();
    }
    // An action that calls advance() itself may have carried the counter past this target; it must
    // not move back.
    monotonic_ = qMax(monotonic_, target);
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const auto& t) { return !t->active(); }),
                  timers_.end());
}

int FakeClock::activeTimerCount() const
{
    return int(std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->active(); }));
}

qint64 FakeClock::millisecondsUntilNextTimer() const
{
    qint64 soonest = -1;
    for (const auto& timer : timers_) {
        if (timer->active() && (soonest < 0 || timer->due - monotonic_ < soonest))
            soonest = timer->due - monotonic_;
    }
    return soonest;
}

} // namespace platform
