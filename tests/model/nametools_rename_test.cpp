// The rename text operations: word fixes, find and replace, tidy up, case styles and numbering.
#include "model/nametools_rename.h"

#include "support/test_environment.h"

#include <gmock/gmock.h>

#include <functional>

#include <QDir>

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

struct TextCase
{
    const char* text;
    const char* expected;
};

} // namespace

TEST(WordFix, NewNameKeepsEachOccurrencesCapitalsAndTheExtension)
{
    const QString folder = testenv::makeTempFolder("fix");
    struct Case
    {
        const char* name;
        QList<WordFix> fixes;
        const char* expected;
    };
    const WordFix teh{"teh", "the"};
    const Case cases[] = {
        {"teh notes.txt", {teh}, "the notes.txt"},
        {"TEH NOTES.txt", {teh}, "THE NOTES.txt"},
        {"Teh notes", {teh}, "The notes"},
        {"myTehFile.txt", {teh}, "myTheFile.txt"},
        {"tehs.txt", {teh}, "tehs.txt"},
        {"ateh.txt", {teh}, "ateh.txt"},
        {"teh2.txt", {teh}, "the2.txt"},
        {"teh_teh-Teh.teh", {teh}, "the_the-The.teh"}, // every occurrence; never the extension
        {"IPHONE backup.zip", {{"iphone", "iPhone"}}, "iPhone backup.zip"},
        {"TEH report", {{"teh", "The"}}, "The report"},
        {"teh file", {teh, {"the", "a"}}, "a file"}, // fixes apply in order
        {"Stra\u00dfe map.pdf", {{"strasse", "road"}}, "Road map.pdf"},
        {"cafe\u0301 menu", {{"cafe", "bar"}}, "cafe\u0301 menu"}, // "e" is not the whole "é"
        {"caf\u00e9 menu", {{"cafe\u0301", "bar"}}, "bar menu"},   // canonically equivalent
        {"teh.txt", {{"", "x"}}, "teh.txt"},
    };
    for (const Case& c : cases) {
        const QUrl url = QUrl::fromLocalFile(folder + "/" + u8(c.name));
        EXPECT_EQ(NameTools::newName(url, c.fixes), u8(c.expected)) << c.name;
    }
    // A folder's dots are part of its name.
    ASSERT_TRUE(QDir(folder).mkdir("teh.notes"));
    EXPECT_EQ(NameTools::newName(QUrl::fromLocalFile(folder + "/teh.notes"), {teh}), "the.notes");

    PendingRename pending{.example = Issue{.url = QUrl::fromLocalFile(folder + "/teh notes.txt")},
                          .word = "teh",
                          .replacement = "the"};
    EXPECT_EQ(pending.exampleNewName(), "the notes.txt");
}

TEST(WordFix, MatchCaseRules)
{
    struct Case
    {
        const char* replacement;
        const char* found;
        const char* expected;
    };
    const Case cases[] = {
        {"iPhone", "IPHONE", "iPhone"}, // only the capitals change: the new capitals stay
        {"McDonald", "mcdonlad", "McDonald"},
        {"The", "TEH", "The"}, // a replacement with a capital stays as given
        {"the", "TEH", "THE"},
        {"the", "Teh", "The"},
        {"a", "T", "A"}, // one capital letter is not "all capitals"
        {"\u00dfig", "Tig", "SSig"},
        {"the", "teh", "the"},
        {"", "Teh", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameTools::matchCase(u8(c.replacement), u8(c.found)), u8(c.expected)) << c.found;
}

TEST(FindReplace, PlainTextWithMatchCaseAndWholeWords)
{
    struct Case
    {
        const char* text;
        const char* find;
        const char* replace;
        bool matchCase;
        bool wholeWords;
        const char* expected;
    };
    const Case cases[] = {
        {"Pics and pics", "pics", "Photos", false, false, "Photos and Photos"},
        {"Pics and pics", "pics", "Photos", true, false, "Pics and Photos"},
        {"picsum pics_2", "pics", "Photos", false, true, "picsum Photos_2"},
        {"pics2 2pics pics-x", "pics", "P", false, true, "pics2 2pics P-x"},
        {"aaa", "aa", "b", false, true, "aaa"},
        {"aaaa", "aa", "b", false, false, "bb"},
        {"draft final draft", "draft ", "", false, false, "final draft"},
        {"notes", "", "x", false, false, "notes"},
        // Special characters are plain text, in both the find and the replace text.
        {"a.b*c (1) a+b", ".b*", "$1\\", false, false, "a$1\\c (1) a+b"},
        {"file[1] file1", "[1]", "(2)", false, false, "file(2) file1"},
        {"x (1)", "(1)", "", true, true, "x "},
        {"STRASSE", "stra\u00dfe", "Road", false, false, "Road"},
        {"Stra\u00dfe", "strasse", "Road", true, false, "Stra\u00dfe"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NameTools::findReplace(u8(c.text), u8(c.find), u8(c.replace), c.matchCase, c.wholeWords),
                  u8(c.expected))
            << c.text << " / " << c.find;
    }
}

TEST(Tidy, StepsInTheirOrder)
{
    using Options = NameTools::TidyOptions;
    const Options defaults;
    const Options onlySpaces{false, false, false, false, true, false, false};
    const Options withDots{.dots = true};
    const Options numbers{.dashNumbers = true};
    struct Case
    {
        const char* text;
        Options options;
        const char* expected;
    };
    const Case cases[] = {
        {"my_file_final_final copy (2)", defaults, "my file final"},
        {"Copy of holiday-photos - Copy (3)", defaults, "Holiday - Photos"},
        {"- notes -", onlySpaces, "notes"},
        {"__", onlySpaces, "__"}, // tidying would leave nothing: the text comes back
        {"  a\t\tb  ", onlySpaces, "a b"},
        {"photo.2.final", withDots, "photo 2 final"},
        {"photo.2.final", defaults, "photo.2.final"},
        {"scan 2024-05-01", numbers, "scan 2024 - 05 - 01"},
        {"scan_2024-05-01_scan", defaults, "scan 2024-05-01 scan"},
        {"(1)", defaults, "(1)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameTools::tidy(u8(c.text), c.options), u8(c.expected)) << c.text;
}

// Tidy Up replaces and trims whole characters only: an underscore, a dot, a space or a dash that carries a
// combining mark stays with it, so a result never starts with a lone mark.
TEST(Tidy, WorksOnWholeCharacters)
{
    using Options = NameTools::TidyOptions;
    const Options underscoresAndSpaces{true, false, false, false, true, false, false};
    const Options dotsOnly{.underscores = false,
                           .dots = true,
                           .copyMarkers = false,
                           .repeatedWords = false,
                           .spaces = false,
                           .dashWords = false};
    const Options onlySpaces{false, false, false, false, true, false, false};
    struct Case
    {
        const char* text;
        Options options;
        const char* expected;
    };
    const Case cases[] = {
        {"_\u0301x_", underscoresAndSpaces, "_\u0301x"},
        {"a_\u0308b_c", underscoresAndSpaces, "a_\u0308b c"},
        {".\u0301a.b", dotsOnly, ".\u0301a b"},
        {"-\u0301notes-", onlySpaces, "-\u0301notes"},
        {"  \u0301a  b ", onlySpaces, " \u0301a b"},
        {"a \u0301 b", onlySpaces, "a \u0301 b"}, // a space with a mark is no space of a run
        {"\U0001F600_x_", underscoresAndSpaces, "\U0001F600 x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameTools::tidy(u8(c.text), c.options), u8(c.expected)) << c.text;
}

TEST(Tidy, CopyMarkersAndRepeatedWords)
{
    const TextCase markers[] = {
        {"Copy of Copy of plan (2)", "plan"},
        {"report - Copy (3)", "report"},
        {"report - copy", "report"},
        {"notes COPY 2", "notes"},
        {"notes copy", "notes"},
        {"(1)", "(1)"}, // nothing but a marker: kept
        {"Copy of ", "Copy of "},
        {"copycat", "copycat"},
        {"plan (draft)", "plan (draft)"},
        {"plan (2)", "plan"},
        {"plan (123)", "plan"},
        {"Holiday (2019)", "Holiday (2019)"}, // a year, not a copy
        {"Title (1999) (2)", "Title (1999)"},
    };
    for (const auto& [text, expected] : markers)
        EXPECT_EQ(NameTools::removeCopyMarkers(u8(text)), u8(expected)) << text;

    const TextCase repeats[] = {
        {"Final FINAL cut", "Final cut"},
        {"2 2", "2 2"},
        {"the the the", "the"},
        {"a  a", "a "},
        {"x 1 x", "x 1 x"},
        {"caf\u00e9 CAFE\u0301", "caf\u00e9"},
    };
    for (const auto& [text, expected] : repeats)
        EXPECT_EQ(NameTools::removeRepeatedWords(u8(text)), u8(expected)) << text;
}

TEST(ConvertCase, Styles)
{
    struct Case
    {
        const char* text;
        CaseStyle style;
        bool keepAcronyms;
        const char* expected;
    };
    const Case cases[] = {
        {"NASA photos of the moon", CaseStyle::title, true, "NASA Photos of the Moon"},
        {"NASA photos of the moon", CaseStyle::title, false, "Nasa Photos of the Moon"},
        {"ALL CAPS NAME", CaseStyle::title, true, "All Caps Name"}, // all capitals keeps no acronyms
        {"of mice and men", CaseStyle::title, false, "Of Mice and Men"},
        {"the way in", CaseStyle::title, false, "The Way In"}, // a minor word ending the name
        {"HELLO world", CaseStyle::sentence, false, "Hello world"},
        {"HELLO world", CaseStyle::sentence, true, "HELLO world"},
        {"3D model", CaseStyle::title, true, "3d Model"},
        {"my iPhone_2nd-take 2024", CaseStyle::proper, true, "My iPhone_2nd-Take 2024"},
        {"don't STOP", CaseStyle::proper, false, "Don't Stop"},
        {"\u00e9t\u00e9 DU sud", CaseStyle::sentence, false, "\u00c9t\u00e9 du sud"},
        {"stra\u00dfe", CaseStyle::upper, true, "STRASSE"},
        {"NASA iPhone", CaseStyle::lower, true, "nasa iphone"},
        {"", CaseStyle::title, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameTools::convertCase(u8(c.text), c.style, c.keepAcronyms), u8(c.expected)) << c.text;

    const std::pair<CaseStyle, const char*> examples[] = {
        {CaseStyle::title, "The End of the Year Report"},
        {CaseStyle::proper, "The End Of The Year Report"},
        {CaseStyle::sentence, "The end of the year report"},
        {CaseStyle::upper, "THE END OF THE YEAR REPORT"},
        {CaseStyle::lower, "the end of the year report"},
    };
    for (const auto& [style, expected] : examples)
        EXPECT_EQ(style.example(), expected) << style.rawValue().toStdString();
}

// A text tool never turns a composed text into a look-alike: its result is composed when the text given
// was ("İ" upper- or title-cased as "I" plus U+0307 is written back as U+0130). A decomposed text stays as
// it was written.
TEST(TextTools, ComposedInComposedOut)
{
    using Style = CaseStyle;
    struct Case
    {
        std::function<QString(const QString&)> tool;
        const char* text;
        const char* expected;
    };
    const auto sentence = [](const QString& t) { return NameTools::convertCase(t, Style::sentence, true); };
    const auto title = [](const QString& t) { return NameTools::convertCase(t, Style::title, false); };
    const auto upper = [](const QString& t) { return NameTools::convertCase(t, Style::upper, false); };
    const auto proper = [](const QString& t) { return NameTools::properCase(t); };
    const auto tidy = [](const QString& t) { return NameTools::tidy(t, NameTools::TidyOptions()); };
    const auto replace = [](const QString& t) {
        return NameTools::findReplace(t, QStringLiteral("e"), QString::fromUtf8("e\u0301"), true, false);
    };
    const auto fix = [](const QString& t) {
        return NameTools::replaceWord(t, QStringLiteral("cafe"), QString::fromUtf8("cafe\u0301"));
    };
    const Case cases[] = {
        {sentence, "\u0130stanbul trip", "\u0130stanbul trip"},
        {title, "\u0130STANBUL TRIP", "\u0130stanbul Trip"},
        {upper, "i\u0307stanbul", "\u0130STANBUL"},
        {proper, "i\u0307stanbul", "\u0130stanbul"},
        {tidy, "x-i\u0307stanbul", "X - \u0130stanbul"},
        {replace, "cafe", "caf\u00E9"},
        {fix, "cafe notes", "caf\u00E9 notes"},
        // Written decomposed, kept decomposed.
        {sentence, "I\u0307stanbul trip", "I\u0307stanbul trip"},
        {title, "cafe\u0301 notes", "Cafe\u0301 Notes"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.tool(u8(c.text)), u8(c.expected)) << c.text;
}

TEST(ConvertCase, ProperCase)
{
    const TextCase cases[] = {
        {"garden", "Garden"},
        {"McDonald", "McDonald"},
        {"big  data", "Big  Data"},
        {"gARDEN", "gARDEN"},
        {"Garden", "Garden"},
        {"hELLO", "hELLO"},
        {"\u00dfig", "SSig"},
        {"2nd try", "2nd Try"},
        // A capital after the first character keeps the word: capitals throughout too, so the guesses that
        // a dictionary holds in capitals ("FBI", "NATO") stay as they are.
        {"GARDEN", "GARDEN"},
        {"FBI", "FBI"},
        {"NEW york", "NEW York"},
        {"\u00C9T\u00C9", "\u00C9T\u00C9"},
        {"GROSSE \u1E9ETRASSE", "GROSSE \u1E9ETRASSE"},
        {"DI\u015E T\u0130CARET", "DI\u015E T\u0130CARET"},
        {"iPHONE", "iPHONE"},
        {"McDONALD", "McDONALD"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(NameTools::properCase(u8(text)), u8(expected)) << text;
}

// The form in which a dictionary lists a word that a name writes in capitals: one whole letter for each,
// composed when the word is.
TEST(ConvertCase, CapitalizedWord)
{
    const TextCase cases[] = {
        {"PARIS", "Paris"},
        {"paris", "Paris"},
        {"\u00C9COLE", "\u00C9cole"},
        {"E\u0301COLE", "E\u0301cole"},
        {"GROSSE", "Grosse"},
        {"\u1E9ETRASSE", "\u1E9Etrasse"},
        {"\u00DFig", "\u1E9Eig"},
        {"DI\u015E", "Di\u015F"},
        {"T\u0130CARET", "Ticaret"},
        {"TI\u0307CARET", "Ticaret"},
        {"\u0130ZM\u0130R", "\u0130zmir"},
        {"2ND", "2nd"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(NameTools::capitalizedWord(u8(text)), u8(expected)) << text;
}

TEST(Numbering, Padded)
{
    struct Case
    {
        long long n;
        int digits;
        const char* expected;
    };
    const Case cases[] = {
        {7, 3, "007"}, {1234, 3, "1234"}, {0, 0, "0"}, {-5, 3, "0-5"}, {42, -1, "42"}, {5, 1, "5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameTools::padded(c.n, c.digits), c.expected) << c.n << " " << c.digits;
}
