// Taking names apart: stem and extension, words, capitals.
#include "model/nametools.h"

#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}
QStringList list(std::initializer_list<const char*> items)
{
    QStringList result;
    for (const char* item : items)
        result.append(u8(item));
    return result;
}
} // namespace

TEST(SplitName, FoldersPackagesAndFiles)
{
    const QString root = testenv::makeTempFolder(QStringLiteral("split"));
    for (const char* folder : {"Photos.2024", "Trip 1.5 photos", "Tool.app", "Old.APP", "plain"})
        ASSERT_TRUE(QDir(root).mkpath(u8(folder)));
    for (const char* name : {"README", "archive.tar.gz", ".DS_Store", "notes.", "Trip 1.5 photos.txt",
                             "Trip 1.5 photos", ".hidden.txt"})
        testenv::writeFile(root + QLatin1Char('/') + u8(name));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/plain"), root + QStringLiteral("/link.d")));

    struct Case
    {
        const char* name;
        NameTools::NameParts expected;
    };
    const Case cases[] = {
        {"Photos.2024", {"Photos.2024", "", true}}, // a folder's name is never divided
        {"Trip 1.5 photos", {"Trip 1.5 photos", "", true}},
        {"plain", {"plain", "", true}},
        {"Tool.app", {"Tool", "app", false}}, // a package is an item, not a folder
        {"Old.APP", {"Old", "APP", false}},
        {"README", {"README", "", false}},
        {"archive.tar.gz", {"archive.tar", "gz", false}},
        {".DS_Store", {".DS_Store", "", false}},
        {"notes.", {"notes.", "", false}},
        {"Trip 1.5 photos.txt", {"Trip 1.5 photos", "txt", false}},
        {".hidden.txt", {".hidden", "txt", false}},
        {"gone.txt", {"gone", "txt", false}}, // no longer there: judged as a file
        {"link.d", {"link", "d", false}},     // a link to a folder is not followed
    };
    // "Trip 1.5 photos" exists as a folder; as a file name its "extension" would hold a space.
    EXPECT_EQ(NameTools::pathExtension(QStringLiteral("Trip 1.5 photos")), QString());
    for (const Case& c : cases) {
        const QUrl url = QUrl::fromLocalFile(root + QLatin1Char('/') + u8(c.name));
        const NameTools::NameParts parts = NameTools::splitName(url);
        EXPECT_EQ(parts.stem, c.expected.stem) << c.name;
        EXPECT_EQ(parts.ext, c.expected.ext) << c.name;
        EXPECT_EQ(parts.isFolder, c.expected.isFolder) << c.name;
        // Told the kind the disk has (as the rename road reads it after a move), it splits the same.
        const QFileInfo item(url.toLocalFile());
        EXPECT_EQ(NameTools::splitName(url, item.isDir() && !item.isSymLink()), parts) << c.name;
    }
}

// White space at the ends of what follows the last dot leaves it an extension, kept as written; white space
// inside it, or a line end anywhere, does not.
TEST(SplitName, StraySpacesAtTheEndsOfAnExtension)
{
    const std::pair<const char*, const char*> cases[] = {
        {"notes. txt", " txt"},
        {"photo.jpg ", "jpg "},
        {"clip.\tmov\t", "\tmov\t"},
        {"memo.\u00A0pdf", "\u00A0pdf"}, // a no-break space is white space too
        {"Trip 1.5 photos", ""},
        {"Dr. Smith notes", ""},
        {"notes. ", ""},
        {"notes.  ", ""},
        {"a.b c ", ""},
        {"notes.txt\n", ""},
        {"notes.\ntxt", ""},
    };
    for (const auto& [name, ext] : cases) {
        const QString n = u8(name);
        EXPECT_EQ(NameTools::pathExtension(n), u8(ext)) << name;
        EXPECT_EQ(NameTools::joinName(NameTools::deletingPathExtension(n), NameTools::pathExtension(n)), n)
            << name;
    }
}

TEST(SplitName, JoinNameIsTheInverse)
{
    EXPECT_EQ(NameTools::joinName(QStringLiteral("notes"), QString()), QStringLiteral("notes"));
    EXPECT_EQ(NameTools::joinName(QStringLiteral("notes"), QStringLiteral("txt")),
              QStringLiteral("notes.txt"));
    for (const char* name : {"a.b.c", ".gitignore", "x.", "README", "archive.tar.gz", "a b.c d"}) {
        const QString n = u8(name);
        EXPECT_EQ(NameTools::joinName(NameTools::deletingPathExtension(n), NameTools::pathExtension(n)), n);
    }
}

TEST(Words, SplittingExamples)
{
    struct Case
    {
        const char* text;
        QStringList words;
    };
    const Case cases[] = {
        {"MyHolidayPhotos", list({"My", "Holiday", "Photos"})},
        {"XMLParser", list({"XML", "Parser"})},
        {"file_name2-final", list({"file", "name", "final"})},
        {"PDFs", list({"PD", "Fs"})},
        {"iPhone", list({"i", "Phone"})},
        {"ABC", list({"ABC"})},
        {"don't", list({"don't"})},
        {"O'Neil", list({"O'Neil"})},
        {"O\u2019Neil", list({"O\u2019Neil"})},
        {"'quoted'", list({"quoted"})},
        {"\u2019\u2019", {}},
        {"", {}},
        {"na\u00EFveCaf\u00E9", list({"na\u00EFve", "Caf\u00E9"})},
        {"nai\u0308veCafe\u0301", list({"nai\u0308ve", "Cafe\u0301"})},
        {"E\u0301COLEPrimaire", list({"E\u0301COLE", "Primaire"})}, // decomposed capital counts as a capital
        {"\u6771\u4EACTower", list({"\u6771\u4EACTower"})},         // ideographs are letters without case
        {"half\u00BDcup", list({"half", "cup"})},
        // An apostrophe with a combining mark is one character: trimmed whole, or kept whole.
        {"'\u0301rock'\u0301", list({"rock"})},
        {"rock'\u0301n", list({"rock'\u0301n"})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameTools::words(u8(c.text)), c.words) << c.text;
}

TEST(Words, LetterChunksKeepInnerCapitals)
{
    EXPECT_THAT(NameTools::letterChunks(QStringLiteral("my-iPhone_2")), ElementsAre("my", "iPhone"));
    EXPECT_THAT(NameTools::letterChunks(QStringLiteral("iPhoneCase")), ElementsAre("iPhoneCase"));
    EXPECT_THAT(NameTools::letterChunks(QStringLiteral("'O'Neil's'  x")), ElementsAre("O'Neil's", "x"));
    EXPECT_THAT(NameTools::letterChunks(QString()), IsEmpty());
    EXPECT_THAT(NameTools::letterChunks(u8("\u2019\u0308iPhone\u2019\u0308")), ElementsAre("iPhone"));
}

TEST(Capitals, Tests)
{
    struct Case
    {
        const char* word;
        bool inner, allCaps, acronymOrMixed;
    };
    const Case cases[] = {
        {"iPhone", true, false, true},
        {"McDonald", true, false, true},
        {"eBay", true, false, true},
        {"Hello", false, false, false},
        {"hello", false, false, false},
        {"NASA", false, true, true},
        {"A", false, true, false},
        {"NASAs", true, false, true},
        {"123", false, false, false},
        {"a1B", true, false, true},
        {"3D", false, true, false},   // one letter only: no acronym for Change Case
        {"re-Do", true, false, true}, // only letters count: the hyphen is passed over
        {"U.S.A.", false, true, true},
        {"\u00C6\u00D8", false, true, true},
        {"\u6771\u4EAC", false, false, true}, // no case: equal to their upper-case form
        {"E\u0301COLE", false, true, true},
    };
    for (const Case& c : cases) {
        const QString word = u8(c.word);
        EXPECT_EQ(NameTools::hasInnerCapitals(word), c.inner) << c.word;
        EXPECT_EQ(NameTools::isAllCaps(word), c.allCaps) << c.word;
        EXPECT_EQ(NameTools::isAcronymOrMixedCase(word), c.acronymOrMixed) << c.word;
    }
}

TEST(Capitals, CapitalizeFirst)
{
    const std::pair<const char*, const char*> cases[] = {
        {"\u00DFtra\u00DFe", "SStra\u00DFe"},
        {"2nd", "2nd"},
        {"", ""},
        {"e\u0301lan", "E\u0301lan"},
        {"'tis", "'tis"},
        {"hello world", "Hello world"},
        {"\u01C6emal", "\u01C4emal"},
        {"\U00010428x", "\U00010400x"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(NameTools::capitalizeFirst(u8(text)), u8(expected)) << text;
}

TEST(Capitals, KnownMixedCaseTable)
{
    const QSet<QString>& known = NameTools::knownMixedCase();
    EXPECT_EQ(known.size(), 46);
    for (const QString& word : known)
        EXPECT_EQ(word, word.toLower());
    EXPECT_TRUE(known.contains(QStringLiteral("iphone")));
    EXPECT_TRUE(known.contains(QStringLiteral("xbox")));
    EXPECT_FALSE(known.contains(QStringLiteral("iPhone")));
}
