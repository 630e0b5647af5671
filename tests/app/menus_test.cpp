// The menu bar against a real model in a real main window: which items are enabled in each state of the
// model, that the keys reach the model (and a text field's own Ctrl+Z never does), that no two items
// share a key, and the Open Recent submenu.
#include "app/menus.h"
#include "model/brand.h"
#include "scanner/scan_driver.h"
#include "scanner/scanner_fixture.h"
#include "ui/common/brand_actions.h"
#include "ui/common/keys.h"
#include "ui/common/sheet_host.h"
#include "ui/main/mainwindow.h"
#include "ui/settings/settings_window.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSet>
#include <QTest>

#include <gmock/gmock.h>

namespace {

struct MenusFixture : ScannerFixture
{
    QString root = folder + QStringLiteral("/files");
    std::shared_ptr<scandriver::GatedFileSystem> gated;
    std::unique_ptr<Scanner> scanner;
    std::unique_ptr<MainWindow> window;
    AppMenus* menus = nullptr;
    QStringList helpShown;
    int quits = 0;

    explicit MenusFixture(bool gatedScan = false)
    {
        spellChecker->addWords({"summer", "trip", "notes"});
        spellChecker->setGuesses(QStringLiteral("Recieve"), {QStringLiteral("Receive")});
        QDir().mkpath(root + QStringLiteral("/sub"));
        testenv::writeFile(root + QStringLiteral("/Recieve notes.txt"));
        testenv::writeFile(root + QStringLiteral("/summer trip.txt"));
        if (gatedScan) {
            gated = std::make_shared<scandriver::GatedFileSystem>(root + QStringLiteral("/sub"));
            fileSystem = gated;
        }
        scanner = makeScanner();
        window = std::make_unique<MainWindow>(*scanner);
        AppMenus::Hooks hooks;
        hooks.showHelp = [this](const std::optional<QString>& topic) {
            helpShown << topic.value_or("(none)");
        };
        hooks.quit = [this] { ++quits; };
        menus = new AppMenus(*scanner, *window, std::move(hooks));
        window->show();
        activate();
    }

    void scan()
    {
        scanner->setRoot(QUrl::fromLocalFile(root));
        ASSERT_TRUE(scandriver::finishScan(*scanner, *clock));
        activate();
    }
    // A sheet that came and went during a scan may have left no window active for a moment, and window
    // keys reach only the active window.
    void activate()
    {
        QCoreApplication::processEvents();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    QAction* item(const char* name) const
    {
        QAction* action = menus->action(QString::fromLatin1(name));
        EXPECT_NE(action, nullptr) << name;
        return action;
    }
    // The items enabled now, among those given.
    QStringList enabled(const QStringList& names)
    {
        QCoreApplication::processEvents();
        QStringList on;
        for (const QString& name : names) {
            if (QAction* action = menus->action(name); action && action->isEnabled())
                on << name;
        }
        return on;
    }
    void press(Shortcuts::Command command)
    {
        activate();
        const QKeySequence keys = Keys::sequence(command);
        QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), keys);
        QCoreApplication::processEvents();
    }
    void renameOnce()
    {
        ASSERT_EQ(scanner->runRenames(QStringLiteral("Fix “Recieve”"),
                                      {{QUrl::fromLocalFile(root + QStringLiteral("/Recieve notes.txt")),
                                        QStringLiteral("Receive notes.txt")}}),
                  1);
    }
};

const QStringList stateful = {
    "scanAgainAction",      "stopScanningAction", "findReplaceAction",   "tidyUpAction",
    "changeCaseAction",     "numberDateAction",   "quickLookAction",     "revealAction",
    "copyNameAction",       "toggleMarkAction",   "moveToTrashAction",   "clearMarksAction",
    "fixAllCleanupsAction", "emptyFoldersAction", "exportResultsAction", "byNameAction",
    "byWordAction",         "allItemsAction",     "undoAction"};
const QStringList always = {
    "showLogAction", "homeAction",         "chooseFolderAction", "helpAction", "keyboardShortcutsAction",
    "websiteAction", "emailSupportAction", "callSupportAction",  "quitAction", "closeWindowAction"};

TEST(Menus, BeforeAnyFolderOnlyTheAlwaysItemsAreEnabled)
{
    MenusFixture f;
    EXPECT_THAT(f.enabled(stateful), ::testing::IsEmpty());
    EXPECT_EQ(f.enabled(always), always);
    // The front file-manager window is not offered on this system.
    EXPECT_EQ(f.menus->action(QStringLiteral("frontWindowAction")), nullptr);
}

TEST(Menus, WhileScanningOnlyStopAndTheListsAreEnabledAndDisabledKeysDoNothing)
{
    MenusFixture f(true);
    f.renameOnce();
    f.scanner->setRoot(QUrl::fromLocalFile(f.root));
    // The clock stands still, so the Scanning sheet (which has its own Stop) does not open over the window.
    QElapsedTimer watch;
    watch.start();
    while (!f.gated->reached() && watch.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(f.scanner->isScanning());

    EXPECT_EQ(f.enabled(stateful),
              QStringList({"stopScanningAction", "byNameAction", "byWordAction", "allItemsAction"}));
    // Undo is dimmed during a scan, so its key must not reach the model.
    f.press(Shortcuts::Command::undo);
    EXPECT_EQ(f.scanner->history().size(), 1);

    // Stop ends the scan while its walk is still held.
    f.press(Shortcuts::Command::stopScanning);
    EXPECT_FALSE(f.scanner->showScanWindow());
    EXPECT_TRUE(scandriver::finishScan(*f.scanner, *f.clock));
    f.gated->open();
}

TEST(Menus, AfterAScanTheResultItemsFollowTheModel)
{
    MenusFixture f;
    f.scan();
    EXPECT_THAT(f.enabled(stateful), ::testing::IsSupersetOf({"scanAgainAction", "byNameAction",
                                                              "byWordAction", "allItemsAction"}));
    EXPECT_THAT(f.enabled(stateful), ::testing::Not(::testing::Contains("stopScanningAction")));
    EXPECT_THAT(f.enabled(stateful), ::testing::Not(::testing::Contains("copyNameAction")));
    EXPECT_EQ(f.item("byNameAction")->text(), f.scanner->label(ResultsMode::byName));
    EXPECT_EQ(f.item("fixAllCleanupsAction")->text(), QStringLiteral("Fix All Spacing && Dashes (0)"));

    // A list item leaves Home and shows its list.
    f.scanner->goHome();
    f.item("allItemsAction")->trigger();
    EXPECT_EQ(f.scanner->resultsMode(), ResultsMode::everything);
    EXPECT_FALSE(f.scanner->showHome());

    // A selection enables the selection items; Copy Name copies every selected name.
    f.scanner->setItemSelection({f.root + QStringLiteral("/summer trip.txt")});
    EXPECT_THAT(f.enabled(stateful),
                ::testing::IsSupersetOf({"quickLookAction", "revealAction", "copyNameAction"}));
    f.item("copyNameAction")->trigger();
    EXPECT_EQ(f.desktop->clipboardText(), QStringLiteral("summer trip.txt"));

    // Marks: Clear All Deletion Marks is the one mark item the model always has.
    f.scanner->setMarkedForTrash({f.root + QStringLiteral("/summer trip.txt")});
    EXPECT_TRUE(f.enabled({"clearMarksAction"}).size() == 1);
    f.item("clearMarksAction")->trigger();
    EXPECT_TRUE(f.scanner->markedForTrash().isEmpty());
}

// The file holds every word's suggestions: the item waits until the dictionary has searched for them all.
TEST(Menus, ExportResultsWaitsForTheSuggestionsStillSearchedFor)
{
    MenusFixture f;
    f.spellChecker->setGuesses(QStringLiteral("Wrtbch"), {QStringLiteral("Wörterbuch")});
    f.spellChecker->setSearchedWords({QStringLiteral("Wrtbch")});
    scandriver::SearchGate gate(*f.spellChecker, {QStringLiteral("Wrtbch")});
    testenv::writeFile(f.root + QStringLiteral("/Wrtbch.txt"));
    f.scan();
    ASSERT_TRUE(f.scanner->isFindingSuggestions());
    EXPECT_THAT(f.enabled({"exportResultsAction"}), ::testing::IsEmpty());
    gate.open();
    ASSERT_TRUE(scandriver::pumpUntil(*f.clock, [&] { return !f.scanner->isFindingSuggestions(); }));
    f.scanner->setShowEmptyFolders(false); // the clock moved on: its sheet may have opened over the window
    EXPECT_EQ(f.enabled({"exportResultsAction"}), QStringList{"exportResultsAction"});
}

TEST(Menus, UndoKeyUndoesTheLastRenameAndTheTitleFollowsTheModel)
{
    MenusFixture f;
    f.scan();
    QAction* undo = f.item("undoAction");
    EXPECT_EQ(undo->text(), QStringLiteral("Undo Last Rename"));
    f.renameOnce();
    QCoreApplication::processEvents();
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->text(), f.scanner->undoTitle());
    EXPECT_EQ(undo->text(), QStringLiteral("Undo “Fix “Recieve”” (1 item)"));

    // Ctrl+Z in a text field undoes the typing there and nothing else.
    QLineEdit* field = f.window->filterField();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("xy"));
    f.press(Shortcuts::Command::undoTyping);
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(f.scanner->history().size(), 1);
    // …and outside a field Ctrl+Z does nothing at all.
    f.window->setFocus();
    f.press(Shortcuts::Command::undoTyping);
    EXPECT_EQ(f.scanner->history().size(), 1);

    f.press(Shortcuts::Command::undo);
    EXPECT_TRUE(f.scanner->history().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(f.root + QStringLiteral("/Recieve notes.txt")));
    QCoreApplication::processEvents();
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(undo->text(), QStringLiteral("Undo Last Rename"));
}

TEST(Menus, KeysReachTheirCommands)
{
    MenusFixture f;
    f.scan();
    f.press(Shortcuts::Command::home);
    EXPECT_TRUE(f.scanner->showHome());
    f.press(Shortcuts::forResultsList(1));
    EXPECT_EQ(f.scanner->resultsMode(), ResultsMode::byWord);
    EXPECT_FALSE(f.scanner->showHome());
    f.press(Shortcuts::Command::help);
    f.item("keyboardShortcutsAction")->trigger();
    EXPECT_EQ(f.helpShown, QStringList({"(none)", "shortcuts"}));
    int scans = 0;
    QObject::connect(f.scanner.get(), &Scanner::isScanningChanged, [&] { scans += f.scanner->isScanning(); });
    f.press(Shortcuts::Command::scanAgain);
    ASSERT_TRUE(scandriver::finishScan(*f.scanner, *f.clock));
    EXPECT_EQ(scans, 1);
    f.press(Shortcuts::Command::quit);
    EXPECT_EQ(f.quits, 1);
}

// A sheet blocks its window's keys (Qt holds back even application-wide keys behind a window-modal
// dialog); Stop Scanning, Help, Close Window and Quit still work while a sheet is shown.
TEST(Menus, StopScanningHelpCloseAndQuitWorkWhileASheetIsShown)
{
    MenusFixture f(true);
    f.scanner->setRoot(QUrl::fromLocalFile(f.root));
    QElapsedTimer watch;
    watch.start();
    while (!f.gated->reached() && watch.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    f.clock->advance(500); // the Scanning sheet comes up
    QWidget* sheet = f.window->sheetHost();
    // The sheet has the keyboard, as it has on the desktop; keys go to its focus widget, or to the sheet.
    const auto pressInSheet = [&](Shortcuts::Command command) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->isVisible(); }, 5000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                QApplication::setActiveWindow(sheet);
                QCoreApplication::processEvents();
                return QApplication::activeWindow() == sheet;
            },
            5000));
        QWidget* focus = QApplication::focusWidget();
        QTest::keySequence(focus && sheet->isAncestorOf(focus) ? focus : sheet, Keys::sequence(command));
        QCoreApplication::processEvents();
    };
    pressInSheet(Shortcuts::Command::stopScanning);
    EXPECT_FALSE(f.scanner->showScanWindow());
    f.gated->open();
    EXPECT_TRUE(scandriver::finishScan(*f.scanner, *f.clock));
    EXPECT_TRUE(f.scanner->status().startsWith(QStringLiteral("Stopped")))
        << f.scanner->status().toStdString();

    f.scanner->openBatch(BatchTool::findReplace, std::nullopt);
    pressInSheet(Shortcuts::Command::help);
    EXPECT_EQ(f.helpShown, QStringList({"(none)"}));
    pressInSheet(Shortcuts::Command::quit);
    EXPECT_EQ(f.quits, 1);
    // Keys the sheet does not let through stay with the window it covers.
    pressInSheet(Shortcuts::Command::home);
    EXPECT_FALSE(f.scanner->showHome());
    // Close Window closes the sheet, not the window under it.
    pressInSheet(Shortcuts::Command::closeWindow);
    EXPECT_FALSE(f.scanner->showBatchSheet());
    EXPECT_TRUE(f.window->isVisible());
}

// Alt and a menu's letter open the window's menu from a sheet, as from the window; what the sheet blocks
// is dimmed there, what works under it is not.
TEST(Menus, TheMenuBarOpensFromTheKeyboardUnderTheScanningSheet)
{
    MenusFixture f(true);
    f.scanner->setRoot(QUrl::fromLocalFile(f.root));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.gated->reached(); }, 10000));
    f.clock->advance(500); // the Scanning sheet comes up
    QWidget* sheet = f.window->sheetHost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->isVisible(); }, 5000));
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));

    QTest::keyClick(sheet->windowHandle(), Qt::Key_N, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == f.menus->namesMenu(); }));
    EXPECT_EQ(f.enabled({"stopScanningAction", "helpAction", "homeAction", "chooseFolderAction"}),
              QStringList({"stopScanningAction", "helpAction"}));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    f.item("stopScanningAction")->trigger();
    EXPECT_FALSE(f.scanner->showScanWindow());
    f.gated->open();
    EXPECT_TRUE(scandriver::finishScan(*f.scanner, *f.clock));
    // Without the sheet, the window's items are back.
    EXPECT_EQ(f.enabled({"homeAction", "chooseFolderAction"}),
              QStringList({"homeAction", "chooseFolderAction"}));
}

// Opening the menu bar from the keyboard moves the focus to the bar; the Edit menu's text items still
// act on the field the user was typing in.
TEST(Menus, TheEditMenuOpenedFromTheKeyboardActsOnTheFieldThatHadTheFocus)
{
    MenusFixture f;
    QLineEdit* field = f.window->filterField();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("trip"));
    ASSERT_EQ(QApplication::focusWidget(), field);
    f.window->menuBar()->setFocus(Qt::MenuBarFocusReason);
    QCoreApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), field);
    EXPECT_EQ(f.enabled({"undoTypingAction", "cutAction", "copyAction", "pasteAction", "selectAllAction"}),
              QStringList({"undoTypingAction", "cutAction", "copyAction", "pasteAction", "selectAllAction"}));
    field->deselect();
    f.item("selectAllAction")->trigger();
    EXPECT_EQ(field->selectedText(), QStringLiteral("trip"));
    // Anywhere else the items stay dimmed.
    f.window->setFocus();
    QCoreApplication::processEvents();
    EXPECT_THAT(f.enabled({"undoTypingAction", "copyAction", "selectAllAction"}), ::testing::IsEmpty());
}

// The Help menu's addresses on a desktop without a browser, mail or telephony application: the status
// line says so, where the item did nothing before.
TEST(Menus, TheMakersAddressesSayWhenNothingOpensThem)
{
    MenusFixture f;
    BrandActions::setUrlOpener([](const QUrl&) { return false; });
    f.item("websiteAction")->trigger();
    EXPECT_EQ(f.scanner->status(),
              QStringLiteral("No web browser could open “%1”.").arg(Brand::website().toString()));
    f.item("callSupportAction")->trigger();
    EXPECT_EQ(f.scanner->status(),
              QStringLiteral("No application could call “%1”.").arg(Brand::supportPhone()));
    BrandActions::setUrlOpener([](const QUrl&) { return true; });
    f.item("emailSupportAction")->trigger();
    EXPECT_EQ(f.scanner->status(),
              QStringLiteral("No application could call “%1”.").arg(Brand::supportPhone()));
    BrandActions::setUrlOpener({});
}

// Close Window reaches every window: a second Ctrl+W of the window's own would make the key ambiguous
// in that window, and Qt then runs neither.
TEST(Menus, CloseWindowClosesTheSettingsWindow)
{
    MenusFixture f;
    QPointer<SettingsWindow> settings = SettingsWindow::open(*f.scanner);
    ASSERT_TRUE(settings);
    settings->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings.data()));

    QTest::keySequence(settings.data(), Keys::sequence(Shortcuts::Command::closeWindow));
    QCoreApplication::processEvents();

    EXPECT_TRUE(!settings || !settings->isVisible());
    EXPECT_TRUE(f.window->isVisible());
}

TEST(Menus, NoTwoItemsShareAKeyAndEveryKeyIsTheTables)
{
    MenusFixture f;
    QSet<QString> tableKeys;
    QHash<QString, QString> tableTexts;
    for (const Shortcuts::Entry& entry : Shortcuts::all()) {
        tableKeys.insert(Keys::sequence(entry.command).toString(QKeySequence::PortableText));
        tableTexts.insert(Keys::sequence(entry.command).toString(QKeySequence::PortableText), entry.text);
    }
    QSet<QString> seen;
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* action : menu->actions()) {
            if (action->menu())
                walk(action->menu());
            if (action->shortcut().isEmpty())
                continue;
            const QString key = action->shortcut().toString(QKeySequence::PortableText);
            EXPECT_FALSE(seen.contains(key)) << "taken twice: " << key.toStdString();
            EXPECT_TRUE(tableKeys.contains(key)) << "not from the table: " << key.toStdString();
            // The menu shows the key as the help, the tooltips and the messages write it.
            EXPECT_EQ(action->shortcut().toString(QKeySequence::NativeText), tableTexts.value(key));
            seen.insert(key);
        }
    };
    for (QAction* top : f.window->menuBar()->actions())
        walk(top->menu());
    // Every command key of the table is carried by an item, except the Rename Tools' own.
    EXPECT_EQ(seen.size(), qsizetype(Shortcuts::all().size()) - 1);
    EXPECT_FALSE(seen.contains(Keys::sequence(Shortcuts::Command::expandRenameTools).toString()));
}

TEST(Menus, OpenRecentListsTheFoldersThatExistAndClearMenuForgetsThemAll)
{
    MenusFixture f;
    const QString gone = f.folder + QStringLiteral("/gone");
    QDir().mkpath(gone);
    f.scanner->setRecentFolders({gone, f.root});
    QDir(gone).removeRecursively();
    Q_EMIT f.menus->openRecentMenu()->aboutToShow();
    QStringList titles;
    for (QAction* action : f.menus->openRecentMenu()->actions())
        titles << action->text();
    EXPECT_EQ(titles, QStringList({"files", "", "Clear Menu"}));

    f.scanner->setRecentFolders({gone});
    Q_EMIT f.menus->openRecentMenu()->aboutToShow();
    ASSERT_EQ(f.menus->openRecentMenu()->actions().size(), 2);
    QAction* clear = f.menus->openRecentMenu()->actions().last();
    EXPECT_TRUE(clear->isEnabled());
    clear->trigger();
    EXPECT_TRUE(f.scanner->recentFolders().isEmpty());
    EXPECT_FALSE(f.menus->openRecentMenu()->actions().last()->isEnabled());
}

} // namespace
