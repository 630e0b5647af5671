// Values handed to the background releaser are destroyed there, not on the caller's thread.
#include "platform/release.h"

#include <QList>
#include <QString>

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

struct Recorder
{
    std::thread::id* destroyedOn = nullptr;
    Recorder(std::thread::id* where) : destroyedOn(where) {}
    Recorder(Recorder&& other) noexcept : destroyedOn(std::exchange(other.destroyedOn, nullptr)) {}
    ~Recorder()
    {
        if (destroyedOn)
            *destroyedOn = std::this_thread::get_id();
    }
};

TEST(Release, ValuesAreDestroyedOnTheBackgroundThread)
{
    std::thread::id first;
    std::thread::id second;
    QList<QString> strings(1000, QStringLiteral("shared text"));
    platform::release::inBackground(Recorder(&first), std::move(strings));
    platform::release::inBackground(Recorder(&second));
    platform::release::trimSoon();
    platform::release::waitUntilIdle();

    EXPECT_NE(first, std::thread::id());
    EXPECT_NE(first, std::this_thread::get_id());
    EXPECT_EQ(second, first);
}

// The wait ends once the last value is gone, with no trim asked for, or with one asked for and dropped
// (a scan started before it began).
TEST(Release, IdleOnceTheValuesAreGoneWithoutATrim)
{
    struct Slow
    {
        std::atomic<bool>* gone;
        Slow(std::atomic<bool>* flag) : gone(flag) {}
        Slow(Slow&& other) noexcept : gone(std::exchange(other.gone, nullptr)) {}
        ~Slow()
        {
            if (!gone)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            *gone = true;
        }
    };
    for (const bool trimCancelled : {false, true}) {
        std::atomic<bool> gone{false};
        platform::release::inBackground(Slow(&gone));
        if (trimCancelled) {
            platform::release::trimSoon();
            platform::release::cancelTrim();
        }
        platform::release::waitUntilIdle();
        EXPECT_TRUE(gone);
        EXPECT_TRUE(platform::release::isIdle());
    }
}

} // namespace
