#pragma once

// The product banner: the banner picture, rounded and outlined, at a given width; without a picture,
// the application's icon beside the product name in bold. Every size follows from the width.

#include <QImage>
#include <QWidget>

class BrandBanner : public QWidget
{
    Q_OBJECT
public:
    // `designWidth` in design points.
    explicit BrandBanner(double designWidth = 460, QWidget* parent = nullptr);

    bool showsPicture() const;
    QSize sizeHint() const override;

    // The framed picture as the banner draws it, `pixelWidth` pixels wide, in the palette's form (light
    // or dark); a null image without a banner picture. For views that show the banner as an image.
    static QImage framedPicture(int pixelWidth, const QPalette& palette);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static void paintPicture(QPainter& painter, const QRect& frame, const QPalette& palette);

    int width_ = 0;
};
