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
    return !BrandActions::bannerImage().isNull();
}

QSize BrandBanner::sizeHint() const
{
    const QPixmap& picture = BrandActions::bannerImage();
    if (picture.isNull())
        return {width_, std::max(1, width_ / 6)};
    return {width_, int(std::lround(double(width_) * picture.height() / std::max(1, picture.width())))};
}

void BrandBanner::paintEvent(QPaintEvent* event)
{
    if (!showsPicture()) {
        QWidget::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = width_ * 0.03;
    QPainterPath path;
    path.addRoundedRect(frame, radius, radius);
    painter.setClipPath(path);
    painter.drawPixmap(rect(), BrandActions::bannerImage());
    painter.setClipping(false);
    painter.setPen(QPen(QColor(0, 0, 0, 20), 1));
    painter.drawPath(path);
}
