// quillvane-bench window DIR [--lang en|es|fr|de]
//
// Scans DIR (checked in English unless told otherwise) with the main window shown on Qt's offscreen platform,
// then switches through By Name, By Word and All Items and sorts All Items by each of its columns, measuring
// how long the event loop goes without serving a 5 ms timer. By Word stays shown until the suggestions that
// the dictionary still searches for after the scan are all filled in. One line at the end:
//
//     window items=<n> seconds=<s> max_stall_ms=<ms>
//
// QUILLVANE_BENCH_STALLS=1 lists the stalls over 50 ms, the steps and the scan's end on stderr; =2 also the
// events of 2 ms or more in each stall (event_times.h).
//
// Built only with the widgets (not in a core-only build).
#include "bench.h"

#include "scanner/scanner.h"
#include "ui/common/readable_style.h"
#include "ui/main/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

int fail(const char* message)
{
    std::fprintf(stderr, "quillvane-bench window: %s\n", message);
    return 2;
}

int runWindowBench(const QStringList& arguments)
{
    const char* usage = "usage: window DIR [--lang en|es|fr|de]";
    QString folder;
    QString language = QStringLiteral("en");
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--lang") && i + 1 < arguments.size())
            language = arguments.at(++i);
        else if (folder.isEmpty() && !argument.startsWith(QLatin1String("--")))
            folder = argument;
        else
            return fail(usage);
    }
    if (folder.isEmpty())
        return fail(usage);
    if (!SpellLanguage::fromRaw(language))
        return fail("the language is one of en, es, fr, de");
    folder = QDir(folder).absolutePath();
    if (!QFileInfo(folder).isDir())
        return fail("DIR is not a folder");
    QTemporaryDir home;
    if (!bench::isolateUserFolders(home))
        return fail("cannot make a temporary folder for the settings");
    qputenv("QT_QPA_PLATFORM", "offscreen");

    int argc = 1;
    char name[] = "quillvane-bench";
    char* argv[] = {name, nullptr};
    bench::TimedEvents<QApplication> application(argc, argv);
    ReadableStyle::install(); // the window draws its controls as the application does
    Scanner scanner(ScannerServices::system());
    scanner.setSpellLanguage(*SpellLanguage::fromRaw(language));
    MainWindow window(scanner);
    window.resize(1400, 900);
    window.show();

    bench::StallMeter stalls;

    // After the scan: one step per turn, each given time to settle, so every view refresh is measured.
    QList<std::function<void()>> steps;
    for (const ResultsMode mode : ResultsMode::allCases())
        steps << [&scanner, mode] { scanner.setResultsMode(mode); };
    for (const auto column :
         {ItemSortKey::Column::name, ItemSortKey::Column::modified, ItemSortKey::Column::folder})
        for (const auto order : {Qt::AscendingOrder, Qt::DescendingOrder})
            steps << [&scanner, column, order] { scanner.setItemSort({ItemSortKey{column, order}}); };
    std::function<void(int)> afterStep;
    std::function<void(int)> runStep = [&](int index) {
        if (index >= steps.size()) {
            QTimer::singleShot(50, &application, &QCoreApplication::quit);
            return;
        }
        if (qEnvironmentVariableIntValue("QUILLVANE_BENCH_STALLS") != 0)
            std::fprintf(stderr, "step %d at %lld ms\n", index,
                         static_cast<long long>(stalls.clock().elapsed()));
        steps[index]();
        QTimer::singleShot(100, &application, [&afterStep, index] { afterStep(index); });
    };
    // By Word is the second step: its rows repaint as the late suggestions come in.
    afterStep = [&](int index) {
        if (index == 1 && scanner.isFindingSuggestions())
            QTimer::singleShot(20, &application, [&afterStep, index] { afterStep(index); });
        else
            runStep(index + 1);
    };
    QObject::connect(&scanner, &Scanner::isFindingSuggestionsChanged, [&] {
        if (!scanner.isFindingSuggestions() && qEnvironmentVariableIntValue("QUILLVANE_BENCH_STALLS") != 0)
            std::fprintf(stderr, "suggestions filled in at %lld ms\n",
                         static_cast<long long>(stalls.clock().elapsed()));
    });
    QObject::connect(&scanner, &Scanner::isScanningChanged, [&] {
        if (scanner.isScanning())
            return;
        if (qEnvironmentVariableIntValue("QUILLVANE_BENCH_STALLS") != 0)
            std::fprintf(stderr, "scan ended at %lld ms\n", static_cast<long long>(stalls.clock().elapsed()));
        QTimer::singleShot(100, &application, [&runStep] { runStep(0); });
    });
    QObject::connect(&scanner, &Scanner::showEmptyFoldersChanged, [&] {
        if (scanner.showEmptyFolders())
            scanner.setShowEmptyFolders(false);
    });
    QTimer::singleShot(0, [&] {
        stalls.start();
        scanner.setRoot(QUrl::fromLocalFile(folder));
    });
    application.exec();

    if (!scanner.lastScanDate())
        return fail("the scan did not finish");
    std::printf("window items=%lld seconds=%.2f max_stall_ms=%lld\n",
                static_cast<long long>(scanner.scanned()), double(stalls.clock().elapsed()) / 1000.0,
                static_cast<long long>(stalls.maxStallMs()));
    return 0;
}

} // namespace

QUILLVANE_BENCH_COMMAND(window, "window DIR [--lang en|es|fr|de]", runWindowBench);
