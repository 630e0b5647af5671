#pragma once

// Driving real scans in tests: turning the event loop and the fake clock until something has happened,
// a file system that can hold the walk at one folder, so that a test acts while a scan is half done, and
// a gate that holds the dictionary's searches of some words, so that a test acts while they go on.

#include "platform/fakes/fake_clock.h"
#include "platform/fakes/fake_spellchecker.h"
#include "platform/filesystem.h"
#include "scanner/scanner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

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

// Holds every search of the fake dictionary for `words` (its guesses()) until open() is called or the gate
// goes, ten seconds at most, as a slow dictionary would.
class SearchGate
{
public:
    SearchGate(platform::FakeSpellChecker& checker, const QStringList& words)
    {
        checker.setBeforeGuesses([open = open_, waiting = waiting_, words](const QString& word) {
            if (!words.contains(word))
                return;
            ++*waiting;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!open->load() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }
    ~SearchGate() { open(); }
    SearchGate(const SearchGate&) = delete;
    SearchGate& operator=(const SearchGate&) = delete;

    void open() { open_->store(true); }
    // The searches that have reached the gate so far.
    int reached() const { return waiting_->load(); }

private:
    // Shared with the hook, which a checker's clone may still run after the gate has gone.
    std::shared_ptr<std::atomic<bool>> open_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<int>> waiting_ = std::make_shared<std::atomic<int>>(0);
};

} // namespace scandriver
