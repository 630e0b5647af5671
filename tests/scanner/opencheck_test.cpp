// Open checks: parking the results of a folder when another is opened, resuming them exactly as they were
// left, closing them, and ending a running scan on the way.
#include "scan_driver.h"
#include "scanner_fixture.h"

#include "model/shortcuts.h"

#include <QDir>

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Two folders with known findings: Alpha holds two misspelled names and a clean one, Beta a single
// misspelled name. The paths also serve as the ids of the checks.
struct CheckFixture : ScannerFixture
{
    std::unique_ptr<Scanner> scanner;
    QString a = folder + QStringLiteral("/Alpha");
    QString b = folder + QStringLiteral("/Beta");

    CheckFixture()
    {
        // These are the correct words of the names below. "teh" and "recieve" are left out, which
        // makes them the findings the tests count on.
        spellChecker->addWords({"notes", "fine", "receive", "the", "list"});
        testenv::writeFile(a + QStringLiteral("/teh notes.txt"));
        testenv::writeFile(a + QStringLiteral("/recieve list.txt"));
        testenv::writeFile(a + QStringLiteral("/fine.txt"));
        testenv::writeFile(b + QStringLiteral("/teh.txt"));
        scanner = makeScanner();
    }
    // Sets the folder and drives its scan to the end, so the results are complete when it returns.
    // It has to stay a void function, because ASSERT_TRUE returns without a value when it fails.
    void open(const QString& path)
    {
        scanner->setRoot(QUrl::fromLocalFile(path));
        ASSERT_TRUE(scandriver::finishScan(*scanner, *clock));
    }
    // Keeps the scanner's order, which the tests rely on: the current check comes first, the
    // parked ones after it.
    QStringList openCheckPaths() const
    {
        QStringList ids;
        for (const OpenCheck& check : scanner->openChecks())
            ids.append(check.id());
        return ids;
    }
    // Lists the parked checks alone. The current folder can be among them too, when it was parked
    // earlier and then opened afresh instead of resumed.
    QStringList savedPaths() const
    {
        QStringList ids;
        for (const OpenCheck& check : scanner->savedChecks())
            ids.append(check.id());
        return ids;
    }
};

} // namespace

TEST(OpenChecks, SetRootParksResultsThatResumeBringsBackAsTheyWere)
{
    CheckFixture fixture;
    Scanner& scanner = *fixture.scanner;
    fixture.open(fixture.a);
    ASSERT_EQ(scanner.issues().size(), 2);
    // The mode and the mark belong to the check and must come back with it. They are set before
    // Beta is opened because parking takes them as they are at that moment.
    scanner.setResultsMode(ResultsMode::byWord);
    scanner.setMarkedForTrash({fixture.a + QStringLiteral("/fine.txt")});
    const QList<Issue> issues = scanner.issues();
    const QList<QUrl> allItems = scanner.allItems();
    const qsizetype scanned = scanner.scanned();
    const std::optional<QDateTime> scanDate = scanner.lastScanDate();

    fixture.open(fixture.b);
    EXPECT_THAT(fixture.openCheckPaths(), ElementsAre(fixture.b, fixture.a));
    EXPECT_THAT(fixture.savedPaths(), ElementsAre(fixture.a));

    // Changes on disk meanwhile are not looked at: the check comes back as it was left.
    QFile::remove(fixture.a + QStringLiteral("/teh notes.txt"));
    // Search text and selection are set while Beta is shown, so that finding them empty after the
    // resume proves they were cleared and not carried over to Alpha.
    scanner.setSearchText(QStringLiteral("teh"));
    scanner.setSelection({scanner.issues().first().id});
    // A minute passes so that a new scan date would differ from the remembered one.
    fixture.clock->advance(60000);
    scanner.resume(scanner.savedChecks().first());

    EXPECT_EQ(filePath(*scanner.root()), fixture.a);
    EXPECT_EQ(scanner.issues(), issues);
    EXPECT_EQ(scanner.allItems(), allItems);
    EXPECT_EQ(scanner.scanned(), scanned);
    EXPECT_EQ(scanner.lastScanDate(), scanDate);
    EXPECT_EQ(scanner.resultsMode(), ResultsMode::byWord);
    EXPECT_EQ(scanner.markedForTrash(), QSet<QString>{fixture.a + QStringLiteral("/fine.txt")});
    EXPECT_THAT(scanner.selection(), IsEmpty());
    EXPECT_FALSE(scanner.selectedWordKey());
    EXPECT_THAT(scanner.itemSelection(), IsEmpty());
    EXPECT_EQ(scanner.searchText(), QString());
    EXPECT_FALSE(scanner.showHome());
    EXPECT_EQ(scanner.status(),
              QStringLiteral("Back to “Alpha”, as you left it. Press %1 to scan it again for any "
                             "changes.")
                  .arg(Shortcuts::text(Shortcuts::Command::scanAgain)));
    // Resuming takes Alpha out of the parked checks and parks Beta in its place, so the two trade
    // roles. Opening the folder again with setRoot would have left Alpha's parked entry there.
    EXPECT_THAT(fixture.savedPaths(), ElementsAre(fixture.b));
    EXPECT_THAT(fixture.openCheckPaths(), ElementsAre(fixture.a, fixture.b));
    // Resuming also counts as opening the folder for the setting that remembers the last one.
    EXPECT_EQ(fixture.defaults->text(SettingKey::lastFolder), fixture.a);
}

TEST(OpenChecks, OneEntryPerFolderAndNothingParkedWhileScanning)
{
    CheckFixture fixture;
    Scanner& scanner = *fixture.scanner;

    // Opening a folder while the scan of another is running parks nothing.
    scanner.setRoot(QUrl::fromLocalFile(fixture.a));
    fixture.open(fixture.b);
    EXPECT_THAT(fixture.savedPaths(), IsEmpty());
    EXPECT_THAT(fixture.openCheckPaths(), ElementsAre(fixture.b));

    fixture.open(fixture.a);
    fixture.open(fixture.b);
    fixture.open(fixture.a);
    fixture.open(fixture.a);
    // Parked checks over the four openings, newest first: Beta; Alpha, Beta; Beta, Alpha; Alpha,
    // Beta. The last step comes from opening Alpha while it is current, which parks it too. The
    // open checks still show Alpha once, as the current one.
    EXPECT_THAT(fixture.openCheckPaths(), ElementsAre(fixture.a, fixture.b));
    EXPECT_THAT(fixture.savedPaths(), ElementsAre(fixture.a, fixture.b)); // the newest parking of each
}

TEST(OpenChecks, ResumingTheCurrentOrAVanishedCheck)
{
    CheckFixture fixture;
    Scanner& scanner = *fixture.scanner;
    fixture.open(fixture.a);
    fixture.open(fixture.b);
    // Home is shown first so that leaving it is visible as the one effect of resuming the current
    // check.
    scanner.goHome();
    const QString status = scanner.status();

    scanner.resume(scanner.openChecks().first());
    EXPECT_FALSE(scanner.showHome());
    EXPECT_EQ(scanner.status(), status);

    scanner.goHome();
    // The folder disappears after its check was parked, so the parked entry outlives it until
    // somebody tries to resume it.
    QDir(fixture.a).removeRecursively();
    const QList<Issue> current = scanner.issues();
    // The failed resume drops the entry and reports it, but the current folder, its issues and the
    // home screen stay as they were.
    scanner.resume(scanner.savedChecks().first());
    EXPECT_EQ(scanner.status(), QStringLiteral("“Alpha” can't be found any more, so it was closed."));
    EXPECT_THAT(fixture.savedPaths(), IsEmpty());
    EXPECT_EQ(filePath(*scanner.root()), fixture.b);
    EXPECT_EQ(scanner.issues(), current);
    EXPECT_TRUE(scanner.showHome());
}

TEST(OpenChecks, ClosingAParkedCheckIsSilentClosingTheCurrentOneClearsTheResults)
{
    CheckFixture fixture;
    Scanner& scanner = *fixture.scanner;
    fixture.open(fixture.a);
    fixture.open(fixture.b);
    // Mode and search text are given values of their own so that the end of the test can tell
    // keeping them from resetting them.
    scanner.setResultsMode(ResultsMode::everything);
    scanner.setSearchText(QStringLiteral("teh"));
    const QString status = scanner.status();

    scanner.close(scanner.savedChecks().first());
    EXPECT_THAT(fixture.savedPaths(), IsEmpty());
    EXPECT_EQ(scanner.status(), status);
    EXPECT_FALSE(scanner.showHome());

    scanner.setMarkedForTrash({fixture.b + QStringLiteral("/teh.txt")});
    // The first open check is the current one, so this closes Beta itself: root, results, marks
    // and the stored last folder all go, and home is shown because no results are left to look at.
    scanner.close(scanner.openChecks().first());
    EXPECT_FALSE(scanner.root());
    EXPECT_THAT(scanner.issues(), IsEmpty());
    EXPECT_THAT(scanner.allItems(), IsEmpty());
    EXPECT_EQ(scanner.scanned(), 0);
    EXPECT_FALSE(scanner.lastScanDate());
    EXPECT_THAT(scanner.markedForTrash(), IsEmpty());
    EXPECT_FALSE(scanner.hasResults());
    EXPECT_FALSE(fixture.defaults->isStored(SettingKey::lastFolder));
    EXPECT_EQ(scanner.status(), QStringLiteral("Closed “Beta”."));
    EXPECT_TRUE(scanner.showHome());
    EXPECT_THAT(scanner.openChecks(), IsEmpty());
    // Kept as they were.
    EXPECT_EQ(scanner.resultsMode(), ResultsMode::everything);
    EXPECT_EQ(scanner.searchText(), QStringLiteral("teh"));
}

// Goes through the three tabs in rising order of precedence. With neither history nor an open
// check it is the recent folders, with a history the changes, and with an open check that one
// wins, even after a history was set.
TEST(OpenChecks, HomeOpensAtTheFittingTab)
{
    CheckFixture fixture;
    Scanner& scanner = *fixture.scanner;
    scanner.goHome();
    EXPECT_EQ(scanner.homeTab(), HomeTab::recent);
    EXPECT_TRUE(scanner.showHome());

    // The history is put in directly, so no file has to be renamed for it.
    ScannerTestAccess::setHistory(scanner, {RenameBatch{.title = QStringLiteral("Fix")}});
    scanner.goHome();
    EXPECT_EQ(scanner.homeTab(), HomeTab::changes);

    fixture.open(fixture.a);
    scanner.goHome();
    EXPECT_EQ(scanner.homeTab(), HomeTab::open);
}

// Resuming or closing while a scan runs ends it, and the ended walk changes nothing afterwards.
TEST(OpenChecks, ResumingOrClosingDuringAScanEndsItWithoutTrace)
{
    CheckFixture fixture;
    Scanner& scanner = *fixture.scanner;
    fixture.open(fixture.b);
    const QList<Issue> beta = scanner.issues();
    fixture.open(fixture.a); // parks Beta

    // Alpha is scanned again and left running, so that the resume has a scan to interrupt.
    scanner.scan();
    ASSERT_TRUE(scanner.isScanning());
    scanner.resume(scanner.savedChecks().first());
    EXPECT_FALSE(scanner.isScanning());
    EXPECT_FALSE(scanner.showScanWindow());
    const QString resumed = scanner.status();
    fixture.clock->advance(1000);
    // The condition becomes true on its 51st call, which gives the abandoned walk many rounds to
    // deliver something late. Only after that do the checks below show that it changed neither the
    // issues nor the status.
    scandriver::pumpUntil(*fixture.clock, [n = 0]() mutable { return ++n > 50; });
    EXPECT_EQ(filePath(*scanner.root()), fixture.b);
    EXPECT_EQ(scanner.issues(), beta);
    EXPECT_EQ(scanner.status(), resumed);
    EXPECT_FALSE(scanner.showScanWindow());

    // The same for closing: Beta is current by now, and its own scan is running when it is closed.
    // A late result would bring back issues or overwrite the closing message.
    scanner.scan();
    scanner.close(scanner.openChecks().first());
    scandriver::pumpUntil(*fixture.clock, [n = 0]() mutable { return ++n > 50; });
    EXPECT_FALSE(scanner.root());
    EXPECT_THAT(scanner.issues(), IsEmpty());
    EXPECT_FALSE(scanner.isScanning());
    EXPECT_EQ(scanner.status(), QStringLiteral("Closed “Beta”."));
}
