/*
 * Supplies wall time in UTC, a monotonic millisecond count and cancellable timers built on QTimer.
 * Both timer methods go through startTimer(), which makes the timer a child of the context and
 * returns a handle around a control object. That control only watches the timer, so it stays
 * usable after the timer has been deleted.
 */
#include "platform/clock.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

namespace platform {
namespace {

class QtTimerControl : public TimerControl
{
public:
    explicit QtTimerControl(QTimer* timer) : timer_(timer) {}

    void cancel() override
    {
        if (timer_) {
            // Stopping first matters: deleteLater() waits for the event loop, and the timer could
            // still fire before then.
            timer_->stop();
            timer_->deleteLater();
        }
    }
    bool isActive() const override { return timer_ && timer_->isActive(); }

private:
    QPointer<QTimer> timer_;
};

// Call it on the context's thread, since a QObject and its parent must share one.
TimerHandle startTimer(int milliseconds, QObject* context, std::function<void()> action, bool repeats)
{
    Q_ASSERT(context);
    // A child of the context: it stops when the context goes and fires on the context's thread.
    auto* timer = new QTimer(context);
    timer->setSingleShot(!repeats);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, repeats, action = std::move(action)]() {
        // Scheduled before the action, because the action may delete the context and with it this
        // timer.
        if (!repeats)
            timer->deleteLater();
        action();
    });
    timer->start(qMax(0, milliseconds));
    return TimerHandle(std::make_shared<QtTimerControl>(timer));
}

} // namespace

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

// The reference point is arbitrary, so only differences between two readings mean anything.
qint64 SystemClock::monotonicMilliseconds() const
{
    QElapsedTimer timer;
    timer.start();
    return timer.msecsSinceReference();
}

TimerHandle SystemClock::singleShot(int milliseconds, QObject* context, std::function<void()> action)
{
    return startTimer(milliseconds, context, std::move(action), false);
}

TimerHandle SystemClock::repeating(int milliseconds, QObject* context, std::function<void()> action)
{
    return startTimer(milliseconds, context, std::move(action), true);
}

} // namespace platform
