/*
 * Wraps the application's style to draw tick boxes and keyboard focus frames with enough contrast,
 * and keeps placeholder text readable in the application palette. Drawing goes through
 * drawPrimitive(), which handles those elements itself and leaves the others to the base style;
 * the colours are measured against the background that backgroundOf() derives from the style
 * option. The palette is corrected once by install() and again by an event filter after each
 * application palette change. install() needs the application object to exist.
 */
#include "ui/common/readable_style.h"

#include "ui/common/theme.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

namespace {

// A tick box's or a frame's edge, and a placeholder, against what they are drawn on.
constexpr double readableContrast = 3.0;

QPalette::ColorGroup groupOf(const QStyleOption& option)
{
    if (!(option.state & QStyle::State_Enabled))
        return QPalette::Disabled;
    return (option.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
}

QColor blend(const QColor& front, const QColor& back, double frontShare)
{
    return Theme::over(Theme::withOpacity(front, frontShare), back);
}

// The cast comes first because other options can carry State_Selected too; only item view rows
// swap their colours.
bool isSelectedRow(const QStyleOption& option)
{
    return qstyleoption_cast<const QStyleOptionViewItem*>(&option) && (option.state & QStyle::State_Selected);
}

// Keeps the application palette's placeholders readable: the palette is looked at again whenever it
// changes, whether the desktop or the application changed it.
class PlaceholderKeeper : public QObject
{
public:
    using QObject::QObject;

    static void keep()
    {
        // setPalette() below announces the change to the event filter, which calls keep() again
        // while this call is still running. The flag makes that nested call return at once.
        static bool keeping = false;
        if (keeping)
            return;
        keeping = true;
        const QPalette now = QApplication::palette();
        const QPalette readable = ReadableStyle::withReadablePlaceholders(now);
        if (readable != now)
            QApplication::setPalette(readable);
        keeping = false;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A filter on the application sees every event; only the application's own palette news counts.
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
            keep();
        // The event is only observed; returning true would keep it from the application itself.
        return false;
    }
};

} // namespace

ReadableStyle::ReadableStyle(QStyle* base) : QProxyStyle(base) {}

void ReadableStyle::install()
{
    QStyle* current = QApplication::style();
    // The wrapper gets a fresh base style made by name, because QProxyStyle takes ownership of its
    // base and setStyle() disposes of the style it replaces. A repeated install() finds the
    // wrapper in place and adds no second layer.
    if (!qobject_cast<ReadableStyle*>(current))
        QApplication::setStyle(new ReadableStyle(QStyleFactory::create(current->name())));
    // The static initialiser runs once, so repeated calls install one filter only.
    static PlaceholderKeeper* keeper = [] {
        auto* created = new PlaceholderKeeper(qApp);
        qApp->installEventFilter(created);
        return created;
    }();
    Q_UNUSED(keeper);
    // The palette already in use sent no change event to the new filter, so it is checked here.
    PlaceholderKeeper::keep();
}

QPalette ReadableStyle::withReadablePlaceholders(const QPalette& palette)
{
    QPalette readable = palette;
    // Disabled fields may be faint, as every disabled control is.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QColor field = palette.color(group, QPalette::Base);
        // A placeholder colour may be translucent, so contrast is judged on the colour that
        // results over the field. Groups that pass keep their original colour, and a palette that
        // passes in both is returned equal, which lets keep() skip setPalette().
        const QColor shown = Theme::over(palette.color(group, QPalette::PlaceholderText), field);
        if (Theme::contrastRatio(shown, field) >= readableContrast)
            continue;
        const QColor wanted = blend(palette.color(group, QPalette::Text), field, 0.6);
        readable.setColor(group, QPalette::PlaceholderText,
                          Theme::readableOn(wanted, field, readableContrast));
    }
    return readable;
}

// Selection is tested before alternation, so a selected alternate row counts as Highlight. A focus
// rectangle's own background is used only when it is valid and fully opaque; otherwise the window
// colour stands in, as it does for other options.
QColor ReadableStyle::backgroundOf(const QStyleOption& option)
{
    const QPalette::ColorGroup group = groupOf(option);
    if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(&option)) {
        if (item->state & State_Selected)
            return option.palette.color(group, QPalette::Highlight);
        if (item->features & QStyleOptionViewItem::Alternate)
            return option.palette.color(group, QPalette::AlternateBase);
        return option.palette.color(group, QPalette::Base);
    }
    if (const auto* focus = qstyleoption_cast<const QStyleOptionFocusRect*>(&option);
        focus && focus->backgroundColor.isValid() && focus->backgroundColor.alpha() == 255)
        return focus->backgroundColor;
    return option.palette.color(group, QPalette::Window);
}

void ReadableStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const
{
    if (option && (element == PE_IndicatorCheckBox || element == PE_IndicatorItemViewItemCheck)) {
        drawTickBox(*option, painter);
        return;
    }
    // Without State_KeyboardFocusChange the focus rectangle is left to the base style.
    if (option && element == PE_FrameFocusRect && (option->state & State_KeyboardFocusChange)) {
        drawFocusFrame(*option, painter);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void ReadableStyle::drawTickBox(const QStyleOption& option, QPainter* painter) const
{
    const QPalette& palette = option.palette;
    const QPalette::ColorGroup group = groupOf(option);
    const QColor background = backgroundOf(option);
    const bool enabled = option.state & State_Enabled;
    // A partly checked box counts as ticked for its colours; only the mark drawn inside it
    // differs.
    const bool ticked = option.state & (State_On | State_NoChange);
    const bool onSelection = isSelectedRow(option);

    // On a selected row the roles trade places, so that the box stands out from the selection.
    const QColor filled = palette.color(group, onSelection ? QPalette::HighlightedText : QPalette::Highlight);
    const QColor mark = palette.color(group, onSelection ? QPalette::Highlight : QPalette::HighlightedText);
    QColor fill = ticked ? filled : palette.color(group, QPalette::Base);
    QColor edge = ticked ? filled : blend(palette.color(group, QPalette::Text), background, 0.55);
    // Only the edge is adjusted, so a ticked box whose fill is close to the background still has a
    // visible outline.
    edge = Theme::readableOn(edge, background, readableContrast);
    // Fading comes after the contrast step; done before it, the edge would be raised back to full
    // contrast and a disabled box would look less disabled.
    if (!enabled) {
        fill = blend(fill, background, 0.5);
        edge = blend(edge, background, 0.5);
    }

    // The box is the largest centred square, but at least 4 pixels. The half pixel inset puts the
    // 1 pixel pen on pixel centres: a side of 16 at position 0 gives a box from 0.5 to 15.5, whose
    // stroke covers exactly 0 to 16.
    const int side = std::max(4, std::min(option.rect.width(), option.rect.height()));
    const QRectF box = QRectF(alignedRect(option.direction, Qt::AlignCenter, QSize(side, side), option.rect))
                           .adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = side * 0.2;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(edge, 1.0));
    painter->setBrush(fill);
    painter->drawRoundedRect(box, radius, radius);
    if (ticked) {
        // The mark thickens with the box: a side of 16 gives 2.08, while a side of 11 would give
        // 1.43 and is held at 1.5.
        QPen pen(enabled ? mark : blend(mark, fill, 0.6), std::max(1.5, side * 0.13));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // Maps fractions of the box to painter coordinates, with y growing downwards. In a box
        // from 0.5 to 15.5, the tick's low corner (0.43, 0.70) lands at (6.95, 11).
        const auto at = [&box](double x, double y) {
            return QPointF(box.left() + x * box.width(), box.top() + y * box.height());
        };
        if (option.state & State_NoChange) {
            painter->drawLine(at(0.28, 0.5), at(0.72, 0.5));
        } else {
            QPainterPath tick;
            tick.moveTo(at(0.25, 0.52));
            tick.lineTo(at(0.43, 0.70));
            tick.lineTo(at(0.76, 0.32));
            painter->drawPath(tick);
        }
    }
    // The ring appears only for focus shown by keyboard use. Its radius grows by the same 2 pixels
    // as the box, which keeps the corners concentric.
    if ((option.state & State_HasFocus) && (option.state & State_KeyboardFocusChange)) {
        const QColor ring =
            Theme::readableOn(palette.color(group, QPalette::Highlight), background, readableContrast);
        painter->setPen(QPen(ring, 1.5));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(box.adjusted(-2, -2, 2, 2), radius + 2, radius + 2);
    }
    painter->restore();
}

void ReadableStyle::drawFocusFrame(const QStyleOption& option, QPainter* painter) const
{
    const QColor background = backgroundOf(option);
    const QColor frame = Theme::readableOn(option.palette.color(groupOf(option), QPalette::Highlight),
                                           background, readableContrast);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(frame, 1.0));
    painter->setBrush(Qt::NoBrush);
    // A 1 pixel outline covers one column and row more than the rectangle's size, so a 20 pixel
    // wide area is drawn as 19 to stay inside it.
    painter->drawRect(QRect(option.rect).adjusted(0, 0, -1, -1));
    painter->restore();
}
