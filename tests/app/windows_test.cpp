// Finding the main window among ours, placing a window over another on screen, and the About window
// with its scrolling notice.
#include "app/about_window.h"
#include "app/window_helpers.h"
#include "model/brand.h"
#include "scanner/scanner_fixture.h"
#include "ui/common/brand_actions.h"
#include "ui/common/theme.h"

#include <QAction>
#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <gmock/gmock.h>

#include <cmath>
#include <memory>

namespace {

std::unique_ptr<QWidget> shownWindow(const QString& title, QSize size)
{
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(title);
    window->resize(size);
    window->show();
    return window;
}

TEST(WindowHelpers, TheMainWindowIsKnownByItsPointerNeverByTheHelpWindowsTitle)
{
    auto help = shownWindow(QStringLiteral("Quillvane Help"), {900, 700});
    auto main = shownWindow(QStringLiteral("Quillvane — Photos"), {400, 300});
    auto other = shownWindow(QStringLiteral("Something"), {200, 200});
    WindowHelpers::setMainWindow(main.get());
    EXPECT_EQ(WindowHelpers::mainAppWindow(), main.get());
    EXPECT_EQ(WindowHelpers::mainAppWindow(main.get()), help.get()); // by area, when nothing else is left

    // Not registered: the product's title wins over a larger help window.
    WindowHelpers::setMainWindow(nullptr);
    EXPECT_EQ(WindowHelpers::mainAppWindow(), main.get());
    main->setWindowTitle(QStringLiteral("Quillvane"));
    EXPECT_EQ(WindowHelpers::mainAppWindow(), main.get());
    // A hidden main window is passed over; the largest other window is taken.
    main->hide();
    EXPECT_EQ(WindowHelpers::mainAppWindow(), help.get());
    help->hide();
    other->hide();
    EXPECT_EQ(WindowHelpers::mainAppWindow(), nullptr);
}

// The main window made with the application's hooks reaches the Settings window that registers
// itself afterwards, through Scan Options' "More Options in Settings…".
TEST(WindowHelpers, TheMainWindowOpensSettingsThroughThePresenterRegisteredLater)
{
    ScannerFixture f;
    std::unique_ptr<Scanner> scanner = f.makeScanner();
    MainWindow window(*scanner, WindowHelpers::mainWindowHooks());
    int presented = 0;
    WindowHelpers::setSettingsPresenter([&] { ++presented; });

    QAction* more = window.findChild<QAction*>(QStringLiteral("moreOptionsItem"));
    ASSERT_NE(more, nullptr);
    EXPECT_TRUE(more->isEnabled());
    more->trigger();
    QTRY_COMPARE(presented, 1);
    WindowHelpers::setSettingsPresenter({});
}

TEST(WindowHelpers, PlacesAWindowCentredOverAnotherAndInsideTheScreen)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    auto main = shownWindow(QStringLiteral("Quillvane"), {600, 400});
    main->move(area.topLeft() + QPoint(100, 100));
    auto window = shownWindow(QStringLiteral("About"), {201, 100});
    WindowHelpers::place(window.get(), main.get());
    const QRect frame = main->frameGeometry();
    EXPECT_LE(std::abs(window->frameGeometry().center().x() - frame.center().x()), 1);
    EXPECT_LE(std::abs(window->frameGeometry().center().y() - frame.center().y()), 1);

    // Taller than the screen: the top edge stays at the top of the area.
    window->resize(200, area.height() + 300);
    WindowHelpers::place(window.get(), main.get());
    EXPECT_EQ(window->frameGeometry().top(), area.top());
    // Near the right edge it is pulled back in.
    main->move(area.right() - 100, area.top() + 50);
    window->resize(300, 100);
    WindowHelpers::place(window.get(), main.get());
    EXPECT_LE(window->frameGeometry().right(), area.right());
}

TEST(AboutWindow, IsOneWindowCentredOverTheMainWindowAndBuiltAgainEachTime)
{
    auto main = shownWindow(QStringLiteral("Quillvane"), {1000, 800});
    WindowHelpers::setMainWindow(main.get());
    AboutWindow::shared().show();
    QWidget* window = AboutWindow::shared().window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("About Quillvane"));
    // Titled and closable only: a window manager offers no minimise or maximise.
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(window->width(), Theme::points(480));
    EXPECT_GE(window->height(), Theme::points(700));
    // It is never taken for the main window.
    EXPECT_EQ(WindowHelpers::mainAppWindow(), main.get());
    QWidget* firstContent = window->findChild<QWidget*>(QStringLiteral("aboutView"));
    window->close();
    AboutWindow::shared().show();
    EXPECT_EQ(AboutWindow::shared().window(), window);
    EXPECT_TRUE(window->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_NE(window->findChild<QWidget*>(QStringLiteral("aboutView")), firstContent);
    EXPECT_EQ(window->findChildren<CopyrightTicker*>().size(), 1);
    window->close();
    WindowHelpers::setMainWindow(nullptr);
}

// On a desktop with no browser or mail application the links say so in the window, and a link that opens
// takes the note away again.
TEST(AboutWindow, ItsLinksSayWhenNothingOpensThem)
{
    bool opens = false;
    QList<QUrl> asked;
    BrandActions::setUrlOpener([&](const QUrl& url) {
        asked.append(url);
        return opens;
    });
    AboutWindow::shared().show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QWidget* window = AboutWindow::shared().window();
    auto* website = window->findChild<QLabel*>(QStringLiteral("websiteLink"));
    auto* note = window->findChild<QLabel*>(QStringLiteral("unopenedLink"));
    ASSERT_NE(website, nullptr);
    ASSERT_NE(note, nullptr);
    QLabel* mail = nullptr;
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->text().contains(QStringLiteral("mailto:")))
            mail = label;
    ASSERT_NE(mail, nullptr);
    EXPECT_TRUE(note->isHidden());

    Q_EMIT website->linkActivated(QString());
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->text(),
              QStringLiteral("No web browser could open “%1”.").arg(Brand::website().toString()));
    Q_EMIT mail->linkActivated(QString());
    EXPECT_EQ(note->text(),
              QStringLiteral("No mail application could write to “%1”.").arg(Brand::supportEmail()));
    ASSERT_EQ(asked.size(), 2);
    // The address alone: no subject or other field after it.
    EXPECT_EQ(asked[1], QUrl(QStringLiteral("mailto:") + Brand::supportEmail()));
    opens = true;
    Q_EMIT website->linkActivated(QString());
    EXPECT_TRUE(note->isHidden());
    BrandActions::setUrlOpener({});
    window->close();
}

TEST(CopyrightTicker, OneLineCyclesByItsHeightPlus34PointsAndStandsStillAtSpeedZero)
{
    CopyrightTicker ticker(QStringLiteral("One line"));
    const double line = QFontMetricsF(Theme::font(Theme::TextStyle::caption)).height();
    EXPECT_NEAR(ticker.cycleLength(), std::ceil(line) + Theme::points(6) + Theme::points(28), 1.0);
    // The motion is the clock's: the same moment gives the same place, one cycle later too.
    EXPECT_DOUBLE_EQ(ticker.phaseAt(1000), ticker.phaseAt(1000 + ticker.cycleLength() / Theme::points(10)));
    CopyrightTicker still(QStringLiteral("One line"), 400, 64, 0);
    EXPECT_DOUBLE_EQ(still.firstCopyTop(123456.7), still.height() * 2.0 / 3.0);
    EXPECT_EQ(ticker.accessibleName(), QStringLiteral("One line"));
}

} // namespace
