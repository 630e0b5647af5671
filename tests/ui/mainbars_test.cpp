// The rest of the main window against a real model: the toolbar's states, the Scan Options menu, the
// folder bar, the status bar, the empty-folders sheet and the Scanning sheet's light.
#include "model/shortcuts.h"
#include "scanner/scan_driver.h"
#include "scanner/scanner_fixture.h"
#include "ui/common/plain_text.h"
#include "ui/common/theme.h"
#include "ui/main/columnfit.h"
#include "ui/main/emptyfolderssheet.h"
#include "ui/main/folderbar.h"
#include "ui/main/mainwindow.h"
#include "ui/main/namelabel.h"
#include "ui/main/resulttables.h"
#include "ui/main/scanningsheet.h"
#include "ui/main/scanoptions.h"
#include "ui/main/statusbar.h"
#include "ui/main/toolbar.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <iterator>

#include <gmock/gmock.h>

namespace {

// A small folder tree on disk, a scanner for it and the main window on that scanner. Nothing is
// scanned until scan() or startHeldScan() sets the root, so a test can also look at the window
// without a folder.
struct BarsFixture : ScannerFixture
{
    QString root = folder + QStringLiteral("/files");
    // Null unless the fixture was made with gatedScan. It is the same object as fileSystem, kept
    // under its own type so that a test can ask whether the gate was reached and open it.
    std::shared_ptr<scandriver::GatedFileSystem> gated;
    std::unique_ptr<Scanner> scanner;
    // Declared after the scanner and so destroyed before it, because the window works on the
    // scanner by reference.
    std::unique_ptr<MainWindow> window;
    int helpShown = 0;

    explicit BarsFixture(bool gatedScan = false)
    {
        // With these words known, "summer trip.txt" has nothing to report, while "Recieve" in the
        // other file is misspelt and has one guess.
        spellChecker->addWords({"summer", "trip", "notes"});
        spellChecker->setGuesses(QStringLiteral("Recieve"), {QStringLiteral("Receive")});
        QDir().mkpath(root + QStringLiteral("/sub"));
        // The two folders without content are what the empty-folders tests count, so adding
        // another here changes their numbers.
        QDir().mkpath(root + QStringLiteral("/empty one"));
        QDir().mkpath(root + QStringLiteral("/empty two"));
        testenv::writeFile(root + QStringLiteral("/sub/Recieve notes.txt"));
        testenv::writeFile(root + QStringLiteral("/summer trip.txt"));
        if (gatedScan) {
            // The gate stands at the subfolder: a scan of root starts normally and is held when it
            // gets there.
            gated = std::make_shared<scandriver::GatedFileSystem>(root + QStringLiteral("/sub"));
            // The store works through the file system it was made on: it goes first, then a new one is
            // made on the gated file system (the old one would be left with a dangling file system).
            defaults.reset();
            fileSystem = gated;
            defaults = newStore();
        }
        // Made after the swap above, so that the scanner gets the gated file system and the store
        // that belongs to it.
        scanner = makeScanner();
        MainWindow::Hooks hooks;
        // The hook keeps a pointer to this fixture, which therefore has to stay at its address
        // while the window lives.
        hooks.showHelp = [this] { ++helpShown; };
        window = std::make_unique<MainWindow>(*scanner, std::move(hooks));
        window->show();
    }
    MainToolbar& bar() const { return *window->toolbarItems(); }
    // Handles the events that are pending now. It does not wait for work on other threads, so
    // tests that need such work loop until a condition holds.
    void settle() { QCoreApplication::processEvents(); }
    void scan()
    {
        scanner->setRoot(QUrl::fromLocalFile(root));
        // A failed ASSERT in a helper leaves the helper and not the test that called it. The test
        // is marked as failed but runs on.
        ASSERT_TRUE(scandriver::finishScan(*scanner, *clock));
        // The tree has empty folders, so the sheet offering them is put away before a test uses
        // the window. The list of empty folders and their ticks stay in the model.
        scanner->setShowEmptyFolders(false);
        settle();
    }
    // Starts a scan that waits at the gate, without moving the clock (so no sheet opens).
    void startHeldScan()
    {
        // Needs a fixture made with gatedScan, as gated is null otherwise. The caller has to open
        // the gate later to let the held work go.
        scanner->setRoot(QUrl::fromLocalFile(root));
        QElapsedTimer watch;
        watch.start();
        // Waits by real time, up to ten seconds, because the test clock must stand still. On a
        // timeout it returns without a word, so callers check for themselves that a scan is
        // running.
        while (!gated->reached() && watch.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        settle();
    }
};

// The items beside Move to Trash stay where they are while its count grows.
TEST(Toolbar, MoveToTrashKeepsTheWidthOfItsWidestTitle)
{
    BarsFixture f;
    f.scan();
    auto* toolBar = f.window->findChild<QToolBar*>();
    ASSERT_NE(toolBar, nullptr);
    QWidget* trash = toolBar->widgetForAction(f.bar().moveToTrash());
    QWidget* exportItem = toolBar->widgetForAction(f.bar().exportResults());
    ASSERT_NE(trash, nullptr);
    ASSERT_NE(exportItem, nullptr);
    // The title without a count has to be laid out before the width is taken, or the comparison
    // would start from an unfinished layout.
    f.bar().refresh();
    f.settle();
    const int width = trash->width();
    const int exportLeft = exportItem->x();
    // Every visible row is marked, which puts a count into the title.
    for (const ItemRow& row : f.scanner->visibleItemRows())
        f.scanner->setMarked(row.url, true);
    f.bar().refresh();
    f.settle();
    // Makes sure the title really changed. With the old title, equal widths would prove nothing.
    EXPECT_NE(f.bar().moveToTrash()->text(), QStringLiteral("Move to Trash"));
    EXPECT_EQ(trash->width(), width);
    EXPECT_EQ(exportItem->x(), exportLeft);
}

// Goes through the states in the order a user meets them: no folder, scanning, stopped, one mark,
// one rename, undone. Each part builds on the one before, so they cannot be reordered.
TEST(Toolbar, FollowsTheModelThroughEachState)
{
    BarsFixture f(true);
    MainToolbar& bar = f.bar();
    // No folder: only Home and Choose Folder.
    EXPECT_TRUE(bar.home()->isEnabled());
    EXPECT_TRUE(bar.chooseFolder()->isEnabled());
    EXPECT_FALSE(bar.scanOrStop()->isEnabled());
    EXPECT_FALSE(bar.renameToolsButton()->isEnabled());
    EXPECT_FALSE(bar.undo()->isEnabled());
    EXPECT_EQ(bar.undo()->toolTip(), QStringLiteral("Nothing to undo"));
    EXPECT_FALSE(bar.moveToTrash()->isEnabled());
    EXPECT_FALSE(bar.exportResults()->isEnabled());
    EXPECT_EQ(bar.home()->toolTip(),
              QStringLiteral("Home: open a folder, switch between open checks, and see this "
                             "session's name changes (Ctrl+Shift+H)"));

    // Scanning: the scan item is Stop, and it stops.
    f.startHeldScan();
    // startHeldScan() may have given up waiting, and the checks for Stop make sense just while a
    // scan is running.
    ASSERT_TRUE(f.scanner->isScanning());
    EXPECT_EQ(bar.scanOrStop()->text(), QStringLiteral("Stop"));
    EXPECT_EQ(bar.scanOrStop()->toolTip(), QStringLiteral("Stop scanning (Ctrl+.)"));
    EXPECT_TRUE(bar.scanOrStop()->isEnabled());
    bar.scanOrStop()->trigger();
    // The gate is still shut here: stopping has to end the scan without waiting for the folder
    // that is being held. Opening the gate afterwards releases the held work.
    EXPECT_TRUE(scandriver::finishScan(*f.scanner, *f.clock));
    f.gated->open();
    f.settle();
    EXPECT_EQ(bar.scanOrStop()->text(), QStringLiteral("Scan Again"));
    EXPECT_EQ(bar.scanOrStop()->toolTip(), QStringLiteral("Scan the folder again (Ctrl+R)"));

    // One mark, then something to undo.
    f.scanner->setMarkedForTrash({f.root + QStringLiteral("/summer trip.txt")});
    f.settle();
    EXPECT_EQ(bar.moveToTrash()->text(), QStringLiteral("Move to Trash (1)"));
    EXPECT_EQ(bar.moveToTrash()->toolTip(),
              QStringLiteral("Move the 1 ticked item to the Trash (Ctrl+Shift+Delete)"));
    // The rename changes the case of one letter alone, and it must still count as one renamed item
    // and give Undo something to do.
    ASSERT_EQ(f.scanner->runRenames(
                  QStringLiteral("Tidy"),
                  {{QUrl::fromLocalFile(f.root + "/summer trip.txt"), QStringLiteral("Summer trip.txt")}}),
              1);
    f.settle();
    EXPECT_TRUE(bar.undo()->isEnabled());
    EXPECT_EQ(bar.undo()->toolTip(), f.scanner->undoTitle() + QStringLiteral(" (Ctrl+Alt+Z)"));
    // Undoing the single batch leaves no history behind.
    bar.undo()->trigger();
    EXPECT_TRUE(f.scanner->history().isEmpty());
}

TEST(ScanOptionsMenu, WritesTheSettingsAndAnOpenFolderIsScannedAgain)
{
    BarsFixture f;
    f.scan();
    ScanOptionsMenu& menu = *f.bar().scanOptionsMenu();
    menu.refresh();
    // Items are found by their full title, curly quotes included, so a changed title gives null
    // here.
    QAction* hide = menu.item(QStringLiteral("Hide System Files (names starting with “.”)"));
    ASSERT_NE(hide, nullptr);
    // The tick is the opposite of the setting: hiding is on while includeHidden() is false.
    EXPECT_TRUE(hide->isChecked());
    EXPECT_FALSE(f.scanner->includeHidden());
    int scans = 0;
    // The signal comes at the start and at the end of a scan. Adding isScanning() counts 1 for a
    // start and 0 for an end, so the sum is the number of scans started.
    QObject::connect(f.scanner.get(), &Scanner::isScanningChanged, [&] { scans += f.scanner->isScanning(); });
    hide->trigger();
    // The setting changes at once, before the new scan has finished.
    EXPECT_TRUE(f.scanner->includeHidden());
    ASSERT_TRUE(scandriver::finishScan(*f.scanner, *f.clock));
    EXPECT_EQ(scans, 1);

    // A length that no choice has shows none as chosen; choosing one sets it.
    f.scanner->setMinLength(9);
    menu.refresh();
    QAction* four = menu.item(QStringLiteral("4 letters"));
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(menu.item(QStringLiteral("3 letters"))->isChecked() || four->isChecked(), false);
    four->trigger();
    EXPECT_EQ(f.scanner->minLength(), 4);
    // The action found earlier is used again after refresh(), so the test relies on refresh()
    // keeping its actions and updating their ticks.
    menu.refresh();
    EXPECT_TRUE(four->isChecked());
    menu.item(QStringLiteral("Français (French)"))->trigger();
    EXPECT_EQ(f.scanner->spellLanguage(), SpellLanguage::french);
    // No Settings window in this test: its item is dimmed.
    EXPECT_FALSE(menu.item(QStringLiteral("More Options in Settings…"))->isEnabled());
}

// The buttons are addressed by position: 0 is the list by name and 2 is the list of everything.
TEST(FolderBar, SwitchesListsShowsTheFolderAndTheLastScan)
{
    BarsFixture f;
    f.scan();
    auto* bar = f.window->findChild<FolderBar*>();
    ASSERT_NE(bar, nullptr);
    bar->refresh();
    EXPECT_EQ(bar->listButton(0)->text(), f.scanner->label(ResultsMode::byName));
    EXPECT_TRUE(bar->listButton(0)->isChecked());
    // The click has to reach the model, and not just change which button looks pressed.
    bar->listButton(2)->click();
    EXPECT_EQ(f.scanner->resultsMode(), ResultsMode::everything);
    EXPECT_EQ(bar->folderPath()->text(), f.root);
    EXPECT_THAT(bar->folderButton()->toolTip().toStdString(),
                ::testing::HasSubstr("Click to show this folder in the file manager"));
    bar->folderButton()->click();
    // The desktop here records calls instead of opening a file manager. The count is asserted
    // because first() on an empty list is not allowed.
    ASSERT_EQ(f.desktop->calls("revealInFileManager").size(), 1);
    EXPECT_EQ(f.desktop->calls("revealInFileManager").first().arguments, QStringList{f.root});
    EXPECT_FALSE(bar->dateLabel()->isHidden());
    // The optional date can be read without a check because a scan has finished.
    EXPECT_EQ(bar->dateText()->text(), Scanner::dateText(*f.scanner->lastScanDate()));
}

TEST(StatusBar, ShowsTheCountWhileScanningTheStatusAfterAndTheMarksButton)
{
    BarsFixture f(true);
    auto* bar = f.window->findChild<StatusBar*>();
    ASSERT_NE(bar, nullptr);
    f.startHeldScan();
    // How many items were counted before the gate depends on the order of the listing, so any
    // number is accepted. The pattern has to match the whole text.
    EXPECT_THAT(bar->text().toStdString(), ::testing::MatchesRegex("Scanning… [0-9]+ items"));
    f.scanner->stop();
    // As in the toolbar test, the stopped scan ends first and the gate is opened after it.
    EXPECT_TRUE(scandriver::finishScan(*f.scanner, *f.clock));
    f.gated->open();
    f.settle();
    EXPECT_EQ(bar->text(), f.scanner->status());

    // isHidden() asks about the button's own state, so the answer does not depend on whether the
    // window around it is on screen.
    EXPECT_TRUE(bar->clearMarksButton()->isHidden());
    f.scanner->setMarkedForTrash({f.root + QStringLiteral("/summer trip.txt")});
    f.settle();
    EXPECT_FALSE(bar->clearMarksButton()->isHidden());
    EXPECT_EQ(bar->clearMarksButton()->text(), QStringLiteral("Clear 1 Deletion Mark"));
    // Clearing goes through the model: the set of marks empties, and the button then hides because
    // nothing is left to clear.
    bar->clearMarksButton()->click();
    f.settle();
    EXPECT_TRUE(f.scanner->markedForTrash().isEmpty());
    EXPECT_TRUE(bar->clearMarksButton()->isHidden());
    bar->helpButton()->click();
    // The click arrives at the showHelp hook that the fixture passed to the window.
    EXPECT_EQ(f.helpShown, 1);
    EXPECT_EQ(bar->helpButton()->toolTip(), QStringLiteral("Quillvane Help (F1)"));
}

// The status wraps to at most two lines; what does not fit is cut at the end of the second.
TEST(StatusBar, ALongStatusWrapsToTwoLinesCutAtTheEndOfTheSecond)
{
    // wrapped() is called with the font and the widths given here, so the first part of this test
    // needs no window. Widths are derived from the same font's metrics and hold for whatever font
    // the machine has.
    const QFont font = QApplication::font();
    const QFontMetrics metrics(font);
    const QString path =
        QStringLiteral("/home/someone/Documents/Projects/Archive/2024/quarterly-report-final.pdf");
    const QString sentence = QStringLiteral("No file manager could show “%1”.").arg(path);
    // A third of the sentence's length: two such lines hold at most two thirds of it, so something
    // has to be left out.
    const int width = metrics.horizontalAdvance(sentence) / 3;

    // With 10000 pixels to spare the text must come back unchanged, as a single line.
    const QStringList shortOne = StatusBar::wrapped(QStringLiteral("Renamed 3 items."), font, 10000);
    EXPECT_EQ(shortOne, QStringList{QStringLiteral("Renamed 3 items.")});
    // A line feed in a name starts no line of its own.
    EXPECT_EQ(StatusBar::wrapped(QStringLiteral("Renamed “a\nb”."), font, 10000),
              QStringList{QStringLiteral("Renamed “a\u23CEb”.")});

    // Too long for two lines: the text is cut at the end of the second; a long name in it is shortened in
    // the middle first, so that what follows the name still shows.
    const QString plain = QStringLiteral("Quillvane couldn't save its settings: ").repeated(4);
    const QStringList lines = StatusBar::wrapped(plain, font, metrics.horizontalAdvance(plain) / 3);
    ASSERT_EQ(lines.size(), 2);
    // The first line is the untouched start of the text.
    EXPECT_TRUE(plain.startsWith(lines[0])) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026))) << lines[1].toStdString();
    // Without its ellipsis the second line is a continuous piece of the text, so nothing was taken
    // out of its middle. This text has no file name that could be shortened.
    EXPECT_TRUE(plain.contains(lines[1].chopped(1))) << lines[1].toStdString();
    for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), metrics.horizontalAdvance(plain) / 3)
            << line.toStdString();

    const QString longName = QString(251, QLatin1Char('n')) + QStringLiteral(".txt"); // 255 bytes
    // A long name with spaces could be mistaken for ordinary words of the sentence. It has to be
    // shortened as one name too.
    const QString withSpaces =
        QStringLiteral("Notes from the meeting ").repeated(10) + QStringLiteral(".txt");
    // Quoted names, and the unquoted names of a list of skipped items (each with its reason after it).
    const std::pair<QString, int> cases[] = {
        {sentence, width},
        {QStringLiteral("1 skipped: “%1” (it's a link).").arg(longName), width},
        {QStringLiteral("Add Numbers: renamed 0 items. 1 skipped: %1 (it's a link)").arg(longName), width},
        {QStringLiteral("Moved 1 item to the Trash. 2 skipped: %1 (it's locked); %2 (it's a link)")
             .arg(withSpaces, longName),
         2 * width}};
    // The last case gets double width because it has two names and two reasons to keep. In all
    // four an ellipsis must appear, though the end of the text survives.
    for (const auto& [named, lineWidth] : cases) {
        const QStringList shown = StatusBar::wrapped(named, font, lineWidth);
        ASSERT_FALSE(shown.isEmpty());
        // The last three characters are compared. For the first case they are the final "f", the
        // closing quote and the full stop, which a cut at the end would have removed.
        EXPECT_TRUE(named.endsWith(shown.last().right(3))) << shown.last().toStdString();
        EXPECT_TRUE(shown.join(' ').contains(QChar(0x2026))) << shown.join(' ').toStdString();
        // Every reason stays on the lines.
        for (const QString& reason : {QStringLiteral("(it's a link)"), QStringLiteral("(it's locked)")}) {
            // Most cases have just one of the two reasons, so a reason is looked for when the full
            // text contains it.
            if (named.contains(reason)) {
                // Joining with a space puts a reason back together when the line break fell
                // between two of its words.
                EXPECT_TRUE(shown.join(' ').contains(reason)) << shown.join('|').toStdString();
            }
        }
        for (const QString& line : shown)
            EXPECT_LE(metrics.horizontalAdvance(line), lineWidth) << line.toStdString();
    }

    // The tooltip with the whole text wraps within the screen, a long name without spaces too.
    const QString skipped =
        QStringLiteral("Add Numbers: renamed 0 items. 1 skipped: %1 (it's a link)").arg(longName);
    QLabel host;
    host.show();
    // The tip needs a shown widget to belong to, whose screen then gives the width it may use.
    QToolTip::showText(QPoint(10, 10), StatusBar::toolTipFor(skipped), &host);
    QWidget* tip = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // Qt offers no public way to get at the tip's widget, so it is found by the name of its
        // private class. That class derives from QLabel, which the casts below depend on.
        if (widget->inherits("QTipLabel") && widget->isVisible())
            tip = widget;
    }
    ASSERT_NE(tip, nullptr);
    EXPECT_LE(tip->width(), host.screen()->availableGeometry().width());
    // The tip's text may have the apostrophe written as an entity or plainly. Both display the
    // same.
    EXPECT_TRUE(static_cast<QLabel*>(tip)->text().contains(QStringLiteral("it&#x27;s a link")) ||
                static_cast<QLabel*>(tip)->text().contains(QStringLiteral("it's a link")));
    // Puts the tip away, so that it does not remain among the top-level widgets.
    QToolTip::hideText();

    // The second part checks that the real status bar uses wrapped() and makes room for its
    // result.
    BarsFixture f;
    f.window->resize(500, 400);
    f.window->show();
    auto* bar = f.window->findChild<StatusBar*>();
    ASSERT_NE(bar, nullptr);
    // The sentence three times over is more than two lines of a window 500 pixels wide can hold.
    f.scanner->reportUnopened(sentence + QLatin1Char(' ') + sentence + QLatin1Char(' ') + sentence);
    f.settle();
    QWidget* line = bar->findChild<QWidget*>(QStringLiteral("statusLine"));
    ASSERT_NE(line, nullptr);
    // text() gives the whole status even while the lines on screen are shortened. What is painted
    // comes from shownLines().
    EXPECT_EQ(bar->text(), f.scanner->status());
    ASSERT_EQ(bar->shownLines().size(), 2);
    // Both lines fit the height the bar gives them.
    EXPECT_GE(line->height(), 2 * line->fontMetrics().lineSpacing());
    // A screen reader gets the full status, not the shortened lines.
    EXPECT_EQ(line->accessibleName(), f.scanner->status());
    // Shortened on the line, whole in the tooltip.
    EXPECT_EQ(line->toolTip(), StatusBar::toolTipFor(f.scanner->status()));
}

// The sheet is made directly on the scanner, without the window's host. Its ticks live in the
// scanner as emptyFolderChoice(), so each click is checked both there and in the button's title.
TEST(EmptyFoldersSheet, TicksFollowTheModelAndNotNowKeepsThem)
{
    BarsFixture f;
    f.scan();
    ASSERT_EQ(f.scanner->emptyFolders().size(), 2);
    EmptyFoldersSheet sheet(*f.scanner);
    EXPECT_EQ(sheet.title(), QStringLiteral("2 empty folders found"));
    ASSERT_EQ(sheet.rows().size(), 2);
    // The folders start out ticked, which gives the 2 in the button's title.
    EXPECT_TRUE(sheet.rows()[0]->isChecked());
    EXPECT_EQ(sheet.moveButton()->text(), QStringLiteral("Move 2 to Trash"));

    // A click on a ticked row unticks it, so the choice goes from two folders to one.
    sheet.rows()[1]->click();
    EXPECT_EQ(f.scanner->emptyFolderChoice().size(), 1);
    EXPECT_EQ(sheet.moveButton()->text(), QStringLiteral("Move 1 to Trash"));
    sheet.untickAllButton()->click();
    EXPECT_EQ(sheet.moveButton()->text(), QStringLiteral("Move 0 to Trash"));
    // With nothing ticked the button still shows its count of 0, but it cannot be pressed.
    EXPECT_FALSE(sheet.moveButton()->isEnabled());
    sheet.tickAllButton()->click();
    EXPECT_TRUE(sheet.rows()[1]->isChecked());

    // The model has to say that the sheet is open, or Not Now closing it would change nothing that
    // could be checked.
    f.scanner->setShowEmptyFolders(true);
    sheet.rows()[0]->click();
    sheet.notNowButton()->click();
    EXPECT_FALSE(f.scanner->showEmptyFolders());
    // Both were ticked again above and one was unticked since, so one remains. Not Now keeps that
    // choice and the folders found.
    EXPECT_EQ(f.scanner->emptyFolderChoice().size(), 1);
    EXPECT_EQ(f.scanner->emptyFolders().size(), 2);

    // The move button moves the ticked folder, as one batch, and closes the sheet.
    f.scanner->setShowEmptyFolders(true);
    sheet.moveButton()->click();
    EXPECT_FALSE(f.scanner->showEmptyFolders());
    EXPECT_EQ(f.scanner->emptyFolders().size(), 1);
    // Just the beginning is compared, as the status may have more to say after it.
    EXPECT_TRUE(f.scanner->status().startsWith(QStringLiteral("Moved 1 item to the Trash.")));
}

// From the keyboard alone: Tab reaches the folders as one stop, the arrows move through them and Space
// ticks the current one.
TEST(EmptyFoldersSheet, TheFoldersAreTickedFromTheKeyboard)
{
    BarsFixture f;
    f.scan();
    // This time the sheet is opened through the model and shown by the window, because the keys
    // have to travel through a real window's focus handling.
    f.scanner->setShowEmptyFolders(true);
    QWidget* host = f.window->sheetHost();
    // The sheet appears some turns of the event loop later, so its contents are looked up after
    // this wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->isVisible(); }, 5000));
    host->activateWindow();
    // Keyboard focus needs an active window. Without this wait the focus checks below could run
    // too early.
    ASSERT_TRUE(QTest::qWaitForWindowActive(host));
    auto* sheet = host->findChild<EmptyFoldersSheet*>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->rows().size(), 2);
    // Keys go to the window and not to a chosen widget, so the current focus decides who gets
    // them, as it does for a user.
    const auto press = [&](Qt::Key key) {
        QTest::keyClick(host->windowHandle(), key);
        QCoreApplication::processEvents();
    };

    // Starts from the button just before the list, so that a single Tab has to enter it.
    sheet->untickAllButton()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->untickAllButton()->hasFocus(); }));
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), sheet->rows()[0]);
    press(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), sheet->rows()[1]);
    // Space works on the row the arrow moved to. Both rows were ticked, so one tick is left.
    press(Qt::Key_Space);
    EXPECT_FALSE(sheet->rows()[1]->isChecked());
    EXPECT_EQ(f.scanner->emptyFolderChoice().size(), 1);
    EXPECT_TRUE(sheet->rows()[0]->isChecked());
    // The list is one stop: Tab goes on to Not Now, and Shift+Tab comes back to the current folder.
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), sheet->notNowButton());
    // Qt reports Shift+Tab as the key Backtab together with the Shift modifier.
    QTest::keyClick(host->windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
    // Coming back must land on the second row, where the arrows left off, and not on the first
    // one.
    EXPECT_EQ(QApplication::focusWidget(), sheet->rows()[1]);
    press(Qt::Key_Up);
    // The first row held the last tick, so the choice is now empty.
    press(Qt::Key_Space);
    EXPECT_TRUE(f.scanner->emptyFolderChoice().isEmpty());
}

// One round lasts 1.8 seconds: the light crosses in the first 1.3 and then rests for 0.5, during
// which there is no position.
TEST(SweepShine, SweepsEasedThenPausesAndPulsesThreePercent)
{
    const struct
    {
        // An empty position means that the light rests. At 0.65 seconds, half the sweep, an even
        // easing gives 0.5. At exactly 1.3 the rest has begun, and 1.8 + 0.65 shows that the
        // second round repeats the first.
        double seconds;
        std::optional<double> position;
    } cases[] = {
        {0, 0.0}, {0.65, 0.5}, {1.3 + 1.8 * 0, std::nullopt}, {1.4, std::nullopt}, {1.8 + 0.65, 0.5}};
    for (const auto& c : cases) {
        const std::optional<double> p = SweepShine::position(c.seconds);
        // Asserted before the value is read: an unexpected empty position would otherwise be
        // compared as a number, or a missing rest would go unnoticed.
        ASSERT_EQ(p.has_value(), c.position.has_value()) << c.seconds;
        if (p) {
            EXPECT_NEAR(*p, *c.position, 1e-9) << c.seconds;
        }
    }
    // The light reaches 0.18 to either side of its position. At 0 the left edge would be −0.18 and
    // is held at 0.
    const SweepShine::Stops atStart = SweepShine::stops(0);
    EXPECT_DOUBLE_EQ(atStart.clearBefore, 0);
    EXPECT_DOUBLE_EQ(atStart.clearAfter, 0.18);
    // In the middle both edges are free: 0.5 − 0.18 = 0.32 and 0.5 + 0.18 = 0.68.
    const SweepShine::Stops middle = SweepShine::stops(0.5);
    EXPECT_NEAR(middle.clearBefore, 0.32, 1e-12);
    EXPECT_NEAR(middle.clearAfter, 0.68, 1e-12);
    // The pulse has the same period of 1.8 seconds: largest after a quarter of it, at 0.45
    // seconds, and smallest after three quarters, at 1.35.
    EXPECT_NEAR(SweepShine::scale(1.8 / 4), 1.03, 1e-12);
    EXPECT_NEAR(SweepShine::scale(1.8 * 3 / 4), 0.97, 1e-12);
}

} // namespace

namespace {

// Uses one word without guesses and one with a guess, to tell the two forms of the suggestions
// column apart.
TEST(WordTable, ShowsTheModelsGroupsAndSelectsByKey)
{
    BarsFixture f;
    // The empty guess list and the extra file have to be in place before scan(), which reads both.
    f.spellChecker->setGuesses(QStringLiteral("Teh"), {});
    testenv::writeFile(f.root + QStringLiteral("/Teh plan.txt"));
    f.scan();
    auto* table = f.window->findChild<WordTable*>();
    ASSERT_NE(table, nullptr);
    // The list by name is the one on show, so this table is filled by hand.
    table->refresh();
    QAbstractItemModel* model = table->model();
    ASSERT_EQ(model->rowCount(), f.scanner->visibleWordGroups().size());
    int teh = -1;
    int recieve = -1;
    for (int row = 0; row < model->rowCount(); ++row) {
        // The row order is the model's business, so both words are looked up by their text in the
        // first column.
        if (model->index(row, 0).data().toString() == QLatin1String("Teh"))
            teh = row;
        if (model->index(row, 0).data().toString() == QLatin1String("Recieve"))
            recieve = row;
    }
    ASSERT_GE(teh, 0);
    ASSERT_GE(recieve, 0);
    // The cell shows a dash, and the tooltip spells out what it means.
    EXPECT_EQ(model->index(teh, 2).data().toString(), QStringLiteral("—"));
    EXPECT_EQ(model->index(teh, 2).data(Qt::ToolTipRole).toString(), QStringLiteral("No suggestions"));
    EXPECT_EQ(model->index(recieve, 2).data(Qt::ToolTipRole).toString(),
              QStringLiteral("Suggestions: Receive"));
    table->selectRow(teh);
    // The key is in small letters although the row shows "Teh", so a comparison with the displayed
    // word would fail.
    EXPECT_EQ(f.scanner->selectedWordKey(), QStringLiteral("teh"));
    // The order comes from the scanner. Sorting in the view as well would make its rows disagree
    // with visibleWordGroups().
    EXPECT_FALSE(table->isSortingEnabled());
}

// A word whose suggestions only the dictionary's search finds is listed at once and filled in after: its
// row says so meanwhile and Export waits; then the row shows its suggestion, repainted in place, and the
// column (measured while the table was hidden) widens for it.
TEST(WordTable, AWordStillSearchedForIsFilledInInPlaceAndExportWaitsForIt)
{
    BarsFixture f;
    // A long word, so that the column measured for the other rows is certainly too narrow for it.
    const QString wide = QStringLiteral("Wörterbuchverlagsgesellschaft");
    f.spellChecker->setGuesses(QStringLiteral("Wrtbch"), {wide});
    f.spellChecker->setSearchedWords({QStringLiteral("Wrtbch")});
    // Has to exist before the scan, or the search could be over before the test looks. It is
    // declared after the fixture and so goes away before the spell checker it refers to.
    scandriver::SearchGate gate(*f.spellChecker, {QStringLiteral("Wrtbch")});
    testenv::writeFile(f.root + QStringLiteral("/Wrtbch notes.txt"));
    f.window->resize(1400, 800);
    f.scan();
    // scan() has returned, so the scan itself is over while the search for suggestions is still
    // held.
    ASSERT_TRUE(f.scanner->isFindingSuggestions());
    EXPECT_FALSE(f.bar().exportResults()->isEnabled());

    f.scanner->setResultsMode(ResultsMode::byWord);
    f.settle();
    auto* table = f.window->findChild<WordTable*>();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->isVisible());
    QAbstractItemModel* model = table->model();
    int row = -1;
    for (int i = 0; i < model->rowCount(); ++i) {
        if (model->index(i, 0).data().toString() == QLatin1String("Wrtbch"))
            row = i;
    }
    ASSERT_GE(row, 0);
    const QString looking = QStringLiteral("Looking for suggestions…");
    EXPECT_EQ(model->index(row, 2).data().toString(), looking);
    EXPECT_EQ(model->index(row, 2).data(Qt::ToolTipRole).toString(), looking);
    // The width the suggestion will need, worked out by the same functions that fit the columns.
    const int needed = ColumnFit::textColumnWidth(ColumnFit::measure(wide)) + ColumnFit::endBuffer();
    EXPECT_LT(table->horizontalHeader()->sectionSize(2), needed);

    // The spies start after the table has been filled, so they record just what the arriving
    // suggestion causes.
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy repainted(model, &QAbstractItemModel::dataChanged);
    gate.open();
    // The search ends on its own schedule, so events are handled until the scanner says it is
    // done.
    ASSERT_TRUE(scandriver::pumpUntil(*f.clock, [&] { return !f.scanner->isFindingSuggestions(); }));
    f.settle();
    // The row number from before is used again, which is right as long as the list is neither
    // rebuilt nor reordered.
    EXPECT_EQ(model->index(row, 2).data().toString(), wide);
    EXPECT_EQ(model->index(row, 2).data(Qt::ToolTipRole).toString(), QStringLiteral("Suggestions: ") + wide);
    // A reset would also update the text, but it would cost the user the selection and the scroll
    // position.
    EXPECT_EQ(resets.count(), 0);
    EXPECT_GE(repainted.count(), 1);
    EXPECT_GE(table->horizontalHeader()->sectionSize(2), needed);
    EXPECT_TRUE(f.bar().exportResults()->isEnabled());
}

// The columns go by number: 0 is the tick box, 1 the name, 2 the date and 3 the location.
TEST(AllItemsTable, SortsByItsHeadersAndWritesSelectionAndMarksIntoTheModel)
{
    BarsFixture f;
    f.scan();
    auto* table = f.window->findChild<AllItemsTable*>();
    ASSERT_NE(table, nullptr);
    table->refresh();
    QAbstractItemModel* model = table->model();
    ASSERT_EQ(model->rowCount(), f.scanner->visibleItemRows().size());
    // Emits the header's own signal, which is what a user's click on the Name heading sends.
    table->horizontalHeader()->sectionClicked(1);
    ASSERT_EQ(f.scanner->itemSort().size(), 1);
    EXPECT_EQ(f.scanner->itemSort().first().column, ItemSortKey::Column::name);
    EXPECT_EQ(f.scanner->itemSort().first().order, Qt::AscendingOrder);
    // A second click on the same column turns the order round. A click on another column below
    // makes that one the first key.
    table->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(f.scanner->itemSort().first().order, Qt::DescendingOrder);
    table->horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(f.scanner->itemSort().first().column, ItemSortKey::Column::modified);
    // Puts the rows into the new order before one of them is looked up by number.
    table->refresh();

    int trip = -1;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 1).data().toString() == QLatin1String("summer trip.txt"))
            trip = row;
    }
    ASSERT_GE(trip, 0);
    EXPECT_EQ(model->index(trip, 3).data().toString(),
              f.scanner->relativeFolder(QUrl::fromLocalFile(f.root + "/summer trip.txt")));
    // The cell has the folder relative to the scanned one, while the tooltip gives the full path.
    EXPECT_EQ(model->index(trip, 3).data(Qt::ToolTipRole).toString(), f.root);
    table->selectRow(trip);
    // The scanner keeps the selection as full paths and not as row numbers, so it survives
    // sorting.
    EXPECT_EQ(f.scanner->itemSelection(), QSet<QString>{f.root + QStringLiteral("/summer trip.txt")});
    // Ticking goes through setData(), which has to report success and put the path among the
    // marks.
    ASSERT_TRUE(model->setData(model->index(trip, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(f.scanner->markedForTrash().contains(f.root + QStringLiteral("/summer trip.txt")));
}

// The rows of a scan are made off the main thread: a table shown meanwhile catches up on its own.
TEST(AllItemsTable, AShownTableCatchesUpWithTheRowsOfAScanThatEnded)
{
    BarsFixture f;
    // Set before the scan, so the table is already on show when the rows arrive.
    f.scanner->setResultsMode(ResultsMode::everything);
    f.scan();
    auto* table = f.window->findChild<AllItemsTable*>();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->isVisible());
    const qsizetype expected = f.scanner->visibleItemRows().size();
    // An empty list would make the wait below succeed at once and prove nothing.
    ASSERT_GT(expected, 0);
    QElapsedTimer watch;
    watch.start();
    // refresh() is deliberately absent here: the table has to take up the rows while events are
    // handled, within five seconds.
    while (table->model()->rowCount() != expected && watch.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(table->model()->rowCount(), expected);
}

TEST(AllItemsTable, NameAndDateColumnsFitTheirRows)
{
    BarsFixture f;
    f.scanner->setResultsMode(ResultsMode::everything);
    f.scan();
    auto* table = f.window->findChild<AllItemsTable*>();
    ASSERT_NE(table, nullptr);
    table->refresh();
    // A list as short as this is measured within refresh(). The sizes below are final just when
    // this holds.
    ASSERT_TRUE(table->columnsFitted());
    QStringList names;
    QStringList dates;
    for (const ItemRow& row : f.scanner->visibleItemRows()) {
        names << row.name();
        dates << Scanner::dateText(row.modified);
    }
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(table->horizontalHeader()->sectionSize(0), ColumnFit::deleteWidth());
    // The exact width is compared, so the column may be neither too narrow nor wider than its rows
    // ask for.
    EXPECT_EQ(table->horizontalHeader()->sectionSize(1), ColumnFit::nameWidth(names));
    // The heading is measured along with the dates and wins if it is wider than all of them.
    EXPECT_EQ(table->horizontalHeader()->sectionSize(2),
              ColumnFit::textWidth(dates, QStringLiteral("Date Modified")));
}

// A long list is measured a part per turn: the columns end as wide as the widest row, wherever it lies.
TEST(AllItemsTable, ALongListFitsItsWidestRowMeasuredInParts)
{
    BarsFixture f;
    f.scanner->setResultsMode(ResultsMode::everything);
    f.scan();
    auto* table = f.window->findChild<AllItemsTable*>();
    ASSERT_NE(table, nullptr);
    QList<QUrl> items;
    QStringList names;
    // The wide name stands at 3500 of 5000, well away from both ends, where measuring the first or
    // last rows alone would miss it.
    for (int i = 0; i < 5000; ++i) {
        const QString name =
            i == 3500 ? QStringLiteral("Wide Name Far In.txt") : QStringLiteral("item %1.txt").arg(i);
        names << name;
        items << QUrl::fromLocalFile(f.root + QLatin1Char('/') + name);
    }
    // Puts the list into the scanner without a scan. No such files exist on disk.
    ScannerTestAccess::setAllItems(*f.scanner, items);
    table->refresh();
    QElapsedTimer watch;
    watch.start();
    // Each turn of the event loop can measure a further part, until the table says that it has
    // finished.
    while (!table->columnsFitted() && watch.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(table->columnsFitted());
    EXPECT_EQ(table->horizontalHeader()->sectionSize(1), ColumnFit::nameWidth(names));
}

TEST(AllItemsTable, ASortMovesTheRowsWithTheSelectionAndTheCurrentRow)
{
    BarsFixture f;
    f.scan();
    auto* table = f.window->findChild<AllItemsTable*>();
    ASSERT_NE(table, nullptr);
    QAbstractItemModel* model = table->model();
    // Finds a row by its name, or gives −1 when it is not in the list.
    const auto rowOf = [model](const QString& name) {
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 1).data().toString() == name)
                return row;
        }
        return -1;
    };
    f.scanner->setItemSort({ItemSortKey{ItemSortKey::Column::name, Qt::AscendingOrder}});
    table->refresh();
    const QString trip = QStringLiteral("summer trip.txt");
    const int before = rowOf(trip);
    ASSERT_GE(before, 0);
    // Making the cell current also selects its row, so the current row and the selection start out
    // the same.
    table->setCurrentIndex(model->index(before, 1));
    ASSERT_EQ(f.scanner->itemSelection(), QSet<QString>{f.root + QLatin1Char('/') + trip});

    // The spies are set after the first sort, so they see the second one alone.
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy moves(model, &QAbstractItemModel::layoutChanged);
    f.scanner->setItemSort({ItemSortKey{ItemSortKey::Column::name, Qt::DescendingOrder}});
    table->refresh();
    const int after = rowOf(trip);
    // "summer trip.txt" comes last among the names in the tree, so turning the order round is
    // bound to move it. A row in the middle of the list could stay where it was.
    EXPECT_NE(after, before);
    EXPECT_EQ(resets.size(), 0);
    // A change of layout lets the view carry its selection and current row along. A reset would
    // drop both.
    EXPECT_EQ(moves.size(), 1);
    EXPECT_EQ(table->currentIndex().row(), after);
    const QModelIndexList selected = table->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().row(), after);
    // The scanner's selection must be the same path as before and not the item that took over the
    // old row number.
    EXPECT_EQ(f.scanner->itemSelection(), QSet<QString>{f.root + QLatin1Char('/') + trip});
}

// Rows that are added can be put in one by one, while any row that leaves causes a reset.
TEST(AllItemsTable, InsertsRowsThatCameInAndResetsForAnyOtherChange)
{
    BarsFixture f;
    f.scan();
    auto* table = f.window->findChild<AllItemsTable*>();
    ASSERT_NE(table, nullptr);
    f.scanner->setItemSort({ItemSortKey{ItemSortKey::Column::name, Qt::AscendingOrder}});
    // Makes paths below root from bare names. The files need not exist, since the list is put into
    // the scanner directly.
    const auto items = [&f](const QStringList& names) {
        QList<QUrl> urls;
        for (const QString& name : names)
            urls.append(QUrl::fromLocalFile(f.root + QLatin1Char('/') + name));
        return urls;
    };
    struct Case
    {
        // The list first shown, the list that replaces it, and whether that change should reset
        // the model.
        QStringList before;
        QStringList after;
        bool reset;
    };
    // In the second case the sorted list goes from b, d to a, b, c, d, e, so rows arrive before,
    // between and after the old ones.
    const Case cases[] = {
        {{"b", "d"}, {"b", "d", "e"}, false},           // at the end
        {{"b", "d"}, {"a", "c", "b", "d", "e"}, false}, // between the rows of the sorted list
        {{"b", "d"}, {"b"}, true},                      // a row left
        {{"b", "d"}, {"d", "c"}, true},                 // a row left and one came
    };
    QAbstractItemModel* model = table->model();
    for (const Case& c : cases) {
        ScannerTestAccess::setAllItems(*f.scanner, items(c.before));
        table->refresh();
        // Made anew in each round and after the first list is shown, so the step back to that list
        // is not counted.
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(model, &QAbstractItemModel::rowsInserted);
        ScannerTestAccess::setAllItems(*f.scanner, items(c.after));
        table->refresh();
        QStringList shown;
        for (int row = 0; row < model->rowCount(); ++row)
            shown << model->index(row, 1).data().toString();
        QStringList expected;
        for (const ItemRow& row : f.scanner->visibleItemRows())
            expected << row.name();
        // The rows must match the scanner's order too: a row inserted in the wrong place would
        // leave the count right and the list wrong.
        EXPECT_EQ(shown, expected) << c.after.join(' ').toStdString();
        EXPECT_EQ(resets.size(), c.reset ? 1 : 0) << c.after.join(' ').toStdString();
        // Several separate inserts are allowed, so it is checked just whether there were any. A
        // reset must come without them.
        EXPECT_EQ(inserts.isEmpty(), c.reset) << c.after.join(' ').toStdString();
    }
}

// The Name cell's icon: a package counts as a file, as everywhere else in the product.
TEST(AllItemsTable, PackagesShowTheDocumentIconAndFoldersTheFolderIcon)
{
    BarsFixture f;
    struct Case
    {
        const char* name;
        bool folder; // made as a folder on disk
        bool folderIcon;
    };
    // "Tool.PLUGIN" shows that case does not matter, "v1.5 drafts" that a dot alone makes no
    // package, and "Thing.app.zip" that the last extension decides.
    const Case cases[] = {
        {"Thing.app", true, false},      {"Plugin.bundle", true, false}, {"Tool.PLUGIN", true, false},
        {"Photos", true, true},          {"v1.5 drafts", true, true},    {"notes.txt", false, false},
        {"Thing.app.zip", false, false},
    };
    QList<QUrl> items;
    for (const Case& c : cases) {
        const QString path = f.root + QStringLiteral("/") + QString::fromUtf8(c.name);
        // The entries are made on disk as the kind the table above states, so that name and kind
        // agree when the row is built.
        if (c.folder)
            ASSERT_TRUE(QDir().mkpath(path));
        else
            testenv::writeFile(path);
        items.append(QUrl::fromLocalFile(path));
    }
    ScannerTestAccess::setAllItems(*f.scanner, items);
    auto* table = f.window->findChild<AllItemsTable*>();
    ASSERT_NE(table, nullptr);
    table->refresh();
    QAbstractItemModel* model = table->model();
    ASSERT_EQ(model->rowCount(), int(std::size(cases)));
    for (int row = 0; row < model->rowCount(); ++row) {
        const QString name = model->index(row, 1).data().toString();
        // The table sorts its rows, so each one is matched to its case by name and not by
        // position.
        const auto c = std::find_if(std::begin(cases), std::end(cases),
                                    [&](const Case& k) { return name == QString::fromUtf8(k.name); });
        ASSERT_NE(c, std::end(cases)) << name.toStdString();
        // Reads the data that the cell's delegate paints from, which spares the test from
        // comparing pixels.
        const NameCell cell = model->index(row, 1).data(NameLabelDelegate::cellRole).value<NameCell>();
        EXPECT_EQ(cell.isFolder, c->folderIcon) << c->name;
    }
}

// The three result tables have one row height and no grid; in All Items a very long name leaves Date
// Modified and Location in view.
TEST(AllItemsTable, RowsLookAsInByNameAndALongNameLeavesTheOtherColumnsInView)
{
    BarsFixture f;
    f.scanner->setResultsMode(ResultsMode::everything);
    f.scan();
    auto* byName = f.window->findChild<QTableView*>(QStringLiteral("byNameTable"));
    auto* table = f.window->findChild<AllItemsTable*>();
    ASSERT_NE(byName, nullptr);
    ASSERT_NE(table, nullptr);
    // Takes every table in the window, so one that is added later has to follow the same look.
    for (QTableView* other : f.window->findChildren<QTableView*>()) {
        EXPECT_EQ(other->verticalHeader()->defaultSectionSize(),
                  byName->verticalHeader()->defaultSectionSize())
            << other->objectName().toStdString();
        EXPECT_EQ(other->showGrid(), byName->showGrid()) << other->objectName().toStdString();
    }

    // 144 characters, far more than its share of a window 1400 pixels wide.
    const QString longName = QString(140, QLatin1Char('n')) + QStringLiteral(".txt");
    ScannerTestAccess::setAllItems(*f.scanner, {QUrl::fromLocalFile(f.root + QLatin1Char('/') + longName)});
    f.window->resize(1400, 800);
    // The new window size has to reach the table before refresh(), because the room for the name
    // depends on the width of the view.
    f.settle();
    table->refresh();
    f.settle();
    ASSERT_TRUE(table->columnsFitted());
    QHeaderView* header = table->horizontalHeader();
    // The Location column has to start early enough that at least Theme::points(140) of it lies
    // inside the view.
    EXPECT_LE(header->sectionViewportPosition(3) + Theme::points(140), table->viewport()->width());
    EXPECT_GE(header->sectionSize(2), ColumnFit::measure(QStringLiteral("Date Modified")));
    // The name is cut in the cell, so the tooltip has to give it in full.
    EXPECT_EQ(table->model()->index(0, 1).data(Qt::ToolTipRole).toString().contains(longName), true);
}

// As in By Name: a right-click whose menu is closed without a choice, and a click on a tick box, leave
// the selection and the clipboard as they were.
TEST(AllItemsTable, RightClicksAndTicksLeaveTheSelectionAndTheClipboard)
{
    BarsFixture f;
    f.scanner->setResultsMode(ResultsMode::everything);
    f.scan();
    auto* table = f.window->findChild<AllItemsTable*>();
    ASSERT_NE(table, nullptr);
    table->refresh();
    QAbstractItemModel* model = table->model();
    int trip = -1;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 1).data().toString() == QLatin1String("summer trip.txt"))
            trip = row;
    }
    ASSERT_GE(trip, 0);
    // Starts with nothing selected and no recorded desktop calls, so whatever turns up later comes
    // from the clicks.
    f.scanner->setItemSelection({});
    f.settle();
    f.desktop->clearCalls();
    const auto click = [&](const QPoint& at, Qt::MouseButton button) {
        // A full click is a press and a release, sent to the viewport because that is where a
        // table receives its mouse events.
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // On the release the set of held buttons is empty, as the button is already up.
            QMouseEvent event(type, at, table->viewport()->mapToGlobal(at), button,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
            QApplication::sendEvent(table->viewport(), &event);
        }
        f.settle();
    };

    const QRect nameCell = table->visualRect(model->index(trip, 1));
    click(nameCell.center(), Qt::RightButton);
    // The menu, closed without a choice.
    QTimer::singleShot(0, [] {
        // Null when no menu is open. In that case there is nothing to close.
        if (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
    });
    table->showMenuFor(model->index(trip, 1), table->viewport()->mapToGlobal(nameCell.center()));
    f.settle();
    // Neither the right-click nor the menu that was closed may have selected the row.
    EXPECT_TRUE(f.scanner->itemSelection().isEmpty());

    const QRect deleteCell = table->visualRect(model->index(trip, 0));
    // A click on the tick box marks the item for the Trash and goes no further: the row stays
    // unselected.
    click(deleteCell.center(), Qt::LeftButton);
    EXPECT_TRUE(f.scanner->markedForTrash().contains(f.root + QStringLiteral("/summer trip.txt")));
    EXPECT_TRUE(f.scanner->itemSelection().isEmpty());
    EXPECT_THAT(f.desktop->calls(QStringLiteral("copyToClipboard")), ::testing::IsEmpty());

    // A plain click still selects the row.
    click(nameCell.center(), Qt::LeftButton);
    // This also shows that the made-up clicks do reach the table, so the empty selections above
    // mean something.
    EXPECT_EQ(f.scanner->itemSelection(), QSet<QString>{f.root + QStringLiteral("/summer trip.txt")});
}

} // namespace
