#pragma once

// The Rename Tools sheet's window size: one shared object that makes the sheet's window resizable with a
// minimum size and switches it in one step between its normal size and nearly the whole screen (Expand /
// Shrink, F11). Placing a window is up to the window manager on Linux; the positions asked for here are
// what the window system may follow.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

class SheetSizer : public QObject
{
    Q_OBJECT
public:
    // Sizes in design points (Theme::points).
    static constexpr QSize normalSize{780, 720};
    static constexpr QSize minimumSize{700, 600};
    static constexpr double expandFactor = 0.94;

    static SheetSizer& shared();

    // Adopts the sheet's window: resizable, with the minimum size, at the normal size, not expanded. The
    // same window again changes nothing (an expanded sheet stays expanded).
    void attach(QWidget* window);
    // Lets go of the window when the sheet's content leaves it (the host shows other sheets too): its
    // minimum size is given back, and the next showing is adopted afresh.
    void detach(QWidget* window);
    QWidget* window() const { return window_; }

    bool expanded() const { return expanded_; }
    // Normal size when expanded, else 94 % of the screen's available area; the top edge kept but not
    // above the available area, centred on the old middle where the screen allows. Nothing without a
    // window or a screen.
    void toggleExpanded();

    // The frame toggleExpanded() gives a window at `current` on a screen whose available area is
    // `available`, going to `size`.
    static QRect placed(const QRect& current, const QRect& available, const QSize& size);

Q_SIGNALS:
    void expandedChanged();

private:
    QPointer<QWidget> window_;
    bool expanded_ = false;
};
