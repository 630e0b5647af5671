/*
 * Shows the banner in one of two ways, chosen in the constructor and checked again at each paint
 * through showsPicture(). With a picture, the widget has a fixed size and paintEvent() draws it;
 * without one, child labels in a layout show the fallback and painting is left to QWidget. The
 * widget and framedPicture() share paintPicture(), so both look alike.
 */
#include "ui/common/brand_banner.h"

#include "model/brand.h"
#include "ui/common/brand_actions.h"
#include "ui/common/icons.h"
#include "ui/common/plain_text.h"
#include "ui/common/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

BrandBanner::BrandBanner(double designWidth, QWidget* parent)
    : QWidget(parent), width_(Theme::points(designWidth))
{
    setAccessibleName(Brand::appName() + QStringLiteral(": ") + Brand::tagline());
    if (showsPicture()) {
        setFixedSize(sizeHint());
        return;
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Theme::points(10));
    row->addStretch(1);
    auto* icon = new QLabel(this);
    // A width_ of 460 gives an icon side of 76 and, below, a font of 38 pixels. The max keeps both
    // at 1 or more for tiny widths.
    const int side = std::max(1, width_ / 6);
    icon->setPixmap(Icons::applicationIcon().pixmap(side, side));
    icon->setFixedSize(side, side);
    row->addWidget(icon);
    auto* name = new PlainLabel(Brand::appName(), this);
    QFont font = Theme::font(Theme::TextStyle::body);
    font.setPixelSize(std::max(1, width_ / 12));
    font.setBold(true);
    name->setFont(font);
    row->addWidget(name);
    row->addStretch(1);
}

bool BrandBanner::showsPicture() const
{
    // Testing the light picture is enough, because bannerImage(true) is null only when the light
    // one is.
    return !BrandActions::bannerImage().isNull();
}

QSize BrandBanner::sizeHint() const
{
    const QPixmap& picture = BrandActions::bannerImage();
    if (picture.isNull())
        return {width_, std::max(1, width_ / 6)};
    // Keeps the picture's proportions: a width of 460 with a picture of 1040 by 260 gives a height
    // of 115.
    return {width_, int(std::lround(double(width_) * picture.height() / std::max(1, picture.width())))};
}

void BrandBanner::paintPicture(QPainter& painter, const QRect& frame, const QPalette& palette)
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Moved half a pixel inwards, the one pixel outline covers whole pixels instead of straddling
    // two.
    const QRectF edge = QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = frame.width() * 0.03;
    QPainterPath path;
    path.addRoundedRect(edge, radius, radius);
    painter.setClipPath(path);
    painter.drawPixmap(frame, BrandActions::bannerImageFor(palette));
    // The clip has to go before the outline is stroked, or the outer half of the line would be cut
    // off.
    painter.setClipping(false);
    // The faint outline a light banner needs on a light window; on a dark window a light one.
    painter.setPen(QPen(Theme::isDark(palette) ? QColor(255, 255, 255, 36) : QColor(0, 0, 0, 20), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

QImage BrandBanner::framedPicture(int pixelWidth, const QPalette& palette)
{
    const QPixmap& picture = BrandActions::bannerImageFor(palette);
    if (picture.isNull() || pixelWidth <= 0)
        return {};
    const int height = int(std::lround(double(pixelWidth) * picture.height() / std::max(1, picture.width())));
    QImage image(pixelWidth, std::max(1, height), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintPicture(painter, image.rect(), palette);
    return image;
}

void BrandBanner::paintEvent(QPaintEvent* event)
{
    if (!showsPicture()) {
        QWidget::paintEvent(event);
        return;
    }
    QPainter painter(this);
    paintPicture(painter, rect(), palette());
}
