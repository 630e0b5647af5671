#pragma once

// The content of the Scanning sheet: the folder being scanned, live counts and the button that stops
// the scan and keeps what was found. The sheet goes away by itself when the scan ends.

#include <QWidget>

#include <optional>

class ElidedLabel;
class QLabel;
class QPushButton;
class Scanner;

// The light that sweeps across the application's icon: 1.3 s of sweep, then 0.5 s of pause, with a slow
// pulse of 3 % over the same 1.8 s. Pure functions of the time (seconds since 1 January 2001).
namespace SweepShine {
inline constexpr double sweepTime = 1.3;
inline constexpr double pause = 0.5;
inline constexpr double cycle = sweepTime + pause;
// Where the light is, 0 (top-left corner) to 1 (bottom-right); none during the pause.
std::optional<double> position(double seconds);
// The scale of the icon about its centre.
double scale(double seconds);
// The three stops of the light's gradient at a position: clear, white at 55 %, clear.
struct Stops
{
    double clearBefore, light, clearAfter;
};
Stops stops(double position);
} // namespace SweepShine

class ScanningSheet : public QWidget
{
    Q_OBJECT
public:
    explicit ScanningSheet(Scanner& scanner, QWidget* parent = nullptr);

    QPushButton* stopButton() const { return stop_; }
    QString checkedText() const;
    QString foundText() const;

private:
    void refresh();

    Scanner& scanner_;
    ElidedLabel* folder_ = nullptr;
    QLabel* checked_ = nullptr;
    QLabel* found_ = nullptr;
    QPushButton* stop_ = nullptr;
    bool pending_ = false;
};
