#pragma once

// Keeps windows within the screen they open on: a size or minimum size that would reach past the
// screen's available area (a laptop's screen less its panels) gives way to that area, so that no control
// opens out of reach. The content then scrolls or compacts.

#include <QSize>

class QWidget;

namespace ScreenFit {

// The room a window's frame leaves for its content on the window's screen (or the primary screen): the
// available area less the frame the window manager draws around it. Empty without a screen.
QSize room(const QWidget* window);

// `wanted`, made no wider and no taller than room(window); `wanted` as it stands without a screen.
QSize within(const QWidget* window, const QSize& wanted);

// Sets the window's minimum size to `wanted`, giving way to the room on its screen.
void setMinimumWithin(QWidget* window, const QSize& wanted);

// Resizes the window to `wanted`, giving way to the room on its screen.
void resizeWithin(QWidget* window, const QSize& wanted);

} // namespace ScreenFit
