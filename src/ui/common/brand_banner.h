#pragma once

// The product banner: the banner picture, rounded and outlined, at a given width; without a picture,
// the application's icon beside the product name in bold. Every size follows from the width.

#include <QWidget>

class BrandBanner : public QWidget
{
    Q_OBJECT
public:
    // `designWidth` in design points.
    explicit BrandBanner(double designWidth = 460, QWidget* parent = nullptr);

    bool showsPicture() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int width_ = 0;
};
