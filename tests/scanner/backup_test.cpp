// The settings backup and restore: the file's exact bytes, the round trip that changes nothing, files that
// are refused, the values taken from a backup (clamped, converted, checked on disk), and backups of other
// systems, whose words are taken and whose settings are not.
#include "scanner_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gmock/gmock.h>

#include <sys/stat.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// An unreadable file and an empty file both come back as an empty array, so a comparison with
// expected contents fails on a missing file instead of crashing.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs backups and restores through the scanner's own export and import calls, with the file
// panels answered in advance, and records each property the scanner reports as changed. Tests
// judge a restore by the message, the status, the scanner's values and this record.
struct BackupFixture : ScannerFixture
{
    std::unique_ptr<Scanner> scanner;
    QList<Scanner::Property> assigned;

    // The words go into the stored defaults before the scanner is built, because nothing here
    // hands them over afterwards.
    explicit BackupFixture(const QStringList& words = {})
    {
        defaults->setTextList(SettingKey::personalWords, words);
        scanner = makeScanner();
        // The 678 milliseconds are there to be dropped: the exported time is expected as
        // 15:04:05Z, in whole seconds.
        clock->setNow(QDateTime(QDate(2026, 3, 7), QTime(15, 4, 5, 678), Qt::UTC));
        // The lambda holds this, so a fixture has to stay where it was constructed for as long as
        // its scanner can emit.
        QObject::connect(scanner.get(), &Scanner::changed,
                         [this](Scanner::Property p) { assigned.append(p); });
    }

    // The panel answer has to be queued before the export asks for it. The path is returned
    // whether or not the export succeeded, so callers check the message or the bytes.
    QString backUp()
    {
        const QString path = folder + QStringLiteral("/Backup.json");
        desktop->queueSavePanelAnswer(path);
        scanner->exportBackup();
        return path;
    }
    void restorePath(const QString& path)
    {
        desktop->queueOpenPanelAnswer(QStringList{path});
        scanner->importBackup();
    }
    // Goes through a real file rather than handing the object over, so reading and parsing are
    // part of every restore made this way.
    void restore(const QJsonObject& backup)
    {
        restorePath(testenv::writeFile(folder + QStringLiteral("/in.json"), QJsonDocument(backup).toJson()));
    }
    // The placeholder keeps a message that was not set apart from one that is empty when a
    // comparison fails.
    QString message() const { return scanner->backupMessage().value_or(QStringLiteral("(none)")); }
    // Relies on the order of the Property enum: the settings must stand together from recursive to
    // recentFolders. A setting declared outside that range would not be noticed here.
    bool assignedAnySetting() const
    {
        for (Scanner::Property p : assigned) {
            if (p >= Scanner::Property::recursive && p <= Scanner::Property::recentFolders)
                return true;
        }
        return false;
    }
};

// Builds the smallest backup whose settings are accepted: the platform defaults to this system's.
// The exported time and version are left out, which a restore does not need.
QJsonObject backupOf(const QJsonObject& settings, const QStringList& words = {},
                     const QString& platform = QStringLiteral("linux"))
{
    return QJsonObject{{"app", "Quillvane"},
                       {"format", 1},
                       {"platform", platform},
                       {"settings", settings},
                       {"wordList", QJsonArray::fromStringList(words)}};
}

} // namespace

TEST(SettingsBackup, WritesEverySettingUnderSortedKeys)
{
    BackupFixture f({"Acme"});
    const QString recent = testenv::makeTempFolder(QStringLiteral("recent/one"));
    f.scanner->setRecentFolders({recent});
    // The quotes inside the value check escaping: the file must hold a backslash before each of
    // them.
    f.scanner->setSkipFolderNames(QStringLiteral("Old, \"Stuff\""));
    const QString path = f.backUp();
    EXPECT_EQ(f.message(), QStringLiteral("Backed up your settings and 1 word to “Backup.json”."));
    ASSERT_EQ(f.desktop->savePanels().size(), 1);
    EXPECT_EQ(f.desktop->savePanels()[0].title, QStringLiteral("Back Up Quillvane Settings"));
    EXPECT_EQ(f.desktop->savePanels()[0].proposedName, QStringLiteral("Quillvane Backup.json"));

    // The layout counts byte for byte: sorted keys, four spaces per level, an empty list spread
    // over two lines and one newline at the end. In the raw string, \" is two characters, just as
    // in the file. Settings the test did not touch appear with their defaults, such as minLength
    // 3. Both markers are filled by one arg call, so a percent sign in the folder's path cannot be
    // taken for the second marker.
    const QByteArray expected = QStringLiteral(R"({
    "app": "Quillvane",
    "exported": "2026-03-07T15:04:05Z",
    "format": 1,
    "ignoredWords": [
    ],
    "keptHyphenated": [
    ],
    "platform": "linux",
    "settings": {
        "checkOddCapitals": true,
        "findEmptyFolders": true,
        "findExtraSpaces": true,
        "findMissingSpaces": true,
        "fixEverywhere": true,
        "includeHidden": false,
        "minLength": 3,
        "recentFolders": [
            "%1"
        ],
        "recursive": true,
        "rememberLastFolder": true,
        "scanLastFolderAtStartup": false,
        "showDefinitions": true,
        "skipAllCaps": true,
        "skipFolderNames": "Old, \"Stuff\"",
        "skipProtected": true,
        "spellLanguage": "en",
        "suggestSpacedDashes": true
    },
    "version": "%2",
    "wordList": [
        "Acme"
    ]
}
)")
                                    .arg(recent, QStringLiteral(QUILLVANE_VERSION))
                                    .toUtf8();
    EXPECT_EQ(bytesOf(path), expected);

    // The parent folder does not exist, so the write must fail. Only the start of the message is
    // compared, which leaves the reason after it open.
    f.desktop->queueSavePanelAnswer(f.folder + QStringLiteral("/no such folder/b.json"));
    f.scanner->exportBackup();
    EXPECT_THAT(f.message().toStdString(), HasSubstr("Couldn't save the backup: "));
}

TEST(SettingsBackup, RestoringTheSameSettingsAssignsNothingAndStartsNoScan)
{
    BackupFixture f({"Acme", "Zeta"});
    // With a folder open, a restore that wrongly started a scan would have something to scan.
    ScannerTestAccess::assignRoot(*f.scanner,
                                  QUrl::fromLocalFile(testenv::makeTempFolder(QStringLiteral("open"))));
    f.scanner->setRecentFolders({f.folder});
    // German and 5 differ from the defaults, so a restore that compared with the defaults instead
    // of the current values would be caught.
    f.scanner->setSpellLanguage(SpellLanguage::german);
    f.scanner->setMinLength(5);
    const QString path = f.backUp();
    // The setters above have already been recorded; from here on the list holds what the restore
    // itself assigns.
    f.assigned.clear();

    f.restorePath(path);
    EXPECT_EQ(f.message(), QStringLiteral("Restored: 0 new words added to My Word List, and your settings."));
    EXPECT_EQ(f.scanner->status(), QStringLiteral("Added 0 words to My Word List."));
    EXPECT_FALSE(f.assignedAnySetting());
    EXPECT_FALSE(f.scanner->isScanning());
    ASSERT_EQ(f.desktop->openPanels().size(), 1);
    EXPECT_EQ(f.desktop->openPanels()[0].title, QStringLiteral("Restore Quillvane Settings"));
    EXPECT_EQ(f.desktop->openPanels()[0].contentTypes, QStringList{QStringLiteral("application/json")});
}

TEST(SettingsBackup, RefusesFilesThatAreNotBackupsOfOurs)
{
    BackupFixture f({"Acme"});
    const auto fileWith = [&f](const char* name, const QByteArray& bytes) {
        return testenv::writeFile(f.folder + QStringLiteral("/") + QString::fromUtf8(name), bytes);
    };
    const QByteArray valid = R"({"app": "Quillvane", "wordList": ["New"]})";
    const QString pipe = f.folder + QStringLiteral("/pipe.json");
    // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a
    // restore that simply opened the path would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString notOurs =
        QStringLiteral("“%1” isn't a Quillvane backup file. Choose a file made with Back Up Settings.");
    const QString newer = QStringLiteral(
        "That backup was made by a newer version of Quillvane. Update Quillvane, then restore it.");
    struct Case
    {
        const char* what;
        QString path;
        QString message;
    };
    // The files are written while this table is being built, before the first restore. Where a
    // case carries the word "New", accepting the file by mistake would show up as a second
    // personal word. The big file is the valid backup padded with spaces to one byte over the cap,
    // so its size is the only reason to refuse it. 1e300 fits no integer type, so it has to be
    // compared as a floating-point number.
    const Case cases[] = {
        {"not JSON", fileWith("text.json", "app = Quillvane"), notOurs},
        {"a raw tab inside a string (Qt's parser lets it pass)",
         fileWith("tab.json", "{\"app\": \"Quillvane\", \"wordList\": [\"New\tWord\"]}"), notOurs},
        {"a raw line break inside a string",
         fileWith("break.json", "{\"app\": \"Quill\nvane\", \"wordList\": [\"New\"]}"), notOurs},
        {"a top-level array", fileWith("array.json", R"([{"app": "Quillvane"}])"), notOurs},
        {"another app", fileWith("other.json", R"({"app": "Quillvane2", "wordList": ["New"]})"), notOurs},
        {"app not a string", fileWith("number.json", R"({"app": 1})"), notOurs},
        {"8,000,001 bytes", fileWith("big.json", valid + QByteArray(8'000'001 - valid.size(), ' ')), notOurs},
        {"a named pipe (must not block)", pipe, notOurs},
        {"a folder", f.folder, notOurs},
        {"format 2", fileWith("two.json", R"({"app": "Quillvane", "format": 2, "wordList": ["New"]})"),
         newer},
        {"format 1e300",
         fileWith("huge.json", R"({"app": "Quillvane", "format": 1e300, "wordList": ["New"]})"), newer},
    };
    for (const Case& c : cases) {
        const QString before = f.scanner->status();
        f.restorePath(c.path);
        // Only the "not ours" text has a place for the file name; calling arg on the other would
        // find no marker and make Qt print a warning.
        const QString expected =
            c.message.contains(QLatin1String("%1")) ? c.message.arg(QFileInfo(c.path).fileName()) : c.message;
        EXPECT_EQ(f.message(), expected) << c.what;
        EXPECT_THAT(f.scanner->personalWords(), ElementsAre("Acme")) << c.what;
        EXPECT_EQ(f.scanner->status(), before) << c.what;
    }

    // The cap itself is read; a format that is no whole number, or none, lets the restore go on.
    for (const QByteArray& head :
         {QByteArray(R"({"app": "Quillvane", "wordList": ["New"]})"),
          QByteArray(R"({"app": "Quillvane", "format": 2.5, "wordList": ["New"]})")}) {
        // A new fixture for each head, since a second restore into the same list would find "New"
        // already there and add nothing.
        BackupFixture g;
        // JSON allows white space after the value, so the padding brings the file to exactly
        // 8,000,000 bytes without changing its meaning. There is no platform key, which is why the
        // message speaks of another system.
        g.restorePath(testenv::writeFile(g.folder + QStringLiteral("/cap.json"),
                                         head + QByteArray(8'000'000 - head.size(), ' ')));
        EXPECT_THAT(g.scanner->personalWords(), ElementsAre("New")) << head.constData();
        EXPECT_EQ(g.message(), QStringLiteral("Restored: 1 new word added to My Word List. Settings from "
                                              "Quillvane for another system aren't used on Linux."));
    }
}

TEST(SettingsBackup, TakesOnlyUsableValues)
{
    struct Case
    {
        QJsonValue minLength;
        int restored;
    };
    // Numbers are held to 1 through 10: 0 becomes 1, 25 becomes 10 and 7 stays. The two huge
    // values must be clamped before they are narrowed to an int. A string or a boolean is not
    // converted, so the default of 3 remains.
    const Case lengths[] = {{0, 1},      {25, 10}, {7, 7},   {1e300, 10},
                            {-1e300, 1}, {2.5, 3}, {"5", 3}, {true, 3}};
    for (const Case& c : lengths) {
        BackupFixture f;
        f.restore(backupOf({{"minLength", c.minLength}}));
        // A JSON document holds an array or an object at its top, so the bare value is wrapped in
        // an array to be printed.
        EXPECT_EQ(f.scanner->minLength(), c.restored)
            << QJsonDocument(QJsonArray{c.minLength}).toJson().constData();
    }

    // Codes match in either case, so "DE" gives German. An unsupported code gives English; Spanish
    // is set first to show that the old choice is not kept.
    const std::pair<const char*, SpellLanguage> languages[] = {
        {"DE", SpellLanguage::german}, {"fr", SpellLanguage::french}, {"pt", SpellLanguage::english}};
    for (const auto& [code, language] : languages) {
        BackupFixture f;
        f.scanner->setSpellLanguage(SpellLanguage::spanish);
        f.restore(backupOf({{"spellLanguage", code}}));
        EXPECT_EQ(f.scanner->spellLanguage(), language) << code;
    }

    BackupFixture f;
    // "yes" is a string, not a boolean, so includeHidden keeps its value, while the usable
    // settings beside it are still taken.
    f.restore(backupOf({{"recursive", false}, {"includeHidden", "yes"}, {"skipFolderNames", "Archive"}}));
    EXPECT_FALSE(f.scanner->recursive());
    EXPECT_FALSE(f.scanner->includeHidden());
    EXPECT_EQ(f.scanner->skipFolderNames(), QStringLiteral("Archive"));
    EXPECT_FALSE(f.defaults->flag(SettingKey::recursive)); // assigned through the property, so saved
}

TEST(SettingsBackup, RecentFoldersAreAddedOnceWhenTheyExist)
{
    QStringList current, incoming;
    for (int i = 0; i < 6; ++i)
        current << testenv::makeTempFolder(QStringLiteral("current"));
    for (int i = 0; i < 7; ++i)
        incoming << testenv::makeTempFolder(QStringLiteral("incoming"));

    BackupFixture f;
    f.scanner->setRecentFolders(current);
    // The repeat of incoming[0], the folder already listed, the missing one and the relative path
    // must all drop out without using up a place.
    const QStringList backup = QStringList{incoming[0], incoming[0], current[2],
                                           QStringLiteral("/no/such/folder"), QStringLiteral("relative")} +
                               incoming.mid(1);
    f.restore(backupOf({{"recentFolders", QJsonArray::fromStringList(backup)}}));
    // The current folders stay in front, in their order, and new ones fill the list up to ten: 6 +
    // 4, so incoming[0] to incoming[3] fit and the last three do not.
    EXPECT_EQ(f.scanner->recentFolders(), current + incoming.mid(0, 4));
}

TEST(SettingsBackup, WordsAreTrimmedMeasuredAndChecked)
{
    BackupFixture f({"Acme"});
    // 104 characters as written, 100 once trimmed: the length is measured after trimming, so this
    // word is accepted.
    const QString padded100 = QStringLiteral("  ") + QString(100, QLatin1Char('p')) + QStringLiteral("  ");
    // "acme" is already listed as "Acme", since letter case is ignored, and 150 characters are too
    // many. Neither is counted among the skipped words in the status; only the word with the line
    // break is.
    f.restore(backupOf({}, {"acme", "New", padded100, QString(150, QLatin1Char('x')), "two\nlines"}));
    EXPECT_THAT(f.scanner->personalWords(), ElementsAre("Acme", "New", QString(100, QLatin1Char('p'))));
    EXPECT_EQ(f.message(), QStringLiteral("Restored: 2 new words added to My Word List, and your settings."));
    EXPECT_EQ(
        f.scanner->status(),
        QStringLiteral("Added 2 words to My Word List. 1 skipped: “two\nlines” (it holds a line break)."));
}

TEST(SettingsBackup, IllFormedAndDisguisedWordsAreNotRestored)
{
    // Escapes that JSON allows but that make no text: an unpaired surrogate; and words that read as
    // something else once shown.
    BackupFixture f;
    // Written as raw text so that the escapes reach the JSON parser untouched. U+202E reverses the
    // direction of the text after it and U+200B is a space of no width, so those two words would
    // look different from what they hold.
    f.restorePath(testenv::writeFile(
        f.folder + QStringLiteral("/odd.json"),
        R"({"app": "Quillvane", "wordList": ["Good", "bad\ud800", "Zor\u202Eblat", "ab\u200Bcd"]})"));
    EXPECT_THAT(f.scanner->personalWords(), ElementsAre("Good"));
    EXPECT_EQ(f.message(), QStringLiteral("Restored: 1 new word added to My Word List. Settings from "
                                          "Quillvane for another system aren't used on Linux."));
    EXPECT_THAT(f.scanner->status().toStdString(), HasSubstr("3 skipped:"));
    EXPECT_THAT(f.scanner->status().toStdString(), HasSubstr("(it isn't well-formed text)"));
    // The safety copy holds the list as it is, with no "?" standing in for anything.
    EXPECT_EQ(bytesOf(f.scanner->wordListSafetyCopyPath()), QByteArray("Good\n"));
}

TEST(SettingsBackup, OtherSystemsGiveTheirWordsButNotTheirSettings)
{
    struct Case
    {
        QJsonValue platform;
        const char* ending;
    };
    // The ending names macOS and Windows; an unknown name, a missing mark and a number all count
    // as another system.
    const Case cases[] = {
        {"mac", ". Settings from Quillvane for macOS aren't used on Linux."},
        {"windows", ". Settings from Quillvane for Windows aren't used on Linux."},
        {"amiga", ". Settings from Quillvane for another system aren't used on Linux."},
        {QJsonValue(), ". Settings from Quillvane for another system aren't used on Linux."}, // no mark
        {QJsonValue(7), ". Settings from Quillvane for another system aren't used on Linux."},
    };
    for (const Case& c : cases) {
        BackupFixture f;
        QJsonObject backup = backupOf({{"recursive", false}, {"minLength", 8}}, {"Smith"});
        // A null value in the table stands for a backup without the key, so the key is removed
        // rather than written as null.
        if (c.platform.isUndefined() || c.platform.isNull())
            backup.remove(QStringLiteral("platform"));
        else
            backup.insert(QStringLiteral("platform"), c.platform);
        f.restore(backup);
        EXPECT_THAT(f.scanner->personalWords(), ElementsAre("Smith"));
        // The backup says false and 8, both unlike the defaults, so true and 3 show that its
        // settings were left alone.
        EXPECT_TRUE(f.scanner->recursive());
        EXPECT_EQ(f.scanner->minLength(), 3);
        EXPECT_EQ(f.message(),
                  QStringLiteral("Restored: 1 new word added to My Word List") + QString::fromUtf8(c.ending));
    }

    // Made here, but its settings are not an object: the words come, and the line says the settings did not.
    BackupFixture f;
    // The platform is this system's, so the restore gets past that check and the unusable settings
    // alone decide the ending.
    QJsonObject backup = backupOf({}, {"Smith"});
    backup.insert(QStringLiteral("settings"), QStringLiteral("none"));
    f.restore(backup);
    EXPECT_EQ(f.message(), QStringLiteral("Restored: 1 new word added to My Word List. The backup holds no "
                                          "settings, so none were used."));
}
