#pragma once

// Semantic colours and text styles, worked out from the palette and the application font so that every
// view looks right in light and dark palettes and at any font size the desktop chooses.

#include <QColor>
#include <QFont>
#include <QPalette>

class QFrame;
class QWidget;

class QFontMetrics;

namespace Theme {

enum class Color {
    primaryText,
    secondaryText,
    tertiaryText,
    accent,
    separator,
    controlBackground,
    windowBackground,
    textBackground,
    // Findings and their explanations.
    warning,
    // Misspelled words and items marked for deletion.
    danger,
    // Tips.
    caution,
    // A misspelled word inside a name.
    misspelledWord,
    // The capsule behind a small badge.
    badgeBackground,
    // Soft fill and outline of a box in the secondary colour.
    subtleFill,
    subtleStroke,
    // The box of a tip.
    tipBackground,
};

enum class TextStyle {
    largeTitle,
    title,
    title2,
    title3,
    headline,
    body,
    callout,
    subheadline,
    footnote,
    caption,
    caption2,
};

// Whether the palette is a dark one (light text on a dark window).
bool isDark(const QPalette& palette);

QColor color(Color role, const QPalette& palette);
// With the application's palette.
QColor color(Color role);

QColor withOpacity(QColor color, double opacity);

// A colour that may be translucent, as it shows over an opaque background.
QColor over(const QColor& front, const QColor& back);
// The contrast ratio of two opaque colours, from 1 (the same) to 21 (black on white): the lighter's
// relative luminance plus 0.05 over the darker's plus 0.05.
double contrastRatio(const QColor& first, const QColor& second);
// `wanted` where it has a contrast of at least `ratio` against `background`; otherwise moved towards
// black or white, whichever reaches the ratio (or comes nearer to it), just far enough.
QColor readableOn(const QColor& wanted, const QColor& background, double ratio = 3.0);

// The font of a text style, derived from the given base font (the application font by default).
QFont font(TextStyle style, const QFont& base);
QFont font(TextStyle style);

// A font of a size stated in design points, where 13 points is the body size: scaled to the base font.
QFont systemFont(double designPoints, QFont::Weight weight = QFont::Normal);
QFont systemFont(double designPoints, QFont::Weight weight, const QFont& base);

// A length stated in design points, in device-independent pixels.
int points(double designPoints);

// The style's standard spacing between controls and margin around a group of controls.
int standardSpacing();
int standardMargin();

// Shows a widget's text in a semantic colour and keeps it so when the application palette changes
// (a switch between light and dark).
void setTextColor(QWidget* widget, Color role);
void setTextStyle(QWidget* widget, TextStyle style);

// The prominent look of a button: filled with the accent colour, white text, rounded corners; padded by
// `verticalPadding` and `horizontalPadding` design points.
void setProminent(QWidget* button, double verticalPadding, double horizontalPadding);
// The one row height of the result tables, for text in `metrics` beside a 16-point icon.
int tableRowHeight(const QFontMetrics& metrics);

// The large size of a control: taller than the regular size, for the one button a panel leads to.
void setLargeControl(QWidget* control);

// A thin plain line between the parts of a window, in the palette's mid tone.
QFrame* divider(Qt::Orientation orientation, QWidget* parent);

} // namespace Theme
