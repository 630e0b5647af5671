// Spacing, dashes and hyphenated words.
#include "model/nametools_spacing.h"

#include "support/test_environment.h"

#include <gmock/gmock.h>

#include <QDir>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

const QSet<CleanupKind> spaces{CleanupKind::spaces};
const QSet<CleanupKind> dashes{CleanupKind::dashes};

} // namespace

TEST(FixSpacing, CollapsesRunsAndTrimsTheEnds)
{
    const std::pair<const char*, const char*> cases[] = {
        {"  a   b ", "a b"},
        {"     ", ""},
        {"a\tb", "a\tb"},                     // a single tab stays
        {"a \tb", "a b"},                     // a tab next to a space is collapsed with it
        {"\u00a0a\u2003", "a"},               // other space separators are trimmed at the ends
        {"a\u00a0\u00a0b", "a\u00a0\u00a0b"}, // but not collapsed inside
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(NameTools::fixSpacing(u8(text)), u8(expected)) << text;
}

// The spacing tools work on whole characters: a space, tab, hyphen or dash that carries a combining mark
// is a character of its own, never split from its mark.
TEST(FixSpacing, ShowingSpacesAndRestoreHyphensWorkOnWholeCharacters)
{
    const std::pair<const char*, const char*> spacing[] = {
        {"  \u0301a  b ", " \u0301a b"},
        {"a \u0301 b", "a \u0301 b"},
        {"\u00A0\u0308x\t\t", "\u00A0\u0308x"}, // a no-break space carrying a mark
        {"\u00A0 a", "a"},
    };
    for (const auto& [text, expected] : spacing)
        EXPECT_EQ(NameTools::fixSpacing(u8(text)), u8(expected)) << text;
    EXPECT_EQ(NameTools::showingSpaces(u8("a \u0301b c")), u8("a \u0301b\u00B7c"));
    EXPECT_EQ(NameTools::restoreHyphens(u8("a\u2011\u0301b\u2011c\u2012\u0308d\u2012e")),
              u8("a\u2011\u0301b-c\u2012\u0308d\u2013e"));
}

TEST(CleanedName, SpacesAndDashesOfTheStemOnly)
{
    const QString folder = testenv::makeTempFolder("cleaned");
    struct Case
    {
        const char* name;
        const QSet<CleanupKind>& kinds;
        const char* expected;
    };
    const Case cases[] = {
        {"  my  file .txt", spaces, "my file.txt"},
        {"house-car.jpg", dashes, "House - Car.jpg"},
        {"black-slate-grey", dashes, "Black - Slate - Grey"},
        {"12-14.txt", dashes, "12-14.txt"},
        {"a-b", dashes, "A - B"},
        {"x-2", dashes, "x-2"},
        {"house-car.tar-gz", dashes, "House - Car.tar-gz"}, // the extension never changes
        {"   .txt", spaces, "   .txt"},                     // a stem of spaces is kept, not hidden away
        // A stray space at an end of the extension is trimmed; a name whose last dot has words on both
        // sides has no extension, so its dot stays where it is.
        {"notes. txt", spaces, "notes.txt"},
        {"photo.jpg ", spaces, "photo.jpg"},
        {"Dr.  Smith notes", spaces, "Dr. Smith notes"},
        // A name's own non-breaking hyphen and figure dash are not stand-ins: they stay where other dashes
        // are spaced out, and are what the clean-up mends where there is nothing else to do.
        {"e\u2011mail house-car", dashes, "e\u2011mail House - Car"},
        {"x\u2012y house\u2013car", dashes, "x\u2012y House - Car"},
        {"e\u2011mail x\u2012y", dashes, "e-mail x\u2013y"},
        {"well\u2011known.txt", dashes, "well-known.txt"},
        {"foo\u2012bar.txt", dashes, "foo\u2013bar.txt"},
        {"x-i\u0307stanbul.txt", dashes, "X - \u0130stanbul.txt"}, // composed in, composed out
    };
    for (const Case& c : cases) {
        const QUrl url = QUrl::fromLocalFile(folder + "/" + u8(c.name));
        EXPECT_EQ(NameTools::cleanedName(url, c.kinds), u8(c.expected)) << c.name;
    }
    const QSet<CleanupKind> both{CleanupKind::spaces, CleanupKind::dashes};
    EXPECT_EQ(NameTools::cleanedName(QUrl::fromLocalFile(folder + "/  red-wine  list.txt"), both),
              "Red - Wine list.txt");
    EXPECT_EQ(NameTools::cleanedName(QUrl::fromLocalFile(folder + "/plain-name.txt"), {}), "plain-name.txt");

    // A folder keeps its whole name, dots included.
    ASSERT_TRUE(QDir(folder).mkdir(" trip  1.5 red-wine "));
    EXPECT_EQ(NameTools::cleanedName(QUrl::fromLocalFile(folder + "/ trip  1.5 red-wine "), both),
              "trip 1.5 Red - Wine");
}

TEST(CleanedName, KeptHyphenatedWordsStayWhole)
{
    const QString folder = testenv::makeTempFolder("kept");
    const QSet<QString> keep{"truck-car", u8("caf\u00e9-bar")};
    const std::pair<const char*, const char*> cases[] = {
        {"truck-car house-boat", "truck-car House - Boat"},
        {"Truck-Car", "Truck-Car"},                       // compared in lower case, kept as written
        {"truck\u2013car", "Truck - Car"},                // an en dash makes another word
        {"cafe\u0301-bar", "cafe\u0301-bar"},             // decomposed, still the kept word
        {"my-truck-car", "My - Truck - Car"},             // a longer word is not the kept one
        {"truck-carrier", "Truck - Carrier"},             // nor a word it begins
        {"the truck-car\u0301", "the Truck - Car\u0301"}, // nor one a mark clings to
    };
    for (const auto& [name, expected] : cases) {
        const QUrl url = QUrl::fromLocalFile(folder + "/" + u8(name) + ".txt");
        EXPECT_EQ(NameTools::cleanedName(url, dashes, keep), u8(expected) + ".txt") << name;
    }
}

TEST(SpaceOutDashes, WordsAndNumbers)
{
    struct Case
    {
        const char* text;
        bool words;
        bool numbers;
        const char* expected;
    };
    const Case cases[] = {
        {"well--known", true, false, "well--known"},
        {"a - b", true, false, "a - b"},
        {"don't-stop", true, false, "don'T - Stop"},
        {"x-\u00dfy", true, false, "X - \u00dfy"}, // ß upper-cases to two characters, so it stays
        {"e\u0301t\u00e9-hiver", true, false, "E\u0301t\u00e9 - Hiver"},
        {"2024-05-01", false, true, "2024 - 05 - 01"},
        {"12\u201314", false, true, "12 - 14"},
        {"house-car", false, true, "house-car"},
        {"12-14", true, false, "12-14"},
        {"a-1-b", true, true, "a-1-b"},
        {"-a", true, true, "-a"},
        {"a-", true, true, "a-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameTools::spaceOutDashes(u8(c.text), c.words, c.numbers), u8(c.expected)) << c.text;
}

TEST(HyphenatedWords, FoundInOrderWithRepeats)
{
    EXPECT_THAT(NameTools::hyphenatedWords("e-mail and well-known e-mail"),
                ElementsAre("e-mail", "well-known", "e-mail"));
    EXPECT_THAT(NameTools::hyphenatedWords("x-2"), IsEmpty());
    EXPECT_THAT(NameTools::hyphenatedWords("up-to-date"), ElementsAre("up-to-date"));
    EXPECT_THAT(NameTools::hyphenatedWords(u8("caf\u00e9\u2013bar")), ElementsAre(u8("caf\u00e9\u2013bar")));
    EXPECT_THAT(NameTools::hyphenatedWords(u8("cafe\u0301-bar")), ElementsAre(u8("cafe\u0301-bar")));
}

TEST(ProtectHyphenated, ShieldsKeptWordsAndRestores)
{
    const QString text = u8("Check-In check-in e\u2013mail sign-up");
    const QString shielded = NameTools::protectHyphenated(text, {"check-in", u8("e\u2013mail")});
    EXPECT_EQ(shielded, u8("Check\u2011In check\u2011in e\u2012mail sign-up"));
    EXPECT_EQ(NameTools::restoreHyphens(shielded), text);
    EXPECT_EQ(NameTools::protectHyphenated(text, {}), text);
}

// A kept word is found only where it stands whole, and under its key: lower-cased and composed.
TEST(KeptHyphenatedSpans, OnlyWholeOccurrences)
{
    const QSet<QString> keep{"co-op", "e-mail", u8("caf\u00e9-bar")};
    using Spans = QList<std::pair<qsizetype, qsizetype>>;
    const std::pair<const char*, Spans> cases[] = {
        {"co-op co-operative", Spans{{0, 5}}},
        {"fee-mail E-Mail", Spans{{9, 15}}},
        {"CAFE\u0301-BAR", Spans{{0, 9}}},
        {"\u00e9co-op", Spans{}},
    };
    for (const auto& [text, spans] : cases)
        EXPECT_EQ(NameTools::keptHyphenatedSpans(u8(text), keep), spans) << text;
    EXPECT_EQ(NameTools::protectHyphenated(QStringLiteral("co-op co-operative"), keep),
              u8("co\u2011op co-operative"));
}

TEST(ShowingSpaces, EverySpaceIsADot)
{
    EXPECT_EQ(NameTools::showingSpaces("my  file\tname "), u8("my\u00b7\u00b7file\tname\u00b7"));
}
