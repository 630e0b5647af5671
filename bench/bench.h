#pragma once

// The subcommands of quillvane-bench. A benchmark registers itself with one line at namespace scope in
// its own file:
//
//     QUILLVANE_BENCH_COMMAND(scan, "scan DIR [--lang en|es|fr|de]", runScanBench);
//
// where the function takes the arguments after the subcommand's name and returns the exit status.

#include "event_times.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <ctime>

class QTemporaryDir;
class Scanner;

namespace bench {

using Command = int (*)(const QStringList& arguments);

struct Registration
{
    Registration(const char* name, const char* usage, Command run);
};

// The peak resident set size of this process so far, in megabytes.
double peakResidentMegabytes();

// Points the XDG folders and Enchant's word-list folder into `home`, so that a run reads and touches none of
// the user's own settings, word lists or logs. False when `home` is not valid or a folder cannot be made.
bool isolateUserFolders(const QTemporaryDir& home);

// Runs the event loop until the model's scan has ended (at most ten minutes).
void waitForScan(Scanner& scanner);

// The longest the event loop went without serving a 5 ms timer, from start() on.
class StallMeter
{
public:
    StallMeter()
    {
        tick_.setTimerType(Qt::PreciseTimer);
        tick_.setInterval(5);
        QObject::connect(&tick_, &QTimer::timeout, [this] {
            const qint64 now = elapsed_.elapsed();
            // The main thread's own CPU time over the stall tells work from waiting for a busy machine.
            const qint64 cpu = threadCpuMs();
            if (verbose_ && now - lastTick_ > listedOver_)
                std::fprintf(stderr, "stall %lld ms (cpu %lld ms) ending at %lld ms\n",
                             static_cast<long long>(now - lastTick_), static_cast<long long>(cpu - lastCpu_),
                             static_cast<long long>(now));
            takeSlowEvents(verbose_ && now - lastTick_ > listedOver_);
            lastCpu_ = cpu;
            maxStall_ = std::max(maxStall_, now - lastTick_);
            lastTick_ = now;
        });
    }
    void start()
    {
        elapsed_.start();
        tick_.start();
    }
    qint64 maxStallMs() const { return maxStall_; }
    const QElapsedTimer& clock() const { return elapsed_; }

private:
    static qint64 threadCpuMs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    }

    QTimer tick_;
    QElapsedTimer elapsed_;
    // QUILLVANE_BENCH_STALLS=1 lists every stall over 50 ms on stderr, to find what causes it (=2: with
    // the events in it, event_times.h).
    bool verbose_ = qEnvironmentVariableIntValue("QUILLVANE_BENCH_STALLS") != 0;
    // QUILLVANE_BENCH_STALLS_OVER=<ms> lists the shorter ones too.
    qint64 listedOver_ = qEnvironmentVariableIsSet("QUILLVANE_BENCH_STALLS_OVER")
                             ? qEnvironmentVariableIntValue("QUILLVANE_BENCH_STALLS_OVER")
                             : 50;
    qint64 lastTick_ = 0;
    qint64 lastCpu_ = 0;
    qint64 maxStall_ = 0;
};

} // namespace bench

#define QUILLVANE_BENCH_COMMAND(name, usage, function)                                                       \
    static const ::bench::Registration benchRegistration_##name(#name, usage, function)
