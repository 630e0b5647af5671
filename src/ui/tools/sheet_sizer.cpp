#include "ui/tools/sheet_sizer.h"

#include "ui/common/screen_fit.h"
#include "ui/common/theme.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

QSize inPoints(const QSize& size)
{
    return {Theme::points(size.width()), Theme::points(size.height())};
}

} // namespace

SheetSizer& SheetSizer::shared()
{
    static SheetSizer* sizer = new SheetSizer; // kept until the process ends
    return *sizer;
}

void SheetSizer::attach(QWidget* window)
{
    if (!window || window == window_)
        return;
    window_ = window;
    const bool wasExpanded = expanded_;
    expanded_ = false;
    // On a screen smaller than these sizes the window gives way to the screen: its buttons stay on it.
    ScreenFit::setMinimumWithin(window, inPoints(minimumSize));
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    ScreenFit::resizeWithin(window, inPoints(normalSize));
    if (wasExpanded)
        Q_EMIT expandedChanged();
}

void SheetSizer::detach(QWidget* window)
{
    if (!window || window != window_)
        return;
    window->setMinimumSize(0, 0);
    window_ = nullptr;
    if (expanded_) {
        expanded_ = false;
        Q_EMIT expandedChanged();
    }
}

QRect SheetSizer::placed(const QRect& current, const QRect& available, const QSize& size)
{
    // Screen coordinates grow downwards here: the top edge stays, but not above the available area; the
    // bottom is moved up when it would fall below it (the bottom wins for a window taller than the area).
    int top = std::max(available.top(), current.top());
    const int bottomLimit = available.top() + available.height();
    if (top + size.height() > bottomLimit)
        top = bottomLimit - size.height();
    // Centred on the old middle, moved right to the area's left edge, then left to its right edge (the
    // right edge wins for a window wider than the area).
    const int rightLimit = available.left() + available.width();
    int left = std::max(available.left(), current.left() + current.width() / 2 - size.width() / 2);
    left = std::min(left, rightLimit - size.width());
    return {QPoint(left, top), size};
}

void SheetSizer::toggleExpanded()
{
    if (!window_)
        return;
    QScreen* screen = window_->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // The size follows the flag, not the window: after a drag the button still goes where its title says.
    const QSize size =
        expanded_ ? ScreenFit::within(window_, inPoints(normalSize))
                  : QSize(int(available.width() * expandFactor), int(available.height() * expandFactor));
    window_->setGeometry(placed(window_->geometry(), available, size));
    expanded_ = !expanded_;
    Q_EMIT expandedChanged();
}
