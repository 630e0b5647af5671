// My Word List against the size limit of the settings file: an import or a restore whose list could not
// be saved is refused before anything changes (a list kept in memory unsaved would make every later save
// fail); a safety copy that the settings could not keep is not put back; and a save that fails during a
// restore stays on the status line.
#include "scanner_fixture.h"

#include "platform/fakes/fake_filesystem.h"
#include "scanner/files/wordlist_backup.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gmock/gmock.h>

#include <utime.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Words of eight characters, "w0000000" on; `count` of them from `first`.
QStringList numberedWords(qsizetype first, qsizetype count, const char* prefix = "w")
{
    QStringList words;
    words.reserve(count);
    for (qsizetype i = first; i < first + count; ++i)
        words.append(QString::fromLatin1(prefix) + QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')));
    return words;
}

// A stored list that leaves room in the 16 MB settings file for a few thousand more such words.
const qsizetype kNearlyFull = 590'000;

struct RoomFixture : ScannerFixture
{
    std::unique_ptr<Scanner> scanner;
    QStringList stored = numberedWords(0, kNearlyFull);

    RoomFixture()
    {
        defaults->setTextList(SettingKey::personalWords, stored);
        scanner = makeScanner();
    }
    QString message() const { return scanner->wordListMessage().value_or(QStringLiteral("(none)")); }
    // A later change of a setting still reaches the file.
    void expectSettingsStillSaved()
    {
        scanner->setRecursive(false);
        EXPECT_TRUE(defaults->lastError().isEmpty()) << qPrintable(defaults->lastError());
        EXPECT_FALSE(newStore()->flag(SettingKey::recursive));
    }
};

} // namespace

// The count is the file's own: the words that fit can be saved, one more cannot.
TEST(WordListRoom, TheStoreCountsTheWordsThatFitInItsFile)
{
    RoomFixture f;
    const QStringList more = numberedWords(kNearlyFull, 20'000, "n");
    const qsizetype fit = f.defaults->textsThatFit(SettingKey::personalWords, more);
    ASSERT_GT(fit, 0);
    ASSERT_LT(fit, more.size());
    EXPECT_EQ(f.defaults->textsThatFit(SettingKey::personalWords, {}), 0);
    EXPECT_EQ(f.defaults->textsThatFit(QStringLiteral("other"), {QStringLiteral("x")}), 1);
    EXPECT_TRUE(f.defaults->setTextList(SettingKey::personalWords, f.stored + more.mid(0, fit)));
    EXPECT_FALSE(f.defaults->setTextList(SettingKey::personalWords, f.stored + more.mid(0, fit + 1)));
}

TEST(WordListRoom, AnImportThatCouldNotBeSavedIsRefusedWithTheRoomLeft)
{
    RoomFixture f;
    const QStringList more = numberedWords(0, 20'000, "n");
    const qsizetype fit = f.defaults->textsThatFit(SettingKey::personalWords, more);
    f.desktop->queueOpenPanelAnswer(
        QStringList{testenv::writeFile(f.folder + QStringLiteral("/in/big.txt"), more.join('\n').toUtf8())});
    f.scanner->importWordList();

    EXPECT_EQ(f.message(), QStringLiteral("Couldn't import “big.txt”: its 20000 new words would make My Word "
                                          "List larger than Quillvane can save (16 MB of settings). Only %1 "
                                          "more words would fit. Nothing was added.")
                               .arg(fit));
    EXPECT_EQ(f.scanner->personalWords().size(), kNearlyFull);
    EXPECT_EQ(WordListSafetyCopy::read(*f.fileSystem, f.scanner->wordListSafetyCopyPath()).words.size(),
              kNearlyFull);
    f.expectSettingsStillSaved();
}

TEST(WordListRoom, ARestoreThatCouldNotBeSavedChangesNothing)
{
    RoomFixture f;
    const QJsonObject backup{{"app", "Quillvane"},
                             {"platform", "linux"},
                             {"settings", QJsonObject{{"minLength", 7}}},
                             {"wordList", QJsonArray::fromStringList(numberedWords(0, 20'000, "n"))}};
    const QString before = f.scanner->status();
    f.desktop->queueOpenPanelAnswer(QStringList{
        testenv::writeFile(f.folder + QStringLiteral("/Backup.json"), QJsonDocument(backup).toJson())});
    f.scanner->importBackup();

    EXPECT_THAT(f.scanner->backupMessage().value_or(QString()).toStdString(),
                HasSubstr("Couldn't restore “Backup.json”: its 20000 new words would make My Word List "
                          "larger than Quillvane can save (16 MB of settings). Only "));
    EXPECT_THAT(f.scanner->backupMessage().value_or(QString()).toStdString(),
                HasSubstr("more words would fit. Nothing was changed."));
    EXPECT_EQ(f.scanner->personalWords().size(), kNearlyFull);
    EXPECT_EQ(f.scanner->minLength(), 3);
    EXPECT_EQ(f.scanner->status(), before);
    f.expectSettingsStillSaved();
}

// A safety copy newer than the settings, holding more than they can keep (what an import past the limit
// used to leave): said once at start, not put back, and every setting is saved again.
TEST(WordListRoom, ASafetyCopyTheSettingsCouldNotKeepIsNotPutBack)
{
    ScannerFixture fixture;
    fixture.defaults->setTextList(SettingKey::personalWords, {QStringLiteral("Zelvaro")});
    const QString copyPath = fixture.folder + QStringLiteral("/data/Backup/My Word List.txt");
    const QStringList copied = numberedWords(0, 700'000);
    testenv::writeFile(copyPath, WordListSafetyCopy::encode(copied));
    // The settings written two minutes ago, the copy a minute after them.
    const auto setWritten = [](const QString& path, qint64 secondsAgo) {
        const time_t when = QDateTime::currentSecsSinceEpoch() - secondsAgo;
        const utimbuf times{when, when};
        return ::utime(QFile::encodeName(path).constData(), &times);
    };
    ASSERT_EQ(setWritten(fixture.settingsFile, 120), 0);
    ASSERT_EQ(setWritten(copyPath, 60), 0);

    auto scanner = fixture.makeScanner();
    EXPECT_EQ(scanner->status(), QStringLiteral("The safety copy of My Word List holds 700000 words that the "
                                                "settings had lost, more than they can keep, so Quillvane "
                                                "didn't put them back."));
    EXPECT_THAT(scanner->personalWords(), ElementsAre("Zelvaro"));
    scanner->setRecursive(false);
    EXPECT_TRUE(fixture.defaults->lastError().isEmpty()) << qPrintable(fixture.defaults->lastError());
    EXPECT_EQ(QFileInfo(copyPath).size(), WordListSafetyCopy::encode(copied).size()); // kept this run

    auto again = fixture.relaunch(scanner);
    EXPECT_EQ(again->status(), Scanner::initialStatus()); // said once, not at every start
    EXPECT_FALSE(again->recursive());
}

// A save that fails while a restore adds its words is not covered by the count of words added.
TEST(WordListRoom, AFailedSaveDuringARestoreStaysOnTheStatusLine)
{
    ScannerFixture fixture;
    auto disk = std::make_shared<platform::FakeFileSystem>();
    fixture.defaults.reset(); // its lock would make the new store read-only
    fixture.defaults =
        std::make_shared<platform::JsonUserDefaults>(*disk, fixture.settingsFile, fixture.folder);
    ScannerServices services = fixture.services();
    services.fileSystem = disk;
    Scanner scanner(services);
    disk->failOperation(platform::FakeFileSystem::Operation::WriteAtomically, fixture.settingsFile, ENOSPC);

    fixture.desktop->queueOpenPanelAnswer(QStringList{
        testenv::writeFile(fixture.folder + QStringLiteral("/Backup.json"),
                           R"({"app": "Quillvane", "platform": "linux", "wordList": ["Zelvaro"]})")});
    scanner.importBackup();
    EXPECT_EQ(scanner.status().toStdString(),
              QStringLiteral("Added 1 word to My Word List.  Quillvane couldn't save its "
                             "settings: No space left on device")
                  .toStdString());
}
