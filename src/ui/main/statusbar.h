#pragma once

// The bottom row of the main window: the model's message line (or the running count during a scan), the
// button that clears every deletion mark while there are marks, and the button that opens the help.

#include "ui/panels/panel_support.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QFont;
class QPushButton;
class QToolButton;
class Scanner;

class StatusBar : public QWidget
{
    Q_OBJECT
public:
    StatusBar(Scanner& scanner, std::function<void()> showHelp, QWidget* parent = nullptr);

    // The whole status text, and the lines drawn of it at the current width.
    QString text() const;
    QStringList shownLines() const;
    QPushButton* clearMarksButton() const { return clear_; }
    QToolButton* helpButton() const { return help_; }
    void refresh();

    // "Scanning… <n> items" while scanning, else the model's status, as shown.
    static QString textFor(const Scanner& scanner);

    // The status wrapped to at most two lines of at most `width` pixels; what does not fit is cut at the end
    // of the second line. Control characters show as symbols, so a name's line feed starts no line.
    static QStringList wrapped(const QString& text, const QFont& font, int width);
    // The whole status as the line's tooltip shows it: wrapped within the screen, long names too.
    static QString toolTipFor(const QString& text);

private:
    void schedule();

    Scanner& scanner_;
    class Lines;
    Lines* text_ = nullptr;
    QPushButton* clear_ = nullptr;
    QToolButton* help_ = nullptr;
    Panels::Coalescer* refreshSoon_ = new Panels::Coalescer([this] { refresh(); }, this);
};
