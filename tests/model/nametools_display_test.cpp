// Highlighted names, tooltips and CSV lines.
#include "model/nametools_display.h"

#include "support/test_environment.h"

#include <QDir>

#include <gmock/gmock.h>

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// The runs written out in UTF-8 with the highlighted ones in brackets: "Holiday [Fotos].jpg".
std::string marked(const QString& path, const QStringList& words)
{
    QString text;
    for (const NameTools::NameRun& run : NameTools::highlighted(QUrl::fromLocalFile(path), words))
        text += run.highlighted ? QLatin1Char('[') + run.text + QLatin1Char(']') : run.text;
    return text.toStdString();
}

} // namespace

TEST(Highlighted, MarksWholeWordsInTheStemOnly)
{
    struct Case
    {
        const char* name;
        QStringList words;
        const char* expected;
    };
    const Case cases[] = {
        {"Holiday Fotos.jpg", {"Fotos"}, "Holiday [Fotos].jpg"},
        {"Holiday Fotos.jpg", {"jpg", "Fotos"}, "Holiday [Fotos].jpg"}, // the extension never
        {"jpg jpg.jpg", {"jpg"}, "[jpg] [jpg].jpg"},
        // A capital that starts the word may follow a lower-case letter (camel case) ...
        {"myFotos.jpg", {"Fotos"}, "my[Fotos].jpg"},
        // ... but a lower-case word inside a run of letters is no word, in either pass.
        {"myFotos.jpg", {"fotos"}, "myFotos.jpg"},
        {"FotosArchiv.txt", {"Fotos"}, "[Fotos]Archiv.txt"},
        {"Fotosarchiv.txt", {"Fotos"}, "Fotosarchiv.txt"},
        // Case is ignored only when the exact pass finds nothing.
        {"FOTOS Archive", {"fotos"}, "[FOTOS] Archive"},
        {"Fotos fotos.txt", {"fotos"}, "Fotos [fotos].txt"},
        {"Fotos fotos.txt", {"Fotos", "fotos", "Fotos"}, "[Fotos] [fotos].txt"},
        // Overlapping occurrences are all marked.
        {"x-x-x.txt", {"x-x"}, "[x-x-x].txt"},
        {"Fotos.txt", {"Fotos.txt"}, "Fotos.txt"}, // longer than the stem
        {"Fotos.txt", {""}, "Fotos.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(marked(QStringLiteral("/nowhere/") + u8(c.name), c.words), c.expected) << c.name;
}

TEST(Highlighted, WorksOnWholeCharacters)
{
    const QString decomposed = u8("Cafe\xCC\x81 Fotos.jpg"); // "é" as "e" plus a combining accent
    // The composed spelling matches the decomposed name, and the accent stays with its letter.
    EXPECT_EQ(marked(QStringLiteral("/n/") + decomposed, {u8("Caf\xC3\xA9")}), "[Cafe\xCC\x81] Fotos.jpg");
    // "Cafe" is not the start of "Café": its last character is "é", not "e".
    EXPECT_EQ(marked(QStringLiteral("/n/") + decomposed, {QStringLiteral("Cafe")}), decomposed.toStdString());
    // An emoji is no letter, so it bounds a word; a family emoji is one character of many code units.
    EXPECT_EQ(marked(u8("/n/\xF0\x9F\x8E\x89Partyy.png"), {QStringLiteral("Partyy")}),
              "\xF0\x9F\x8E\x89[Partyy].png");
    EXPECT_EQ(marked(u8("/n/\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7 Fotoss"),
                     {QStringLiteral("Fotoss")}),
              "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7 [Fotoss]");
}

// Ignoring case compares whole words lower-cased: the final sigma of "ΟΔΟΣ" is "ς", not "σ".
TEST(Highlighted, IgnoringCaseComparesTheWholeWord)
{
    EXPECT_EQ(marked(u8("/n/\u039F\u0394\u039F\u03A3 1.txt"), {u8("\u03BF\u03B4\u03BF\u03C2")}),
              u8("[\u039F\u0394\u039F\u03A3] 1.txt").toStdString());
    EXPECT_EQ(marked(u8("/n/CAFE\u0301 Fotos.jpg"), {u8("caf\u00E9")}),
              u8("[CAFE\u0301] Fotos.jpg").toStdString());
}

TEST(Highlighted, FolderStemIsItsWholeName)
{
    const QString root = testenv::makeTempFolder(QStringLiteral("highlight"));
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("Fotos.Archiv")));
    EXPECT_EQ(marked(root + QStringLiteral("/Fotos.Archiv"), {QStringLiteral("Archiv")}), "Fotos.[Archiv]");
    // The same name as a file: "Archiv" is its extension.
    EXPECT_EQ(marked(root + QStringLiteral("/gone/Fotos.Archiv"), {QStringLiteral("Archiv")}),
              "Fotos.Archiv");
    EXPECT_TRUE(NameTools::highlighted(QUrl(), {QStringLiteral("x")}).isEmpty());
}

TEST(Tooltip, NameFolderAndMark)
{
    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/Users/x/Pictures/Holiday.jpg"));
    EXPECT_EQ(NameTools::tooltip(url, true),
              QStringLiteral("Holiday.jpg\n\nIn: /Users/x/Pictures\n\nMarked for deletion"));
    EXPECT_EQ(NameTools::tooltip(url, false), QStringLiteral("Holiday.jpg\n\nIn: /Users/x/Pictures"));
    // A line feed in the name or a folder does not break the tooltip's lines.
    EXPECT_EQ(NameTools::tooltip(QUrl::fromLocalFile(QStringLiteral("/d/a\nb/two\nlines.txt")), false),
              QStringLiteral("two\u23CElines.txt\n\nIn: /d/a\u23CEb"));
}

TEST(OneLine, ControlCharactersShowAsTheirSymbolsOneForOne)
{
    struct Case
    {
        QString text;
        QString shown;
    };
    const Case cases[] = {
        {QStringLiteral("plain name.txt"), QStringLiteral("plain name.txt")},
        {QStringLiteral("two\nlines\r.txt"), QStringLiteral("two\u23CElines\u23CE.txt")},
        {QStringLiteral("tab\there"), QStringLiteral("tab\u21E5here")},
        {QString(QChar(0x85)) + QChar(0x2028) + QChar(0x2029), QStringLiteral("\u23CE\u23CE\u23CE")},
        {QString(QChar(0x01)) + QChar(0x1B) + QChar(0x7F) + QChar(0x9B),
         QStringLiteral("\uFFFD\uFFFD\uFFFD\uFFFD")},
        // Letters, accents and emoji are left alone (an emoji's surrogate pair too).
        {QStringLiteral("café 😀 naïve"), QStringLiteral("café 😀 naïve")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NameTools::oneLine(c.text), c.shown) << c.text.toStdString();
        EXPECT_EQ(NameTools::oneLine(c.text).size(), c.text.size());
    }
}

TEST(Csv, QuotesEveryField)
{
    struct Case
    {
        QStringList fields;
        QString expected;
    };
    const Case cases[] = {
        {{"a", "b,c"}, QStringLiteral(R"("a","b,c")")},
        {{R"(say "hi")"}, QStringLiteral(R"("say ""hi""")")},
        {{""}, QStringLiteral(R"("")")},
        {{"line\nbreak", "x"}, QStringLiteral("\"line\nbreak\",\"x\"")},
        {{}, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameTools::csv(c.fields), c.expected) << c.fields.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(NameTools::csv({QStringLiteral("a"), QStringLiteral("b,c")}).size(), 9);
}
