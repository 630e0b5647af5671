/*
 * Works out a light sweeping over the application's icon from the clock alone, and keeps a folder
 * name and two counts in step with the scanner. On each timer tick the icon widget repaints, asks
 * the SweepShine functions where the light is and how large the icon is at that moment, and draws
 * the result. The sheet listens to three scanner signals, folds a burst of them into one queued
 * refresh(), and reads the values afresh from the scanner there. Its button hands the request to
 * stop to the scanner.
 */
#include "ui/main/scanningsheet.h"

#include "scanner/scanner.h"
#include "ui/common/icons.h"
#include "ui/common/plain_text.h"
#include "ui/common/sheet_host.h"
#include "ui/common/theme.h"

#include <QDateTime>
#include <QLabel>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace SweepShine {

std::optional<double> position(double seconds)
{
    // fmod keeps the sign of its first operand, so a clock set before 2001 gives a negative tau
    // and shows no light.
    const double tau = std::fmod(seconds, cycle);
    if (tau < 0 || tau >= sweepTime)
        return std::nullopt;
    // Half a cosine wave makes the light start and end slowly: p is about 0.15 at 0.325 s, 0.5 at
    // 0.65 s, and nears 1 as tau nears 1.3 s.
    return 0.5 - 0.5 * std::cos(std::numbers::pi * tau / sweepTime);
}

double scale(double seconds)
{
    // One whole sine wave per cycle: 1.03 at 0.45 s, 0.97 at 1.35 s, and back to 1 where the next
    // cycle begins, so the pulse does not jump.
    return 1 + 0.03 * std::sin(2 * std::numbers::pi * seconds / cycle);
}

Stops stops(double p)
{
    // Gradient stops have to lie between 0 and 1, so the clear ends are held at the corners: p =
    // 0.1 gives 0, 0.1 and 0.28.
    return {std::max(p - 0.18, 0.0), p, std::min(p + 0.18, 1.0)};
}

} // namespace SweepShine

namespace {

// The application's icon with the sweeping light, redrawn about sixty times a second while shown.
class SweepIcon : public QWidget
{
public:
    explicit SweepIcon(QWidget* parent) : QWidget(parent)
    {
        // 12 points more than the icon drawn inside, which leaves room for the pulse: 112 points
        // at 1.03 are about 115.
        setFixedSize(Theme::points(124), Theme::points(124));
        frames_.setInterval(16);
        // Each frame is worked out from the time and not from a count of ticks, so late or merged
        // repaints make the motion coarser but not slower.
        connect(&frames_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    }

protected:
    void showEvent(QShowEvent*) override { frames_.start(); }
    void hideEvent(QHideEvent*) override { frames_.stop(); }
    void paintEvent(QPaintEvent*) override
    {
        // Seconds since 1 January 2001, the animation's reference.
        const double t = QDateTime::currentMSecsSinceEpoch() / 1000.0 - 978307200.0;
        const int side = Theme::points(112);
        const QRectF frame((width() - side) / 2.0, (height() - side) / 2.0, side, side);
        // Icon and light are put together at scale 1 in a layer with the screen's pixel density;
        // the pulse then scales the finished layer, so the two cannot drift apart.
        QImage layer(QSize(side, side) * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(devicePixelRatioF());
        layer.fill(Qt::transparent);
        {
            // The inner block ends this painter before the layer is drawn onto the widget.
            QPainter icon(&layer);
            icon.setRenderHint(QPainter::SmoothPixmapTransform);
            const QPixmap& base = basePixmap(side);
            icon.drawPixmap(QRectF(0, 0, side, side), base, base.rect());
            if (const std::optional<double> p = SweepShine::position(t)) {
                // The light, cut to the icon's shape, then added onto it.
                QImage light(layer.size(), QImage::Format_ARGB32_Premultiplied);
                light.setDevicePixelRatio(devicePixelRatioF());
                light.fill(Qt::transparent);
                QPainter shine(&light);
                const SweepShine::Stops stops = SweepShine::stops(*p);
                // From corner to corner, so the band of light lies across the diagonal along which
                // it moves.
                QLinearGradient gradient(0, 0, side, side);
                gradient.setColorAt(stops.clearBefore, QColor(255, 255, 255, 0));
                gradient.setColorAt(stops.light, QColor(255, 255, 255, 140));
                gradient.setColorAt(stops.clearAfter, QColor(255, 255, 255, 0));
                shine.fillRect(QRectF(0, 0, side, side), gradient);
                // DestinationIn keeps the light in proportion to the icon's opacity; without it
                // the transparent corners would light up as well.
                shine.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                shine.drawPixmap(QRectF(0, 0, side, side), base, base.rect());
                shine.end();
                // Plus adds the light to the colours below, so the icon brightens instead of being
                // covered by a white veil.
                icon.setCompositionMode(QPainter::CompositionMode_Plus);
                icon.drawImage(0, 0, light);
            }
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const double scale = SweepShine::scale(t);
        // Moving the centre to the origin and back makes the icon grow about its middle and not
        // from the top-left corner.
        painter.translate(frame.center());
        painter.scale(scale, scale);
        painter.translate(-frame.center());
        painter.drawImage(frame, layer);
    }

private:
    // The icon drawn from its SVG once, not on each of sixty frames a second.
    const QPixmap& basePixmap(int side)
    {
        // Drawn again when there is no pixmap yet, or when its size or pixel density no longer
        // matches, as after a move to a screen with another scale.
        if (base_.isNull() || base_.deviceIndependentSize() != QSizeF(side, side) ||
            base_.devicePixelRatio() != devicePixelRatioF())
            base_ = Icons::applicationIcon().pixmap(QSize(side, side), devicePixelRatioF());
        return base_;
    }

    QTimer frames_;
    QPixmap base_;
};

} // namespace

// The scanner is held by reference and has to outlive the sheet.
ScanningSheet::ScanningSheet(Scanner& scanner, QWidget* parent) : QWidget(parent), scanner_(scanner)
{
    setObjectName(QStringLiteral("scanningSheet"));
    setFixedWidth(Theme::points(340));

    auto* icon = new SweepIcon(this);

    auto* title = new PlainLabel(QStringLiteral("Scanning…"), this);
    title->setFont(Theme::font(Theme::TextStyle::title3));
    // The bold font is a changed copy of the title's own, so it has to be set on the label again
    // to show.
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);

    folder_ = new ElidedLabel(Qt::ElideMiddle, this);
    folder_->setAlignment(Qt::AlignCenter);
    Theme::setTextColor(folder_, Theme::Color::secondaryText);

    checked_ = new PlainLabel(this);
    found_ = new PlainLabel(this);
    for (QLabel* count : {checked_, found_}) {
        count->setAlignment(Qt::AlignCenter);
        count->setFont(Theme::font(Theme::TextStyle::callout));
    }
    Theme::setTextColor(found_, Theme::Color::secondaryText);

    stop_ = new QPushButton(Icons::symbol(QStringLiteral("stop.circle")), QString(), this);
    PlainText::setText(stop_, QStringLiteral("Stop Scanning"));
    PlainText::setToolTip(stop_, QStringLiteral("Stop now. Whatever was found so far stays in the list."));
    stop_->setMinimumWidth(Theme::points(140));
    SheetHost::markCancelButton(stop_);
    // A click does no more than tell the scanner to stop; closing the sheet is not done here.
    connect(stop_, &QPushButton::clicked, this, [this] { scanner_.stop(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Theme::points(32), Theme::points(24), Theme::points(32), Theme::points(24));
    layout->setSpacing(Theme::points(14));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addWidget(title);
    layout->addWidget(folder_);
    auto* counts = new QVBoxLayout;
    counts->setSpacing(Theme::points(2));
    counts->addWidget(checked_);
    counts->addWidget(found_);
    layout->addLayout(counts);
    layout->addWidget(stop_, 0, Qt::AlignHCenter);

    // The counts change thirty times a second while a scan runs; one update per turn is plenty.
    const auto later = [this] {
        // The first signal of a turn queues a refresh and later ones return here until refresh()
        // clears the flag.
        if (pending_)
            return;
        pending_ = true;
        QMetaObject::invokeMethod(
            this, [this] { refresh(); }, Qt::QueuedConnection);
    };
    connect(&scanner_, &Scanner::scannedChanged, this, later);
    connect(&scanner_, &Scanner::issuesChanged, this, later);
    connect(&scanner_, &Scanner::rootChanged, this, later);
    refresh();
}

QString ScanningSheet::checkedText() const
{
    // Just 1 takes the singular: "1 item checked", but "0 items checked". The number is written
    // with the default locale's digit grouping.
    const qsizetype n = scanner_.scanned();
    return QStringLiteral("%1 %2 checked")
        .arg(QLocale().toString(n), n == 1 ? QStringLiteral("item") : QStringLiteral("items"));
}

QString ScanningSheet::foundText() const
{
    const qsizetype m = scanner_.issues().size();
    return QStringLiteral("%1 possible %2 so far")
        .arg(QLocale().toString(m), m == 1 ? QStringLiteral("misspelling") : QStringLiteral("misspellings"));
}

void ScanningSheet::refresh()
{
    // Cleared before the values are read, so that a change signalled from here on queues another
    // refresh.
    pending_ = false;
    const std::optional<QUrl>& root = scanner_.root();
    // Without a root, both the name and the tooltip are emptied, so no earlier folder stays on
    // show.
    folder_->setText(root ? lastPathComponent(*root) : QString());
    PlainText::setToolTip(folder_, root ? filePath(*root) : QString());
    checked_->setText(checkedText());
    found_->setText(foundText());
}
