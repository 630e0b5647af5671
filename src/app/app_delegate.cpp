#include "app/app_delegate.h"

#include "app/command_line.h"
#include "scanner/scanner.h"
#include "ui/common/sheet_host.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>

#include <utility>

AppDelegate::AppDelegate(Scanner& scanner, QWidget* mainWindow, QObject* parent)
    : QObject(parent), scanner_(scanner), mainWindow_(mainWindow)
{
    if (mainWindow)
        mainWindow->installEventFilter(this);
    connect(&scanner_, &Scanner::activationRequested, this, &AppDelegate::bringMainWindowToFront);
    answerWatch_ = new QTimer(this);
    answerWatch_->setInterval(150);
    connect(answerWatch_, &QTimer::timeout, this, &AppDelegate::openHeldFolders);
}

AppDelegate::~AppDelegate()
{
    if (keyMonitor_)
        qApp->removeEventFilter(keyMonitor_.get());
}

void AppDelegate::setInstanceServer(std::unique_ptr<InstanceServer> server)
{
    server_ = std::move(server);
    if (!server_)
        return;
    connect(server_.get(), &InstanceServer::foldersReceived, this, &AppDelegate::openFolders);
    connect(server_.get(), &InstanceServer::namesRefused, this, [this](const QStringList& names) {
        QStringList refusals;
        for (const QString& name : names)
            refusals.append(CommandLine::notUtf8Message(name));
        if (showRefusals)
            showRefusals(refusals);
        bringMainWindowToFront();
    });
}

void AppDelegate::finishLaunching(const QList<QUrl>& launchFolders)
{
    if (launched_)
        return;
    launched_ = true;

    // 1. Folders opened with the application arrive before launching has finished, as they would from
    //    the desktop; the start-up scan then leaves a handed-over folder alone.
    if (!launchFolders.isEmpty())
        scanner_.handleService(launchFolders);
    for (const QList<QUrl>& folders : std::exchange(waiting_, {}))
        openFolders(folders);
    // 2. The reopened last folder, when the settings ask for it: once.
    scanner_.startupScanIfWanted();
    // 3. The update check at launch.
    if (checkForUpdatesAtLaunch)
        checkForUpdatesAtLaunch();
    // 4. The key monitor for the space bar.
    scanner_.setKeyWindowProbe(&keyWindowFacts);
    keyMonitor_ = std::make_unique<KeyMonitor>([this] { return scanner_.handleSpaceKey(); });
    qApp->installEventFilter(keyMonitor_.get());
}

void AppDelegate::openFolders(const QList<QUrl>& folders)
{
    if (!launched_) {
        waiting_.append(folders);
        return;
    }
    if (folders.isEmpty()) {
        bringMainWindowToFront();
        return;
    }
    if (!held_.isEmpty() || isAwaitingAnswer()) {
        if (held_.isEmpty())
            statusWhenHeld_ = scanner_.status();
        held_.append(folders);
        answerWatch_->start();
        bringMainWindowToFront();
        return;
    }
    scanner_.handleService(folders);
}

QDialog* AppDelegate::modalOverMainWindow() const
{
    if (!mainWindow_)
        return nullptr;
    QDialog* front = nullptr;
    const QList<QDialog*> dialogs = mainWindow_->findChildren<QDialog*>();
    for (QDialog* dialog : dialogs) {
        if (dialog->isVisible() && dialog->isWindow() && dialog->windowModality() != Qt::NonModal)
            front = dialog; // an alert over a sheet is the sheet's child, found after it
    }
    return front;
}

bool AppDelegate::isAwaitingAnswer() const
{
    if (!mainWindow_)
        return false;
    const QList<QDialog*> dialogs = mainWindow_->findChildren<QDialog*>();
    for (const QDialog* dialog : dialogs) {
        if (!dialog->isVisible() || !dialog->isWindow() || dialog->windowModality() == Qt::NonModal)
            continue;
        // The Scanning sheet asks nothing: a new folder stops that scan as it would from the menu.
        if (const auto* sheet = qobject_cast<const SheetHost*>(dialog);
            sheet && sheet->shown() == MainSheet::scanning)
            continue;
        return true;
    }
    return false;
}

void AppDelegate::openHeldFolders()
{
    if (isAwaitingAnswer())
        return;
    answerWatch_->stop();
    // The answer's outcome ("Moved 1 item to the Trash.") stays readable through the next folder's scan.
    if (!held_.isEmpty() && scanner_.status() != statusWhenHeld_)
        scanner_.carryStatusIntoNextScan();
    // One at a time, as they came; an answer asked for by one of them holds the rest again.
    while (!held_.isEmpty() && !isAwaitingAnswer())
        scanner_.handleService(held_.takeFirst());
    if (!held_.isEmpty())
        answerWatch_->start();
}

void AppDelegate::showSettings()
{
    // The Settings window comes with its own work; until then there is nothing to show.
    if (settingsPresenter)
        settingsPresenter();
}

void AppDelegate::bringMainWindowToFront()
{
    if (!mainWindow_)
        return;
    if (mainWindow_->isMinimized())
        mainWindow_->showNormal();
    mainWindow_->show();
    mainWindow_->raise();
    // An alert or sheet open over the window keeps the keyboard: the window behind it cannot take a key.
    if (QDialog* answer = modalOverMainWindow()) {
        answer->raise();
        answer->activateWindow();
        return;
    }
    mainWindow_->activateWindow();
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // Closing the main window ends the application, whatever other windows are open. The check waits a
    // turn, so that a close the window refuses changes nothing.
    if (watched == mainWindow_ && event->type() == QEvent::Close) {
        QTimer::singleShot(0, this, [this] {
            if (mainWindow_ && !mainWindow_->isVisible() && quitApplication)
                quitApplication();
        });
    }
    return QObject::eventFilter(watched, event);
}
