// The window as a keyboard and screen-reader user drives it: Tab and Home/End in the result tables, where
// the keyboard starts, windows that come back, and a name for every control of every window.
#include "app/about_window.h"
#include "app/help/help_window.h"
#include "app/menus.h"
#include "app/window_helpers.h"
#include "scanner/scan_driver.h"
#include "scanner/scanner_fixture.h"
#include "ui/common/accessibility.h"
#include "ui/main/homepage.h"
#include "ui/main/mainwindow.h"
#include "ui/main/resultsarea.h"
#include "ui/panels/suggestions.h"
#include "ui/preview/preview_window.h"
#include "ui/settings/settings_window.h"
#include "ui/updates/update_settings.h"
#include "updates/update_checker.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>

#include <gmock/gmock.h>

namespace {

struct KeyboardFixture : ScannerFixture
{
    QString root = folder + QStringLiteral("/files");
    std::unique_ptr<Scanner> scanner;
    std::unique_ptr<MainWindow> window;
    HomePage* home = nullptr;

    KeyboardFixture()
    {
        spellChecker->addWords({"summer", "trip", "notes", "photos"});
        spellChecker->setGuesses(QStringLiteral("Recieve"), {QStringLiteral("Receive")});
        spellChecker->setGuesses(QStringLiteral("Vacaton"), {QStringLiteral("Vacation")});
        QDir().mkpath(root);
        for (const char* name : {"Recieve notes.txt", "Vacaton photos.txt", "summer trip.txt"})
            testenv::writeFile(root + QLatin1Char('/') + QString::fromUtf8(name));
        scanner = makeScanner();
        // Help is there, as in the application: the status bar's "?" is a Tab stop.
        window =
            std::make_unique<MainWindow>(*scanner, MainWindow::Hooks{.showHelp = [] {}, .openSettings = {}});
        home = new HomePage(*scanner, {});
        window->setHomePage(home);
        window->show();
        activate();
    }

    void activate()
    {
        QCoreApplication::processEvents();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QCoreApplication::processEvents();
    }
    void scan()
    {
        scanner->setRoot(QUrl::fromLocalFile(root));
        ASSERT_TRUE(scandriver::finishScan(*scanner, *clock));
        activate();
    }
    QAbstractItemView* table() const
    {
        return qobject_cast<QAbstractItemView*>(window->resultsArea()->currentTable());
    }
    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex& index : table()->selectionModel()->selectedRows())
            rows << index.row();
        return rows;
    }
};

TEST(ResultTables, TabLeavesEachTableForTheDetailPanelAndHomeAndEndSelectTheFirstAndLastRow)
{
    KeyboardFixture f;
    f.scan();
    const QWidget* detail = f.window->findChild<QWidget*>(QStringLiteral("detailSlot"));
    ASSERT_NE(detail, nullptr);
    for (const ResultsMode mode : ResultsMode::allCases()) {
        SCOPED_TRACE(f.scanner->label(mode).toStdString());
        f.scanner->setResultsMode(mode);
        QCoreApplication::processEvents();
        QAbstractItemView* table = f.table();
        ASSERT_NE(table, nullptr);
        const int rows = table->model()->rowCount();
        ASSERT_GE(rows, 2);
        EXPECT_FALSE(table->accessibleName().isEmpty());
        table->setFocus();

        QTest::keyClick(table, Qt::Key_End);
        QCoreApplication::processEvents();
        EXPECT_EQ(f.selectedRows(), QList<int>({rows - 1}));
        QTest::keyClick(table, Qt::Key_Home);
        QCoreApplication::processEvents();
        EXPECT_EQ(f.selectedRows(), QList<int>({0}));
        const QString clipboard = f.desktop->clipboardText();

        // Tab goes to the window's next part; the selection (and with it the clipboard) stays.
        QTest::keyClick(table, Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_NE(QApplication::focusWidget(), table);
        EXPECT_TRUE(detail->isAncestorOf(QApplication::focusWidget()));
        EXPECT_EQ(f.selectedRows(), QList<int>({0}));
        EXPECT_EQ(f.desktop->clipboardText(), clipboard);

        table->setFocus();
        QTest::keyClick(table, Qt::Key_Backtab, Qt::ShiftModifier);
        QCoreApplication::processEvents();
        EXPECT_NE(QApplication::focusWidget(), table);
        EXPECT_EQ(f.selectedRows(), QList<int>({0}));
    }
}

TEST(ResultTables, TheDeleteCellsAreNamedForTheirItems)
{
    KeyboardFixture f;
    f.scan();
    for (const ResultsMode mode : {ResultsMode::byName, ResultsMode::everything}) {
        f.scanner->setResultsMode(mode);
        QCoreApplication::processEvents();
        const QAbstractItemModel* model = f.table()->model();
        ASSERT_GT(model->rowCount(), 0);
        EXPECT_THAT(model->index(0, 0).data(Qt::AccessibleTextRole).toString().toStdString(),
                    ::testing::StartsWith("Mark "));
    }
}

// Space (Quick Look) and Delete (mark) must reach the list, not type into the filter field.
TEST(KeyboardFocus, StartsOnHomesDefaultButtonAndInTheListOnceItHasRows)
{
    KeyboardFixture f;
    ASSERT_TRUE(f.window->isShowingHome());
    ASSERT_NE(f.home->defaultButton(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), f.home->defaultButton());

    f.scan();
    EXPECT_EQ(QApplication::focusWidget(), f.table());
    // The keyboard starts on the first row, wherever the rows that came in during the scan left it.
    EXPECT_EQ(f.table()->currentIndex().row(), 0);

    // Back to Home and to the list again.
    f.window->filterField()->setFocus();
    f.scanner->goHome();
    QCoreApplication::processEvents();
    // Home with results has no default button: its first control then.
    EXPECT_TRUE(f.home->isAncestorOf(QApplication::focusWidget()));
    f.scanner->setShowHome(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), f.table());

    // A sheet that closes gives the keyboard back to the list.
    f.window->filterField()->setFocus();
    f.scanner->openBatch(BatchTool::tidy, std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.window->sheetHost()->isVisible(); }, 5000));
    f.scanner->setShowBatchSheet(false);
    f.activate();
    EXPECT_EQ(QApplication::focusWidget(), f.table());
}

// The keyboard lands on controls, never on a scroll area, and Tab goes through a panel as it is drawn.
TEST(KeyboardFocus, LandsOnControlsAndTabFollowsTheDrawnOrder)
{
    KeyboardFixture f;
    f.spellChecker->setGuesses(QStringLiteral("Recieve"),
                               {QStringLiteral("Receive"), QStringLiteral("Relieve")});
    f.scan();
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(f.window->windowHandle(), key, modifiers);
        QCoreApplication::processEvents();
    };
    const auto focused = [] { return QApplication::focusWidget(); };

    // By Word: from the table, Tab reaches the first suggestion card, then the other cards, then the
    // typed spelling and the word's buttons; no scroll area on the way.
    f.scanner->setResultsMode(ResultsMode::byWord);
    QCoreApplication::processEvents();
    f.table()->setFocus();
    press(Qt::Key_End);
    press(Qt::Key_Home);
    QTest::qWait(50);
    press(Qt::Key_Tab);
    ASSERT_NE(qobject_cast<SuggestionButton*>(focused()), nullptr)
        << (focused() ? focused()->accessibleName().toStdString() : "nothing");
    QStringList order;
    for (int step = 0; step < 6 && focused(); ++step) {
        EXPECT_EQ(qobject_cast<QScrollArea*>(focused()), nullptr);
        order << focused()->accessibleName();
        press(Qt::Key_Tab);
    }
    EXPECT_THAT(order, ::testing::ElementsAre("Receive", "Look up Receive on Dictionary.com", "Relieve",
                                              "Look up Relieve on Dictionary.com",
                                              "Other spelling for Recieve", "Ignore Recieve"));
    // The status bar's "?" comes after the whole panel.
    auto* help = f.window->findChild<QWidget*>(QStringLiteral("statusSlot"))
                     ->findChild<QWidget*>(QStringLiteral("helpButton"));
    ASSERT_NE(help, nullptr);
    const QWidget* detail = f.window->findChild<QWidget*>(QStringLiteral("detailSlot"));
    for (int step = 0; step < 40 && detail->isAncestorOf(focused()); ++step)
        press(Qt::Key_Tab);
    EXPECT_EQ(focused(), help);

    // Ctrl+3 gives the keyboard to All Items, wherever it was; End there goes to the last row in the same
    // column: the table does not scroll sideways.
    f.scanner->setResultsMode(ResultsMode::everything);
    QTest::qWait(50);
    QAbstractItemView* all = f.table();
    EXPECT_EQ(focused(), all);
    press(Qt::Key_Home);
    const int column = all->currentIndex().column();
    press(Qt::Key_End);
    EXPECT_EQ(all->currentIndex().row(), all->model()->rowCount() - 1);
    EXPECT_EQ(all->currentIndex().column(), column);

    // Home with results: its first control, not the page.
    f.scanner->goHome();
    QTest::qWait(50);
    ASSERT_NE(focused(), nullptr);
    EXPECT_EQ(qobject_cast<QScrollArea*>(focused()), nullptr);
    EXPECT_TRUE(f.home->isAncestorOf(focused()));
    // Back to Results and Close come before the footer, as drawn.
    auto* resume = f.home->findChild<QWidget*>(QStringLiteral("resumeButton"));
    auto* version = f.home->findChild<QWidget*>(QStringLiteral("versionButton"));
    ASSERT_TRUE(resume && version);
    resume->setFocus();
    for (int step = 0; step < 10 && focused() != version; ++step)
        press(Qt::Key_Tab);
    EXPECT_EQ(focused(), version);
    press(Qt::Key_Tab);
    EXPECT_FALSE(f.home->isAncestorOf(focused()));
}

TEST(Windows, AMinimisedHelpWindowComesBackWhenAskedFor)
{
    HelpWindow::shared().show(std::nullopt);
    QWidget* help = HelpWindow::shared().window();
    ASSERT_NE(help, nullptr);
    help->showMinimized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(help->isMinimized());
    HelpWindow::shared().show(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_FALSE(help->isMinimized());
    EXPECT_TRUE(help->isVisible());
    help->hide();
}

TEST(Windows, ARememberedFrameIsMovedOntoAPresentScreen)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    struct Case
    {
        const char* what;
        QRect frame;
        QRect expected;
    };
    const Case cases[] = {
        {"on the screen", QRect(area.topLeft() + QPoint(10, 20), QSize(300, 200)),
         QRect(area.topLeft() + QPoint(10, 20), QSize(300, 200))},
        {"on a screen that is gone", QRect(area.right() + 1400, area.top() + 50, 300, 200),
         QRect(area.right() + 1 - 300, area.top() + 50, 300, 200)},
        {"above and left of it", QRect(area.left() - 500, area.top() - 500, 300, 200),
         QRect(area.topLeft(), QSize(300, 200))},
        {"larger than the screen", QRect(area.topLeft(), area.size() + QSize(400, 400)), area},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WindowHelpers::onPresentScreen(c.frame), c.expected);
    }
}

// Every window the user can open: every control the keyboard reaches has a name, and each window says
// that it is a window.
TEST(Accessibility, EveryFocusableControlOfEveryWindowHasANameAndEveryWindowIsAWindow)
{
    Accessibility::install();
    KeyboardFixture f;
    // A name with two misspelled words (the several-words panel) and empty folders (their sheet).
    testenv::writeFile(f.root + QStringLiteral("/Recieve Vacaton.txt"));
    QDir().mkpath(f.root + QStringLiteral("/empty one"));
    QDir().mkpath(f.root + QStringLiteral("/empty two"));
    f.scan();
    new AppMenus(*f.scanner, *f.window, {});
    f.window->setPreview(PreviewWindow::make(*f.scanner, f.window.get()));

    UpdateChecker updates{UpdateCheckerServices{f.defaults, f.fileSystem, f.desktop, f.clock,
                                                QStringLiteral("1.5"), testenv::fakeHome()}};
    SettingsWindow::setEdition({.tabTitle = QStringLiteral("Updates"),
                                .tabSymbol = QStringLiteral("arrow.down.circle"),
                                .settingsTab = [&updates] { return new UpdateSettings(updates); },
                                .startupToggles = {}});

    QStringList unnamed;
    const auto walk = [&](QWidget* window, const QString& where) {
        QCoreApplication::processEvents();
        // A window made by an earlier test may carry the description Qt made before the factory was in.
        if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(window))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
        QAccessibleInterface* own = QAccessible::queryAccessibleInterface(window);
        ASSERT_NE(own, nullptr);
        EXPECT_TRUE(own->role() == QAccessible::Window || own->role() == QAccessible::Dialog)
            << where.toStdString() << " has role " << int(own->role());
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            // Whatever takes the focus, by Tab or by a click (the paths), is read out by its name.
            if (!widget->isVisibleTo(window) || !widget->isEnabled() || widget->focusPolicy() == Qt::NoFocus)
                continue;
            if (widget->focusProxy())
                continue; // the proxy is the control
            QAccessibleInterface* control = QAccessible::queryAccessibleInterface(widget);
            if (!control || control->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << where + QStringLiteral(": ") +
                               QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" ") +
                               widget->objectName();
        }
    };

    for (const ResultsMode mode : ResultsMode::allCases()) {
        f.scanner->setResultsMode(mode);
        QCoreApplication::processEvents();
        f.scanner->setSelection({f.scanner->issues().first().id});
        f.scanner->setItemSelection({f.scanner->issues().first().url.toLocalFile()});
        QCoreApplication::processEvents();
        walk(f.window.get(), QStringLiteral("main window, ") + f.scanner->label(mode));
    }
    for (const Issue& issue : f.scanner->issues()) {
        if (issue.name() == QStringLiteral("Recieve Vacaton.txt"))
            f.scanner->setSelection({issue.id});
    }
    QCoreApplication::processEvents();
    walk(f.window.get(), QStringLiteral("main window, several words"));
    // A picker of lists is a set of radio buttons, not of check boxes.
    for (QAbstractButton* segment :
         f.window->findChildren<QAbstractButton*>(QRegularExpression("^listButton"))) {
        QAccessibleInterface* picked = QAccessible::queryAccessibleInterface(segment);
        ASSERT_NE(picked, nullptr);
        EXPECT_EQ(picked->role(), QAccessible::RadioButton) << segment->objectName().toStdString();
    }

    f.scanner->setShowEmptyFolders(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.window->sheetHost()->isVisible(); }, 5000));
    walk(f.window->sheetHost(), QStringLiteral("Empty Folders"));
    f.scanner->setShowEmptyFolders(false);
    QCoreApplication::processEvents();

    // An alert is named by its headline, though its window has no title.
    f.scanner->setMarkedForTrash({f.root + QStringLiteral("/summer trip.txt")});
    f.scanner->setConfirmTrash(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() != nullptr; }, 5000));
    QWidget* alert = QApplication::activeModalWidget();
    walk(alert, QStringLiteral("Trash alert"));
    QAccessibleInterface* alertFace = QAccessible::queryAccessibleInterface(alert);
    ASSERT_NE(alertFace, nullptr);
    EXPECT_FALSE(alertFace->text(QAccessible::Name).isEmpty());
    f.scanner->setConfirmTrash(false);
    f.scanner->setMarkedForTrash({});
    QCoreApplication::processEvents();

    f.scanner->goHome();
    walk(f.window.get(), QStringLiteral("Home"));
    f.scanner->setShowHome(false);

    for (const BatchTool tool :
         {BatchTool::findReplace, BatchTool::tidy, BatchTool::changeCase, BatchTool::numberDate}) {
        f.scanner->openBatch(tool, std::nullopt);
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.window->sheetHost()->isVisible(); }, 5000));
        walk(f.window->sheetHost(), QStringLiteral("Rename Tools"));
        // The tool picker is a set of radio buttons too.
        for (QAbstractButton* segment : f.window->sheetHost()->findChildren<QAbstractButton*>()) {
            if (segment->accessibleDescription() != QStringLiteral("Tool"))
                continue;
            QAccessibleInterface* picked = QAccessible::queryAccessibleInterface(segment);
            ASSERT_NE(picked, nullptr);
            EXPECT_EQ(picked->role(), QAccessible::RadioButton) << segment->text().toStdString();
        }
    }
    f.scanner->setShowBatchSheet(false);
    QCoreApplication::processEvents();

    SettingsWindow* settings = SettingsWindow::open(*f.scanner);
    ASSERT_EQ(settings->tabs()->count(), 3);
    QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(settings->tabs());
    ASSERT_NE(tabs, nullptr);
    EXPECT_FALSE(tabs->text(QAccessible::Name).isEmpty());
    for (int tab = 0; tab < settings->tabs()->count(); ++tab) {
        settings->tabs()->setCurrentIndex(tab);
        walk(settings, QStringLiteral("Settings, ") + settings->tabs()->tabText(tab));
    }
    settings->close();
    SettingsWindow::setEdition({});

    HelpWindow::shared().show(std::nullopt);
    walk(HelpWindow::shared().window(), QStringLiteral("Help"));
    HelpWindow::shared().window()->hide();

    AboutWindow::shared().show();
    walk(AboutWindow::shared().window(), QStringLiteral("About"));
    AboutWindow::shared().window()->hide();

    f.scanner->quickLookSelection();
    QCoreApplication::processEvents();
    auto* preview = dynamic_cast<QWidget*>(f.window->preview());
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->isVisible());
    walk(preview, QStringLiteral("preview"));

    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char('\n')).toStdString();
}

} // namespace
