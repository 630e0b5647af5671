#pragma once

// The Settings window: three tabs, General, My Word List and the update checker's Updates tab, in a fixed
// 600 × 520 frame. Every control is bound to the model: a change is written through at once (there is no
// Apply), and a change in the model shows in the window at once. The window holds no data of its own and
// exists only while it is open; the application keeps at most one.
//
// The update checker's part. The update checker brings its own tab (the third) and its start-up switch
// (the third row of "When the app starts"). It hands them in once, before the window first opens, with
// SettingsWindow::setEdition(); until then the window shows neither.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QTabWidget;
class Scanner;

class SettingsWindow : public QWidget
{
    Q_OBJECT
public:
    // What the update checker adds to the window.
    struct Edition
    {
        QString tabTitle;                         // "Updates"
        QString tabSymbol;                        // a symbol name for Icons::symbol(), "arrow.down.circle"
        std::function<QWidget*()> settingsTab;    // the tab's whole content
        std::function<QWidget*()> startupToggles; // the "Check for updates" switch, bound to its setting
    };
    static void setEdition(Edition edition);

    // Opens the window, or brings it to the front when it is open already.
    static SettingsWindow* open(Scanner& scanner);
    // The open window, if any.
    static SettingsWindow* current();

    explicit SettingsWindow(Scanner& scanner, QWidget* parent = nullptr);

    QTabWidget* tabs() const { return tabs_; }

private:
    QTabWidget* tabs_ = nullptr;
};
