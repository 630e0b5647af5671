// Icons and the theme unit on the offscreen platform, which names no icon theme of its own.
#include "ui/common/icons.h"
#include "ui/common/theme.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QSvgRenderer>
#include <gmock/gmock.h>

#include <cmath>

namespace {

// The symbol names the views ask for.
const QStringList usedSymbols = {
    QStringLiteral("arrow.clockwise"),
    QStringLiteral("arrow.down.circle"),
    QStringLiteral("arrow.down.right.and.arrow.up.left"),
    QStringLiteral("arrow.right"),
    QStringLiteral("arrow.up.left.and.arrow.down.right"),
    QStringLiteral("arrow.up.right.square"),
    QStringLiteral("arrow.uturn.backward"),
    QStringLiteral("c.circle"),
    QStringLiteral("checklist"),
    QStringLiteral("checkmark.circle"),
    QStringLiteral("checkmark.seal"),
    QStringLiteral("chevron.right"),
    QStringLiteral("clock"),
    QStringLiteral("doc"),
    QStringLiteral("doc.on.doc"),
    QStringLiteral("exclamationmark.triangle"),
    QStringLiteral("eye"),
    QStringLiteral("eye.slash"),
    QStringLiteral("folder"),
    QStringLiteral("folder.badge.plus"),
    QStringLiteral("folder.badge.questionmark"),
    QStringLiteral("folder.fill"),
    QStringLiteral("gearshape"),
    QStringLiteral("globe"),
    QStringLiteral("house"),
    QStringLiteral("house.fill"),
    QStringLiteral("info.circle"),
    QStringLiteral("keyboard"),
    QStringLiteral("lightbulb.fill"),
    QStringLiteral("list.bullet.rectangle"),
    QStringLiteral("magnifyingglass"),
    QStringLiteral("minus.rectangle"),
    QStringLiteral("number"),
    QStringLiteral("pencil"),
    QStringLiteral("questionmark.circle"),
    QStringLiteral("safari"),
    QStringLiteral("slider.horizontal.3"),
    QStringLiteral("space"),
    QStringLiteral("sparkles"),
    QStringLiteral("square.and.arrow.up"),
    QStringLiteral("stop.circle"),
    QStringLiteral("text.badge.checkmark"),
    QStringLiteral("text.badge.plus"),
    QStringLiteral("text.book.closed"),
    QStringLiteral("textformat"),
    QStringLiteral("textformat.abc"),
    QStringLiteral("textformat.abc.dottedunderline"),
    QStringLiteral("trash"),
    QStringLiteral("trash.fill"),
    QStringLiteral("trash.slash"),
    QStringLiteral("wand.and.stars"),
    QStringLiteral("xmark"),
    QStringLiteral("xmark.circle.fill"),
};

// Counts the pixels that are not fully transparent. At 16×16 the result runs from 0 for an empty
// pixmap to 256, and a null image also gives 0, because its width and height are 0.
int visiblePixels(const QImage& premultiplied)
{
    // pixel() hands back the stored values, so colours are converted to straight alpha before they
    // are read.
    const QImage image = premultiplied.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    return count;
}

// Gives the mean colour weighted by alpha, so the soft edges of a drawing neither darken nor
// bleach it. An opaque red pixel beside a half-transparent red one gives (1 × 1 + 1 × 0.5) / 1.5 =
// 1.0 for red.
QColor averageVisibleColor(const QImage& premultiplied)
{
    const QImage image = premultiplied.convertToFormat(QImage::Format_ARGB32);
    double red = 0, green = 0, blue = 0, weight = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            red += c.redF() * c.alphaF();
            green += c.greenF() * c.alphaF();
            blue += c.blueF() * c.alphaF();
            weight += c.alphaF();
        }
    }
    // With nothing visible the division below would be 0 / 0. An invalid colour is returned
    // instead.
    if (weight == 0)
        return {};
    // The result is opaque, whatever the alpha of the drawing, so two averages differ by their
    // colour alone.
    return QColor::fromRgbF(float(red / weight), float(green / weight), float(blue / weight));
}

// The greys run from Base at 0x1c through Window at 0x24 to Button at 0x33, with near-white text
// on all three.
QPalette darkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x24, 0x24, 0x24));
    palette.setColor(QPalette::WindowText, QColor(0xf2, 0xf2, 0xf2));
    palette.setColor(QPalette::Base, QColor(0x1c, 0x1c, 0x1c));
    palette.setColor(QPalette::Text, QColor(0xf2, 0xf2, 0xf2));
    palette.setColor(QPalette::Button, QColor(0x33, 0x33, 0x33));
    palette.setColor(QPalette::ButtonText, QColor(0xf2, 0xf2, 0xf2));
    palette.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
    // The calls without a group write the active, inactive and disabled colours together. This one
    // has to follow the WindowText line above, or 0xf2 would overwrite the disabled grey.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    return palette;
}

// No disabled text colour is set apart here, so a check of disabled drawing needs darkPalette().
QPalette lightPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0xf6, 0xf5, 0xf4));
    palette.setColor(QPalette::WindowText, QColor(0x1e, 0x1e, 0x1e));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, QColor(0x1e, 0x1e, 0x1e));
    palette.setColor(QPalette::Button, QColor(0xed, 0xed, 0xed));
    palette.setColor(QPalette::ButtonText, QColor(0x1e, 0x1e, 0x1e));
    palette.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
    return palette;
}

// Relative luminance as WCAG defines it: 0 for black and 1 for white, since the three weights add
// up to 1. Alpha plays no part.
double luminance(const QColor& c)
{
    // Undoes the sRGB curve of one channel. The dark window's 0x24 is 0.141, above the linear
    // part, and comes out at about 0.018.
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The WCAG contrast ratio, the same whichever colour comes first. Equal colours give 1, and black
// on white gives (1 + 0.05) / (0 + 0.05) = 21.
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Restores the application palette after a test changes it.
class PaletteGuard
{
public:
    // Takes the palette in force at this moment, so the guard has to be made before the test's
    // first setPalette(). Its destructor also runs when an ASSERT leaves the test early.
    PaletteGuard() : saved_(QApplication::palette()) {}
    ~PaletteGuard() { QApplication::setPalette(saved_); }

private:
    QPalette saved_;
};

// Membership in knownSymbols() is checked apart from the drawing: an unknown name also gives a
// visible placeholder, so a misspelt symbol would pass the pixel count alone.
TEST(Icons, EverySymbolTheViewsUseGivesAVisibleIcon)
{
    for (const QString& name : usedSymbols) {
        EXPECT_TRUE(Icons::knownSymbols().contains(name)) << name.toStdString();
        const QIcon icon = Icons::symbol(name);
        // A null icon ends the test at that name, while the EXPECT checks go on and report every
        // name that fails.
        ASSERT_FALSE(icon.isNull()) << name.toStdString();
        const QImage image = icon.pixmap(16, 16).toImage();
        EXPECT_GT(visiblePixels(image), 4) << name.toStdString();
    }
}

TEST(Icons, EverySymbolHasItsOwnDrawingBesideTheTheme)
{
    // A desktop whose theme lacks an icon still shows ours.
    for (const QString& name : Icons::knownSymbols()) {
        // The dots of the name stay in the path: "folder.badge.plus" is looked up as
        // folder.badge.plus.svg.
        QSvgRenderer drawing(QStringLiteral(":/quillvane/symbols/") + name + QStringLiteral(".svg"));
        EXPECT_TRUE(drawing.isValid()) << name.toStdString();
        // isValid() tells that the drawing could be loaded. Counting pixels also catches one that
        // loads but paints nothing.
        EXPECT_GT(visiblePixels(Icons::tinted(name, Qt::black).pixmap(16, 16).toImage()), 4)
            << name.toStdString();
    }
}

// The icon theme name belongs to the whole process, so what ensureIconTheme() picks stays set for
// the tests that run after this one.
TEST(Icons, ARealThemeIsChosenWhenThePlatformNamesNone)
{
    Icons::ensureIconTheme();
    EXPECT_FALSE(QIcon::themeName().isEmpty());
    // "hicolor" is the common fallback theme, which by itself does not count as a real choice
    // here.
    EXPECT_NE(QIcon::themeName(), QStringLiteral("hicolor"));
    // The exact choice can be checked just on a machine that has Adwaita installed. Elsewhere the
    // two checks above are all that apply.
    if (QFileInfo::exists(QStringLiteral("/usr/share/icons/Adwaita/index.theme"))) {
        EXPECT_EQ(QIcon::themeName(), QStringLiteral("Adwaita"));
        EXPECT_TRUE(QIcon::hasThemeIcon(Icons::themeNameFor(QStringLiteral("trash"))));
    }
}

TEST(Icons, AnUnknownNameGivesAPlaceholderNotANullIcon)
{
    const QIcon icon = Icons::symbol(QStringLiteral("no.such.symbol"));
    ASSERT_FALSE(icon.isNull());
    EXPECT_GT(visiblePixels(icon.pixmap(16, 16).toImage()), 4);
}

// Starts with a fixed tint, then takes one untinted icon through two palettes.
TEST(Icons, TintedIconsKeepTheirColourAndOthersFollowThePalette)
{
    // The average over all visible pixels must be nearly pure red. The margins of 0.05 leave room
    // for rounding in faint edge pixels.
    const QColor red =
        averageVisibleColor(Icons::tinted(QStringLiteral("trash"), Qt::red).pixmap(16).toImage());
    EXPECT_GT(red.redF(), 0.95);
    EXPECT_LT(red.greenF(), 0.05);

    PaletteGuard guard;
    // "wand.and.stars" has no theme icon: our drawing, in the text colour of the palette at paint time.
    const QIcon wand = Icons::symbol(QStringLiteral("wand.and.stars"));
    // The icon was made before this palette was set, so its colour has to be looked up when the
    // pixmap is asked for. The text colour 0x1e has a lightness of about 0.12.
    QApplication::setPalette(lightPalette());
    EXPECT_LT(averageVisibleColor(wand.pixmap(16).toImage()).lightnessF(), 0.3);
    QApplication::setPalette(darkPalette());
    // The same QIcon is asked again. A pixmap kept from the light palette would still be dark and
    // fail here, while 0xf2 has a lightness of about 0.95.
    EXPECT_GT(averageVisibleColor(wand.pixmap(16).toImage()).lightnessF(), 0.7);
    const QColor disabled = averageVisibleColor(wand.pixmap(QSize(16, 16), QIcon::Disabled).toImage());
    EXPECT_NE(disabled, averageVisibleColor(wand.pixmap(16).toImage()));
}

// Runs the same contrast rules over both palettes, so a colour tuned for one of them cannot pass
// at the expense of the other.
TEST(Theme, SemanticColoursStayReadableInLightAndDarkPalettes)
{
    for (const QPalette& palette : {lightPalette(), darkPalette()}) {
        const QColor window = palette.color(QPalette::Window);
        const QColor primary = Theme::color(Theme::Color::primaryText, palette);
        const QColor secondary = Theme::color(Theme::Color::secondaryText, palette);
        const QColor tertiary = Theme::color(Theme::Color::tertiaryText, palette);
        // Each step is quieter than the one before and still stands out from the window.
        EXPECT_GT(contrast(primary, window), contrast(secondary, window));
        EXPECT_GT(contrast(secondary, window), contrast(tertiary, window));
        // 4.5 is the WCAG AA minimum for normal text. Tertiary text has no such floor here: it
        // just has to be fainter than secondary.
        EXPECT_GE(contrast(secondary, window), 4.5);
        // These roles are measured against Base, the background of lists and fields, and not
        // against Window. 3.0 is the WCAG minimum for large text and graphics.
        for (const Theme::Color role : {Theme::Color::warning, Theme::Color::danger,
                                        Theme::Color::misspelledWord, Theme::Color::caution})
            EXPECT_GE(contrast(Theme::color(role, palette), palette.color(QPalette::Base)), 3.0)
                << int(role) << (Theme::isDark(palette) ? " dark" : " light");
        // Less than half opaque, so what lies behind a badge still shows through.
        EXPECT_LT(Theme::color(Theme::Color::badgeBackground, palette).alphaF(), 0.5);
    }
    EXPECT_TRUE(Theme::isDark(darkPalette()));
    EXPECT_FALSE(Theme::isDark(lightPalette()));
}

TEST(Theme, TextStylesScaleWithTheApplicationFont)
{
    // Three base sizes, so that a style with a fixed point size would break one of the relations
    // below.
    for (const double size : {9.0, 10.0, 14.0}) {
        QFont base(QStringLiteral("Sans"));
        base.setPointSizeF(size);
        // Each size is derived from the base passed in and not from the application font, so the
        // result does not depend on the desktop's settings.
        const auto sizeOf = [&](Theme::TextStyle style) { return Theme::font(style, base).pointSizeF(); };
        EXPECT_DOUBLE_EQ(sizeOf(Theme::TextStyle::body), size);
        EXPECT_GT(sizeOf(Theme::TextStyle::title), sizeOf(Theme::TextStyle::title3));
        EXPECT_GT(sizeOf(Theme::TextStyle::title3), sizeOf(Theme::TextStyle::body));
        EXPECT_LT(sizeOf(Theme::TextStyle::callout), sizeOf(Theme::TextStyle::body));
        EXPECT_LT(sizeOf(Theme::TextStyle::caption), sizeOf(Theme::TextStyle::callout));
        // Small styles never shrink past legibility.
        EXPECT_GE(sizeOf(Theme::TextStyle::caption2), size * 0.8 - 1e-9);
        EXPECT_GT(Theme::font(Theme::TextStyle::headline, base).weight(), QFont::Normal);
        // A request for 26 comes out at twice the base: 18, 20 and 28 points for the three sizes.
        EXPECT_DOUBLE_EQ(Theme::systemFont(26, QFont::Bold, base).pointSizeF(), size * 2);
    }
}

// A colour copied once into the label would pass the first check and fail after the switch, so
// setTextColor() has to work the colour out again when the palette changes.
TEST(Theme, ASemanticTextColourFollowsASwitchToTheDarkPalette)
{
    // Declared before the window, so the window is destroyed first and the old palette is put back
    // afterwards.
    PaletteGuard guard;
    QApplication::setPalette(lightPalette());
    QWidget window;
    auto* label = new QLabel(QStringLiteral("3 items"), &window);
    window.show();
    Theme::setTextColor(label, Theme::Color::secondaryText);
    EXPECT_EQ(label->palette().color(QPalette::WindowText),
              Theme::color(Theme::Color::secondaryText, lightPalette()));

    QApplication::setPalette(darkPalette());
    // Qt hands the change to the widgets on the next turn of the event loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(label->palette().color(QPalette::WindowText),
              Theme::color(Theme::Color::secondaryText, darkPalette()));
    // The rest of the palette still follows the application.
    EXPECT_EQ(label->palette().color(QPalette::Window), darkPalette().color(QPalette::Window));
}

} // namespace
