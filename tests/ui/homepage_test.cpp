// The Home page against a real model: its two headings and the key that presses the default button, the
// tabs, the open checks (reopen, close, a folder gone meanwhile), the name changes of this run (undo of the
// newest, the names of a batch) and the recent folders; names are shown as typed and elided.
#include "scanner/scan_driver.h"
#include "scanner/scanner_fixture.h"
#include "ui/common/plain_text.h"
#include "ui/main/homelists.h"
#include "ui/main/homepage.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QToolButton>

#include <gmock/gmock.h>

namespace {

// ScannerFixture supplies the folder, clock, desktop and spellChecker used below. It is a plain
// struct, and HomePageTest joins it with the googletest base.
struct HomeFixture : ScannerFixture
{
    std::unique_ptr<Scanner> scanner;
    // Declared after the scanner because the page is built on a reference to it: members are
    // destroyed in reverse order, so the page goes first.
    std::unique_ptr<HomePage> page;

    HomeFixture()
    {
        spellChecker->addWords({"summer", "notes", "plan"});
        // Only this spelling gets a guess, and the tests put it into a file name wherever they
        // want a misspelling found.
        spellChecker->setGuesses(QStringLiteral("Recieve"), {QStringLiteral("Receive")});
        scanner = makeScanner();
        page = std::make_unique<HomePage>(*scanner, HomePage::Actions{});
        page->resize(800, 900);
        page->show();
    }

    QString makeFolder(const QString& name, const QStringList& files)
    {
        const QString path = folder + QLatin1Char('/') + name;
        // mkpath creates missing parents too, and the folder exists even when the list of files is
        // empty.
        QDir().mkpath(path);
        for (const QString& file : files)
            testenv::writeFile(path + QLatin1Char('/') + file);
        return path;
    }
    // ASSERT_TRUE needs a function returning void, which is why the scan is not handed back as a
    // result. A failure leaves only this helper; the calling test runs on.
    void scan(const QString& path)
    {
        scanner->setRoot(QUrl::fromLocalFile(path));
        ASSERT_TRUE(scandriver::finishScan(*scanner, *clock));
    }
    HomeList* list(HomeTab tab)
    {
        HomeList* shown = page->tabs()->list(tab);
        // Brings the rows up to date with the model before anyone reads them. A test that keeps
        // the returned pointer has to call flush() itself after each later change.
        shown->flush();
        return shown;
    }
    static QString textOf(QWidget* row, const char* name)
    {
        // text() of an elided label is the full text, not the shortened one on screen, so
        // comparisons do not depend on the width of the row.
        if (auto* elided = row->findChild<ElidedLabel*>(QString::fromLatin1(name)))
            return elided->text();
        if (auto* label = row->findChild<QLabel*>(QString::fromLatin1(name)))
            return label->text();
        // A missing label then shows up as a readable mismatch instead of a null dereference.
        return QStringLiteral("(none)");
    }
    static QAbstractButton* button(QWidget* row, const char* name)
    {
        // Looks for the common base class, so push buttons and tool buttons are both found by
        // name; the result is null when no child has it.
        return row->findChild<QAbstractButton*>(QString::fromLatin1(name));
    }
};

// googletest builds a new object for each test, so no scanner, page or list state carries over
// from one test to the next.
struct HomePageTest : HomeFixture, ::testing::Test
{
};

TEST_F(HomePageTest, TheHeadingAndTheReturnKeyFollowTheModel)
{
    int panels = 0;
    EXPECT_FALSE(page->showsReadyForm());
    ASSERT_NE(page->defaultButton(), nullptr);
    EXPECT_EQ(page->defaultButton()->objectName(), "chooseFolderButton");
    page->activateWindow();
    // The window system activates windows asynchronously, so the key is sent only once the page
    // really is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    QTest::keyClick(page.get(), Qt::Key_Return);
    // Kept for the end of the test, where the same number shows that Return opened no further
    // panel.
    panels = int(desktop->openPanels().size());
    EXPECT_EQ(panels, 1); // Return chose a folder

    // A folder set at start-up without a scan: the ready form, and Return scans it.
    const QString path =
        makeFolder(QStringLiteral("A very long folder name & <b>more</b> ") + QString(200, 'x'),
                   {QStringLiteral("Recieve.txt")});
    ScannerTestAccess::assignRoot(*scanner, QUrl::fromLocalFile(path));
    ASSERT_TRUE(page->showsReadyForm());
    // fileName() is what follows the last slash, and the one inside "</b>" counts: the heading
    // names "b> " and the 200 x's, while the line below it has the whole path.
    EXPECT_EQ(page->headingText(), QStringLiteral("Ready to check “%1”").arg(QFileInfo(path).fileName()));
    EXPECT_EQ(page->pathLine()->text(), path);
    // Qt renders a tool tip that looks like markup as rich text, so the path goes through
    // PlainText to appear as typed.
    EXPECT_EQ(page->pathLine()->toolTip(), PlainText::toolTip(path));
    // The 200 x's make the path too wide for the 800 pixel page, which forces the shortening;
    // text() above still returns all of it.
    EXPECT_TRUE(page->pathLine()->displayedText().contains(QStringLiteral("…")));
    QTest::keyClick(page.get(), Qt::Key_Return);
    EXPECT_TRUE(scanner->isScanning());
    ASSERT_TRUE(scandriver::finishScan(*scanner, *clock));

    // Results behind Home: the welcome form, and Return does nothing.
    scanner->goHome();
    EXPECT_FALSE(page->showsReadyForm());
    EXPECT_EQ(page->defaultButton(), nullptr);
    QTest::keyClick(page.get(), Qt::Key_Return);
    EXPECT_EQ(desktop->openPanels().size(), panels);
}

TEST_F(HomePageTest, TabsCountTheirListsAndHideTheDividersBesideTheSelectedTab)
{
    HomeTabs* tabs = page->tabs();
    EXPECT_EQ(tabs->tabButton(HomeTab::open)->text(), "Open Checks (0)");
    EXPECT_EQ(tabs->tabButton(HomeTab::changes)->text(), "Name Changes (0)");
    EXPECT_EQ(tabs->tabButton(HomeTab::recent)->text(), "Recent Folders");
    EXPECT_TRUE(list(HomeTab::open)->showsEmptyCaption());
    EXPECT_GE(list(HomeTab::open)->height(), 110);
    // first and second say whether divider 0 (between Open and Changes) and divider 1 (between
    // Changes and Recent) are drawn. A divider touching the selected tab is hidden: with Open
    // selected, 0 goes and 1 stays; with Changes in the middle, both go.
    struct Case
    {
        HomeTab tab;
        bool first;
        bool second;
    };
    for (const Case c : {Case{HomeTab::open, false, true}, Case{HomeTab::changes, false, false},
                         Case{HomeTab::recent, true, false}}) {
        tabs->tabButton(c.tab)->click();
        // The click has to reach the model as well as the widget, so both are compared.
        EXPECT_EQ(scanner->homeTab(), c.tab);
        EXPECT_EQ(tabs->shownList(), tabs->list(c.tab));
        EXPECT_EQ(tabs->isDividerDrawn(0), c.first);
        EXPECT_EQ(tabs->isDividerDrawn(1), c.second);
    }
}

TEST_F(HomePageTest, OpenChecksCanBeReopenedAsTheyWereAndClosed)
{
    const QString first =
        makeFolder(QStringLiteral("First"), {QStringLiteral("Recieve one.txt"), QStringLiteral("plan.txt")});
    const QString second = makeFolder(QStringLiteral("Second"), {QStringLiteral("Recieve two.txt")});
    scan(first);
    // A copy to compare with after the second scan has replaced the scanner's current issues.
    const QList<Issue> firstIssues = scanner->issues();
    scan(second);
    scanner->goHome();
    HomeList* checks = list(HomeTab::open);
    EXPECT_EQ(page->tabs()->tabButton(HomeTab::open)->text(), "Open Checks (2)");
    // The current check comes first and the saved one after it, so Second is row 0 and First is
    // row 1.
    QList<QWidget*> rows = checks->rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(textOf(rows[0], "checkName"), "Second");
    EXPECT_NE(rows[0]->findChild<QLabel*>(QStringLiteral("currentBadge")), nullptr);
    EXPECT_EQ(button(rows[0], "resumeButton")->text(), "Back to Results");
    EXPECT_EQ(textOf(rows[1], "checkName"), "First");
    EXPECT_EQ(rows[1]->findChild<QLabel*>(QStringLiteral("currentBadge")), nullptr);
    // Only the start is compared, since the rest depends on the time of the scan.
    EXPECT_THAT(textOf(rows[1], "checkSummary").toStdString(),
                ::testing::StartsWith("1 possible misspelling · 2 items · scanned "));

    button(rows[1], "resumeButton")->click();
    EXPECT_FALSE(scanner->showHome());
    EXPECT_EQ(scanner->root(), QUrl::fromLocalFile(first));
    // No scan is driven between the click and this line, so the issues come from the saved check.
    EXPECT_EQ(scanner->issues(), firstIssues);

    scanner->goHome();
    checks->flush();
    // Reopening swapped the two checks, so the rows are fetched again: First is now row 0 and
    // Second is row 1.
    rows = checks->rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(textOf(rows[0], "checkName"), "First");
    button(rows[1], "closeButton")->click(); // the saved one: only its row goes
    checks->flush();
    EXPECT_EQ(checks->rows().size(), 1);
    EXPECT_EQ(scanner->issues(), firstIssues);
    EXPECT_TRUE(scanner->showHome());
    button(checks->rows()[0], "closeButton")->click();
    checks->flush();
    EXPECT_TRUE(checks->showsEmptyCaption());
    // Closing the current check also clears the scanner's root, unlike closing the saved one
    // above.
    EXPECT_FALSE(scanner->root().has_value());
}

TEST_F(HomePageTest, AFolderDeletedMeanwhileIsDroppedWhenReopened)
{
    const QString gone = makeFolder(QStringLiteral("Gone"), {QStringLiteral("Recieve.txt")});
    scan(gone);
    scan(makeFolder(QStringLiteral("Kept"), {QStringLiteral("notes.txt")}));
    scanner->goHome();
    // Removed only after both scans, so the open check still refers to a folder that is no longer
    // on disk.
    ASSERT_TRUE(QDir(gone).removeRecursively());
    HomeList* checks = list(HomeTab::open);
    ASSERT_EQ(checks->rows().size(), 2);
    // Row 1 is "Gone", because the folder scanned last is the current check in row 0.
    button(checks->rows()[1], "resumeButton")->click();
    checks->flush();
    EXPECT_EQ(checks->rows().size(), 1);
    EXPECT_TRUE(scanner->showHome());
    EXPECT_EQ(scanner->status(), "“Gone” can't be found any more, so it was closed.");
}

TEST_F(HomePageTest, TheNewestNameChangeCanBeUndoneAndTheListFollows)
{
    const QString path =
        makeFolder(QStringLiteral("Docs"), {QStringLiteral("a & <b>.txt"), QStringLiteral("c.txt")});
    ScannerTestAccess::assignRoot(*scanner, QUrl::fromLocalFile(path));
    // assignRoot starts no scan, so Home is asked for directly instead of through goHome() after
    // results.
    scanner->setShowHome(true);
    scanner->runRenames(QStringLiteral("Rename “a”"),
                        {{QUrl::fromLocalFile(path + "/a & <b>.txt"), QStringLiteral("a & <i>.txt")}});
    HomeList* changes = list(HomeTab::changes);
    ASSERT_EQ(changes->rows().size(), 1);
    // The pointer is kept across later flushes on purpose: the test relies on the list reusing the
    // row widget of an unchanged batch.
    auto* older = static_cast<NameChangeRow*>(changes->rows()[0]);
    EXPECT_TRUE(older->findChild<QLabel*>(QStringLiteral("renameSymbol")));
    EXPECT_THAT(textOf(older, "batchDetail").toStdString(), ::testing::StartsWith("1 item · "));
    EXPECT_THAT(textOf(older, "batchDetail").toStdString(), ::testing::EndsWith(" · in Docs"));
    // isVisibleTo(older) asks whether the button would show if the row did, so the answer does not
    // depend on which tab is in front.
    EXPECT_TRUE(older->undoButton()->isVisibleTo(older));
    older->disclosure()->click();
    ASSERT_TRUE(older->namesBox()->isVisibleTo(older));
    EXPECT_EQ(textOf(older, "nameLine"), "a & <b>.txt → a & <i>.txt");

    scanner->runRenames(QStringLiteral("Rename “c”"),
                        {{QUrl::fromLocalFile(path + "/c.txt"), QStringLiteral("d.txt")}});
    changes->flush();
    ASSERT_EQ(changes->rows().size(), 2);
    EXPECT_EQ(changes->rows()[1], older); // kept, still open, no longer the newest
    EXPECT_TRUE(older->namesBox()->isVisibleTo(older));
    EXPECT_FALSE(older->undoButton()->isVisibleTo(older));
    auto* newest = static_cast<NameChangeRow*>(changes->rows()[0]);
    EXPECT_EQ(page->tabs()->tabButton(HomeTab::changes)->text(), "Name Changes (2)");

    newest->undoButton()->click();
    changes->flush();
    EXPECT_TRUE(QFileInfo::exists(path + "/c.txt"));
    // The undone batch leaves the list, so the older one is the newest again and gets its undo
    // button back.
    ASSERT_EQ(changes->rows().size(), 1);
    EXPECT_EQ(changes->rows()[0], older);
    EXPECT_TRUE(older->undoButton()->isVisibleTo(older));
    EXPECT_TRUE(scanner->showHome());
    if (scanner->isScanning()) { // the undo scans the open folder again: no second undo meanwhile
        EXPECT_FALSE(older->undoButton()->isEnabled());
        ASSERT_TRUE(scandriver::finishScan(*scanner, *clock));
    }
    EXPECT_TRUE(older->undoButton()->isEnabled());
}

TEST_F(HomePageTest, ATrashBatchListsItsFirstTwelveNames)
{
    RenameBatch batch{
        .title = QStringLiteral("Move to Trash"), .date = clock->now(), .kind = BatchKind::trash};
    // One record more than the row lists: 13 records give 12 name lines and "…and 1 more". The
    // files are never created, as the row is built from the records alone.
    for (int i = 0; i < 13; ++i)
        batch.records.append({QUrl::fromLocalFile(folder + QStringLiteral("/In/item %1").arg(i)),
                              QUrl::fromLocalFile(folder + QStringLiteral("/trash/item %1").arg(i))});
    ScannerTestAccess::setHistory(*scanner, {batch});
    // value(0) gives a null pointer for an empty list, which the next line reports, where an index
    // would run out of range.
    QWidget* row = list(HomeTab::changes)->rows().value(0);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->findChild<QLabel*>(QStringLiteral("trashSymbol")));
    const QList<ElidedLabel*> lines = row->findChildren<ElidedLabel*>(QStringLiteral("nameLine"));
    ASSERT_EQ(lines.size(), NameChangeRow::shownNames);
    // The target is shown as the word "Trash", not as the file's path in the trash folder.
    EXPECT_EQ(lines[0]->text(), "item 0 → Trash");
    bool more = false;
    for (QLabel* label : row->findChildren<QLabel*>())
        more = more || label->text() == "…and 1 more (see the rename log)";
    EXPECT_TRUE(more);
    // The detail counts all the records of the batch, not just the names listed.
    EXPECT_THAT(NameChangeRow::detailText(batch, QLocale()).toStdString(),
                ::testing::StartsWith("13 items · "));
}

TEST_F(HomePageTest, RecentFoldersOfferOnlyFoldersThatStillExist)
{
    QStringList paths;
    for (int i = 0; i < 10; ++i)
        paths.append(makeFolder(QStringLiteral("Recent %1").arg(i), {}));
    scanner->setRecentFolders(paths);
    HomeList* recent = list(HomeTab::recent);
    // Ten folders exist here and nine after the removal below, and the list must be full both
    // times, so shownFolders may be at most 9 for this test.
    EXPECT_EQ(recent->rows().size(), RecentFoldersList::shownFolders);

    ASSERT_TRUE(QDir(paths[0]).removeRecursively());
    scanner->setRecentFolders(paths);
    recent->flush();
    ASSERT_EQ(recent->rows().size(), RecentFoldersList::shownFolders);
    // "Recent 0" is skipped and the others move up, so row n now stands for paths[n + 1].
    EXPECT_EQ(textOf(recent->rows()[0], "folderName"), "Recent 1");
    EXPECT_EQ(recent->rows()[0]->toolTip(), PlainText::toolTip("Scan " + paths[1]));
    // "Scan" is drawn on the row's middle, level with the chevron beside it.
    QWidget* row = recent->rows()[0];
    row->resize(row->sizeHint().expandedTo(QSize(400, 0)));
    // A layout normally waits for the event loop; activating it sets the children's geometry now,
    // before it is measured.
    row->layout()->activate();
    auto* scan = row->findChild<QLabel*>(QStringLiteral("scanLabel"));
    auto* chevron = row->findChild<QLabel*>(QStringLiteral("chevron"));
    ASSERT_NE(scan, nullptr);
    ASSERT_NE(chevron, nullptr);
    // The label may be taller than its text, so its own centre proves little. This works out the
    // rectangle the text takes up from the label's alignment, and its centre is then mapped to the
    // row. The tolerance of 1 pixel covers the rounding of centres to whole pixels.
    const QRect text = QStyle::alignedRect(Qt::LeftToRight, scan->alignment(),
                                           scan->fontMetrics().size(0, scan->text()), scan->contentsRect());
    EXPECT_NEAR(scan->mapTo(row, text.center()).y(), chevron->geometry().center().y(), 1);

    static_cast<QPushButton*>(recent->rows()[2])->click();
    // Row 2 is paths[3] because the deleted paths[0] has no row. Once scanned, that folder moves
    // to the top of the list.
    EXPECT_EQ(scanner->root(), QUrl::fromLocalFile(paths[3]));
    ASSERT_TRUE(scandriver::finishScan(*scanner, *clock));
    recent->flush();
    EXPECT_EQ(textOf(recent->rows()[0], "folderName"), "Recent 3");

    recent->findChild<QPushButton*>(QStringLiteral("clearRecentButton"))->click();
    recent->flush();
    EXPECT_TRUE(recent->showsEmptyCaption());
    EXPECT_TRUE(scanner->recentFolders().isEmpty());
}

TEST(OpenChecksSummary, CountsItsParts)
{
    // A fixed locale, so that "1,204" and "10:42 AM" do not vary with the machine's settings.
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    OpenCheck check{.root = QUrl::fromLocalFile("/tmp/x")};
    // Empty entries are enough, since the summary needs only how many there are.
    check.issues.resize(1);
    check.allItems.resize(1);
    EXPECT_EQ(OpenChecksList::summary(check, locale), "1 possible misspelling · 1 items");
    check.issues.resize(3);
    check.allItems.resize(1204);
    // The first summary had neither marked items nor a scan date and left both parts out; from
    // here on both are set and appear at the end.
    check.markedForTrash = {"/tmp/x/a", "/tmp/x/b"};
    check.lastScanDate = QDateTime(QDate(2024, 5, 1), QTime(10, 42));
    EXPECT_EQ(OpenChecksList::summary(check, locale),
              "3 possible misspellings · 1,204 items · 2 marked for deletion · scanned 10:42 AM");
}

} // namespace
