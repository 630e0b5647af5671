// The fake clock that drives the scan's timing rules, and the real clock's timers.
#include "platform/clock.h"
#include "platform/fakes/fake_clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>

#include <gmock/gmock.h>

#include <memory>

using namespace platform;
using ::testing::ElementsAre;

namespace {

TEST(FakeClock, FiresDueTimersInOrderAtTheirOwnMoments)
{
    FakeClock clock;
    QObject context;
    // The fake clock's starting date is of no interest, so it is read here and only the distance
    // from it is checked.
    const QDateTime start = clock.now();
    QStringList fired;
    QList<qint64> moments;
    // Builds a callback that records its name and the time it saw. The name is captured by copy
    // because the parameter is gone by the time the timer fires; the lists are locals of the test
    // and outlive the timers.
    auto note = [&](const QString& name) {
        return [&, name] {
            fired.append(name);
            moments.append(clock.monotonicMilliseconds());
        };
    };
    // The timer due later is started first, so starting order alone cannot produce the expected
    // sequence.
    clock.singleShot(500, &context, note(QStringLiteral("empty folders")));
    clock.singleShot(400, &context, note(QStringLiteral("scan sheet")));
    clock.singleShot(400, &context, note(QStringLiteral("same moment, started later")));
    clock.singleShot(401, &context, note(QStringLiteral("too late")));

    // One millisecond short of the first two timers; the next advance lands exactly on 400, which
    // counts as due, while 401 does not. Timers due together fire in the order they were started.
    clock.advance(399);
    EXPECT_TRUE(fired.isEmpty());
    clock.advance(1);
    EXPECT_THAT(fired,
                ElementsAre(QStringLiteral("scan sheet"), QStringLiteral("same moment, started later")));
    clock.advance(600);
    EXPECT_THAT(fired, ElementsAre(QStringLiteral("scan sheet"), QStringLiteral("same moment, started later"),
                                   QStringLiteral("too late"), QStringLiteral("empty folders")));
    // Each callback saw its own due time and not 1000, where the last advance ended: the clock
    // stops at each timer on its way.
    EXPECT_THAT(moments, ElementsAre(400, 400, 401, 500));
    EXPECT_EQ(clock.monotonicMilliseconds(), 1000);
    EXPECT_EQ(clock.now(), start.addMSecs(1000));
    EXPECT_EQ(clock.activeTimerCount(), 0);
}

TEST(FakeClock, TimersStartedWhileFiringRunWhenDueInTheSameAdvance)
{
    FakeClock clock;
    QObject context;
    QList<qint64> moments;
    // Fires at 100 and starts two more timers, due at 150 and 600 because they count from that
    // moment.
    clock.singleShot(100, &context, [&] {
        moments.append(clock.monotonicMilliseconds());
        clock.singleShot(50, &context, [&] { moments.append(clock.monotonicMilliseconds()); });
        clock.singleShot(500, &context, [&] { moments.append(clock.monotonicMilliseconds()); });
    });
    clock.advance(200);
    EXPECT_THAT(moments, ElementsAre(100, 150));
    // The timer due at 600 is still waiting, seen from 200.
    EXPECT_EQ(clock.millisecondsUntilNextTimer(), 400);
}

TEST(FakeClock, RepeatingTimersTickUntilCancelledOrTheirContextGoes)
{
    FakeClock clock;
    // Held by pointer so that the test can destroy it while timers still depend on it.
    auto context = std::make_unique<QObject>();
    int ticks = 0;
    TimerHandle publisher = clock.repeating(33, context.get(), [&] { ++ticks; });
    clock.advance(1000);
    // 1000 / 33 is 30.3, so the thirtieth tick comes at 990 and the next would be due at 1023.
    EXPECT_EQ(ticks, 30);
    EXPECT_TRUE(publisher.isActive());

    publisher.cancel();
    clock.advance(1000);
    EXPECT_EQ(ticks, 30);
    EXPECT_FALSE(publisher.isActive());

    int orphanTicks = 0;
    TimerHandle orphan = clock.repeating(10, context.get(), [&] { ++orphanTicks; });
    TimerHandle once = clock.singleShot(10, context.get(), [&] { ++orphanTicks; });
    // The context goes before either timer is due. Neither may run after that, and both handles
    // must report it.
    context.reset();
    clock.advance(100);
    EXPECT_EQ(orphanTicks, 0);
    EXPECT_FALSE(orphan.isActive());
    EXPECT_FALSE(once.isActive());
}

TEST(FakeClock, ATimerCanCancelItselfOrAnotherDueAtTheSameMoment)
{
    FakeClock clock;
    QObject context;
    int ticks = 0;
    // Both handles exist before the callback that captures them by reference, and both are
    // assigned before the clock moves.
    TimerHandle later;
    TimerHandle self;
    self = clock.repeating(10, &context, [&] {
        ++ticks;
        self.cancel();
        later.cancel();
    });
    // Due at 10 like the repeating timer but started after it, so it is cancelled in the very
    // moment it would fire. Adding 100 makes an unwanted run stand out from an extra tick.
    later = clock.singleShot(10, &context, [&] { ticks += 100; });
    clock.advance(100);
    EXPECT_EQ(ticks, 1);
}

TEST(FakeClock, WallClockCanJumpWithoutMovingTheMonotonicCounter)
{
    FakeClock clock;
    const QDateTime later(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC);
    clock.advance(5);
    // Only the wall clock jumps; the counter stays at 5. The advance that follows moves both
    // again, the wall clock from its new time.
    clock.setNow(later);
    EXPECT_EQ(clock.now(), later);
    EXPECT_EQ(clock.monotonicMilliseconds(), 5);
    clock.advance(10);
    EXPECT_EQ(clock.now(), later.addMSecs(10));
}

TEST(SystemClock, TimersFireOnTheEventLoopAndCancelledOnesDoNot)
{
    SystemClock clock;
    QObject context;
    bool cancelledFired = false;
    int ticks = 0;
    bool done = false;
    TimerHandle cancelled = clock.singleShot(1, &context, [&] { cancelledFired = true; });
    // Cancelled before the event loop has run, so the timer had no chance to fire first.
    cancelled.cancel();
    TimerHandle ticker = clock.repeating(1, &context, [&] {
        // Started on the third tick only, while the ticker goes on until it is cancelled. The
        // final count may therefore be higher than 3.
        if (++ticks == 3)
            clock.singleShot(5, &context, [&] { done = true; });
    });
    const qint64 started = clock.monotonicMilliseconds();
    // A timer apart from the clock under test: if a callback never comes, the loop ends after ten
    // seconds and the test fails instead of hanging.
    QElapsedTimer guard;
    guard.start();
    while (!done && guard.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ticker.cancel();
    EXPECT_TRUE(done);
    EXPECT_FALSE(cancelledFired);
    EXPECT_GE(ticks, 3);
    EXPECT_GE(clock.monotonicMilliseconds(), started);
    EXPECT_EQ(clock.now().timeSpec(), Qt::UTC);
}

} // namespace
