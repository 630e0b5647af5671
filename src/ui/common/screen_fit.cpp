#include "ui/common/screen_fit.h"

#include "ui/common/theme.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ScreenFit {
namespace {

// The frame around the window's content. Known once the window manager has framed the window; before
// that, a title bar and thin borders as most window managers draw them.
QSize frameOf(const QWidget* window)
{
    const QSize framed = window->frameGeometry().size() - window->geometry().size();
    if (window->isVisible() && (framed.width() > 0 || framed.height() > 0))
        return framed;
    return {Theme::points(4), Theme::points(34)};
}

} // namespace

QSize room(const QWidget* window)
{
    QScreen* screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QSize frame = window ? frameOf(window) : QSize();
    const QSize available = screen->availableGeometry().size() - frame;
    return {std::max(1, available.width()), std::max(1, available.height())};
}

QSize within(const QWidget* window, const QSize& wanted)
{
    const QSize limit = room(window);
    return limit.isEmpty() ? wanted : wanted.boundedTo(limit);
}

void setMinimumWithin(QWidget* window, const QSize& wanted)
{
    window->setMinimumSize(within(window, wanted));
}

void resizeWithin(QWidget* window, const QSize& wanted)
{
    window->resize(within(window, wanted));
}

} // namespace ScreenFit
