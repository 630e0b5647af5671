#pragma once

// The application's style: the desktop's own style, with the few things it draws from fixed shades drawn
// from the palette instead, so that they stay visible in light and dark palettes alike. Tick boxes (in
// forms and in table rows, on plain and alternate rows) and focus frames keep a contrast of at least
// 3:1 against what they are drawn on, and so do the fields' placeholders.

#include <QProxyStyle>

class ReadableStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // Draws over `base` (the desktop's style when null); the style takes ownership of it.
    explicit ReadableStyle(QStyle* base = nullptr);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

    // Sets the style on the application, wrapping the style in use, and keeps the application palette's
    // placeholder colour readable through every later palette change.
    static void install();

    // The palette with its placeholder colour made readable on the fields' background where it is not;
    // the palette unchanged where it is.
    static QPalette withReadablePlaceholders(const QPalette& palette);

    // What a tick box or a focus frame is drawn on, as the style sees it.
    static QColor backgroundOf(const QStyleOption& option);

private:
    void drawTickBox(const QStyleOption& option, QPainter* painter) const;
    void drawFocusFrame(const QStyleOption& option, QPainter* painter) const;
};
