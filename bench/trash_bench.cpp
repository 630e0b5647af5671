// quillvane-bench trash DIR --count N [--keep]
//
// Scans DIR, marks its first N files in walk order, moves them to the Trash through the model as one
// batch and, unless --keep, undoes the batch (which puts them back). The yardstick is a loop of plain
// renameat2 calls moving N other files into a scratch folder on the same file system, made and removed
// by the bench. The Trash is the real one of DIR's file system ($XDG_DATA_HOME/Trash, or the one at the
// top of DIR's mount), so that with --keep the items stay where a file manager shows them. Settings and
// the rename log go to a temporary folder.
#include "bench.h"

#include "scanner/scanner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <stdio.h>

#include <cstdio>

namespace {

double seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// N plain renames of fresh files into another folder of the same file system.
double rawLoop(const QString& scratch, int count, int* status)
{
    const QString from = scratch + QStringLiteral("/from");
    const QString to = scratch + QStringLiteral("/to");
    QDir().mkpath(from);
    QDir().mkpath(to);
    for (int i = 0; i < count; ++i) {
        QFile file(from + QStringLiteral("/raw %1.txt").arg(i));
        if (!file.open(QIODevice::NewOnly | QIODevice::WriteOnly) || file.write("x") != 1)
            *status = 1;
    }
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        const QByteArray name = QFile::encodeName(QStringLiteral("/raw %1.txt").arg(i));
        const QByteArray source = QFile::encodeName(from) + name;
        const QByteArray target = QFile::encodeName(to) + name;
        if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) != 0)
            *status = 1;
    }
    const double raw = seconds(timer);
    QDir(scratch).removeRecursively();
    return raw;
}

int runTrashBench(const QStringList& arguments)
{
    QString dir;
    int count = 0;
    bool keep = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--count") && i + 1 < arguments.size())
            count = arguments[++i].toInt();
        else if (arguments[i] == QLatin1String("--keep"))
            keep = true;
        else if (dir.isEmpty())
            dir = QDir(arguments[i]).absolutePath();
    }
    if (dir.isEmpty() || count <= 0 || !QFileInfo(dir).isDir()) {
        std::fprintf(stderr, "usage: quillvane-bench trash DIR --count N [--keep]  (N >= 1)\n");
        return 2;
    }

    QTemporaryDir userFolders;
    if (!userFolders.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder for the settings\n");
        return 1;
    }
    for (const char* variable :
         {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "ENCHANT_CONFIG_DIR"}) {
        const QString path = userFolders.path() + QLatin1Char('/') + QLatin1String(variable);
        QDir().mkpath(path);
        qputenv(variable, QFile::encodeName(path));
    }

    int argc = 1;
    char name[] = "quillvane-bench";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);

    int status = 0;
    Scanner scanner(ScannerServices::system());
    scanner.setRoot(QUrl::fromLocalFile(dir));
    bench::waitForScan(scanner);

    QList<QUrl> files;
    for (const QUrl& item : scanner.allItems()) {
        if (files.size() == count)
            break;
        if (QFileInfo(filePath(item)).isFile())
            files.append(item);
    }
    if (files.size() < count) {
        std::fprintf(stderr, "%s holds only %lld files\n", qPrintable(dir), qlonglong(files.size()));
        return 1;
    }
    scanner.toggleMarks(files);

    const double raw =
        rawLoop(dir + QStringLiteral("/.quillvane-trash-bench-%1").arg(QCoreApplication::applicationPid()),
                count, &status);

    QElapsedTimer timer;
    timer.start();
    scanner.trashMarked();
    const double forward = seconds(timer);
    const RenameBatch batch = scanner.history().value(scanner.history().size() - 1);
    std::printf("%s\n", qPrintable(scanner.status()));
    if (batch.records.size() != count)
        status = 1;
    if (!batch.records.isEmpty())
        std::printf("first item now at %s\n", qPrintable(filePath(batch.records.first().to)));

    double undo = 0;
    if (!keep) {
        timer.restart();
        scanner.undoLast();
        undo = seconds(timer);
        bench::waitForScan(scanner);
        for (const QUrl& item : std::as_const(files)) {
            if (!QFileInfo::exists(filePath(item))) {
                std::fprintf(stderr, "undo left %s in the Trash\n", qPrintable(filePath(item)));
                status = 1;
                break;
            }
        }
    }
    std::printf("trash n=%d seconds=%.3f undo_seconds=%.3f raw_seconds=%.3f\n", count, forward, undo, raw);
    return status;
}

} // namespace

QUILLVANE_BENCH_COMMAND(trash, "trash DIR --count N [--keep]", runTrashBench);
