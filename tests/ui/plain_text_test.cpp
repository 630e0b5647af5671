// Names are shown as typed: never read as HTML, "&" never a mnemonic.
#include "ui/common/plain_text.h"

#include <QAction>
#include <QCheckBox>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <gmock/gmock.h>

namespace {

const QString trickyName = QStringLiteral("<b>&x</b>");

// What Qt shows for a tooltip text: HTML when it looks like HTML, else the text itself.
QString shownToolTip(const QString& tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

TEST(PlainLabel, ShowsMarkupAsTyped)
{
    PlainLabel label(trickyName);
    EXPECT_EQ(label.text(), trickyName);
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    // Drawn as HTML the label would be as wide as a bold "&x"; as typed it needs the whole text.
    EXPECT_GE(label.sizeHint().width(), label.fontMetrics().horizontalAdvance(trickyName));
}

TEST(PlainText, ButtonsAndCheckBoxesShowAmpersandsWithoutMnemonics)
{
    QPushButton button;
    QCheckBox box;
    PlainText::setText(&button, QStringLiteral("Fix “R&D”"));
    PlainText::setText(&box, trickyName);
    EXPECT_TRUE(QKeySequence::mnemonic(button.text()).isEmpty());
    EXPECT_TRUE(QKeySequence::mnemonic(box.text()).isEmpty());
    EXPECT_EQ(button.text(), QStringLiteral("Fix “R&&D”"));
}

TEST(PlainText, MenuAndToolbarActionsShowTheNameAsTyped)
{
    const QString name = QStringLiteral("Tom & <i>Jerry</i>\tFinal");
    QAction action;
    PlainText::setText(&action, name);
    EXPECT_TRUE(QKeySequence::mnemonic(action.text()).isEmpty());
    // A tab would start the menu's shortcut column.
    EXPECT_FALSE(action.text().contains(QLatin1Char('\t')));
    QAction plainTip;
    PlainText::setText(&plainTip, trickyName);
    EXPECT_EQ(shownToolTip(plainTip.toolTip()), trickyName);

    QToolBar bar;
    bar.addAction(&action);
    auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(&action));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(QKeySequence::mnemonic(button->text()).isEmpty());
    EXPECT_EQ(button->text(), QStringLiteral("Tom && <i>Jerry</i> Final"));
}

TEST(PlainText, ToolTipsShowTheirTextAsTyped)
{
    for (const QString& text :
         {QStringLiteral("plain name.txt"), trickyName, QStringLiteral("<p>a  b</p>\n\nIn: /home/x/<folder>"),
          QStringLiteral("  two  spaces  ")}) {
        EXPECT_EQ(shownToolTip(PlainText::toolTip(text)), text) << text.toStdString();
    }
    QWidget widget;
    PlainText::setToolTip(&widget, trickyName);
    EXPECT_EQ(shownToolTip(widget.toolTip()), trickyName);
}

TEST(ElidedLabel, ShortensOnlyWhatIsDrawn)
{
    const QString path = QStringLiteral("/home/someone/Documents/Projects/&Archive/<b>2024</b>/final");
    for (const Qt::TextElideMode mode : {Qt::ElideLeft, Qt::ElideMiddle, Qt::ElideRight}) {
        ElidedLabel label(path, mode);
        label.resize(label.sizeHint());
        EXPECT_EQ(label.displayedText(), path);

        label.resize(label.fontMetrics().horizontalAdvance(path) / 2, label.sizeHint().height());
        const QString shown = label.displayedText();
        EXPECT_EQ(label.text(), path);
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
        EXPECT_LT(shown.size(), path.size());
        if (mode == Qt::ElideMiddle) {
            EXPECT_TRUE(shown.startsWith(QStringLiteral("/home")));
            EXPECT_TRUE(shown.endsWith(QStringLiteral("final")));
        }
    }
    // A line break inside a name does not make a second line: it shows as its symbol.
    ElidedLabel twoLines(QStringLiteral("one\ntwo"), Qt::ElideRight);
    twoLines.resize(twoLines.sizeHint());
    EXPECT_EQ(twoLines.displayedText(), QStringLiteral("one\u23CEtwo"));
    EXPECT_EQ(twoLines.sizeHint().height(), PlainText::lineHeight(twoLines.fontMetrics()));
}

// At its own height, a label draws every glyph of a name: "Photos_Trip" never looks like "Photos Trip".
TEST(ElidedLabel, DrawsTheUnderscoreAtTheSmallSizes)
{
    const auto drawn = [](const QString& text, int pixelSize) {
        ElidedLabel label(text, Qt::ElideMiddle);
        QFont font = label.font();
        font.setPixelSize(pixelSize);
        label.setFont(font);
        label.resize(label.sizeHint());
        return label.grab().toImage();
    };
    for (const int pixelSize : {10, 11, 12, 13, 14, 15, 16}) {
        EXPECT_NE(drawn(QStringLiteral("Photos_Trip"), pixelSize),
                  drawn(QStringLiteral("Photos Trip"), pixelSize))
            << pixelSize;
    }
}

} // namespace
