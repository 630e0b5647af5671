// Choosing folders: setRoot and the ways that lead to it, the recent folders, and whether there are
// results to show.
#include "scan_driver.h"
#include "scanner_fixture.h"

#include <QDir>

#include <functional>
#include <vector>

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// Opens folders by each way the scanner offers and checks what follows: the root, the Home view,
// the recent folders, the stored settings and the panel requests. Every test works on real folders
// below the fixture's own and on a scanner with no root yet. Opening a folder starts a scan that
// is still running when the call returns, so the tests check the immediate effects first and then
// let finishScan drive the scan to its end before they look at the items or the final status.
struct FolderFixture : ScannerFixture
{
    // Initialized after the base, whose services makeScanner needs, and destroyed before it.
    std::unique_ptr<Scanner> scanner = makeScanner();

    // Returns the path without a last slash, the form in which the scanner reports and stores
    // folders, so tests can compare it directly.
    QString makeFolder(const QString& name)
    {
        const QString path = folder + QLatin1Char('/') + name;
        QDir().mkpath(path);
        return path;
    }
    // Keeps the order of the URLs, so a comparison with ElementsAre checks the order too.
    QStringList rootPaths(const QList<QUrl>& urls) const
    {
        QStringList paths;
        for (const QUrl& url : urls)
            paths.append(filePath(url));
        return paths;
    }
};

} // namespace

TEST(Folders, SetRootOpensTheFolderOfAFileAndScansIt)
{
    FolderFixture fixture;
    const QString photos = fixture.makeFolder(QStringLiteral("Photos"));
    const QString file = testenv::writeFile(photos + QStringLiteral("/Holliday.jpg"));
    // Home is shown first so that the check below can see setRoot leave it.
    fixture.scanner->setShowHome(true);

    fixture.scanner->setRoot(QUrl::fromLocalFile(file));

    ASSERT_TRUE(fixture.scanner->root());
    EXPECT_EQ(filePath(*fixture.scanner->root()), photos);
    EXPECT_FALSE(fixture.scanner->showHome());
    // Has to be checked before finishScan, while the scan that setRoot began is still under way.
    EXPECT_TRUE(fixture.scanner->isScanning());
    EXPECT_TRUE(fixture.scanner->hasResults());
    EXPECT_THAT(fixture.scanner->recentFolders(), ElementsAre(photos));
    EXPECT_EQ(fixture.defaults->textList(SettingKey::recentFolders), QStringList{photos});
    EXPECT_EQ(fixture.defaults->text(SettingKey::lastFolder), photos);
    ASSERT_TRUE(scandriver::finishScan(*fixture.scanner, *fixture.clock));
    EXPECT_THAT(fixture.rootPaths(fixture.scanner->allItems()), ElementsAre(file));

    // Only local folders can be opened.
    fixture.scanner->setRoot(QUrl(QStringLiteral("https://example.com/folder")));
    fixture.scanner->setRoot(QUrl::fromLocalFile(QStringLiteral("relative/folder")));
    // One check serves both refused URLs: neither the web address nor the relative path may
    // replace the root or join the recent folders.
    EXPECT_EQ(filePath(*fixture.scanner->root()), photos);
    EXPECT_EQ(fixture.scanner->recentFolders().size(), 1);
}

TEST(Folders, RecentFoldersStayAtEightNewestFirstWithoutDuplicates)
{
    FolderFixture fixture;
    QStringList opened;
    // Nine folders, one more than the list holds, so the first one opened, f1, must drop out. Each
    // is opened without waiting for the scan of the one before.
    for (int i = 1; i <= 9; ++i) {
        opened.prepend(fixture.makeFolder(QStringLiteral("f%1").arg(i)));
        fixture.scanner->setRoot(QUrl::fromLocalFile(opened.first()));
    }
    const QStringList newestEight = opened.mid(0, 8); // f9 … f2
    EXPECT_THAT(fixture.scanner->recentFolders(), ElementsAreArray(newestEight));

    // Opening one again moves it to the front; the last slash of a folder URL makes no second entry.
    const QString f3 = fixture.folder + QStringLiteral("/f3");
    fixture.scanner->setRoot(QUrl::fromLocalFile(f3 + QLatin1Char('/')));
    QStringList expected = newestEight;
    // Taken out before it is put in front, as the scanner must do: f9 f8 f7 f6 f5 f4 f3 f2 becomes
    // f3 f9 f8 f7 f6 f5 f4 f2. The count stays at eight, so f2 is not pushed out.
    expected.removeAll(f3);
    expected.prepend(f3);
    EXPECT_THAT(fixture.scanner->recentFolders(), ElementsAreArray(expected));
    EXPECT_EQ(fixture.defaults->textList(SettingKey::recentFolders), expected);
    ASSERT_TRUE(scandriver::finishScan(*fixture.scanner, *fixture.clock));

    // A deleted folder is not offered but stays stored until it is pushed out or the list is cleared.
    const QString f5 = fixture.folder + QStringLiteral("/f5");
    QDir(f5).removeRecursively();
    QStringList offered = expected;
    offered.removeAll(f5);
    // The URLs leave out the missing f5 and give seven folders, while recentFolders still gives
    // all eight.
    EXPECT_THAT(fixture.rootPaths(fixture.scanner->recentFolderURLs()), ElementsAreArray(offered));
    EXPECT_THAT(fixture.scanner->recentFolders(), ElementsAreArray(expected));

    fixture.scanner->clearRecentFolders();
    EXPECT_THAT(fixture.scanner->recentFolders(), IsEmpty());
    // Clearing stores an empty list; it does not remove the key.
    EXPECT_TRUE(fixture.defaults->isStored(SettingKey::recentFolders));
    EXPECT_THAT(fixture.defaults->textList(SettingKey::recentFolders), IsEmpty());
}

TEST(Folders, HandedOverFoldersOpenOnlyTheFirst)
{
    FolderFixture fixture;
    int activations = 0;
    QObject::connect(fixture.scanner.get(), &Scanner::activationRequested, [&] { ++activations; });
    // An empty hand-over does nothing at all: no folder opens and no activation is requested.
    fixture.scanner->handleService({});
    EXPECT_FALSE(fixture.scanner->root());
    EXPECT_EQ(activations, 0);

    const QString a = fixture.makeFolder(QStringLiteral("a"));
    const QString b = fixture.makeFolder(QStringLiteral("b"));
    const QString c = fixture.makeFolder(QStringLiteral("c"));
    fixture.scanner->handleService({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b), QUrl::fromLocalFile(c)});
    ASSERT_TRUE(fixture.scanner->root());
    EXPECT_EQ(filePath(*fixture.scanner->root()), a);
    // The folders b and c are dropped, not queued: they do not even reach the recent folders.
    EXPECT_THAT(fixture.scanner->recentFolders(), ElementsAre(a));
    // One activation for the whole hand-over, not one for each folder.
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(fixture.scanner->isScanning());
    ASSERT_TRUE(scandriver::finishScan(*fixture.scanner, *fixture.clock));
}

TEST(Folders, ChoosingAFolderAsksTheOpenPanel)
{
    FolderFixture fixture;
    const QString chosen = fixture.makeFolder(QStringLiteral("Chosen"));
    // An answer without a value stands for a cancelled panel, which must leave the root unset.
    fixture.desktop->queueOpenPanelAnswer(std::nullopt);
    fixture.scanner->chooseFolder();
    EXPECT_FALSE(fixture.scanner->root());

    fixture.desktop->queueOpenPanelAnswer(QStringList{chosen});
    fixture.scanner->chooseFolder();
    ASSERT_TRUE(fixture.scanner->root());
    EXPECT_EQ(filePath(*fixture.scanner->root()), chosen);
    // The cancelled panel is recorded too, so there are two requests, and the last is the one that
    // was answered.
    ASSERT_EQ(fixture.desktop->openPanels().size(), 2);
    // Copied, so that it stays the second request when a third panel opens below.
    const platform::OpenPanelRequest request = fixture.desktop->openPanels().last();
    EXPECT_EQ(request.prompt, QStringLiteral("Scan"));
    EXPECT_TRUE(request.chooseFolders);
    EXPECT_FALSE(request.chooseFiles);
    EXPECT_FALSE(request.multipleSelection);
    EXPECT_EQ(request.title, QStringLiteral("Quillvane"));
    // The first time in the home folder, then in the last folder chosen.
    EXPECT_EQ(fixture.desktop->openPanels().first().startFolder, QDir::homePath());
    // Still the home folder, because the cancelled panel before it chose nothing to remember.
    EXPECT_EQ(request.startFolder, QDir::homePath());
    ASSERT_TRUE(scandriver::finishScan(*fixture.scanner, *fixture.clock));
    fixture.desktop->queueOpenPanelAnswer(std::nullopt);
    fixture.scanner->chooseFolder();
    EXPECT_EQ(fixture.desktop->openPanels().last().startFolder, chosen);
}

TEST(Folders, FrontFileManagerWindowIsNotOffered)
{
    FolderFixture fixture;
    EXPECT_FALSE(Scanner::supportsFrontFinderWindow);
    // Calling it anyway only reports the failure in the status; no root is set and no scan starts.
    fixture.scanner->useFrontFinderWindow();
    EXPECT_EQ(fixture.scanner->status(), QStringLiteral("Couldn't read the front file manager window."));
    EXPECT_FALSE(fixture.scanner->root());
    EXPECT_FALSE(fixture.scanner->isScanning());
}

TEST(Folders, HasResultsWhileScanningAndAfterAnyScanThatRan)
{
    FolderFixture fixture;
    Scanner& scanner = *fixture.scanner;
    EXPECT_FALSE(scanner.hasResults());

    scanner.setRoot(QUrl::fromLocalFile(fixture.makeFolder(QStringLiteral("a"))));
    EXPECT_TRUE(scanner.hasResults());
    ASSERT_TRUE(scandriver::finishScan(scanner, *fixture.clock));
    EXPECT_TRUE(scanner.hasResults());

    // Stopped scans count too.
    scanner.scan();
    // Stopped straight after the start; finishScan then waits for the scan to wind down.
    scanner.stop();
    ASSERT_TRUE(scandriver::finishScan(scanner, *fixture.clock));
    EXPECT_TRUE(scanner.hasResults());

    // A folder that cannot be opened leaves nothing to show.
    scanner.setRoot(QUrl::fromLocalFile(fixture.folder + QStringLiteral("/missing")));
    // The missing folder is reported by the time the scan has ended, so the status is read only
    // after this. The results of the earlier scans must not keep hasResults true.
    ASSERT_TRUE(scandriver::finishScan(scanner, *fixture.clock));
    EXPECT_EQ(scanner.status(), QStringLiteral("Couldn't open that folder."));
    EXPECT_FALSE(scanner.hasResults());
}

// A protected place that the scan would refuse is refused before anything changes, by every road that
// opens a folder: the current folder keeps its results, and no open check, recent folder or last folder
// names the refused place.
TEST(Folders, RefusedProtectedFolderLeavesEverythingAsItWas)
{
    // One way of opening a folder, with the protected path it is given; the same checks run after
    // each.
    struct Road
    {
        const char* name;
        QString path;
        std::function<void(FolderFixture&, const QString&)> open;
    };
    // A file is refused by way of the folder it lies in, so /etc/passwd takes the same road as
    // /etc.
    const auto openDirectly = [](FolderFixture& f, const QString& path) {
        f.scanner->setRoot(QUrl::fromLocalFile(path)); // a drop, a recent folder
    };
    const std::vector<Road> roads{
        {"a drop or a recent folder", QStringLiteral("/etc"), openDirectly},
        {"a file in a protected folder", QStringLiteral("/etc/passwd"), openDirectly},
        {"the open panel", QStringLiteral("/etc"),
         [](FolderFixture& f, const QString& path) {
             f.desktop->queueOpenPanelAnswer(QStringList{path});
             f.scanner->chooseFolder();
         }},
        {"a second launch", QStringLiteral("/etc"),
         [](FolderFixture& f, const QString& path) {
             // The second folder could be opened, but it must not be tried in place of the refused
             // first one: the root is expected to stay alpha.
             f.scanner->handleService({QUrl::fromLocalFile(path), QUrl::fromLocalFile(f.folder)});
         }},
    };
    const QString refusal = QStringLiteral("That is a protected system location, so it won't be scanned. "
                                           "Choose another folder, or turn off “Skip protected folders” in "
                                           "Settings.");
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // A new fixture for each road, so the recent folders hold alpha alone and nothing carries
        // over from the road before.
        FolderFixture fixture;
        Scanner& scanner = *fixture.scanner;
        const QString alpha = fixture.makeFolder(QStringLiteral("alpha"));
        // The misspelled name gives the scan one issue, so a lost or repeated result would show in
        // the counts below.
        const QString item = testenv::writeFile(alpha + QStringLiteral("/teh notes.txt"));
        scanner.setRoot(QUrl::fromLocalFile(alpha));
        ASSERT_TRUE(scandriver::finishScan(scanner, *fixture.clock));
        ASSERT_EQ(scanner.issues().size(), 1);
        // Taken once the scan has ended, so any difference afterwards comes from the refused
        // folder.
        const QList<OpenCheck> checksBefore = scanner.openChecks();

        road.open(fixture, road.path);

        EXPECT_EQ(scanner.status(), refusal);
        ASSERT_TRUE(scanner.root());
        EXPECT_EQ(filePath(*scanner.root()), alpha);
        // The refusal comes within the call itself, so no finishScan is needed before these
        // checks.
        EXPECT_FALSE(scanner.isScanning());
        EXPECT_EQ(scanner.issues().size(), 1);
        EXPECT_THAT(fixture.rootPaths(scanner.allItems()), ElementsAre(item));
        EXPECT_THAT(scanner.savedChecks(), IsEmpty());
        // Asserted before first() is read below, which needs a list that is not empty.
        ASSERT_EQ(scanner.openChecks().size(), checksBefore.size());
        EXPECT_EQ(scanner.openChecks().first().id(), alpha);
        EXPECT_THAT(scanner.recentFolders(), ElementsAre(alpha));
        EXPECT_EQ(fixture.defaults->textList(SettingKey::recentFolders), QStringList{alpha});
        // The last folder must not become the refused place either, in the settings as well as in
        // the scanner.
        EXPECT_EQ(fixture.defaults->text(SettingKey::lastFolder), alpha);
    }

    // From Home the refusal leaves Home shown.
    FolderFixture fixture;
    // An accepted folder turns Home off, as the first test shows, so the refusal has to come
    // before that step. With no folder opened earlier, the root and the recent folders stay empty.
    fixture.scanner->setShowHome(true);
    fixture.scanner->setRoot(QUrl::fromLocalFile(QStringLiteral("/etc")));
    EXPECT_TRUE(fixture.scanner->showHome());
    EXPECT_FALSE(fixture.scanner->root());
    EXPECT_THAT(fixture.scanner->recentFolders(), IsEmpty());
    EXPECT_EQ(fixture.scanner->status(), refusal);
}
