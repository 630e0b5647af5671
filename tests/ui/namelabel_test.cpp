// Name cells: the name exactly as typed with its misspelled words highlighted, the badges and tooltips,
// the deletion mark shared by every cell and tick box of an item.
#include "model/text.h"
#include "scanner/scanner_fixture.h"
#include "ui/common/plain_text.h"
#include "ui/common/theme.h"
#include "ui/main/bynametable.h"
#include "ui/main/namelabel.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextDocument>

#include <cmath>

#include <gmock/gmock.h>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

using ::testing::ElementsAre;

namespace {

QString joined(const QList<NameTools::NameRun>& runs)
{
    QString text;
    for (const NameTools::NameRun& run : runs)
        text += run.text;
    return text;
}

QStringList highlightedParts(const QList<NameTools::NameRun>& runs)
{
    QStringList parts;
    for (const NameTools::NameRun& run : runs) {
        if (run.highlighted)
            parts << run.text;
    }
    return parts;
}

// How Qt reads a tooltip text: as rich text when it looks like it.
QString asQtShowsIt(const QString& toolTip)
{
    if (!Qt::mightBeRichText(toolTip))
        return toolTip;
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
}

NameCell cellFor(const QString& path, QStringList words = {}, QList<CleanupKind> cleanups = {},
                 bool marked = false)
{
    return NameCell{QUrl::fromLocalFile(path), false, std::move(words), std::move(cleanups), marked};
}

const QFont& font()
{
    static const QFont font = QApplication::font();
    return font;
}

} // namespace

TEST(NameLabel, MarkupAndAmpersandsInANameShowAsTyped)
{
    ScannerFixture f;
    // A name cannot hold "/", so "<b>&x</b>" is the folder's path here and the name has markup of its own.
    const QString folder = f.folder + QStringLiteral("/<b>&x</b>");
    const QString path = folder + QStringLiteral("/<b>&x<i> & Wrod.txt");
    testenv::writeFile(path);
    std::unique_ptr<Scanner> scanner = f.makeScanner();

    // Painted from plain runs, highlighted or not.
    for (const QStringList& words : {QStringList{}, QStringList{QStringLiteral("Wrod")}}) {
        const NameCell cell = cellFor(path, words);
        EXPECT_EQ(joined(NameCellPainter::displayedRuns(cell, font(), 10000)),
                  QStringLiteral("<b>&x<i> & Wrod.txt"));
        EXPECT_EQ(asQtShowsIt(PlainText::toolTip(NameCellPainter::toolTip(cell))),
                  QStringLiteral("<b>&x<i> & Wrod.txt\n\nIn: ") + folder +
                      (words.isEmpty() ? QString() : QStringLiteral("\n\nPossible misspellings: Wrod")));
    }

    // What the By Name table gives the view, the screen reader and keyboard search.
    ScannerTestAccess::setIssues(*scanner,
                                 {Issue{.url = QUrl::fromLocalFile(path),
                                        .misspellings = {Misspelling{.word = QStringLiteral("Wrod")}}}});
    ByNameTable table(*scanner);
    table.flush();
    const QModelIndex name = table.model()->index(0, ByNameModel::nameColumn);
    EXPECT_EQ(name.data(Qt::DisplayRole).toString(), QStringLiteral("<b>&x<i> & Wrod.txt"));
    EXPECT_EQ(asQtShowsIt(name.data(Qt::ToolTipRole).toString()),
              QStringLiteral("<b>&x<i> & Wrod.txt\n\nIn: ") + folder +
                  QStringLiteral("\n\nPossible misspellings: Wrod"));
    EXPECT_EQ(table.model()->index(0, ByNameModel::deleteColumn).data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("Mark <b>&x<i> & Wrod.txt for deletion"));

    NameLabel label(*scanner, QUrl::fromLocalFile(path), false);
    EXPECT_EQ(label.accessibleName(), QStringLiteral("<b>&x<i> & Wrod.txt"));
}

TEST(NameLabel, HighlightsTheWordsAndShowsOneBadgePerCleanupUntilTheItemIsMarked)
{
    const QString path = QStringLiteral("/data/Summer  Fotos-Trip Recieve.txt");
    const QStringList words{QStringLiteral("Fotos"), QStringLiteral("Recieve")};
    const QList<CleanupKind> both{CleanupKind::spaces, CleanupKind::dashes};

    const NameCell plain = cellFor(path, words, both);
    EXPECT_THAT(highlightedParts(NameCellPainter::displayedRuns(plain, font(), 10000)),
                ElementsAre("Fotos", "Recieve"));
    EXPECT_EQ(NameCellPainter::toolTip(plain),
              QStringLiteral(
                  "Summer  Fotos-Trip Recieve.txt\n\nIn: /data\n\nPossible misspellings: Fotos, Recieve"));

    // Each badge answers with its own title; the rest of the cell with the row's help text.
    const QRect rect(0, 0, 2000, 24);
    const NameCellPainter::Geometry geometry = NameCellPainter::geometry(plain, rect, font());
    ASSERT_EQ(geometry.badges.size(), 2);
    EXPECT_GT(geometry.badges[0].left(), geometry.name.right());
    EXPECT_EQ(NameCellPainter::badgeAt(plain, rect, font(), geometry.badges[0].center()),
              CleanupKind::spaces);
    EXPECT_EQ(NameCellPainter::badgeAt(plain, rect, font(), geometry.badges[1].center()),
              CleanupKind::dashes);
    EXPECT_EQ(NameCellPainter::badgeAt(plain, rect, font(), geometry.name.center()), std::nullopt);
    EXPECT_EQ(CleanupKind(CleanupKind::spaces).title(), QStringLiteral("Extra spaces"));

    // Marked: no highlighting, and the mark comes before the misspellings.
    const NameCell marked = cellFor(path, words, both, true);
    EXPECT_THAT(highlightedParts(NameCellPainter::displayedRuns(marked, font(), 10000)),
                ::testing::IsEmpty());
    EXPECT_EQ(NameCellPainter::toolTip(marked),
              QStringLiteral("Summer  Fotos-Trip Recieve.txt\n\nIn: /data\n\nMarked for deletion\n\n"
                             "Possible misspellings: Fotos, Recieve"));
}

TEST(NameLabel, ALineFeedInANameShowsAsItsSymbolHighlightedOrNot)
{
    const QString path = QStringLiteral("/d/two\nFotos.txt");
    for (const QStringList& words : {QStringList{}, QStringList{QStringLiteral("Fotos")}}) {
        const NameCell cell = cellFor(path, words);
        EXPECT_EQ(joined(NameCellPainter::displayedRuns(cell, font(), 10000)),
                  QStringLiteral("two\u23CEFotos.txt"));
        EXPECT_TRUE(
            NameCellPainter::toolTip(cell).startsWith(QStringLiteral("two\u23CEFotos.txt\n\nIn: /d")));
    }
    EXPECT_THAT(highlightedParts(
                    NameCellPainter::displayedRuns(cellFor(path, {QStringLiteral("Fotos")}), font(), 10000)),
                ElementsAre("Fotos"));
}

TEST(NameLabel, ANameTooLongIsShortenedInTheMiddleOnWholeCharacters)
{
    // Accents written apart, an emoji with a modifier, a highlighted word at each end.
    const QString name =
        QStringLiteral("Fotos cafe\u0301 \U0001F44D\U0001F3FD long long long long long name Recieve.txt");
    const NameCell cell =
        cellFor(QStringLiteral("/d/") + name, {QStringLiteral("Fotos"), QStringLiteral("Recieve")});
    const int natural = NameCellPainter::sizeHint(cell, font()).width();

    for (const int width : {natural / 2, natural / 4, 40}) {
        const QList<NameTools::NameRun> runs = NameCellPainter::displayedRuns(cell, font(), width);
        const QString shown = joined(runs);
        const qsizetype cut = shown.indexOf(QStringLiteral("…"));
        ASSERT_GE(cut, 0) << width;
        const QString head = shown.left(cut);
        const QString tail = shown.mid(cut + 1);
        EXPECT_TRUE(name.startsWith(head) && name.endsWith(tail)) << shown.toStdString();
        EXPECT_LT(head.size() + tail.size(), name.size());
        // No character is cut apart: both pieces end and begin at character boundaries of the name.
        const QList<qsizetype> bounds = Text::characterBoundaries(name);
        EXPECT_TRUE(bounds.contains(head.size()) && bounds.contains(name.size() - tail.size()))
            << shown.toStdString();
        // The highlighting stays on what is left of the words.
        QFontMetricsF regular(font());
        QFont boldFont = font();
        boldFont.setBold(true);
        QFontMetricsF bold(boldFont);
        double drawn = 0;
        for (const NameTools::NameRun& run : runs)
            drawn += (run.highlighted ? bold : regular).horizontalAdvance(run.text);
        EXPECT_LE(drawn, width + 1);
        if (head.startsWith(QStringLiteral("F"))) {
            EXPECT_TRUE(runs.first().highlighted);
        }
    }
}

// The right edge of the ink of a name cell painted `width` pixels wide on white (the icon is left of it).
int paintedNameEnd(const NameCell& cell, int width)
{
    QImage image(width, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        NameCellPainter::paint(&painter, image.rect(), cell, font(), QPalette(), false);
    }
    for (int x = width - 1; x >= 0; --x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) != QColor(Qt::white).rgb())
                return x + 1;
        }
    }
    return 0;
}

// Cells are laid out once and painted from that layout: what the layout depends on (the mark, the
// words, the room) shows on every paint, whatever was painted before.
TEST(NameLabel, APaintedCellFollowsItsMarkItsWordsAndItsRoom)
{
    const QString path = QStringLiteral("/d/Recieve <b>Fotos</b> Recieve Fotos.txt");
    const QStringList words{QStringLiteral("Recieve"), QStringLiteral("Fotos")};
    QFont boldFont = font();
    boldFont.setBold(true);
    const auto expectedEnd = [&](const NameCell& cell) {
        double end = NameCellPainter::geometry(cell, QRect(0, 0, 2000, 24), font()).name.left();
        for (const NameTools::NameRun& run : NameCellPainter::displayedRuns(cell, font(), 2000))
            end += QFontMetricsF(run.highlighted ? boldFont : font()).horizontalAdvance(run.text);
        return end;
    };
    const NameCell flagged = cellFor(path, words);
    const NameCell plain = cellFor(path);
    const NameCell marked = cellFor(path, words, {}, true);
    // Bold words make the name wider; the markup is drawn as typed.
    ASSERT_GT(expectedEnd(flagged), expectedEnd(plain) + 8);
    for (int round = 0; round < 2; ++round) {
        for (const NameCell& cell : {flagged, plain, marked})
            EXPECT_NEAR(paintedNameEnd(cell, 1000), expectedEnd(cell), 3) << round;
        EXPECT_LE(paintedNameEnd(flagged, 120), 120);
    }
}

TEST(NameLabel, ATickAnywhereShowsInEveryCellAndBoxOfTheItem)
{
    ScannerFixture f;
    const QString path = testenv::writeFile(f.folder + QStringLiteral("/Fotos.jpg"));
    const QUrl url = QUrl::fromLocalFile(path);
    std::unique_ptr<Scanner> scanner = f.makeScanner();
    ScannerTestAccess::setIssues(
        *scanner, {Issue{.url = url, .misspellings = {Misspelling{.word = QStringLiteral("Fotos")}}}});

    TrashMark box(*scanner, url);
    TrashMark otherBox(*scanner, url);
    NameLabel label(*scanner, url, false, {QStringLiteral("Fotos")});
    ByNameTable table(*scanner);
    table.flush();
    const QModelIndex tick = table.model()->index(0, ByNameModel::deleteColumn);
    EXPECT_EQ(box.accessibleName(), QStringLiteral("Mark Fotos.jpg for deletion"));

    box.click();
    EXPECT_THAT(scanner->markedForTrash(), ElementsAre(path));
    EXPECT_TRUE(otherBox.isChecked());
    EXPECT_TRUE(label.cell().marked);
    EXPECT_EQ(tick.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));

    // Unticked in the table: every box and label follows.
    table.model()->setData(tick, Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_TRUE(scanner->markedForTrash().isEmpty());
    EXPECT_FALSE(box.isChecked());
    EXPECT_FALSE(otherBox.isChecked());
    EXPECT_FALSE(label.cell().marked);
}

// On a selected row the misspelled words, the plain name and the line through a marked name all stay
// readable against the selection, in a light and in a dark palette.
TEST(NameLabel, SelectedRowsKeepTheirContrast)
{
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const auto contrast = [&](const QColor& a, const QColor& b) {
        const double la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    QPalette light;
    light.setColor(QPalette::Window, QColor(0xf6, 0xf5, 0xf4));
    light.setColor(QPalette::WindowText, QColor(0x1e, 0x1e, 0x1e));
    light.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
    light.setColor(QPalette::HighlightedText, Qt::white);
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x24, 0x24, 0x24));
    dark.setColor(QPalette::WindowText, QColor(0xf2, 0xf2, 0xf2));
    for (const QPalette& palette : {light, dark}) {
        for (const bool marked : {false, true}) {
            const NameCellPainter::Colors shown = NameCellPainter::colors(
                cellFor(QStringLiteral("/n/Teh notes.txt"), {QStringLiteral("Teh")}, {}, marked), palette,
                true);
            const QColor selection = palette.color(QPalette::Highlight);
            EXPECT_GE(contrast(shown.plain, selection), 3.0) << marked;
            EXPECT_GE(contrast(shown.misspelled, selection), 3.0) << marked;
            EXPECT_GE(contrast(shown.strike, selection), 3.0) << marked;
        }
    }
}

// A short placeholder stays on one line in a wide pane; a long one wraps in a narrow pane.
TEST(NameLabel, PlaceholderTextsWrapOnlyWhenTheyMust)
{
    Placeholder placeholder(
        QStringLiteral("Select a name to see suggestions. Ctrl-click or Shift-click to select several."));
    placeholder.resize(1200, 400);
    placeholder.show();
    QCoreApplication::processEvents();
    auto* label = placeholder.findChild<QLabel*>();
    ASSERT_TRUE(label);
    const int line = QFontMetrics(label->font()).height();
    EXPECT_LT(label->heightForWidth(label->width()), 2 * line);
    EXPECT_GT(label->width(), QFontMetrics(label->font()).horizontalAdvance(placeholder.text()));

    placeholder.resize(200, 400);
    QCoreApplication::processEvents();
    EXPECT_GE(label->heightForWidth(label->width()), 2 * line);
}

// The Date Modified and Location cells keep their text's layout from one paint to the next: what they
// draw must stay exactly what the style draws, in every state a row can be in.
TEST(PlainTextDelegate, PaintsExactlyWhatTheStylePaints)
{
    QStandardItemModel model;
    const QStringList texts = {
        QStringLiteral("Dec 17, 2026 at 1:35 PM"),
        QStringLiteral("(top level)"),
        QStringLiteral("Photos/2024/a folder with a name far too long to fit in its column at all, so cut"),
        QStringLiteral("Ordner/Übersicht – März/Straße"),
        QStringLiteral("שלום/mixed 123/עולם"),
        QStringLiteral("two\nlines"),
        QStringLiteral("—"),
        QString(),
    };
    for (const QString& text : texts) {
        auto* item = new QStandardItem(text);
        if (model.rowCount() % 3 == 1)
            item->setForeground(QColor(110, 110, 110));
        if (model.rowCount() % 3 == 2)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model.appendRow(item);
    }
    const auto render = [&](QAbstractItemDelegate* delegate) {
        QTableView view;
        view.setModel(&model);
        view.setAlternatingRowColors(true);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        view.setTextElideMode(Qt::ElideMiddle);
        view.setWordWrap(false);
        view.setShowGrid(false);
        view.verticalHeader()->setDefaultSectionSize(Theme::tableRowHeight(view.fontMetrics()));
        view.horizontalHeader()->hide();
        view.verticalHeader()->hide();
        view.setColumnWidth(0, 260);
        view.resize(300, 400);
        view.setItemDelegateForColumn(0, delegate);
        view.selectionModel()->select(model.index(2, 0), QItemSelectionModel::Select);
        view.selectionModel()->select(model.index(4, 0), QItemSelectionModel::Select);
        view.selectionModel()->setCurrentIndex(model.index(4, 0), QItemSelectionModel::NoUpdate);
        view.show();
        QImage image = view.viewport()->grab().toImage();
        // Painted twice: the second time from the kept layouts.
        image = view.viewport()->grab().toImage();
        view.setItemDelegateForColumn(0, nullptr);
        return image;
    };
    QStyledItemDelegate styled;
    PlainTextDelegate plain;
    const QImage expected = render(&styled);
    const QImage painted = render(&plain);
    ASSERT_EQ(painted.size(), expected.size());
    EXPECT_TRUE(painted == expected);
}
