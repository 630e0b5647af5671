#pragma once

// The bottom row of the main window: the model's message line (or the running count during a scan), the
// button that clears every deletion mark while there are marks, and the button that opens the help.

#include "ui/panels/panel_support.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QToolButton;
class Scanner;

class StatusBar : public QWidget
{
    Q_OBJECT
public:
    StatusBar(Scanner& scanner, std::function<void()> showHelp, QWidget* parent = nullptr);

    QString text() const;
    QPushButton* clearMarksButton() const { return clear_; }
    QToolButton* helpButton() const { return help_; }
    void refresh();

    // "Scanning… <n> items" while scanning, else the model's status, as shown.
    static QString textFor(const Scanner& scanner);

private:
    void schedule();

    Scanner& scanner_;
    QLabel* text_ = nullptr;
    QPushButton* clear_ = nullptr;
    QToolButton* help_ = nullptr;
    Panels::Coalescer* refreshSoon_ = new Panels::Coalescer([this] { refresh(); }, this);
};
