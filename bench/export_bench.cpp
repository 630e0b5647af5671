// quillvane-bench export DIR OUT.csv [--lang en|es|fr|de]
//
// Scans DIR as the application does (settings in a temporary folder, checked in English unless told
// otherwise), then writes the results to OUT.csv
// through the model's own export, the one the menu command runs, with the save panel answered by OUT.csv.
// Ends with one line:
//
//     export rows=<n> seconds=<s>
//
// where rows is the number of result rows written and seconds the time of the export alone.
#include "bench.h"

#include "platform/fakes/fake_desktop.h"
#include "scanner/scanner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

int fail(const char* message)
{
    std::fprintf(stderr, "quillvane-bench export: %s\n", message);
    return 2;
}

int runExportBench(const QStringList& arguments)
{
    QString language = QStringLiteral("en");
    if (arguments.size() == 4 && arguments.at(2) == QLatin1String("--lang"))
        language = arguments.at(3);
    else if (arguments.size() != 2)
        return fail("usage: export DIR OUT.csv [--lang en|es|fr|de]");
    if (!SpellLanguage::fromRaw(language))
        return fail("the language is one of en, es, fr, de");
    const QString folder = QDir(arguments.at(0)).absolutePath();
    const QString out = QFileInfo(arguments.at(1)).absoluteFilePath();
    if (!QFileInfo(folder).isDir())
        return fail("DIR is not a folder");

    QTemporaryDir home;
    if (!bench::isolateUserFolders(home))
        return fail("cannot make a temporary folder for the settings");

    int argc = 1;
    char name[] = "quillvane-bench";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);

    ScannerServices services = ScannerServices::system();
    const auto desktop = std::make_shared<platform::FakeDesktopServices>();
    services.desktop = desktop;
    Scanner scanner(std::move(services));
    scanner.setSpellLanguage(*SpellLanguage::fromRaw(language));

    // The export waits for the suggestions that come after the names are listed, as the menu command does.
    const auto quitWhenDone = [&] {
        if (!scanner.isScanning() && !scanner.isFindingSuggestions())
            QTimer::singleShot(0, &application, &QCoreApplication::quit);
    };
    QObject::connect(&scanner, &Scanner::isScanningChanged, quitWhenDone);
    QObject::connect(&scanner, &Scanner::isFindingSuggestionsChanged, quitWhenDone);
    QTimer::singleShot(0, [&] { scanner.setRoot(QUrl::fromLocalFile(folder)); });
    application.exec();
    if (!scanner.lastScanDate())
        return fail("the scan did not finish");

    desktop->queueSavePanelAnswer(out);
    QElapsedTimer elapsed;
    elapsed.start();
    scanner.exportResults();
    const qint64 nanoseconds = elapsed.nsecsElapsed();
    std::fprintf(stderr, "%s\n", qPrintable(scanner.status()));
    if (!scanner.status().startsWith(QLatin1String("Exported ")))
        return fail("the export failed");

    std::printf("export rows=%lld seconds=%.3f\n", static_cast<long long>(scanner.issues().size()),
                double(nanoseconds) / 1e9);
    return 0;
}

} // namespace

QUILLVANE_BENCH_COMMAND(export, "export DIR OUT.csv [--lang en|es|fr|de]", runExportBench);
