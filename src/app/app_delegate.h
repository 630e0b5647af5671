#pragma once

// The application's delegate: runs the launch steps in their order, receives the folders opened with
// the application (the command line, a second launch), watches the space bar for the preview and ends
// the application when the main window closes. It holds no model state: every request ends in an
// operation of the model.

#include "app/key_monitor.h"
#include "app/single_instance.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class QDialog;
class Scanner;

class AppDelegate : public QObject
{
    Q_OBJECT
public:
    AppDelegate(Scanner& scanner, QWidget* mainWindow, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The running instance's end of the hand-over; its folders arrive like those of the command line.
    void setInstanceServer(std::unique_ptr<InstanceServer> server);

    // The launch steps, in order: the folders given at launch go to the model, the model's start-up scan
    // runs once, the update check at launch starts, and the key monitor is installed.
    void finishLaunching(const QList<QUrl>& launchFolders);

    // Folders opened with the application: the model opens the first one. A launch without folders
    // only brings the window to the front. Folders that arrive before launching has finished wait for
    // it and come after the launch's own; folders that arrive while an alert, a panel or a sheet other
    // than the Scanning sheet waits for an answer in front of the main window wait for that answer (the
    // question was asked about the folder shown), with the window brought to the front meanwhile.
    void openFolders(const QList<QUrl>& folders);
    // Whether something in front of the main window waits for the user's answer.
    bool isAwaitingAnswer() const;

    // Shows the messages for the arguments a launch refused (this one's, or a later launch's).
    std::function<void(const QStringList& refusals)> showRefusals;

    // Hooks for the parts that come with their own work: the update check at launch and the Settings
    // window. Empty until those exist.
    std::function<void()> checkForUpdatesAtLaunch;
    std::function<void()> settingsPresenter;
    void showSettings();
    // How the application ends when the main window closes.
    std::function<void()> quitApplication = [] { QCoreApplication::quit(); };

    KeyMonitor* keyMonitor() const { return keyMonitor_.get(); }
    bool hasLaunched() const { return launched_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bringMainWindowToFront();
    QDialog* modalOverMainWindow() const; // the alert or sheet in front of the main window, if any

    Scanner& scanner_;
    QPointer<QWidget> mainWindow_;
    std::unique_ptr<InstanceServer> server_;
    std::unique_ptr<KeyMonitor> keyMonitor_;
    void openHeldFolders();

    bool launched_ = false;
    QList<QList<QUrl>> waiting_;
    // Folders of hand-overs that arrived while an answer was awaited, and the check for the answer.
    QList<QList<QUrl>> held_;
    QString statusWhenHeld_; // the status line when the first of held_ came: an answer's report differs
    QTimer* answerWatch_ = nullptr;
};
