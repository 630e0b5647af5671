// quillvane-bench renametyping DIR [--find TEXT] [--gap MS]
//
// Scans DIR with the main window shown on Qt's offscreen platform, opens the Rename Tools at Find & Replace
// over every item and types the find text into the sheet's find field one key at a time (a key every
// 120 ms unless told otherwise, a quick typist), as key presses and releases sent to the field. Measures
// how long the event loop goes without serving a 5 ms timer while typing, and how long the last preview
// takes to land after the last key. One line at the end:
//
//     renametyping items=<n> keystrokes=<k> max_stall_ms=<ms> settle_ms=<ms>
//
// Built only with the widgets (not in a core-only build).
#include "bench.h"

#include "scanner/scanner.h"
#include "ui/main/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

int fail(const char* message)
{
    std::fprintf(stderr, "quillvane-bench renametyping: %s\n", message);
    return 2;
}

// Runs the event loop until `done` holds (at most a minute).
bool waitUntil(const std::function<bool()>& done)
{
    QElapsedTimer watch;
    watch.start();
    while (!done()) {
        if (watch.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void typeKey(QWidget* field, QChar letter)
{
    const int key = letter.isLetter() ? Qt::Key_A + (letter.toLower().unicode() - u'a') : letter.unicode();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(letter));
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(letter));
    QCoreApplication::sendEvent(field, &press);
    QCoreApplication::sendEvent(field, &release);
}

int runRenameTypingBench(const QStringList& arguments)
{
    QString dir;
    QString find = QStringLiteral("photograph");
    int gap = 120;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--find") && i + 1 < arguments.size())
            find = arguments[++i];
        else if (arguments[i] == QLatin1String("--gap") && i + 1 < arguments.size())
            gap = arguments[++i].toInt();
        else if (dir.isEmpty())
            dir = arguments[i];
    }
    if (dir.isEmpty() || find.isEmpty() || gap <= 0)
        return fail("usage: renametyping DIR [--find TEXT] [--gap MS]");
    const QString folder = QDir(dir).absolutePath();
    if (!QFileInfo(folder).isDir())
        return fail("DIR is not a folder");
    QTemporaryDir home;
    if (!bench::isolateUserFolders(home))
        return fail("cannot make a temporary folder for the settings");
    qputenv("QT_QPA_PLATFORM", "offscreen");

    int argc = 1;
    char name[] = "quillvane-bench";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    Scanner scanner(ScannerServices::system());
    MainWindow window(scanner);
    window.resize(1400, 900);
    window.show();
    QObject::connect(&scanner, &Scanner::showEmptyFoldersChanged, [&] {
        if (scanner.showEmptyFolders())
            scanner.setShowEmptyFolders(false);
    });
    scanner.setRoot(QUrl::fromLocalFile(folder));
    bench::waitForScan(scanner);
    if (!scanner.lastScanDate())
        return fail("the scan did not finish");

    QElapsedTimer opening;
    opening.start();
    scanner.openBatch(BatchTool::findReplace, ItemScope(ItemScope::all));
    auto* field = window.findChild<QLineEdit*>(QStringLiteral("findField"));
    if (!field)
        return fail("the sheet's find field is not in the window");
    if (!waitUntil([&] { return !scanner.isRefreshingBatchPreview(); }))
        return fail("the preview did not settle after opening");
    const qint64 openMs = opening.elapsed();
    field->setFocus();
    waitUntil([&] { return opening.elapsed() > openMs + 200; }); // the sheet is drawn

    bench::StallMeter stalls;
    stalls.start();
    qint64 lastKeyAt = 0;
    for (const QChar letter : find) {
        waitUntil([&] { return stalls.clock().elapsed() >= lastKeyAt + gap; });
        lastKeyAt = stalls.clock().elapsed();
        typeKey(field, letter);
    }
    if (!waitUntil([&] { return !scanner.isRefreshingBatchPreview(); }))
        return fail("the preview did not settle after typing");
    const qint64 settleMs = stalls.clock().elapsed() - lastKeyAt;
    waitUntil([&] { return stalls.clock().elapsed() > lastKeyAt + settleMs + 50; }); // the last rows drawn
    if (scanner.findText() != find)
        return fail("the find field did not take the typed text");

    std::printf("opened in %lld ms; find=\"%s\" rows=%lld ready=%d\n", static_cast<long long>(openMs),
                qPrintable(find), static_cast<long long>(scanner.batchPreview().size()),
                scanner.batchReadyCount());
    std::printf("renametyping items=%lld keystrokes=%lld max_stall_ms=%lld settle_ms=%lld\n",
                static_cast<long long>(scanner.allItems().size()), static_cast<long long>(find.size()),
                static_cast<long long>(stalls.maxStallMs()), static_cast<long long>(settleMs));
    return 0;
}

} // namespace

QUILLVANE_BENCH_COMMAND(renametyping, "renametyping DIR [--find TEXT] [--gap MS]", runRenameTypingBench);
