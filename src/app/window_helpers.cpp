/*
 * Chooses the window that counts as the main one, centres other windows over it within the
 * screen's available area, and opens the help and Settings windows. Both placeOverMain and
 * presentCentered look up the main window, then place the new one at once and twice more from
 * timers. place centres by the current frame size, so any resizing has to come before it. The
 * registered window and Settings presenter are the only state kept between calls.
 */
#include "app/window_helpers.h"

#include "app/help/help_window.h"
#include "model/brand.h"
#include "ui/common/screen_fit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace WindowHelpers {
namespace {

// The QPointer turns null when the window is destroyed, so nobody has to unregister it and
// mainAppWindow then falls back to searching.
QPointer<QWidget>& registeredMain()
{
    static QPointer<QWidget> window;
    return window;
}

std::function<void()>& settingsPresenter()
{
    static std::function<void()> presenter;
    return presenter;
}

// A visible, ordinary, titled top-level window: no tool window, popup, splash or frameless window.
bool isCandidate(const QWidget* widget, const QWidget* excluding)
{
    if (!widget || widget == excluding || !widget->isWindow() || !widget->isVisible() ||
        widget->isMinimized())
        return false;
    const Qt::WindowType type = widget->windowType();
    if (type != Qt::Window && type != Qt::Dialog)
        return false;
    return !(widget->windowFlags() & (Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint));
}

bool isMainTitle(const QString& title)
{
    // The separator is part of the match: the name followed by " Help" is not a main title.
    return title == Brand::appName() || title.startsWith(Brand::appName() + QStringLiteral(" \u2014 "));
}

// Halves go away from zero: 10.5 becomes 11 and -10.5 becomes -11.
int roundHalfAway(double value)
{
    return int(std::lround(value));
}

} // namespace

void setMainWindow(QWidget* window)
{
    registeredMain() = window;
}

void setSettingsPresenter(std::function<void()> presenter)
{
    settingsPresenter() = std::move(presenter);
}

QWidget* mainAppWindow(const QWidget* excluding)
{
    // A registered window that is hidden, minimised or excluded is passed over and the search
    // below decides.
    if (QWidget* main = registeredMain(); isCandidate(main, excluding))
        return main;
    const QWidgetList windows = QApplication::topLevelWidgets();
    QWidget* largest = nullptr;
    // Starts below zero so that even a window without area can be chosen; the strict comparison
    // below keeps the earlier of two equals.
    qint64 largestArea = -1;
    for (QWidget* widget : windows) {
        if (!isCandidate(widget, excluding))
            continue;
        if (isMainTitle(widget->windowTitle()))
            return widget;
        const QRect frame = widget->frameGeometry();
        const qint64 area = qint64(frame.width()) * frame.height();
        if (area > largestArea) {
            largest = widget;
            largestArea = area;
        }
    }
    return largest;
}

void place(QWidget* window, const QWidget* over)
{
    if (!window)
        return;
    const QSize size = window->frameGeometry().size();
    QScreen* screen = over ? over->screen() : window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    QPoint origin;
    if (over) {
        const QRect other = over->frameGeometry();
        // Dividing by 2.0 keeps the half pixel until the end: a 400 wide window over one at x 100
        // that is 801 wide gets 100 + 400.5 - 200 = 300.5, rounded to 301.
        origin = QPoint(roundHalfAway(other.x() + other.width() / 2.0 - size.width() / 2.0),
                        roundHalfAway(other.y() + other.height() / 2.0 - size.height() / 2.0));
    } else if (screen) {
        const QRect area = screen->availableGeometry();
        origin = area.center() - QPoint(size.width() / 2, size.height() / 2);
    }
    if (screen) {
        // For a window larger than the area the right edge wins across and the top edge downwards, so
        // its title bar stays reachable (screen coordinates grow downwards).
        const QRect area = screen->availableGeometry();
        // QRect::right() is the last pixel inside, hence the + 1. On an area from 0 to 1919 a 2000
        // wide window gets x = -80, while one 1200 high on an area 1080 high gets y = 0.
        origin.setX(std::min(std::max(origin.x(), area.left()), area.right() + 1 - size.width()));
        origin.setY(std::max(std::min(origin.y(), area.bottom() + 1 - size.height()), area.top()));
    }
    window->move(origin);
}

QRect onPresentScreen(const QRect& frame)
{
    QScreen* best = nullptr;
    qint64 bestArea = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        if (area.contains(frame))
            return frame;
        // Without overlap the intersection is empty and its area 0, which never beats the starting
        // value, so `best` stays null when no screen shows the frame.
        const QRect shared = area.intersected(frame);
        const qint64 sharedArea = qint64(shared.width()) * shared.height();
        if (sharedArea > bestArea) {
            best = screen;
            bestArea = sharedArea;
        }
    }
    if (!best)
        best = QGuiApplication::primaryScreen();
    if (!best)
        return frame;
    const QRect area = best->availableGeometry();
    // Shrinking comes first because std::clamp needs an upper bound no lower than the lower one.
    // On a 1920 wide area starting at 0, a frame at 1800 that is 400 wide moves to 1520; one 2500
    // wide shrinks to 1920 and can only sit at 0.
    const QSize size = frame.size().boundedTo(area.size());
    const int x = std::clamp(frame.x(), area.left(), area.left() + area.width() - size.width());
    const int y = std::clamp(frame.y(), area.top(), area.top() + area.height() - size.height());
    return {QPoint(x, y), size};
}

namespace {

void placeAndKeepOver(QWidget* window, const QPointer<QWidget>& over)
{
    place(window, over);
    // Either window may be destroyed before the timers fire. If the placed one is gone nothing
    // happens; if the other is gone, place centres on the window's own screen.
    const QPointer<QWidget> shown = window;
    const auto again = [shown, over] {
        if (shown)
            place(shown, over);
    };
    QTimer::singleShot(0, shown, again);
    QTimer::singleShot(200, shown, again);
}

} // namespace

void placeOverMain(QWidget* window)
{
    // Passing the window itself as excluded keeps it from being chosen as the one to be placed
    // over.
    if (window)
        placeAndKeepOver(window, mainAppWindow(window));
}

void presentCentered(QWidget* window)
{
    if (!window)
        return;
    const QPointer<QWidget> over = mainAppWindow(window);
    // Brings the layout up to date before sizeHint is asked, as the window may not have been shown
    // yet.
    if (QLayout* layout = window->layout())
        layout->activate();
    const QSize fitting = window->sizeHint();
    if (fitting.width() > 100 && fitting.height() > 100)
        ScreenFit::resizeWithin(window, fitting);
    placeAndKeepOver(window, over);
    window->show();
    window->raise();
    window->activateWindow();
}

bool canOpenSettingsWindow()
{
    return bool(settingsPresenter());
}

void openSettingsWindow()
{
    // The presenter is looked up when the timer fires, so one registered in the meantime is used,
    // and without one the request does nothing.
    QTimer::singleShot(0, qApp, [] {
        if (settingsPresenter())
            settingsPresenter()();
    });
}

MainWindow::Hooks mainWindowHooks()
{
    return MainWindow::Hooks{.showHelp = [] { HelpWindow::shared().show(); },
                             .openSettings = [] { openSettingsWindow(); }};
}

} // namespace WindowHelpers
