#pragma once

// Driving real scans in tests: turning the event loop and the fake clock until something has happened,
// and a file system that can hold the walk at one folder, so that a test acts while a scan is half done.

#include "platform/fakes/fake_clock.h"
#include "platform/filesystem.h"
#include "scanner/scanner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace scandriver {

// Turns the event loop, moving the fake clock on a little each time, until `done` holds or ten seconds of
// real time have passed. Whether it held.
inline bool pumpUntil(platform::FakeClock& clock, const std::function<bool()>& done)
{
    QElapsedTimer watch;
    watch.start();
    while (!done()) {
        if (watch.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        clock.advance(5);
        QThread::yieldCurrentThread();
    }
    return true;
}

inline bool finishScan(Scanner& scanner, platform::FakeClock& clock)
{
    return pumpUntil(clock, [&] { return !scanner.isScanning(); });
}

// The real file system, except that listing one folder waits until the test opens the gate.
class GatedFileSystem : public platform::PosixFileSystem
{
public:
    explicit GatedFileSystem(QString gatedFolder) : gated_(std::move(gatedFolder)) {}

    platform::FolderListing listFolder(const QString& path) const override
    {
        waitAtTheGate(path);
        return PosixFileSystem::listFolder(path);
    }
    platform::FolderListing listFolderBeneath(const QString& base, const QString& path) const override
    {
        waitAtTheGate(path);
        return PosixFileSystem::listFolderBeneath(base, path);
    }
    std::unique_ptr<FolderReader> readFolderBeneath(const QString& base, const QString& path) const override
    {
        waitAtTheGate(path);
        return PosixFileSystem::readFolderBeneath(base, path);
    }
    bool reached() const
    {
        std::lock_guard lock(mutex_);
        return reached_;
    }
    // Waits until the walk has reached the gate, ten seconds at most. Whether it has.
    bool waitUntilReached() const
    {
        std::unique_lock lock(mutex_);
        return reachedChanged_.wait_for(lock, std::chrono::seconds(10), [this] { return reached_; });
    }
    void open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }
    ~GatedFileSystem() override { open(); }

private:
    void waitAtTheGate(const QString& path) const
    {
        if (path == gated_) {
            std::unique_lock lock(mutex_);
            reached_ = true;
            reachedChanged_.notify_all();
            opened_.wait(lock, [this] { return open_; });
        }
    }

    QString gated_;
    mutable std::mutex mutex_;
    mutable std::condition_variable opened_;
    mutable std::condition_variable reachedChanged_;
    mutable bool reached_ = false;
    bool open_ = false;
};

} // namespace scandriver
