/*
 * Drives the update settings tab through its widgets, found by object name, on top of a real
 * UpdateChecker whose defaults, desktop and clock are fakes while files are read from the real
 * disk. The tests click, type or start a check and then compare places that have to agree: the
 * widgets, the stored defaults and the checker. The tab works on the fixture's checker, so a
 * change made on either side shows on the other. A started check needs the event loop to finish,
 * so a test has to process events before it looks at the outcome.
 */
#include "ui/updates/update_settings.h"

#include "model/brand.h"

#include "platform/fakes/fake_clock.h"
#include "platform/fakes/fake_desktop.h"
#include "platform/fakes/memory_user_defaults.h"
#include "platform/filesystem.h"
#include "support/test_environment.h"
#include "ui/common/brand_actions.h"
#include "updates/update_checker.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <gmock/gmock.h>

using namespace platform;

namespace {

class UpdateSettingsTest : public ::testing::Test
{
protected:
    // Members are built from top to bottom and destroyed in reverse: the services first, then the
    // checker that is given them, then the tab that works on the checker. The order has to stay.
    std::shared_ptr<MemoryUserDefaults> defaults = std::make_shared<MemoryUserDefaults>();
    std::shared_ptr<FakeDesktopServices> desktop = std::make_shared<FakeDesktopServices>();
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    UpdateChecker updates{UpdateCheckerServices{defaults, std::make_shared<PosixFileSystem>(), desktop, clock,
                                                QStringLiteral("1.5"), testenv::fakeHome()}};
    UpdateSettings tab{updates};

    template <typename T> T* child(const char* name) { return tab.findChild<T*>(QString::fromLatin1(name)); }

    void type(QLineEdit* field, int key, const QString& text = {})
    {
        // The event goes straight to the field, without needing keyboard focus, and has been
        // handled when sendEvent returns.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(field, &press);
    }

    void runCheck()
    {
        updates.check(false);
        QDeadlineTimer deadline(10'000);
        while (updates.isChecking() && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

TEST_F(UpdateSettingsTest, TheCheckShowsWhileItRunsAndItsOutcomeAfterwards)
{
    // isVisible is false for each child of a hidden window, so the tab has to be shown before
    // visibility means anything.
    tab.show();
    auto* checkNow = child<QPushButton>("checkNow");
    EXPECT_FALSE(child<QLabel>("lastChecked")->isVisible());
    EXPECT_FALSE(child<QLabel>("lastResult")->isVisible());
    EXPECT_EQ(checkNow->text(), "Check Now");

    // An empty folder holds no version.json, so the check starts normally and ends in a failure
    // with a message.
    const QString folder = testenv::makeTempFolder(QStringLiteral("tab"));
    updates.setAddress(folder);
    updates.check(false);
    // Read before any event is processed: the tab has to change within the call to check itself.
    EXPECT_EQ(checkNow->text(), "Checking…");
    EXPECT_FALSE(checkNow->isEnabled()); // a second press cannot start another check
    EXPECT_TRUE(tab.findChild<QProgressBar*>()->isVisible());
    QDeadlineTimer deadline(10'000);
    while (updates.isChecking() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);

    EXPECT_TRUE(checkNow->isEnabled());
    EXPECT_FALSE(tab.findChild<QProgressBar*>()->isVisible());
    EXPECT_TRUE(child<QLabel>("lastChecked")->isVisible());
    EXPECT_TRUE(child<QLabel>("lastChecked")->text().startsWith("Last checked "));
    EXPECT_TRUE(child<QLabel>("lastResult")->isVisible());
    EXPECT_TRUE(child<QLabel>("lastResult")->text().startsWith("Couldn't check: "));
    EXPECT_EQ(child<QLabel>("lastResult")->textFormat(), Qt::PlainText);
}

TEST_F(UpdateSettingsTest, TheMakersPageSaysWhenNothingOpensIt)
{
    bool opens = false;
    BrandActions::setUrlOpener([&](const QUrl&) { return opens; });
    tab.show();
    auto* note = child<QLabel>("unopenedLink");
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->isVisible());
    child<QPushButton>("websiteLink")->click();
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(),
              QStringLiteral("No web browser could open “%1”.").arg(Brand::website().toString()));
    opens = true;
    child<QPushButton>("websiteLink")->click();
    EXPECT_FALSE(note->isVisible());
    // The opener refers to the local variable opens, so it is removed before that goes out of
    // scope.
    BrandActions::setUrlOpener({});
}

TEST_F(UpdateSettingsTest, TheAddressFieldStoresEveryKeystrokeAndTheDefaultCanBePutBack)
{
    auto* field = child<QLineEdit>("updateAddress");
    auto* useOfficial = child<QPushButton>("useOfficialAddress");
    EXPECT_EQ(field->text(), UpdateChecker::officialAddress());
    EXPECT_FALSE(useOfficial->isEnabled());
    EXPECT_EQ(useOfficial->text(), "Use larkspur-works.example");

    type(field, Qt::Key_Backspace);
    EXPECT_EQ(defaults->text(UpdateKey::address), UpdateChecker::officialAddress().chopped(1));
    EXPECT_TRUE(useOfficial->isEnabled());
    useOfficial->click();
    EXPECT_EQ(field->text(), UpdateChecker::officialAddress());
    EXPECT_FALSE(useOfficial->isEnabled());

    field->selectAll();
    type(field, Qt::Key_Backspace);
    EXPECT_EQ(updates.address(), "");
    // An emptied address is kept as a value of its own; with nothing stored, the official address
    // would come back.
    EXPECT_TRUE(defaults->isStored(UpdateKey::address));
    EXPECT_EQ(defaults->text(UpdateKey::address), "");
    EXPECT_EQ(field->placeholderText(), UpdateChecker::officialAddress());
    updates.checkAtLaunchIfWanted();
    EXPECT_EQ(clock->activeTimerCount(), 0);
}

TEST_F(UpdateSettingsTest, BothStartUpSwitchesShowTheOneSetting)
{
    // A second view over the same checker, with no link to the tab except through it.
    EditionStartupToggles general(updates);
    auto* generalSwitch = general.findChild<QCheckBox*>(QStringLiteral("checkUpdatesAtStartup"));
    auto* tabSwitch = child<QCheckBox>("checkAtStartup");
    EXPECT_EQ(generalSwitch->text(), "Check for updates");
    ASSERT_TRUE(generalSwitch->isChecked() && tabSwitch->isChecked());
    generalSwitch->click();
    EXPECT_FALSE(tabSwitch->isChecked());
    EXPECT_FALSE(defaults->flag(UpdateKey::checkAtStartup));
    tabSwitch->click();
    EXPECT_TRUE(generalSwitch->isChecked());
    EXPECT_TRUE(updates.checkAtStartup());
}

} // namespace
