// quillvane-bench scan DIR [--lang en|es|fr|de] [--words-out FILE] [--guesses-out FILE] [--repeat N]
//
// Scans DIR the way the application does (Scanner::scan under an event loop, the system's services, the
// spell checker's real dictionaries) with the settings in a temporary folder, and ends with one line:
//
//     scan items=<n> issues=<m> seconds=<s> first_issue_ms=<t> max_stall_ms=<u> peak_rss_mb=<r>
//         suggestions_ms=<g>   (one line)
//
// seconds is the time until the scan has listed every name (Scanner::isScanning ends); suggestions_ms is
// the time, from the same start, until the suggestions that the dictionary's own search finds after the
// names are listed have all been filled in (Scanner::isFindingSuggestions ends; the scan's end when there
// were none). The files below are written, and the stall measured, until then. max_stall_ms is the longest
// the event loop went without serving a 5 ms timer. With --repeat N the folder is scanned N times in a row,
// each a rescan over the results of the one before (whose stall includes letting go of them), and each scan
// first prints its own line, its resident size taken at least half a second after it ended, once the previous
// results have been freed and the heap trimmed in the background (returned_ms after the end, when the trim
// was done; the stall figure covers that time too):
//
//     scan 2 of 5: items=<n> issues=<m> seconds=<s> first_issue_ms=<t> max_stall_ms=<u> returned_ms=<w>
//         rss_mb=<c> peak_rss_mb=<r> suggestions_ms=<g>   (one line)
//
// The last line then gives the last scan's figures. With --words-out, the
// distinct misspelled words that were reported are written to FILE, one a line (for a comparison with
// other spell checkers, see compare-hunspell.sh). With --guesses-out, each of those words is written to FILE
// with its guesses in their order, tab-separated, one a line, sorted (a word reported with different guesses
// in different names gets a line for each). Two scans of a folder give the same files (check-repeatable.sh).
//
// The scan starts a worker on every core this process may run on: `taskset -c 0` scans with one.
//
// QUILLVANE_BENCH_STALLS=1 lists every stall over 50 ms on stderr with the main thread's CPU time in it (=2:
// and the events of 2 ms or more in it, event_times.h; QUILLVANE_BENCH_STALLS_OVER=<ms> for another limit);
// QUILLVANE_BENCH_MALLOC_STATS=1 prints malloc_stats() after each scan of a --repeat run.
#include "bench.h"

#include "platform/release.h"
#include "scanner/scanner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

int fail(const char* message)
{
    std::fprintf(stderr, "quillvane-bench scan: %s\n", message);
    return 2;
}

// The distinct lines that line() makes of the misspelled words reported (words with odd capitals are
// spelled right), sorted, one a line.
bool writeMisspellings(const QString& path, const QList<Issue>& issues,
                       const std::function<QString(const Misspelling&)>& line)
{
    QSet<QString> seen;
    QStringList lines;
    for (const Issue& issue : issues) {
        for (const Misspelling& misspelling : issue.misspellings) {
            if (misspelling.reason == FlagReason::capitals)
                continue;
            const QString text = line(misspelling);
            if (seen.contains(text))
                continue;
            seen.insert(text);
            lines.append(text);
        }
    }
    std::sort(lines.begin(), lines.end());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    return file.flush();
}

qint64 threadCpuMicroseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// The resident size of this process now, in megabytes.
double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0; // kB
    }
    return 0;
}

int runScanBench(const QStringList& arguments)
{
    const char* usage =
        "usage: scan DIR [--lang en|es|fr|de] [--words-out FILE] [--guesses-out FILE] [--repeat N]";
    QString folder;
    QString language = QStringLiteral("en");
    QString wordsOut;
    QString guessesOut;
    int repeat = 1;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--lang") && i + 1 < arguments.size())
            language = arguments.at(++i);
        else if (argument == QLatin1String("--words-out") && i + 1 < arguments.size())
            wordsOut = arguments.at(++i);
        else if (argument == QLatin1String("--guesses-out") && i + 1 < arguments.size())
            guessesOut = arguments.at(++i);
        else if (argument == QLatin1String("--repeat") && i + 1 < arguments.size())
            repeat = arguments.at(++i).toInt();
        else if (folder.isEmpty() && !argument.startsWith(QLatin1String("--")))
            folder = argument;
        else
            return fail(usage);
    }
    if (folder.isEmpty() || repeat < 1)
        return fail(usage);
    if (!SpellLanguage::fromRaw(language))
        return fail("the language is one of en, es, fr, de");
    folder = QDir(folder).absolutePath();
    if (!QFileInfo(folder).isDir())
        return fail("DIR is not a folder");

    QTemporaryDir home;
    if (!bench::isolateUserFolders(home))
        return fail("cannot make a temporary folder for the settings");

    int argc = 1;
    char name[] = "quillvane-bench";
    char* argv[] = {name, nullptr};
    bench::TimedEvents<QCoreApplication> application(argc, argv);

    Scanner scanner(ScannerServices::system());
    scanner.setSpellLanguage(*SpellLanguage::fromRaw(language));

    QElapsedTimer elapsed;
    qint64 scanStart = 0;
    qint64 firstIssue = -1;
    qint64 lastTick = 0;
    qint64 maxStall = 0;
    qint64 seconds = 0;
    int done = 0;
    const auto startScan = [&] {
        const qint64 now = elapsed.elapsed();
        scanStart = now;
        lastTick = now;
        maxStall = 0;
        firstIssue = -1;
        if (done == 0)
            scanner.setRoot(QUrl::fromLocalFile(folder));
        else
            scanner.scan();
    };

    // QUILLVANE_BENCH_STALLS=1 lists every stall over 50 ms on stderr, to find what causes it.
    // Each with the CPU time the main thread spent in it: a stall without it is a wait (a lock, the disk, the
    // scheduler on a busy machine), not work.
    const bool listStalls = qEnvironmentVariableIntValue("QUILLVANE_BENCH_STALLS") != 0;
    // QUILLVANE_BENCH_STALLS_OVER=<ms> lists the shorter ones too.
    const qint64 listedOver = qEnvironmentVariableIsSet("QUILLVANE_BENCH_STALLS_OVER")
                                  ? qEnvironmentVariableIntValue("QUILLVANE_BENCH_STALLS_OVER")
                                  : 50;
    qint64 lastCpu = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = elapsed.elapsed();
        const qint64 cpu = threadCpuMicroseconds();
        if (listStalls && now - lastTick > listedOver)
            std::fprintf(stderr, "stall %lld ms (main thread's CPU %lld ms) ending at %lld ms (scan %d)\n",
                         static_cast<long long>(now - lastTick),
                         static_cast<long long>((cpu - lastCpu) / 1000), static_cast<long long>(now),
                         done + 1);
        bench::takeSlowEvents(listStalls && now - lastTick > listedOver);
        lastCpu = cpu;
        maxStall = std::max(maxStall, now - lastTick);
        lastTick = now;
    });
    QObject::connect(&scanner, &Scanner::issuesChanged, [&] {
        if (firstIssue < 0 && !scanner.issues().isEmpty())
            firstIssue = elapsed.elapsed() - scanStart;
    });
    // After each scan: at least half a second (10 ms after a single scan, one more tick, so that a long last
    // turn counts as a stall too), and until the previous results are freed and the heap trimmed, which the
    // stall figure includes.
    qint64 endedAt = 0;
    qint64 suggestionsAt = -1; // when the last suggestions came, from the scan's start
    qint64 returnedAt = -1;
    unsigned long trimsBefore = 0;
    QTimer settle;
    settle.setInterval(5);
    QObject::connect(&settle, &QTimer::timeout, [&] {
        const qint64 now = elapsed.elapsed();
        if (returnedAt < 0 && platform::release::trimsMade() > trimsBefore && platform::release::isIdle())
            returnedAt = now;
        if (suggestionsAt < 0 && !scanner.isFindingSuggestions())
            suggestionsAt = now - scanStart;
        if (returnedAt < 0 || suggestionsAt < 0 || now - endedAt < (repeat == 1 ? 10 : 500))
            return;
        settle.stop();
        if (repeat == 1) {
            QCoreApplication::quit();
            return;
        }
        std::printf("scan %d of %d: items=%lld issues=%lld seconds=%.2f first_issue_ms=%lld "
                    "max_stall_ms=%lld returned_ms=%lld rss_mb=%.0f peak_rss_mb=%.0f suggestions_ms=%lld\n",
                    done, repeat, static_cast<long long>(scanner.scanned()),
                    static_cast<long long>(scanner.issues().size()), double(seconds) / 1e9,
                    static_cast<long long>(firstIssue), static_cast<long long>(maxStall),
                    static_cast<long long>(returnedAt - endedAt), residentMegabytes(),
                    bench::peakResidentMegabytes(), static_cast<long long>(suggestionsAt));
        std::fflush(stdout);
        if (qEnvironmentVariableIntValue("QUILLVANE_BENCH_MALLOC_STATS") != 0)
            ::malloc_stats(); // on stderr: the heap of each malloc arena
        if (done < repeat)
            startScan();
        else
            QCoreApplication::quit();
    });
    QObject::connect(&scanner, &Scanner::isFindingSuggestionsChanged, [&] {
        if (!scanner.isFindingSuggestions() && !scanner.isScanning() && suggestionsAt < 0)
            suggestionsAt = elapsed.elapsed() - scanStart;
    });
    QObject::connect(&scanner, &Scanner::isScanningChanged, [&] {
        if (scanner.isScanning())
            return;
        seconds = elapsed.nsecsElapsed() - scanStart * 1000000;
        ++done;
        endedAt = elapsed.elapsed();
        suggestionsAt = scanner.isFindingSuggestions() ? -1 : endedAt - scanStart;
        returnedAt = -1;
        trimsBefore = platform::release::trimsMade();
        settle.start();
    });
    QTimer::singleShot(0, [&] {
        elapsed.start();
        tick.start();
        startScan();
    });
    application.exec();

    std::fprintf(stderr, "%s\n", qPrintable(scanner.status()));
    if (!scanner.lastScanDate())
        return fail("the scan did not finish");
    if (!wordsOut.isEmpty() &&
        !writeMisspellings(wordsOut, scanner.issues(),
                           [](const Misspelling& misspelling) { return misspelling.word; }))
        return fail("cannot write the words file");
    if (!guessesOut.isEmpty() &&
        !writeMisspellings(guessesOut, scanner.issues(), [](const Misspelling& misspelling) {
            return (QStringList{misspelling.word} + misspelling.suggestions).join(QLatin1Char('\t'));
        }))
        return fail("cannot write the guesses file");

    std::printf("scan items=%lld issues=%lld seconds=%.2f first_issue_ms=%lld max_stall_ms=%lld "
                "peak_rss_mb=%.0f suggestions_ms=%lld\n",
                static_cast<long long>(scanner.scanned()), static_cast<long long>(scanner.issues().size()),
                double(seconds) / 1e9, static_cast<long long>(firstIssue), static_cast<long long>(maxStall),
                bench::peakResidentMegabytes(), static_cast<long long>(suggestionsAt));
    return 0;
}

} // namespace

QUILLVANE_BENCH_COMMAND(scan,
                        "scan DIR [--lang en|es|fr|de] [--words-out FILE] [--guesses-out FILE] [--repeat N]",
                        runScanBench);
