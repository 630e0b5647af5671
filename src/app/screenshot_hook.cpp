#include "app/screenshot_hook.h"

#include "scanner/scanner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPixmap>
#include <QPointer>
#include <QSaveFile>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace ScreenshotHook {
namespace {

// Time for the window to show the finished results before the picture is taken, and the longest the
// hook waits for a scan at all.
constexpr int settleMs = 1000;
constexpr int giveUpMs = 120000;

bool save(QWidget* window, Scanner& scanner, const QString& path)
{
    // What the display shows of the window, as a user sees it; the widget's own rendering otherwise.
    QPixmap picture;
    if (QScreen* screen = window->screen())
        picture = screen->grabWindow(window->winId());
    if (picture.isNull())
        picture = window->grab();
    if (picture.isNull())
        return false;

    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, "png");
    if (!writer.write(picture.toImage()) || !file.commit())
        return false;

    QSaveFile notes(path + QStringLiteral(".txt"));
    if (!notes.open(QIODevice::WriteOnly))
        return false;
    QByteArray text = "title: " + window->windowTitle().toUtf8() + '\n';
    for (const Issue& issue : scanner.visibleIssues())
        text += "row: " + issue.name().toUtf8() + '\n';
    notes.write(text);
    return notes.commit();
}

} // namespace

bool installIfAsked(Scanner& scanner, QWidget* mainWindow)
{
    const QString path = qEnvironmentVariable("QUILLVANE_SCREENSHOT");
    if (path.isEmpty() || !mainWindow)
        return false;
    const QString folder = qEnvironmentVariable("QUILLVANE_SCREENSHOT_FOLDER");
    QPointer<QWidget> window(mainWindow);
    const auto taken = std::make_shared<bool>(false);

    const auto check = [&scanner, window, path, folder, taken] {
        if (*taken || scanner.isScanning() || !scanner.lastScanDate() || !scanner.root())
            return;
        if (!folder.isEmpty() && QDir::cleanPath(scanner.root()->toLocalFile()) != QDir::cleanPath(folder))
            return;
        *taken = true;
        QTimer::singleShot(settleMs, window, [&scanner, window, path] {
            const bool saved = window && save(window, scanner, path);
            if (!saved)
                std::fprintf(stderr, "quillvane: the screenshot could not be saved to %s\n",
                             qPrintable(path));
            QCoreApplication::exit(saved ? 0 : 3);
        });
    };
    // A scan has finished once it stopped running and has its date, in whichever order they are told.
    QObject::connect(&scanner, &Scanner::isScanningChanged, mainWindow, check);
    QObject::connect(&scanner, &Scanner::lastScanDateChanged, mainWindow, check);
    QTimer::singleShot(giveUpMs, mainWindow, [taken] {
        if (*taken)
            return;
        std::fprintf(stderr, "quillvane: no scan finished for the screenshot\n");
        QCoreApplication::exit(4);
    });
    return true;
}

} // namespace ScreenshotHook
