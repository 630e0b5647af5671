// Start-up of the model: My Word List mended from its safety copy, the last and recent folders, the
// language, the scan at launch, and a second running instance that must not overwrite the first.
#include "scan_driver.h"
#include "scanner_fixture.h"

#include "platform/fakes/fake_filesystem.h"
#include "scanner/files/wordlist_backup.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <gmock/gmock.h>

#include <cerrno>

using platform::DefaultsValue;
using platform::FakeFileSystem;
using ::testing::ElementsAre;

namespace {

// Reads the real disk through QFile, so faults planted in the FakeFileSystem don't reach it. A
// file that can't be opened gives empty bytes, the same as an empty file, so callers that must
// tell the two apart check for the file or for non-empty bytes as well.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The expected text also serves as a switch: the first test compares a row's status with it to
// decide whether the stored list must have changed.
QString restoredText()
{
    return QStringLiteral("My Word List was missing, so Quillvane put it back from its safety copy.");
}

// A model on a file system that can be made to fail.
struct StartFixture : ScannerFixture
{
    // The fixture keeps its own handle on the file system it gives the model, so a test can plant
    // or clear faults while a model is running.
    std::shared_ptr<FakeFileSystem> disk = std::make_shared<FakeFileSystem>();
    QString copyPath = folder + QStringLiteral("/data/Backup/My Word List.txt");

    // Can be called again after the earlier model is gone, which is how tests restart on the same
    // folder. Faults for the start itself must be planted, and a replaced settings store put in
    // place, before the call.
    std::unique_ptr<Scanner> start()
    {
        ScannerServices given = services();
        given.fileSystem = disk;
        return std::make_unique<Scanner>(given);
    }
    void writeCopy(const QByteArray& bytes) { testenv::writeFile(copyPath, bytes); }
    // Every file beside the copy, by name, with its bytes.
    QMap<QString, QByteArray> backupFolder() const
    {
        QMap<QString, QByteArray> files;
        const QString dir = QFileInfo(copyPath).path();
        // Hidden files are listed too, so bytes kept under a dot name would still be found. A
        // folder that doesn't exist gives an empty map.
        for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
            files.insert(name, bytesOf(dir + QLatin1Char('/') + name));
        return files;
    }
};

// What the settings hold under the word list's key before start. The first three are expected to
// behave alike: the list counts as lost and the safety copy may fill it.
enum class Stored { missing, emptyList, notAList, words };
// The values build on each other: unreadableAndStuck plants the read fault of unreadable and a
// failing move on top.
enum class Fault { none, unreadable, unreadableAndStuck };
// The state of the safety copy right after start, before the test adds a further word.
enum class CopyAfter { absent, unchanged, writtenFromList, setAside };

struct WordListCase
{
    const char* name;
    Stored stored;
    // Written to the settings for Stored::words alone; a writtenFromList row also compares the new
    // copy with it.
    QStringList storedWords;
    std::optional<QByteArray> copy; // nothing: no file
    Fault fault;
    QStringList expectedWords;
    QString expectedStatus;
    // Rows with unchanged or setAside, or with a fault, must give a copy, because the checks
    // dereference it.
    CopyAfter copyAfter;
};

// The time stamp is fixed text, so the rows that set a copy aside rely on start-up seeing one
// known time instead of the real one.
const QString kSetAsideName = QStringLiteral("My Word List (unreadable 2024-05-01 093000).txt");

} // namespace

// Each row plants a stored list, a copy and faults, starts a model, then compares the words, the
// lookup set, the status, the stored value and the copy. A stored list with words wins; otherwise
// the copy is tried, and one that can't be used must survive with its bytes intact.
TEST(ScannerStartup, MyWordListIsLoadedOrMendedFromItsSafetyCopy)
{
    const QString start = Scanner::initialStatus();
    const QString setAside = QStringLiteral("My Word List was missing, and its safety copy couldn't be read. "
                                            "Quillvane kept that copy as “%1”.")
                                 .arg(kSetAsideName);
    // The words in brackets are the system's text for EACCES. Both faults of the stuck row use
    // that code, so the row doesn't tell which of the two failures is quoted.
    const QString stuck = QStringLiteral("My Word List was missing, and its safety copy couldn't be read "
                                         "(Permission denied). Quillvane leaves that copy as it is.");
    // In the row with Müller, CRLF and LF both end a line, the blank line is dropped and the outer
    // spaces and tab go, but the second acme stays: four words in file order. The row that isn't
    // UTF-8 has the single byte FC before an l, which can't occur in valid UTF-8.
    const QList<WordListCase> cases = {
        {"stored list gets its first safety copy",
         Stored::words,
         {"Zelvaro", "acme"},
         std::nullopt,
         Fault::none,
         {"Zelvaro", "acme"},
         start,
         CopyAfter::writtenFromList},
        {"stored list wins over an older copy of other words",
         Stored::words,
         {"Zelvaro"},
         "other\n",
         Fault::none,
         {"Zelvaro"},
         start,
         CopyAfter::unchanged},
        {"missing list restored in file order, lines trimmed",
         Stored::missing,
         {},
         "  M\xC3\xBCller\t\r\nacme\r\n\r\nZelvaro\nacme\n",
         Fault::none,
         {"Müller", "acme", "Zelvaro", "acme"},
         restoredText(),
         CopyAfter::unchanged},
        {"empty stored list restored",
         Stored::emptyList,
         {},
         "b\na\n",
         Fault::none,
         {"b", "a"},
         restoredText(),
         CopyAfter::unchanged},
        {"stored value that is no list counts as missing",
         Stored::notAList,
         {},
         "x\n",
         Fault::none,
         {"x"},
         restoredText(),
         CopyAfter::unchanged},
        {"copy of an empty list restores nothing",
         Stored::missing,
         {},
         "\n",
         Fault::none,
         {},
         start,
         CopyAfter::unchanged},
        {"no list and no copy", Stored::missing, {}, std::nullopt, Fault::none, {}, start, CopyAfter::absent},
        {"copy that is not UTF-8 is set aside",
         Stored::missing,
         {},
         "M\xFCller\nZelvaro\n",
         Fault::none,
         {},
         setAside,
         CopyAfter::setAside},
        {"copy that cannot be read is set aside",
         Stored::emptyList,
         {},
         "Zelvaro\n",
         Fault::unreadable,
         {},
         setAside,
         CopyAfter::setAside},
        {"unreadable copy that cannot be moved is left alone",
         Stored::missing,
         {},
         "Zelvaro\n",
         Fault::unreadableAndStuck,
         {},
         stuck,
         CopyAfter::unchanged},
    };

    for (const WordListCase& row : cases) {
        SCOPED_TRACE(row.name);
        StartFixture fixture;
        // Stored::missing has no branch here: the key is simply never written, which differs from
        // storing an empty list.
        if (row.stored == Stored::words)
            fixture.defaults->setTextList(SettingKey::personalWords, row.storedWords);
        else if (row.stored == Stored::emptyList)
            fixture.defaults->setTextList(SettingKey::personalWords, {});
        else if (row.stored == Stored::notAList)
            fixture.defaults->setText(SettingKey::personalWords, QStringLiteral("Zelvaro"));
        if (row.copy) {
            fixture.writeCopy(*row.copy);
            // Older than the settings: a newer copy would give back the words it holds beyond the list.
            QFile copy(fixture.copyPath);
            // Append opens the file for setFileTime without cutting it to nothing, as plain
            // WriteOnly would. This concerns the row whose copy holds "other": one hour older than
            // the settings, it must neither add that word nor be rewritten.
            if (row.stored == Stored::words && copy.open(QIODevice::Append))
                copy.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                 QFileDevice::FileModificationTime);
        }
        // Planted before start, so the model's very first read of the copy already fails.
        if (row.fault != Fault::none)
            fixture.disk->failOperation(FakeFileSystem::Operation::ReadFile, fixture.copyPath, EACCES);
        if (row.fault == Fault::unreadableAndStuck)
            fixture.disk->failOperation(FakeFileSystem::Operation::Move, fixture.copyPath, EACCES);
        // Taken after the set-up and before start. It also captures a missing key or a plain text,
        // so the later comparison notices an entry that start-up creates or converts.
        const DefaultsValue storedBefore = fixture.defaults->storedValue(SettingKey::personalWords);

        auto scanner = fixture.start();

        EXPECT_EQ(scanner->personalWords(), row.expectedWords);
        // The set is expected in lower case and without repeats, so the four words of the Müller
        // row become three entries: müller, acme and zelvaro.
        QSet<QString> lowerCased;
        for (const QString& word : row.expectedWords)
            lowerCased.insert(word.toLower());
        EXPECT_EQ(scanner->personalSet(), lowerCased);
        EXPECT_EQ(scanner->status(), row.expectedStatus);
        // Restored words are stored at once; otherwise start-up writes nothing under the key.
        const DefaultsValue storedAfter = fixture.defaults->storedValue(SettingKey::personalWords);
        // For a row that restores nothing, a missing key must stay missing; turning it into an
        // empty list would fail here.
        EXPECT_EQ(storedAfter,
                  row.expectedStatus == restoredText() ? DefaultsValue(row.expectedWords) : storedBefore);

        switch (row.copyAfter) {
        case CopyAfter::absent:
            EXPECT_FALSE(QFile::exists(fixture.copyPath));
            break;
        case CopyAfter::unchanged:
            EXPECT_EQ(bytesOf(fixture.copyPath), *row.copy);
            break;
        case CopyAfter::writtenFromList:
            // The expected bytes come from the encoder itself, so this pins which words were
            // written, not the file format.
            EXPECT_EQ(bytesOf(fixture.copyPath), WordListSafetyCopy::encode(row.storedWords));
            break;
        case CopyAfter::setAside:
            EXPECT_FALSE(QFile::exists(fixture.copyPath));
            // value() gives empty bytes for a name that isn't there. The copies in these rows
            // aren't empty, so a missing file fails the comparison too.
            EXPECT_EQ(fixture.backupFolder().value(kSetAsideName), *row.copy);
            break;
        }

        // The unreadable bytes may be the only copy of the user's words: the next change of the list must
        // not overwrite them, wherever they now are.
        scanner->addToWordList(QStringLiteral("later"));
        // Both conditions are needed: the stuck copy counts as unchanged but has a fault, while
        // the copy that isn't UTF-8 has no fault but is set aside.
        if (row.fault != Fault::none || row.copyAfter == CopyAfter::setAside) {
            // Searches all files of the folder, since the old bytes may sit under the set-aside
            // name while a new copy with "later" takes the usual one.
            EXPECT_THAT(fixture.backupFolder().values(), ::testing::Contains(*row.copy));
        }
    }
}

TEST(ScannerStartup, LastFolderRecentFoldersAndLanguage)
{
    struct Case
    {
        const char* name;
        bool remember;
        // The enumerators belong to Case, hence Case::existing. With none, the key is not written
        // at all.
        enum { existing, deleted, relative, none } lastFolder;
        // Writes a safety copy while no list is stored, so the same start has a list to mend and a
        // folder to reopen, and two texts compete for one status line.
        bool restoreList;
        bool reopened;
        QString status;
    };
    const QString ready = QStringLiteral("Your last folder is ready. Click Scan to check it.");
    const QList<Case> cases = {
        {"last folder reopened, not scanned", true, Case::existing, false, true, ready},
        {"restore text wins over the last-folder text", true, Case::existing, true, true, restoredText()},
        {"deleted last folder is forgotten for this launch", true, Case::deleted, false, false,
         Scanner::initialStatus()},
        {"relative path is never reopened", true, Case::relative, false, false, Scanner::initialStatus()},
        {"not remembered", false, Case::existing, false, false, Scanner::initialStatus()},
        {"nothing remembered", true, Case::none, false, false, Scanner::initialStatus()},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        StartFixture fixture;
        // The folder exists in all rows, so where it isn't reopened the cause is the setting or
        // the stored path, not a missing folder.
        const QString last = fixture.folder + QStringLiteral("/Photos");
        QDir().mkpath(last);
        fixture.defaults->setFlag(SettingKey::rememberLastFolder, row.remember);
        if (row.lastFolder == Case::existing)
            fixture.defaults->setText(SettingKey::lastFolder, last);
        else if (row.lastFolder == Case::deleted)
            fixture.defaults->setText(SettingKey::lastFolder, fixture.folder + QStringLiteral("/Gone"));
        else if (row.lastFolder == Case::relative)
            fixture.defaults->setText(SettingKey::lastFolder, QStringLiteral("Photos"));
        if (row.restoreList)
            fixture.writeCopy("Zelvaro\n");
        const DefaultsValue lastBefore = fixture.defaults->storedValue(SettingKey::lastFolder);

        auto scanner = fixture.start();

        EXPECT_EQ(scanner->root().has_value(), row.reopened);
        if (row.reopened) {
            EXPECT_EQ(filePath(*scanner->root()), last);
        }
        EXPECT_EQ(scanner->status(), row.status);
        EXPECT_FALSE(scanner->isScanning());
        EXPECT_FALSE(scanner->hasResults());
        EXPECT_FALSE(scanner->showHome());
        // The key stays until root next changes.
        EXPECT_EQ(fixture.defaults->storedValue(SettingKey::lastFolder), lastBefore);
        // Reopening the last folder at start must not count as opening a recent one: the list
        // isn't even created.
        EXPECT_FALSE(fixture.defaults->isStored(SettingKey::recentFolders));
    }

    // Recent folders that were deleted since the last run are left out, but stay stored.
    StartFixture fixture;
    const QStringList recent = {fixture.folder + QStringLiteral("/a"), fixture.folder + QStringLiteral("/b"),
                                fixture.folder + QStringLiteral("/c")};
    // Of the three stored folders just the second is created, so it alone may be shown.
    QDir().mkpath(recent[1]);
    fixture.defaults->setTextList(SettingKey::recentFolders, recent);
    auto scanner = fixture.start();
    EXPECT_THAT(scanner->recentFolders(), ElementsAre(recent[1]));
    // Read from the store, not the model: hiding a deleted folder must not save the shortened
    // list.
    EXPECT_EQ(fixture.defaults->textList(SettingKey::recentFolders), recent);
}

TEST(ScannerStartup, SpellCheckerGetsTheLanguageOfTheSetting)
{
    const struct
    {
        const char* stored;
        SpellLanguage language;
        QString checkerLanguage;
    } cases[] = {
        {"xx", SpellLanguage::english, QStringLiteral("en_US")}, // not offered: English
        {"de", SpellLanguage::german, QStringLiteral("de_DE")},
        {"fr", SpellLanguage::french, QStringLiteral("de_DE")}, // no dictionary: the checker keeps its own
    };
    // The first row shows a real switch, from German to en_US, although en_GB is also on offer. In
    // the French row the setting and the checker differ on purpose: the model keeps the user's
    // choice while the checker stays in German.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.stored);
        StartFixture fixture;
        fixture.defaults->setText(SettingKey::spellLanguage, QString::fromLatin1(row.stored));
        // A checker that starts out in German.
        ScannerServices given = fixture.services();
        given.spellCheckers = [] {
            return std::make_unique<platform::FakeSpellChecker>(
                QStringList{},
                QStringList{QStringLiteral("de_DE"), QStringLiteral("en_GB"), QStringLiteral("en_US")});
        };
        // Built directly because start() fetches the services afresh and would lose the replaced
        // checker factory.
        Scanner scanner(given);
        EXPECT_EQ(scanner.spellLanguage(), row.language);
        EXPECT_EQ(ScannerTestAccess::checkerLanguage(scanner), row.checkerLanguage);
    }
}

// A scan at launch needs four things together: remembering switched on, the start-up scan switched
// on, the folder still there, and no folder handed over before. Each of the last four rows takes
// one of them away.
TEST(ScannerStartup, ScanAtLaunchOnlyWhenWantedAndNothingIsOpenYet)
{
    const struct
    {
        const char* name;
        bool remember;
        bool scanAtStartup;
        bool folderExists;
        bool handedOver; // a folder given at launch is already being scanned
        bool scans;
    } cases[] = {
        {"reopened folder is scanned", true, true, true, false, true},
        {"reopened folder waits for the user", true, false, true, false, false},
        {"nothing remembered", false, true, true, false, false},
        {"remembered folder is gone", true, true, false, false, false},
        {"handed-over folder is not scanned twice", true, true, true, true, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        StartFixture fixture;
        const QString last = fixture.folder + QStringLiteral("/Photos");
        testenv::writeFile(last + QStringLiteral("/Holliday.jpg"));
        // Removed after it was made, so the setting names a folder that is gone.
        if (!row.folderExists)
            QDir(last).removeRecursively();
        fixture.defaults->setFlag(SettingKey::rememberLastFolder, row.remember);
        fixture.defaults->setFlag(SettingKey::scanLastFolderAtStartup, row.scanAtStartup);
        fixture.defaults->setText(SettingKey::lastFolder, last);
        auto scanner = fixture.start();
        const QString given = fixture.folder + QStringLiteral("/Given");
        if (row.handedOver) {
            QDir().mkpath(given);
            scanner->handleService({QUrl::fromLocalFile(given)});
        }
        // Connected after the hand-over, so that scan's start isn't counted. The signal also comes
        // when a scan ends; isScanning() is then false and adds 0.
        int starts = 0;
        QObject::connect(scanner.get(), &Scanner::isScanningChanged,
                         [&] { starts += scanner->isScanning(); });

        scanner->startupScanIfWanted();

        EXPECT_EQ(starts, row.scans ? 1 : 0);
        // Also run where no scan was started, and expected to succeed there too. The root and the
        // items are compared after it, once the results are in.
        ASSERT_TRUE(scandriver::finishScan(*scanner, *fixture.clock));
        if (row.scans) {
            EXPECT_EQ(filePath(*scanner->root()), last);
            EXPECT_EQ(scanner->allItems().size(), 1);
        }
        if (row.handedOver) {
            EXPECT_EQ(filePath(*scanner->root()), given);
        }
    }
}

// A second instance on the same settings reads them but must not write over the first one's settings or
// My Word List's safety copy, and tells the user so.
TEST(ScannerStartup, SecondInstanceRefusesToWriteAndSaysSo)
{
    StartFixture fixture;
    auto first = fixture.start();
    // Gives both files some content before the second instance starts, so there is something it
    // could overwrite.
    first->addToWordList(QStringLiteral("Zelvaro"));
    const QByteArray settingsBefore = bytesOf(fixture.settingsFile);
    const QByteArray copyBefore = bytesOf(fixture.copyPath);
    // A missing copy would read as empty both times, and the later comparison would then prove
    // nothing.
    ASSERT_FALSE(copyBefore.isEmpty());

    ScannerServices secondServices = fixture.services();
    // Opened while the first store is still alive and holds the lock; this is what makes the
    // second instance read-only.
    secondServices.defaults = fixture.newStore();
    Scanner second(secondServices);

    EXPECT_EQ(second.status(),
              QStringLiteral("Another Quillvane is running; settings are not saved by this one."));
    EXPECT_THAT(second.personalWords(), ElementsAre(QStringLiteral("Zelvaro")));
    second.removeFromWordList({QStringLiteral("Zelvaro")});
    second.addToWordList(QStringLiteral("acme"));
    second.setRecursive(false);
    EXPECT_THAT(second.personalWords(), ElementsAre(QStringLiteral("acme"))); // kept for this session
    EXPECT_EQ(bytesOf(fixture.settingsFile), settingsBefore);
    EXPECT_EQ(bytesOf(fixture.copyPath), copyBefore);

    // The first instance still saves.
    first->addToWordList(QStringLiteral("Quorra"));
    // Quorra is expected ahead of Zelvaro although it was added later, so the order of adding is
    // not the order of the list.
    EXPECT_EQ(bytesOf(fixture.copyPath), WordListSafetyCopy::encode({"Quorra", "Zelvaro"}));
}

TEST(ScannerStartup, DamagedSettingsFileIsReported)
{
    StartFixture fixture;
    // The old store must go before the new one is opened, or the start would report another
    // running instance instead of the damage.
    fixture.defaults.reset(); // its lock goes with it
    testenv::writeFile(fixture.settingsFile, "{ not json");
    fixture.defaults = fixture.newStore();
    auto scanner = fixture.start();
    EXPECT_THAT(
        scanner->status().toStdString(),
        ::testing::StartsWith("The settings file was damaged, so Quillvane started with the default"));
}

// A start-up warning is not wiped away by the scan of the folder opened at launch: the scan's texts
// carry it to the summary.
TEST(ScannerStartup, AStartUpWarningOutlivesTheScanAtLaunch)
{
    StartFixture fixture;
    const QString last = fixture.folder + QStringLiteral("/Photos");
    testenv::writeFile(last + QStringLiteral("/Holliday.jpg"));
    fixture.defaults->setFlag(SettingKey::rememberLastFolder, true);
    fixture.defaults->setFlag(SettingKey::scanLastFolderAtStartup, true);
    fixture.defaults->setText(SettingKey::lastFolder, last);
    ScannerServices secondServices = fixture.services();
    secondServices.defaults = fixture.newStore(); // the first store still holds the lock
    Scanner second(secondServices);
    const QString warning =
        QStringLiteral("Another Quillvane is running; settings are not saved by this one.");

    second.startupScanIfWanted();
    // The scan is under way, so its own text comes first and the warning follows it.
    EXPECT_TRUE(second.status().endsWith(warning)) << second.status().toStdString();
    ASSERT_TRUE(scandriver::finishScan(second, *fixture.clock));
    EXPECT_TRUE(second.status().endsWith(QStringLiteral("  ") + warning)) << second.status().toStdString();
    // Seen once; the next scan's texts are its own.
    second.scan();
    ASSERT_TRUE(scandriver::finishScan(second, *fixture.clock));
    EXPECT_FALSE(second.status().contains(warning));
}

// Settings that fail to save after start (a folder made read-only): the first failure is on the status
// line with the system's reason, and the words added meanwhile, kept by the safety copy, come back at
// the next start.
TEST(ScannerStartup, WordsThatASettingsSaveLostComeBackFromTheSafetyCopy)
{
    StartFixture fixture;
    fixture.defaults.reset();
    // Built on the fixture's fake file system, so that write faults planted later hit the settings
    // file.
    fixture.defaults =
        std::make_shared<platform::JsonUserDefaults>(*fixture.disk, fixture.settingsFile, fixture.folder);
    auto scanner = fixture.start();
    scanner->addToWordList(QStringLiteral("Zelvaro"));
    // The fault is tied to the settings path, so the safety copy can still be written. From here
    // on the settings keep Zelvaro while the copy also gains Quorra.
    fixture.disk->failOperation(FakeFileSystem::Operation::WriteAtomically, fixture.settingsFile, EROFS);

    scanner->addToWordList(QStringLiteral("Quorra"));
    const QString firstFailure =
        QStringLiteral("Quillvane couldn't save its settings: Read-only file system");
    EXPECT_EQ(scanner->status(), firstFailure);
    fixture.disk->clearFaults();
    // A different error code than before: if the second failure were reported, the text would name
    // another reason and the check would notice.
    fixture.disk->failOperation(FakeFileSystem::Operation::WriteAtomically, fixture.settingsFile, ENOSPC);
    scanner->setRecursive(false);
    EXPECT_EQ(scanner->status(), firstFailure); // the first failure only

    // Model and store are both released before the reopening, so the lock is free. The faults are
    // cleared after that, so a save on the way out couldn't reach the settings file and hide the
    // loss.
    scanner.reset();
    fixture.defaults.reset();
    fixture.disk->clearFaults();
    fixture.defaults = fixture.newStore();
    auto again = fixture.start();
    // Zelvaro comes from the settings and Quorra from the copy, which is why the message counts 1
    // word. The word put back stands after the stored one.
    EXPECT_THAT(again->personalWords(), ElementsAre("Zelvaro", "Quorra"));
    EXPECT_EQ(
        again->status(),
        QStringLiteral(
            "Quillvane put back 1 word from the safety copy of My Word List that the settings had lost."));
    // Put back for good: the start after finds nothing to mend.
    again.reset();
    fixture.defaults.reset();
    fixture.defaults = fixture.newStore();
    EXPECT_EQ(fixture.start()->status(), Scanner::initialStatus());
}

// One cap for the settings and the safety copy: a copy past it is left alone at start with a message,
// and the settings stay writable; a word holding a line break is still refused.
TEST(ScannerStartup, ASafetyCopyPastTheCapIsLeftAloneAndTheSettingsStayWritable)
{
    StartFixture fixture;
    fixture.defaults->setTextList(SettingKey::personalWords, {QStringLiteral("Zelvaro")});
    // One byte over the cap, the smallest size that must be turned away.
    fixture.writeCopy(QByteArray(WordListSafetyCopy::kMaxBytes + 1, 'a'));
    auto scanner = fixture.start();

    EXPECT_EQ(scanner->status(),
              QStringLiteral(
                  "The safety copy of My Word List is larger than 16 MB, so Quillvane leaves it as it is."));
    EXPECT_FALSE(fixture.defaults->isReadOnly());
    // The copy holds one word per line, so this entry would come back from it as two words.
    scanner->addToWordList(QStringLiteral("two\nwords"));
    scanner->addToWordList(QStringLiteral("Quorra"));
    EXPECT_THAT(scanner->personalWords(), ElementsAre("Quorra", "Zelvaro"));
    // A new store reads the file from disk, so this shows that the words were saved and not just
    // held in memory.
    EXPECT_EQ(fixture.newStore()->textList(SettingKey::personalWords), (QStringList{"Quorra", "Zelvaro"}));
    EXPECT_EQ(QFileInfo(fixture.copyPath).size(), WordListSafetyCopy::kMaxBytes + 1); // left as it was
}
