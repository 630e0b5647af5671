#pragma once

// The bottom row of the main window: the model's message line (or the running count during a scan), the
// button that clears every deletion mark while there are marks, and the button that opens the help.

#include "ui/panels/panel_support.h"

#include <QWidget>

#include <functional>

class QFontMetrics;
class QPushButton;
class QToolButton;
class Scanner;

class StatusBar : public QWidget
{
    Q_OBJECT
public:
    StatusBar(Scanner& scanner, std::function<void()> showHelp, QWidget* parent = nullptr);

    // The whole status text, and the one line drawn of it at the current width.
    QString text() const;
    QString shownText() const;
    QPushButton* clearMarksButton() const { return clear_; }
    QToolButton* helpButton() const { return help_; }
    void refresh();

    // "Scanning… <n> items" while scanning, else the model's status, as shown.
    static QString textFor(const Scanner& scanner);

    // The status as one line of at most `width` pixels. What does not fit is cut out of the middle of its
    // longest quoted name or path, so that the sentence around it stays whole; when even that leaves too
    // little of the name, the line is cut at its end.
    static QString elided(const QString& text, const QFontMetrics& metrics, int width);

private:
    void schedule();

    Scanner& scanner_;
    class Line;
    Line* text_ = nullptr;
    QPushButton* clear_ = nullptr;
    QToolButton* help_ = nullptr;
    Panels::Coalescer* refreshSoon_ = new Panels::Coalescer([this] { refresh(); }, this);
};
