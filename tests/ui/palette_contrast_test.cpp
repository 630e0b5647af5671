// What a dark palette asks of the drawing: tick boxes (in forms, and on plain, alternate and selected
// table rows), focus frames, the fields' placeholders, the red of misspelled words and the icons keep a
// contrast of at least 3:1 against what they are drawn on, in a light and a dark palette; the banner has
// a dark form. The contrasts are measured on the painted pixels.
#include "ui/common/brand_actions.h"
#include "ui/common/brand_banner.h"
#include "ui/common/readable_style.h"
#include "ui/common/theme.h"
#include "ui/main/namelabel.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTableView>

#include <gmock/gmock.h>

namespace {

// A dark palette as people set it up for Fusion: the usual roles, no placeholder colour of its own.
QPalette darkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(42, 42, 42));
    dark.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
    dark.setColor(QPalette::ToolTipBase, QColor(53, 53, 53));
    dark.setColor(QPalette::ToolTipText, Qt::white);
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Link, QColor(42, 130, 218));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    return dark;
}

struct Palettes
{
    const char* name;
    bool dark;
};
const Palettes bothPalettes[] = {{"light", false}, {"dark", true}};

// Fusion with the product's style over it, in the palette asked for; all put back afterwards.
struct StyleFixture
{
    QString previousStyle = QApplication::style()->name();
    QPalette previousPalette = QApplication::palette();

    explicit StyleFixture(bool dark)
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        ReadableStyle::install();
        QApplication::setPalette(dark ? darkPalette() : QApplication::style()->standardPalette());
    }
    ~StyleFixture()
    {
        QApplication::setStyle(QStyleFactory::create(previousStyle));
        QApplication::setPalette(previousPalette);
    }
};

// The highest contrast of any pixel in `area` against `background`.
double strongestContrast(const QImage& image, const QRect& area, const QColor& background)
{
    double strongest = 1.0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            strongest = std::max(strongest, Theme::contrastRatio(image.pixelColor(x, y), background));
    }
    return strongest;
}

QImage painted(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(PaletteContrast, TickBoxesInTableRowsStandOutOnPlainAlternateAndSelectedRows)
{
    for (const Palettes& palettes : bothPalettes) {
        SCOPED_TRACE(palettes.name);
        StyleFixture style(palettes.dark);
        QStandardItemModel model(4, 1);
        for (int row = 0; row < 4; ++row) {
            auto* item = new QStandardItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(row >= 2 ? Qt::Checked : Qt::Unchecked);
            model.setItem(row, 0, item);
        }
        QTableView view;
        view.setModel(&model);
        view.setItemDelegate(new TrashMarkDelegate(&view));
        view.setAlternatingRowColors(true);
        view.setShowGrid(false);
        view.setFocusPolicy(Qt::NoFocus);
        view.resize(200, 200);
        view.show();
        QApplication::processEvents();
        // Row 1 plain and unticked, row 1 alternate and unticked, row 2 plain and ticked, row 3 alternate,
        // ticked and selected.
        view.selectionModel()->select(model.index(3, 0), QItemSelectionModel::Select);
        QApplication::processEvents();
        const QImage image = painted(*view.viewport());
        const QPalette palette = view.palette();
        const QColor backgrounds[] = {palette.color(QPalette::Active, QPalette::Base),
                                      palette.color(QPalette::Active, QPalette::AlternateBase),
                                      palette.color(QPalette::Active, QPalette::Base),
                                      palette.color(QPalette::Active, QPalette::Highlight)};
        for (int row = 0; row < 4; ++row) {
            const QRect cell = view.visualRect(model.index(row, 0));
            // The row's own colour at the cell's edge, as the view painted it.
            const QColor shown = image.pixelColor(cell.left() + 1, cell.center().y());
            EXPECT_LT(Theme::contrastRatio(shown, backgrounds[row]), 1.1) << "row " << row;
            EXPECT_GE(strongestContrast(image, cell.adjusted(2, 1, -2, -1), shown), 3.0) << "row " << row;
        }
    }
}

TEST(PaletteContrast, FormTickBoxesAndFocusFramesStandOutFromWhatTheyAreDrawnOn)
{
    for (const Palettes& palettes : bothPalettes) {
        SCOPED_TRACE(palettes.name);
        StyleFixture style(palettes.dark);
        for (const bool ticked : {false, true}) {
            QCheckBox box(QStringLiteral("Add to My Word List"));
            box.setChecked(ticked);
            box.adjustSize();
            const QImage image = painted(box);
            QStyleOptionButton option;
            option.initFrom(&box);
            const QRect indicator = box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
            const QColor window = box.palette().color(QPalette::Window);
            EXPECT_GE(strongestContrast(image, indicator, window), 3.0) << "ticked " << ticked;
        }

        // A keyboard focus frame on a row, an alternate row and a selected row.
        const QPalette palette = QApplication::palette();
        for (const QPalette::ColorRole role :
             {QPalette::Base, QPalette::AlternateBase, QPalette::Highlight}) {
            const QColor background = palette.color(QPalette::Active, role);
            QImage image(60, 20, QImage::Format_RGB32);
            image.fill(background);
            QStyleOptionFocusRect option;
            option.rect = image.rect();
            option.palette = palette;
            option.state = QStyle::State_Enabled | QStyle::State_Active | QStyle::State_HasFocus |
                           QStyle::State_KeyboardFocusChange;
            option.backgroundColor = background;
            {
                QPainter painter(&image);
                QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter);
            }
            EXPECT_GE(strongestContrast(image, image.rect(), background), 3.0) << "role " << int(role);
        }

        // The focus outline of a field and of a button reached from the keyboard, against the window: the
        // strongest pixel on the outer ring, where the outline is drawn.
        const QColor window = palette.color(QPalette::Active, QPalette::Window);
        const auto ring = [&](QStyle::PrimitiveElement element, QStyleOption& option) {
            QImage image(120, 30, QImage::Format_RGB32);
            image.fill(window);
            option.rect = image.rect();
            option.palette = palette;
            option.state = QStyle::State_Enabled | QStyle::State_Active | QStyle::State_HasFocus |
                           QStyle::State_KeyboardFocusChange;
            {
                QPainter painter(&image);
                QApplication::style()->drawPrimitive(element, &option, &painter);
            }
            double strongest = 1.0;
            for (int x = 4; x < image.width() - 4; ++x) {
                for (const int y : {0, 1, image.height() - 2, image.height() - 1})
                    strongest = std::max(strongest, Theme::contrastRatio(image.pixelColor(x, y), window));
            }
            return strongest;
        };
        QStyleOptionFrame field;
        field.lineWidth = 1;
        EXPECT_GE(ring(QStyle::PE_FrameLineEdit, field), 3.0) << "field";
        QStyleOptionButton button;
        EXPECT_GE(ring(QStyle::PE_PanelButtonCommand, button), 3.0) << "button";
    }
}

TEST(PaletteContrast, PlaceholdersAreReadableInEitherPaletteAndAfterASwitch)
{
    for (const Palettes& palettes : bothPalettes) {
        SCOPED_TRACE(palettes.name);
        StyleFixture style(palettes.dark);
        QLineEdit field;
        field.setPlaceholderText(QStringLiteral("Filter results"));
        field.resize(220, 30);
        const QImage image = painted(field);
        const QColor base = field.palette().color(QPalette::Base);
        EXPECT_GE(strongestContrast(image, image.rect().adjusted(4, 4, -4, -4), base), 3.0);
        // The placeholder keeps a colour of its own, fainter than typed text.
        EXPECT_LT(
            Theme::contrastRatio(Theme::over(field.palette().color(QPalette::PlaceholderText), base), base),
            Theme::contrastRatio(field.palette().color(QPalette::Text), base));
    }
    // From dark back to light: the colour set for the dark palette does not stay behind.
    StyleFixture style(true);
    QApplication::setPalette(QApplication::style()->standardPalette());
    const QPalette light = QApplication::palette();
    EXPECT_GE(
        Theme::contrastRatio(Theme::over(light.color(QPalette::PlaceholderText), light.color(QPalette::Base)),
                             light.color(QPalette::Base)),
        3.0);
}

TEST(PaletteContrast, MisspelledWordsAndIconsInNameCellsStandOutFromTheirRows)
{
    for (const Palettes& palettes : bothPalettes) {
        SCOPED_TRACE(palettes.name);
        StyleFixture style(palettes.dark);
        const QPalette palette = QApplication::palette();
        NameCell cell;
        cell.url = QUrl::fromLocalFile(QStringLiteral("/tmp/Summer Fotos.txt"));
        cell.misspelled = {QStringLiteral("Fotos")};
        const QFont font = QApplication::font();
        const QSize size = NameCellPainter::sizeHint(cell, font) + QSize(20, 4);
        for (const QPalette::ColorRole role : {QPalette::Base, QPalette::AlternateBase}) {
            const QColor row = palette.color(role);
            EXPECT_GE(Theme::contrastRatio(Theme::color(Theme::Color::misspelledWord, palette), row), 3.0);
            QImage image(size, QImage::Format_RGB32);
            image.fill(row);
            {
                QPainter painter(&image);
                NameCellPainter::paint(&painter, image.rect(), cell, font, palette, false);
            }
            const NameCellPainter::Geometry geometry = NameCellPainter::geometry(cell, image.rect(), font);
            EXPECT_GE(strongestContrast(image, geometry.icon, row), 3.0) << "icon on role " << int(role);
            EXPECT_GE(strongestContrast(image, geometry.name, row), 3.0) << "name on role " << int(role);
        }
    }
}

TEST(PaletteContrast, TheBannerHasADarkFormUnderADarkPalette)
{
    ASSERT_FALSE(BrandActions::bannerImage().isNull());
    const auto lightness = [](const QImage& image) {
        double sum = 0;
        for (int y = 0; y < image.height(); y += 4) {
            for (int x = 0; x < image.width(); x += 4)
                sum += image.pixelColor(x, y).lightnessF();
        }
        return sum / ((image.height() / 4 + 1) * (image.width() / 4 + 1));
    };
    for (const Palettes& palettes : bothPalettes) {
        SCOPED_TRACE(palettes.name);
        StyleFixture style(palettes.dark);
        BrandBanner banner(460);
        const QImage image = painted(banner);
        // The banner as a whole sits on the window's side of the scale: dark on dark, light on light.
        if (palettes.dark)
            EXPECT_LT(lightness(image), 0.35);
        else
            EXPECT_GT(lightness(image), 0.65);
        // Framed by its outline in either form; the Help topics' image is the same framed picture.
        const QImage framed = BrandBanner::framedPicture(banner.width(), banner.palette());
        ASSERT_FALSE(framed.isNull());
        EXPECT_EQ(framed.size(), banner.size());
        EXPECT_EQ(framed.pixelColor(0, 0).alpha(), 0); // the rounded corner
        EXPECT_LT(std::abs(lightness(framed.convertToFormat(QImage::Format_RGB32)) - lightness(image)), 0.05);
    }
}
