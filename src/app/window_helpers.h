#pragma once

// Placing and opening the application's windows: finding the main window, centring a window over
// another while keeping it on screen, showing a secondary window (About) over the main window, and
// opening the Settings window from code. No state beyond the two registrations; main thread only.
//
// The main window is known by its pointer, registered once it exists, never by its title: the help
// window is titled "Quillvane Help" and the About window "About Quillvane".

#include "ui/main/mainwindow.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace WindowHelpers {

void setMainWindow(QWidget* window);
void setSettingsPresenter(std::function<void()> presenter);

// The main window when it is shown and not minimised; otherwise the visible ordinary window titled
// exactly as the product or "Quillvane — …"; otherwise the largest visible ordinary window (the earlier
// one among equals); none when no window is left. `excluding` is never chosen.
QWidget* mainAppWindow(const QWidget* excluding = nullptr);

// Centres `window` over `over` (rounded to whole pixels), kept inside the available area of the
// screen of `over`; without `over`, centred on its own screen. The window's size does not change.
void place(QWidget* window, const QWidget* over);

// A remembered frame as it can be used now: kept when it lies wholly on a present screen; otherwise moved
// onto the screen that shows most of it (the primary screen when none does), and made smaller when it is
// larger than that screen's available area. A screen that was unplugged leaves no window out of reach.
QRect onPresentScreen(const QRect& frame);

// Places a window that is about to be shown over the main window, and again on the next turn and 0.2 s
// later (window systems may move a window once it is mapped).
void placeOverMain(QWidget* window);

// Sizes the window to its content when the content asks for more than 100 × 100, places it over the
// main window, shows, raises and activates it, and places it again on the next turn and 0.2 s later
// (window systems may move a window once it is mapped).
void presentCentered(QWidget* window);

// Activates the application and, on the next turn, shows the Settings window.
void openSettingsWindow();
bool canOpenSettingsWindow();

// The main window's own help and Settings commands (the Scan Options menu's "More Options in
// Settings…"). Settings goes through the presenter registered at the moment it is asked for, since
// the Settings window registers itself after the main window is made.
MainWindow::Hooks mainWindowHooks();

} // namespace WindowHelpers
