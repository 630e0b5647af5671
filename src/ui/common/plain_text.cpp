#include "ui/common/plain_text.h"

#include "model/nametools_display.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace PlainText {

int lineHeight(const QFontMetrics& metrics)
{
    // The ink of the underscore as drawn on the base line: its bottom row must still be inside the line.
    const int underscoreBottom = metrics.ascent() + metrics.boundingRect(QLatin1Char('_')).bottom() + 1;
    return std::max(metrics.height(), underscoreBottom);
}

QString escapeMnemonic(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return escaped;
}

QString toolTip(const QString& text)
{
    // Qt shows a tooltip as HTML when it looks like HTML; such a text is escaped into one HTML paragraph
    // that keeps every space and line break (Qt::convertFromPlainText would start a new paragraph at a
    // blank line, and spaces would collapse there).
    if (!Qt::mightBeRichText(text))
        return text;
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QStringLiteral("\r\n"), QStringLiteral("<br/>"));
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    return QStringLiteral("<p style=\"white-space:pre\">") + escaped + QStringLiteral("</p>");
}

void setText(QAbstractButton* button, const QString& text)
{
    button->setText(escapeMnemonic(text));
}

void setText(QAction* action, const QString& text)
{
    QString shown = text;
    shown.replace(QLatin1Char('\t'), QLatin1Char(' '));
    action->setText(escapeMnemonic(shown));
    // Toolbar buttons show the icon text, which Qt otherwise derives by dropping every "&", and reads the
    // tooltip, which Qt otherwise derives from the text and may show as HTML.
    action->setIconText(escapeMnemonic(shown));
    action->setToolTip(toolTip(text));
}

void setToolTip(QWidget* widget, const QString& text)
{
    widget->setToolTip(toolTip(text));
}

void setToolTip(QAction* action, const QString& text)
{
    action->setToolTip(toolTip(text));
}

QString withLongRunsElided(const QString& text, const QFontMetrics& metrics, int width)
{
    QString shown;
    qsizetype start = 0;
    qsizetype lineStart = 0; // in `shown`
    const auto takeRun = [&](qsizetype end) {
        const QString run = text.mid(start, end - start);
        if (metrics.horizontalAdvance(run) <= width) {
            shown += run;
            return;
        }
        // The run stays on the line of what comes before it ("• " before a name) when a fair share of
        // the width is left there; otherwise it wraps onto a line of its own and has all of it.
        const QString before = shown.mid(lineStart);
        int room = width - metrics.horizontalAdvance(before);
        if (room < width / 3) {
            room = width;
            lineStart = shown.size();
        }
        // The line is measured whole: kerning across the join can make it a pixel wider than its parts.
        QString elided = metrics.elidedText(run, Qt::ElideMiddle, room);
        const QString line = shown.mid(lineStart);
        while (room > 0 && metrics.horizontalAdvance(line + elided) > width)
            elided = metrics.elidedText(run, Qt::ElideMiddle, --room);
        shown += elided;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char(' ') || c == QLatin1Char('\n')) {
            takeRun(i);
            shown += c;
            if (c == QLatin1Char('\n'))
                lineStart = shown.size();
            start = i + 1;
        }
    }
    takeRun(text.size());
    return shown;
}

} // namespace PlainText

PlainLabel::PlainLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setOpenExternalLinks(false);
}

PlainLabel::PlainLabel(const QString& text, QWidget* parent) : PlainLabel(parent)
{
    setText(text);
}

BreakingLabel::BreakingLabel(const QString& text, QWidget* parent) : PlainLabel(text, parent)
{
    setWordWrap(true);
}

bool BreakingLabel::fits(int width) const
{
    return PlainLabel::minimumSizeHint().width() <= width;
}

QSize BreakingLabel::minimumSizeHint() const
{
    QSize size = PlainLabel::minimumSizeHint();
    const QMargins margins = contentsMargins();
    size.setWidth(std::min(size.width(), fontMetrics().averageCharWidth() * 8 + margins.left() +
                                             margins.right() + 2 * margin()));
    return size;
}

int BreakingLabel::layOut(QTextLayout& layout, int width) const
{
    QTextOption option(alignment());
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setText(text());
    layout.setFont(font());
    layout.setTextOption(option);
    const int lineWidth = std::max(1, width);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return qCeil(height);
}

int BreakingLabel::heightForWidth(int width) const
{
    if (!wordWrap() || fits(width))
        return PlainLabel::heightForWidth(width);
    const QMargins margins = contentsMargins();
    QTextLayout layout;
    return layOut(layout, width - margins.left() - margins.right() - 2 * margin()) + margins.top() +
           margins.bottom() + 2 * margin();
}

void BreakingLabel::paintEvent(QPaintEvent* event)
{
    if (!wordWrap() || fits(width())) {
        PlainLabel::paintEvent(event);
        return;
    }
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    QTextLayout layout;
    layOut(layout, area.width());
    QPainter painter(this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    layout.draw(&painter, area.topLeft());
}

ElidedLabel::ElidedLabel(Qt::TextElideMode mode, QWidget* parent) : QWidget(parent), mode_(mode)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

ElidedLabel::ElidedLabel(const QString& text, Qt::TextElideMode mode, QWidget* parent)
    : ElidedLabel(mode, parent)
{
    setText(text);
}

void ElidedLabel::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    updateGeometry();
    update();
}

void ElidedLabel::setElideMode(Qt::TextElideMode mode)
{
    mode_ = mode;
    update();
}

void ElidedLabel::setAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    update();
}

QString ElidedLabel::displayedText() const
{
    const QRect area = contentsRect();
    return fontMetrics().elidedText(NameTools::oneLine(text_), mode_, area.width());
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    const QMargins margins = contentsMargins();
    // Rounded up: a glyph from a fallback font (the line feed's symbol) can have a fractional width, which
    // a rounded-down width would elide.
    const int width = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(NameTools::oneLine(text_))));
    return QSize(width + margins.left() + margins.right(),
                 PlainText::lineHeight(metrics) + margins.top() + margins.bottom());
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    const QMargins margins = contentsMargins();
    return QSize(metrics.horizontalAdvance(QStringLiteral("\u2026")) + margins.left() + margins.right(),
                 PlainText::lineHeight(metrics) + margins.top() + margins.bottom());
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    // No Qt::TextShowMnemonic: "&" is drawn as it is.
    // The line's box, as tall as it needs (lineHeight), placed by the vertical alignment; the text at
    // its top, so the part below the descent stays inside the widget.
    QRect area = contentsRect();
    const int line = std::min(area.height(), PlainText::lineHeight(fontMetrics()));
    if (alignment_ & Qt::AlignBottom)
        area.setTop(area.bottom() + 1 - line);
    else if (!(alignment_ & Qt::AlignTop))
        area.setTop(area.top() + (area.height() - line) / 2);
    area.setHeight(line);
    const Qt::Alignment placed = (alignment_ & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
    style()->drawItemText(&painter, area, int(placed | Qt::TextSingleLine), option.palette, isEnabled(),
                          displayedText(), foregroundRole());
}

void ElidedLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}
