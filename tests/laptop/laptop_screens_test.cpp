// The windows on a laptop's screen of 1024 by 700 pixels, smaller than the main window's and the Rename
// Tools sheet's usual minimum sizes: each opens within the screen, and every button of it is on it.
#include "app/about_window.h"
#include "app/help/help_window.h"
#include "scanner/scan_driver.h"
#include "scanner/scanner_fixture.h"
#include "ui/common/brand_banner.h"
#include "ui/common/screen_fit.h"
#include "ui/common/sheet_host.h"
#include "ui/main/bynametable.h"
#include "ui/main/homepage.h"
#include "ui/main/mainwindow.h"
#include "ui/main/resultsarea.h"
#include "ui/tools/batch_sheet.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gmock/gmock.h>

namespace {

QRect availableArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// The widget's whole rectangle inside each of its ancestors up to its window, and so drawn whole. With
// `scrolledCounts`, a widget inside a scrolling area counts as reachable (it scrolls into view).
bool wholeInWindow(const QWidget* widget, bool scrolledCounts)
{
    if (!widget->isVisible())
        return false;
    QRect area = widget->rect();
    for (const QWidget* child = widget; !child->isWindow(); child = child->parentWidget()) {
        const QWidget* parent = child->parentWidget();
        area.translate(child->pos());
        if (scrolledCounts && qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()) &&
            static_cast<const QAbstractScrollArea*>(parent->parentWidget())->viewport() == parent)
            return true;
        if (!parent->rect().contains(area))
            return false;
    }
    return true;
}

QStringList buttonsNotWhole(const QWidget* window)
{
    QStringList cut;
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->window() == window && !wholeInWindow(button, true))
            cut << (button->text().isEmpty() ? button->objectName() : button->text());
    }
    return cut;
}

void expectWithinScreen(const QWidget* window)
{
    const QSize room = availableArea().size();
    EXPECT_LE(window->frameGeometry().width(), room.width()) << window->objectName().toStdString();
    EXPECT_LE(window->frameGeometry().height(), room.height()) << window->objectName().toStdString();
    EXPECT_LE(window->minimumWidth(), room.width());
    EXPECT_LE(window->minimumHeight(), room.height());
}

struct LaptopFixture : ScannerFixture
{
    QString root = folder + QStringLiteral("/files");
    std::unique_ptr<Scanner> scanner;
    std::unique_ptr<MainWindow> window;

    LaptopFixture()
    {
        spellChecker->addWords({"summer", "trip", "notes", "plan"});
        spellChecker->setGuesses(QStringLiteral("Fotos"), {QStringLiteral("Photos")});
        QDir().mkpath(root);
        for (const char* name : {"Summer Fotos.txt", "trip notes.txt", "plan.txt"})
            testenv::writeFile(root + QLatin1Char('/') + QString::fromUtf8(name));
        scanner = makeScanner();
        window = std::make_unique<MainWindow>(*scanner);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    ~LaptopFixture() { window.reset(); }

    void turn()
    {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

} // namespace

TEST(LaptopScreen, TheMainWindowAndTheRenameToolsSheetOpenWithinTheScreenWithEveryButtonOnIt)
{
    LaptopFixture f;
    // The usual minimum is wider than this screen: it gives way.
    ASSERT_GT(MainWindow::designMinimum().width(), availableArea().width());
    expectWithinScreen(f.window.get());
    EXPECT_THAT(buttonsNotWhole(f.window.get()), ::testing::IsEmpty());

    f.scanner->setRoot(QUrl::fromLocalFile(f.root));
    ASSERT_TRUE(scandriver::finishScan(*f.scanner, *f.clock));
    f.turn();
    ASSERT_FALSE(f.scanner->issues().isEmpty());
    expectWithinScreen(f.window.get());
    EXPECT_THAT(buttonsNotWhole(f.window.get()), ::testing::IsEmpty());

    f.scanner->setShowBatchSheet(true);
    f.turn();
    SheetHost* host = f.window->sheetHost();
    ASSERT_TRUE(host->isVisible());
    auto* sheet = qobject_cast<BatchSheet*>(host->content());
    ASSERT_NE(sheet, nullptr);
    expectWithinScreen(host);
    for (QPushButton* button : {sheet->cancelButton(), sheet->renameButton(), sheet->expandButton()})
        EXPECT_TRUE(wholeInWindow(button, false)) << button->text().toStdString();
    EXPECT_THAT(buttonsNotWhole(host), ::testing::IsEmpty());
    // The sheet's content fits the window it is given: nothing is drawn past its edges.
    EXPECT_LE(sheet->minimumSizeHint().height(), host->height());
    EXPECT_LE(sheet->minimumSizeHint().width(), host->width());

    // Expand and Shrink keep it within the screen as well.
    sheet->expandButton()->click();
    f.turn();
    expectWithinScreen(host);
    sheet->expandButton()->click();
    f.turn();
    expectWithinScreen(host);
    EXPECT_TRUE(wholeInWindow(sheet->renameButton(), false));
    f.scanner->setShowBatchSheet(false);
    f.turn();
}

TEST(LaptopScreen, TheHomeFooterIsOnScreenWithoutScrollingAtTheSmallestSize)
{
    LaptopFixture f;
    // As the application builds it: with the banner, Help and Settings.
    HomePage::Actions actions;
    actions.showHelp = [] {};
    actions.showSettings = [] {};
    actions.makeBanner = [](double designWidth) { return new BrandBanner(designWidth); };
    f.window->setHomePage(new HomePage(*f.scanner, std::move(actions)));
    // As the application shows it: with its menu bar, and Home asked for after a scan, which lists the
    // scanned folder among the open checks.
    f.window->menuBar()->addMenu(QStringLiteral("File"));
    f.scanner->setRoot(QUrl::fromLocalFile(f.root));
    ASSERT_TRUE(scandriver::finishScan(*f.scanner, *f.clock));
    f.scanner->setShowHome(true);
    f.window->resize(f.window->minimumSize());
    f.turn();
    auto* home = f.window->findChild<HomePage*>();
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(home->isVisible());
    for (const char* name : {"helpButton", "versionButton", "settingsButton"}) {
        auto* button = home->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(wholeInWindow(button, false))
            << name << " at " << button->mapTo(f.window.get(), QPoint()).y() << " in " << f.window->height();
    }
}

TEST(LaptopScreen, TheAboutAndHelpWindowsOpenWithinTheScreen)
{
    AboutWindow::shared().show();
    QWidget* about = AboutWindow::shared().window();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(about));
    expectWithinScreen(about);
    about->close();

    HelpWindow::shared().show();
    QWidget* help = HelpWindow::shared().window();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(help));
    expectWithinScreen(help);
    help->close();
}

TEST(LaptopScreen, ASizeGivesWayToTheRoomOnTheScreenLessTheWindowFrame)
{
    QWidget window;
    const QSize room = ScreenFit::room(&window);
    EXPECT_LT(room.width(), availableArea().width() + 1);
    EXPECT_LT(room.height(), availableArea().height());
    EXPECT_EQ(ScreenFit::within(&window, {300, 200}), QSize(300, 200));
    EXPECT_EQ(ScreenFit::within(&window, {3000, 200}), QSize(room.width(), 200));
    EXPECT_EQ(ScreenFit::within(&window, {3000, 2000}), room);
}
