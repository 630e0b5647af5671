#pragma once

#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>

namespace platform {

// A started timer, as far as its owner needs to know it.
class TimerControl
{
public:
    virtual ~TimerControl() = default;
    virtual void cancel() = 0;
    virtual bool isActive() const = 0;
};

// A handle on a timer. Dropping the handle does not stop the timer; cancel() does, and so does the
// destruction of the timer's context object. An empty handle is inert.
class TimerHandle
{
public:
    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<TimerControl> control) : control_(std::move(control)) {}

    void cancel()
    {
        if (control_)
            control_->cancel();
    }
    bool isActive() const { return control_ && control_->isActive(); }

private:
    std::shared_ptr<TimerControl> control_;
};

// Time and timers, so that tests can drive them.
class Clock
{
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;                // wall-clock time, UTC
    virtual qint64 monotonicMilliseconds() const = 0; // never goes back; for measuring intervals

    // Runs `action` once after `milliseconds`, on the thread of `context`, unless cancelled or the context
    // is destroyed first. `context` must not be null.
    virtual TimerHandle singleShot(int milliseconds, QObject* context, std::function<void()> action) = 0;
    // Runs `action` every `milliseconds` until cancelled or the context is destroyed.
    virtual TimerHandle repeating(int milliseconds, QObject* context, std::function<void()> action) = 0;
};

// The real clock: QDateTime, QElapsedTimer and QTimer.
class SystemClock : public Clock
{
public:
    QDateTime now() const override;
    qint64 monotonicMilliseconds() const override;
    TimerHandle singleShot(int milliseconds, QObject* context, std::function<void()> action) override;
    TimerHandle repeating(int milliseconds, QObject* context, std::function<void()> action) override;
};

} // namespace platform
