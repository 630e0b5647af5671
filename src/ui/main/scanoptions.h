#pragma once

// The Scan Options menu of the toolbar: the settings that decide what a scan checks, bound straight to
// the model's properties (the model saves each one and scans the open folder again where that changes
// what is found), and the way to the Settings window for the rest. It keeps no state: the ticks are read
// from the model each time the menu opens.

#include <QMenu>

#include <functional>

class Scanner;

class ScanOptionsMenu : public QMenu
{
    Q_OBJECT
public:
    ScanOptionsMenu(Scanner& scanner, std::function<void()> openSettings, QWidget* parent = nullptr);

    // The item with this title, for the window's tests and wiring.
    QAction* item(const QString& title) const;
    // Brings every tick up to date with the model.
    void refresh();

private:
    Scanner& scanner_;
    std::function<void()> openSettings_;
    QList<std::function<void()>> syncs_;
};
