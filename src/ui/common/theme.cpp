/*
 * Turns colour roles and sizes in design points into concrete colours, fonts and pixel lengths,
 * worked out from a palette and the application font. The setters for text colour and text style
 * store the role on the widget as a dynamic property, apply it at once and install one shared
 * event filter, which reads the property again when the palette or font changes. The contrast
 * functions build on each other: a colour is flattened over its background, measured, then mixed
 * towards black or white. The functions that read application defaults need a running
 * QApplication.
 */
#include "ui/common/theme.h"

#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QStyle>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace Theme {
namespace {

// The divisor for each font share and length scale here; it has to agree with the 13 that
// designPointsOf gives for body text, or body text would no longer match the base font.
constexpr double bodyDesignPoints = 13.0;
// Texts smaller than this share of the body size become hard to read on Linux desktops, whose body font
// is already smaller than the design's.
constexpr double smallestShare = 0.8;

const char* const colorProperty = "quillvaneTextColor";
const char* const styleProperty = "quillvaneTextStyle";

// Blends channel by channel and ignores both alphas, so the result is opaque. Black over white
// with a share of 0.66 leaves 0.34 of white, a grey of about 87 out of 255.
QColor mix(const QColor& front, const QColor& back, double frontShare)
{
    const double backShare = 1.0 - frontShare;
    return QColor::fromRgbF(float(front.redF() * frontShare + back.redF() * backShare),
                            float(front.greenF() * frontShare + back.greenF() * backShare),
                            float(front.blueF() * frontShare + back.blueF() * backShare));
}

QColor pick(const QPalette& palette, const char* light, const char* dark)
{
    return QColor(QString::fromLatin1(isDark(palette) ? dark : light));
}

double designPointsOf(TextStyle style)
{
    switch (style) {
    case TextStyle::largeTitle:
        return 26;
    case TextStyle::title:
        return 22;
    case TextStyle::title2:
        return 17;
    case TextStyle::title3:
        return 15;
    case TextStyle::headline:
    case TextStyle::body:
        return 13;
    case TextStyle::callout:
        return 12;
    case TextStyle::subheadline:
        return 11;
    case TextStyle::footnote:
    case TextStyle::caption:
    case TextStyle::caption2:
        return 10;
    }
    return bodyDesignPoints;
}

// Scales whichever size the base font was set with, because QFont reports -1 for the other one.
// With a 10-point base, design size 10 gives 10/13 = 0.77, which is raised to 0.8, so the font
// gets 8 points; design size 26 gives 20.
QFont scaled(const QFont& base, double designPoints, QFont::Weight weight)
{
    QFont font = base;
    const double share = std::max(designPoints / bodyDesignPoints, smallestShare);
    if (base.pointSizeF() > 0)
        font.setPointSizeF(base.pointSizeF() * share);
    else if (base.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(std::lround(base.pixelSize() * share))));
    font.setWeight(weight);
    return font;
}

void applyColor(QWidget* widget)
{
    // The filter is shared with setTextStyle, so a widget may arrive here without a colour role;
    // it is then left alone.
    const QVariant role = widget->property(colorProperty);
    if (!role.isValid())
        return;
    // The colour is worked out from what the widget would inherit: its parent's palette, or the
    // application's.
    const QPalette inherited =
        widget->parentWidget() ? widget->parentWidget()->palette() : QApplication::palette(widget);
    const QColor value = color(static_cast<Color>(role.toInt()), inherited);
    if (widget->palette().color(QPalette::Active, QPalette::WindowText) == value &&
        widget->palette().color(QPalette::Inactive, QPalette::WindowText) == value)
        return;
    // A fresh palette resolves only the roles set here; the rest, and the disabled colours, keep following
    // the widget's parent.
    QPalette palette;
    // Widgets differ in the role they draw text with: labels use WindowText, item views and fields
    // Text, buttons ButtonText.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, value);
        palette.setColor(group, QPalette::Text, value);
        palette.setColor(group, QPalette::ButtonText, value);
    }
    widget->setPalette(palette);
}

void applyStyle(QWidget* widget)
{
    const QVariant style = widget->property(styleProperty);
    // Starts from the application's font for this widget, not from the font it has now; otherwise
    // each font change would scale an already scaled font, 0.8 and then 0.64.
    if (style.isValid())
        widget->setFont(font(static_cast<TextStyle>(style.toInt()), QApplication::font(widget)));
}

// Re-applies semantic colours and styles when the desktop switches palette or font, or the parent's
// palette changes.
class Follower : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* widget = qobject_cast<QWidget*>(watched)) {
            // A child hears of a new palette through its parent (PaletteChange), a window directly.
            // Setting the colour sends another PaletteChange, which then finds nothing to do.
            if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange)
                applyColor(widget);
            else if (event->type() == QEvent::ApplicationFontChange)
                applyStyle(widget);
        }
        // The event is only observed; returning true would keep it from the widget itself.
        return false;
    }
};

Follower* follower()
{
    // Created on first use and owned by qApp, so the application object must exist by then. A
    // single instance lets the setters remove and reinstall the same filter.
    static Follower* instance = new Follower(qApp);
    return instance;
}

} // namespace

bool isDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightnessF() < palette.color(QPalette::WindowText).lightnessF();
}

QColor color(Color role, const QPalette& palette)
{
    const QColor text = palette.color(QPalette::WindowText);
    const QColor window = palette.color(QPalette::Window);
    switch (role) {
    case Color::primaryText:
        return text;
    case Color::secondaryText:
        return mix(text, window, 0.66);
    case Color::tertiaryText:
        return mix(text, window, 0.42);
    case Color::accent:
        return palette.color(QPalette::Highlight);
    case Color::separator:
        return mix(text, window, 0.2);
    case Color::controlBackground:
    case Color::textBackground:
        return palette.color(QPalette::Base);
    case Color::windowBackground:
        return window;
    case Color::warning:
        return pick(palette, "#c25400", "#ff9f0a");
    case Color::danger:
    case Color::misspelledWord:
        return pick(palette, "#d70015", "#ff5c52");
    case Color::caution:
        return pick(palette, "#a37a00", "#ffd60a");
    // The roles from here on come back translucent. Pass them through over() before measuring
    // contrast, which ignores alpha.
    case Color::badgeBackground:
        return withOpacity(color(Color::accent, palette), 0.18);
    case Color::subtleFill:
        return withOpacity(color(Color::secondaryText, palette), 0.08);
    case Color::subtleStroke:
        return withOpacity(color(Color::secondaryText, palette), 0.2);
    case Color::tipBackground:
        return withOpacity(pick(palette, "#ffcc00", "#ffd60a"), 0.12);
    }
    // Reached only by a value outside the enum, which the cast from a stored integer does not rule
    // out.
    return text;
}

QColor color(Color role)
{
    return color(role, QApplication::palette());
}

// Replaces the alpha the colour had and does not multiply it; opacities outside 0 to 1 are
// clamped.
QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return color;
}

QColor over(const QColor& front, const QColor& back)
{
    return mix(front, back, front.alphaF());
}

namespace {

// Channels are stored gamma-encoded, so each is made linear before weighting. The weights add up
// to 1, which puts black at 0 and white at 1.
double relativeLuminance(const QColor& color)
{
    const auto linear = [](float channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

} // namespace

double contrastRatio(const QColor& first, const QColor& second)
{
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// Flattens the wanted colour first, so the result is opaque even when nothing else has to change.
// For example, #c0c0c0 on white has a contrast of about 1.8; for a ratio of 3 it moves about 23%
// towards black and ends as a grey near 147.
QColor readableOn(const QColor& wanted, const QColor& background, double ratio)
{
    const QColor opaque = over(wanted, background);
    if (contrastRatio(opaque, background) >= ratio)
        return opaque;
    // A little past the ratio, so that it holds once the colour is rounded to 8 bits a channel.
    ratio += 0.05;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // Measured and not guessed from light or dark: on a mid grey of 128, black reaches about 5.3
    // and white only 3.9. A tie goes to white.
    const QColor end = contrastRatio(white, background) >= contrastRatio(black, background) ? white : black;
    // The share of the end colour that just reaches the ratio; the contrast grows with the share.
    double low = 0.0;
    double high = 1.0;
    // Twelve halvings narrow the share to 1/4096, finer than an 8-bit channel can show.
    for (int step = 0; step < 12; ++step) {
        const double middle = (low + high) / 2;
        if (contrastRatio(mix(end, opaque, middle), background) >= ratio)
            high = middle;
        else
            low = middle;
    }
    // Only shares that passed the test are stored in high, so it is the one to use, not low. If
    // none passed, high is still 1 and the result is plain black or white.
    return mix(end, opaque, high);
}

QFont font(TextStyle style, const QFont& base)
{
    QFont::Weight weight = QFont::Normal;
    if (style == TextStyle::headline)
        weight = QFont::DemiBold;
    return scaled(base, designPointsOf(style), weight);
}

QFont font(TextStyle style)
{
    return font(style, QApplication::font());
}

QFont systemFont(double designPoints, QFont::Weight weight, const QFont& base)
{
    return scaled(base, designPoints, weight);
}

QFont systemFont(double designPoints, QFont::Weight weight)
{
    return systemFont(designPoints, weight, QApplication::font());
}

// Lengths grow with the body font but do not shrink below their design value. At a body size of 17
// pixels the scale is 17/13, so 30 becomes 39 and 6 becomes 8; at 13 pixels or less they stay as
// they are.
int points(double designPoints)
{
    const double bodyPixels = QFontInfo(QApplication::font()).pixelSize();
    const double scale = bodyPixels > 0 ? std::max(bodyPixels / bodyDesignPoints, 1.0) : 1.0;
    return int(std::lround(designPoints * scale));
}

int standardSpacing()
{
    const int spacing = QApplication::style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton,
                                                             Qt::Horizontal);
    // A style may answer with a negative number when it has no single spacing to offer; layouts
    // need a real one.
    return spacing >= 0 ? spacing : 6;
}

int standardMargin()
{
    const int margin = QApplication::style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    return margin >= 0 ? margin : 9;
}

void setTextColor(QWidget* widget, Color role)
{
    // Stored before applyColor runs, because that reads the role from the property. A later call
    // simply replaces the role.
    widget->setProperty(colorProperty, static_cast<int>(role));
    widget->removeEventFilter(follower());
    widget->installEventFilter(follower());
    applyColor(widget);
}

void setTextStyle(QWidget* widget, TextStyle style)
{
    widget->setProperty(styleProperty, static_cast<int>(style));
    widget->removeEventFilter(follower());
    widget->installEventFilter(follower());
    applyStyle(widget);
}

void setProminent(QWidget* button, double verticalPadding, double horizontalPadding)
{
    const QColor accent = color(Color::accent);
    // Each arg() fills the lowest marker left, so the calls must keep the order of the numbers.
    // HexArgb carries the alpha, which the plain name() leaves out and the disabled fill depends
    // on. The values are worked out once, at the call.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: %2px; "
                       "padding: %3px %4px; } QPushButton:pressed { background: %5; } "
                       "QPushButton:disabled { background: %6; }")
            .arg(accent.name(QColor::HexArgb))
            .arg(points(6))
            .arg(points(verticalPadding))
            .arg(points(horizontalPadding))
            .arg(accent.darker(120).name())
            .arg(withOpacity(accent, 0.45).name(QColor::HexArgb)));
}

int tableRowHeight(const QFontMetrics& metrics)
{
    // The taller of text and icon, plus padding. At a scale of 1, text 20 pixels high gives 26,
    // and text 14 high gives 22 because the icon's 16 wins.
    return std::max(metrics.height(), points(16)) + points(6);
}

void setLargeControl(QWidget* control)
{
    // Only raises the minimum, so a larger one set earlier survives and repeated calls change
    // nothing.
    control->setMinimumHeight(std::max(control->minimumHeight(), points(30)));
}

QFrame* divider(Qt::Orientation orientation, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(orientation == Qt::Horizontal ? QFrame::HLine : QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    // A plain frame is drawn in the widget's foreground colour, so this role sets the line's shade
    // and lets it follow the palette.
    line->setForegroundRole(QPalette::Mid);
    return line;
}

} // namespace Theme
