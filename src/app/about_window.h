#pragma once

// The About window: the banner, the version and build, what the product does, who makes it and how to
// reach support, the copyright notice scrolling slowly, and the copyright line. One window for the
// process, made on first use; every show() builds its content again from the product identity, so the
// year and the details are current. Closing only hides it.

#include <QPointer>
#include <QString>
#include <QWidget>

class QTimer;

// The copyright notice, scrolling upwards without end in a small rounded box: two copies one cycle
// apart, faded in at the bottom and out at the top. The motion depends only on the clock, so reopening
// the window does not restart it.
class CopyrightTicker : public QWidget
{
    Q_OBJECT
public:
    // Sizes in design points; speed in points a second.
    explicit CopyrightTicker(QString text, double width = 400, double height = 64, double speed = 10,
                             QWidget* parent = nullptr);

    static constexpr double gap = 28;
    // The height of one copy plus 6 points and the gap, in pixels.
    double cycleLength() const { return cycle_; }
    // How far the copies have moved at a moment given in seconds since 1 January 2001.
    double phaseAt(double seconds) const;
    // Where the first copy's top is drawn at that moment (two thirds down the box at phase 0).
    double firstCopyTop(double seconds) const;
    QString text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QFont font() const;

    QString text_;
    double speed_ = 0;
    double cycle_ = 0;
    double textHeight_ = 0;
    QTimer* frames_ = nullptr;
};

class AboutWindow
{
public:
    static AboutWindow& shared();

    void show();
    QWidget* window() const { return window_; }

private:
    QPointer<QWidget> window_;
};
