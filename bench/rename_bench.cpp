// quillvane-bench rename DIR [--count N]
//
// Renames N items of a fresh folder inside DIR through the model's rename road (a plan that appends " 2"
// to each stem), undoes the batch, and times a plain renameat2 loop over N other items of the same folder
// in the same run, as the yardstick. The folder is scanned first, so that the lists the road keeps up to
// date are full. Settings and the rename log go to a temporary folder; the bench's own folder is removed
// at the end.
#include "bench.h"

#include "scanner/scanner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <stdio.h>
#include <time.h>

#include <cstdio>

namespace {

QString itemName(int i, bool renamed)
{
    // A misspelled word, so that every item is an issue that the road has to check again.
    return QStringLiteral("Holliday %1%2.txt")
        .arg(i, 5, 10, QLatin1Char('0'))
        .arg(renamed ? QLatin1String(" 2") : QLatin1String(""));
}

QString rawName(int i, bool renamed)
{
    return QStringLiteral("raw %1%2.txt")
        .arg(i, 5, 10, QLatin1Char('0'))
        .arg(renamed ? QLatin1String(" 2") : QLatin1String(""));
}

bool makeFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::NewOnly | QIODevice::WriteOnly) && file.write("x") == 1;
}

double seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// The processor time of this thread so far: on a busy machine it tells waiting apart from working.
double threadSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

int runRenameBench(const QStringList& arguments)
{
    QString dir;
    int count = 10000;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--count") && i + 1 < arguments.size())
            count = arguments[++i].toInt();
        else if (dir.isEmpty())
            dir = arguments[i];
    }
    if (dir.isEmpty() || count <= 0 || count > 99999) {
        std::fprintf(stderr, "usage: quillvane-bench rename DIR [--count N]  (1 <= N <= 99999)\n");
        return 2;
    }

    // Settings, word lists and the rename log of this run stay out of the user's own folders.
    QTemporaryDir userFolders;
    if (!bench::isolateUserFolders(userFolders)) {
        std::fprintf(stderr, "cannot make a temporary folder for the settings\n");
        return 1;
    }

    int argc = 1;
    char name[] = "quillvane-bench";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);

    const QString work = QDir(dir).absoluteFilePath(
        QStringLiteral("quillvane-rename-bench-%1").arg(QCoreApplication::applicationPid()));
    if (!QDir().mkdir(work)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(work));
        return 1;
    }
    for (int i = 1; i <= count; ++i) {
        if (!makeFile(work + QLatin1Char('/') + itemName(i, false)) ||
            !makeFile(work + QLatin1Char('/') + rawName(i, false))) {
            std::fprintf(stderr, "cannot create the items in %s\n", qPrintable(work));
            QDir(work).removeRecursively();
            return 1;
        }
    }

    int status = 0;
    {
        Scanner scanner(ScannerServices::system());
        scanner.setRoot(QUrl::fromLocalFile(work));
        bench::waitForScan(scanner);
        std::printf("scanned: %lld items listed, %lld issues\n", qlonglong(scanner.allItems().size()),
                    qlonglong(scanner.issues().size()));

        QElapsedTimer timer;
        timer.start();
        double cpu = threadSeconds();
        for (int i = 1; i <= count; ++i) {
            const QByteArray from = QFile::encodeName(work + QLatin1Char('/') + rawName(i, false));
            const QByteArray to = QFile::encodeName(work + QLatin1Char('/') + rawName(i, true));
            if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0)
                status = 1;
        }
        const double raw = seconds(timer);
        const double rawCpu = threadSeconds() - cpu;

        QList<RenamePlanItem> plan;
        plan.reserve(count);
        for (int i = 1; i <= count; ++i)
            plan.append(
                {QUrl::fromLocalFile(work + QLatin1Char('/') + itemName(i, false)), itemName(i, true)});
        timer.restart();
        cpu = threadSeconds();
        const int renamed = scanner.runRenames(QStringLiteral("Bench"), plan);
        const double forward = seconds(timer);
        const double forwardCpu = threadSeconds() - cpu;
        if (renamed != count) {
            std::fprintf(stderr, "renamed %d of %d: %s\n", renamed, count, qPrintable(scanner.status()));
            status = 1;
        }

        timer.restart();
        cpu = threadSeconds();
        scanner.undoLast();
        const double undo = seconds(timer);
        const double undoCpu = threadSeconds() - cpu;
        for (int i = 1; i <= count; ++i) {
            if (!QFile::exists(work + QLatin1Char('/') + itemName(i, false))) {
                std::fprintf(stderr, "undo left %s renamed\n", qPrintable(itemName(i, false)));
                status = 1;
                break;
            }
        }
        bench::waitForScan(scanner);

        std::printf("main thread's processor seconds: rename=%.3f undo=%.3f raw=%.3f\n", forwardCpu, undoCpu,
                    rawCpu);
        std::printf("rename n=%d seconds=%.3f undo_seconds=%.3f raw_seconds=%.3f\n", count, forward, undo,
                    raw);
    }
    QDir(work).removeRecursively();
    return status;
}

} // namespace

QUILLVANE_BENCH_COMMAND(rename, "rename DIR [--count N]", runRenameBench);
