// quillvane-bench preview DIR [--find TEXT]
//
// Scans DIR, opens Find & Replace over every item and types the find text one letter at a time (ten
// letters unless told otherwise): each assignment rebuilds the whole preview, as every keystroke in the
// sheet's find field does; each rebuild is let finish before the next letter. Reports the median and the
// longest rebuild. Settings go to a temporary folder.
#include "bench.h"

#include "scanner/scanner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double processSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

int runPreviewBench(const QStringList& arguments)
{
    QString dir;
    QString find = QStringLiteral("photograph");
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--find") && i + 1 < arguments.size())
            find = arguments[++i];
        else if (dir.isEmpty())
            dir = arguments[i];
    }
    if (dir.isEmpty() || find.isEmpty()) {
        std::fprintf(stderr, "usage: quillvane-bench preview DIR [--find TEXT]\n");
        return 2;
    }
    QTemporaryDir userFolders;
    if (!bench::isolateUserFolders(userFolders)) {
        std::fprintf(stderr, "cannot make a temporary folder for the settings\n");
        return 1;
    }
    int argc = 1;
    char name[] = "quillvane-bench";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);

    Scanner scanner(ScannerServices::system());
    scanner.setRoot(QUrl::fromLocalFile(dir));
    bench::waitForScan(scanner);
    scanner.openBatch(BatchTool::findReplace, ItemScope(ItemScope::all));
    while (scanner.isRefreshingBatchPreview())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    std::vector<double> times;
    QElapsedTimer timer;
    for (qsizetype length = 1; length <= find.size(); ++length) {
        const double cpu = processSeconds();
        timer.start();
        scanner.setFindText(find.left(length));
        // Big scopes rebuild off the main thread: the rebuild has ended when its rows have landed.
        while (scanner.isRefreshingBatchPreview())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        // On a busy machine the processor time (all threads) tells the work apart from the waiting.
        std::printf("find=\"%s\" rows=%lld ready=%d ms=%.1f cpu_ms=%.1f\n", qPrintable(find.left(length)),
                    qlonglong(scanner.batchPreview().size()), scanner.batchReadyCount(), times.back(),
                    (processSeconds() - cpu) * 1000);
    }
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.size() % 2 ? sorted[sorted.size() / 2]
                                            : (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]) / 2;
    std::printf("preview items=%lld rebuild_ms=%.1f max_ms=%.1f\n", qlonglong(scanner.allItems().size()),
                median, sorted.back());
    return 0;
}

} // namespace

QUILLVANE_BENCH_COMMAND(preview, "preview DIR [--find TEXT]", runPreviewBench);
