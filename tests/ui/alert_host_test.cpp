// The alert host: one window-modal alert at a time, buttons in the given order, Return and Escape.
#include "ui/common/alert_host.h"
#include "ui/common/request_alert.h"
#include "ui/common/sheet_host.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

using ::testing::ElementsAre;

// Sends the key straight to the widget, so the result does not depend on the platform making the
// window active. The same pointer receives the release, so a press that answers the alert must not
// delete the dialog before this function returns.
void pressKey(QWidget* dialog, Qt::Key key)
{
    // focusWidget() remembers the child that last took the focus, even in an inactive window; a
    // dialog without one gets the key itself.
    QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

QStringList buttonTexts(const AlertDialog* dialog)
{
    QStringList texts;
    for (const QPushButton* button : dialog->buttons())
        texts << button->text();
    return texts;
}

// Each test gets its own window, host and log. The log holds one word per callback in the order
// they ran, so an ElementsAre check proves both what ran and that nothing else did.
class AlertHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setWindowTitle(QStringLiteral("Quillvane"));
        window.resize(600, 400);
        window.show();
    }

    // The fix confirmation's three choices, recording what ran.
    Alert fixAlert(const QString& title = QStringLiteral("Fix “teh”?"))
    {
        Alert alert;
        alert.title = title;
        alert.message = QStringLiteral("“teh” appears in 3 names. Change it to “the”?");
        alert.buttons = {
            {QStringLiteral("Fix All 3 Names"), AlertButtonRole::normal,
             [this] { log << QStringLiteral("all"); }},
            {QStringLiteral("Only This One"), AlertButtonRole::normal,
             [this] { log << QStringLiteral("one"); }},
            {QStringLiteral("Cancel"), AlertButtonRole::cancel, [this] { log << QStringLiteral("cancel"); }},
        };
        // Logged apart from the button's action, so a test can tell an alert that was answered
        // ("all", "closed") from one that was just taken away ("closed").
        alert.onClose = [this] { log << QStringLiteral("closed"); };
        return alert;
    }

    // Declared before the host, which is built from its address and is destroyed first.
    QWidget window;
    AlertHost host{&window};
    QStringList log;
};

TEST_F(AlertHostTest, ShowsButtonsInTheGivenOrderWindowModalOverTheWindow)
{
    host.show(fixAlert());
    AlertDialog* dialog = host.current();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->parentWidget(), &window);
    // The owner window is titled "Quillvane", so this would catch the dialog taking over that
    // title.
    EXPECT_FALSE(dialog->windowTitle().startsWith(QStringLiteral("Quillvane")));
    EXPECT_THAT(buttonTexts(dialog), ElementsAre("Fix All 3 Names", "Only This One", "Cancel"));
    // Laid out left to right in that order.
    const auto buttons = dialog->buttons();
    // The positions mean something because the dialog is already visible, and so has been laid
    // out.
    EXPECT_LT(buttons[0]->geometry().x(), buttons[1]->geometry().x());
    EXPECT_LT(buttons[1]->geometry().x(), buttons[2]->geometry().x());
    EXPECT_EQ(dialog->defaultButton(), buttons[0]);
    EXPECT_EQ(dialog->cancelButton(), buttons[2]);
}

TEST_F(AlertHostTest, ReturnPressesTheDefaultButtonWhereverTheFocusIs)
{
    host.show(fixAlert());
    AlertDialog* dialog = host.current();
    ASSERT_NE(dialog, nullptr);
    // The focus goes to "Only This One" while the default is the first button. If Return followed
    // the focus, the log would start with "one".
    dialog->buttons()[1]->setFocus();
    pressKey(dialog, Qt::Key_Return);
    EXPECT_THAT(log, ElementsAre("all", "closed"));
    EXPECT_EQ(host.current(), nullptr);
}

TEST_F(AlertHostTest, EscapePressesTheCancelButton)
{
    host.show(fixAlert());
    pressKey(host.current(), Qt::Key_Escape);
    EXPECT_THAT(log, ElementsAre("cancel", "closed"));
    EXPECT_FALSE(host.isShowing());
}

// With several buttons and none marked as cancel, neither Escape nor closing the dialog may pick
// an answer. A lone button leaves no doubt, so Escape presses it.
TEST_F(AlertHostTest, EscapeNeedsACancelButtonUnlessThereIsOnlyOne)
{
    Alert choices;
    choices.title = QStringLiteral("Version 3.0 of Quillvane is available");
    choices.buttons = {{QStringLiteral("Get the Update"), {}, {}},
                       {QStringLiteral("Later"), {}, {}},
                       {QStringLiteral("Skip This Version"), {}, {}}};
    host.show(choices);
    pressKey(host.current(), Qt::Key_Escape);
    ASSERT_TRUE(host.isShowing());
    // Closing the dialog directly, as a window manager would, must be refused just like Escape.
    host.current()->close();
    EXPECT_TRUE(host.isShowing());
    // "Later" has no action of its own, yet pressing it still ends the alert. Nothing is logged
    // here, so the check at the end of the test counts the second alert alone.
    host.current()->press(1);
    EXPECT_FALSE(host.isShowing());

    // No buttons are given, so the dialog has to supply its own "OK".
    Alert notice;
    notice.title = QStringLiteral("You're up to date");
    notice.onClose = [this] { log << QStringLiteral("closed"); };
    host.show(notice);
    EXPECT_THAT(buttonTexts(host.current()), ElementsAre("OK"));
    pressKey(host.current(), Qt::Key_Escape);
    EXPECT_THAT(log, ElementsAre("closed"));
}

TEST_F(AlertHostTest, ShowsOneAlertAtATimeInTurn)
{
    host.show(fixAlert(QStringLiteral("first")));
    host.show(fixAlert(QStringLiteral("second")));
    ASSERT_NE(host.current(), nullptr);
    EXPECT_EQ(host.current()->title(), QStringLiteral("first"));
    // The alert on screen is not part of the queue count.
    EXPECT_EQ(host.queued(), 1);
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Counts the visible alert dialogs across the whole application, since current() alone could
    // not reveal a second one on screen.
    EXPECT_EQ(std::count_if(windows.begin(), windows.end(),
                            [](QWidget* w) { return qobject_cast<AlertDialog*>(w) && w->isVisible(); }),
              1);

    // The next alert appears within the press itself: no events are processed before the checks
    // below.
    host.current()->press(2);
    ASSERT_NE(host.current(), nullptr);
    EXPECT_EQ(host.current()->title(), QStringLiteral("second"));
    EXPECT_EQ(host.queued(), 0);
}

TEST_F(AlertHostTest, ClosingATicketRunsNoButtonButStillCloses)
{
    const AlertHost::Ticket open = host.show(fixAlert(QStringLiteral("open")));
    const AlertHost::Ticket waiting = host.show(fixAlert(QStringLiteral("waiting")));
    // This alert never reached the screen, but its onClose still runs, so whoever asked for it
    // learns that it is over.
    host.close(waiting);
    EXPECT_THAT(log, ElementsAre("closed"));
    EXPECT_EQ(host.queued(), 0);

    // The second "closed" comes from the open alert. No "cancel" appears, so taking an alert away
    // does not count as choosing Cancel.
    host.close(open);
    EXPECT_THAT(log, ElementsAre("closed", "closed"));
    EXPECT_FALSE(host.isShowing());
    // A ticket whose alert has gone changes nothing.
    host.close(open);
    EXPECT_EQ(log.size(), 2);
}

TEST_F(AlertHostTest, NamesInTextsAndButtonsAreShownAsTyped)
{
    Alert alert;
    alert.title = QStringLiteral("Fix “<b>&x</b>”?");
    alert.message = QStringLiteral("“<i>a&b</i>”\n→ “<i>a&c</i>”");
    alert.buttons = {{QStringLiteral("Rename “R&D”"), {}, {}},
                     {QStringLiteral("Cancel"), AlertButtonRole::cancel, {}}};
    host.show(alert);
    AlertDialog* dialog = host.current();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), alert.title);
    EXPECT_EQ(dialog->message(), alert.message);
    // A label left at Qt's automatic text format would take "<b>" for markup. Labels without text
    // have nothing to misread and are skipped.
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }
    }
    // A bare "&" would turn "R&D" into the shortcut Alt+D and hide the ampersand, so the button's
    // text has to carry it escaped as "&&".
    EXPECT_TRUE(QKeySequence::mnemonic(dialog->buttons()[0]->text()).isEmpty());
}

// A name without a space cannot wrap: it is shortened in the middle so that the alert, buttons and all,
// stays on its screen, and the label's tooltip tells it whole.
TEST_F(AlertHostTest, ALongNameNeverMakesTheAlertWiderThanItsScreen)
{
    const QString name =
        QStringLiteral("start-") + QString(241, QLatin1Char('x')) + QStringLiteral("-end.txt");
    // 6 + 241 + 8 characters, all ASCII, make 255 bytes, the longest file name that common Linux
    // file systems accept.
    ASSERT_EQ(name.toUtf8().size(), 255);
    Alert alert;
    alert.title = QStringLiteral("Move 2 items to the Trash?");
    alert.message = QStringLiteral("• %1\n• short.txt\n\nYou can put them back with Undo.").arg(name);
    alert.buttons = {{QStringLiteral("Move to Trash"), AlertButtonRole::destructive, {}},
                     {QStringLiteral("Cancel"), AlertButtonRole::cancel, {}}};
    // A narrow screen: the offscreen one is 800 pixels wide.
    window.setFont(QFont(window.font().family(), 24));
    host.show(alert);
    AlertDialog* dialog = host.current();
    ASSERT_NE(dialog, nullptr);
    // Gives the dialog the size its contents ask for, so that the width check measures the
    // contents' demand.
    dialog->adjustSize();
    const QRect screen = dialog->screen()->availableGeometry();
    EXPECT_LE(dialog->frameGeometry().width(), screen.width());
    // A dialog that fits the screen could still have pushed a button past its own edge.
    for (const QPushButton* button : dialog->buttons())
        EXPECT_LE(button->geometry().right(), dialog->width()) << button->text().toStdString();

    // The full message stays available; the shortened one is kept apart as shownMessage().
    EXPECT_EQ(dialog->message(), alert.message);
    const QString shown = dialog->shownMessage();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("• start-"))) << shown.toStdString();
    EXPECT_THAT(shown.toStdString(), ::testing::HasSubstr("\u2026"));
    EXPECT_THAT(shown.toStdString(), ::testing::HasSubstr("-end.txt\n• short.txt\n\nYou can put them back"));
    auto* label = dialog->findChild<QLabel*>(QStringLiteral("alertMessage"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->toolTip(), alert.message);
    // The shortened name stays on one line with its bullet: its two lines take the height of two short ones.
    QLabel probe;
    // The probe wraps with the label's font and width, so its height tells how many lines a text
    // needs there.
    probe.setWordWrap(true);
    probe.setFont(label->font());
    const int width = label->contentsRect().width();
    // Sections 0 to 1 are the first two lines: the shortened name and "• short.txt". Had the name
    // wrapped, they would need more height than the two short lines measured next.
    probe.setText(shown.section(QLatin1Char('\n'), 0, 1));
    const int nameLines = probe.heightForWidth(width);
    probe.setText(QStringLiteral("• a\n• short.txt"));
    EXPECT_EQ(nameLines, probe.heightForWidth(width)) << shown.toStdString();
    // Short texts are shown as given, with no tooltip.
    EXPECT_EQ(dialog->shownTitle(), alert.title);
    EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("alertTitle"))->toolTip().isEmpty());
}

TEST_F(AlertHostTest, RunWaitsForTheAnswerAndReturnsThePressedButton)
{
    // run() does not return until the alert is answered, so the answer has to be arranged
    // beforehand. The zero timer fires once run() is processing events, and having the dialog as
    // its context cancels it if the dialog goes first.
    QObject::connect(&host, &AlertHost::alertShown, &host, [](AlertDialog* dialog) {
        QTimer::singleShot(0, dialog, [dialog] { dialog->press(1); });
    });
    // The result is the button's index: 1 is "Only This One", which matches "one" in the log.
    EXPECT_EQ(host.run(fixAlert()), 1);
    EXPECT_THAT(log, ElementsAre("one", "closed"));
}

TEST_F(AlertHostTest, ADesktopRequestKeepsItsOrderDefaultAndCancelButton)
{
    platform::AlertRequest request;
    request.message = QStringLiteral("Firefox can't be opened in a private window by Quillvane");
    request.buttons = {QStringLiteral("OK"), QStringLiteral("Search Normally")};
    host.show(alertFrom(request));
    EXPECT_THAT(buttonTexts(host.current()), ElementsAre("OK", "Search Normally"));
    EXPECT_EQ(host.current()->defaultButton(), host.current()->buttons()[0]);
    // Without a cancel button Escape cannot choose for the user.
    pressKey(host.current(), Qt::Key_Escape);
    ASSERT_TRUE(host.isShowing());
    // Clears the first alert, or the one given to run() below would queue behind it.
    host.current()->press(0);

    request.buttons = {QStringLiteral("Open Settings"), QStringLiteral("Cancel")};
    // An index into the request's buttons, here "Cancel". Escape can now choose it, and run()
    // returns that same 1.
    request.cancelButton = 1;
    // Connected after the first alert was shown, so that one is not answered by this handler.
    QObject::connect(&host, &AlertHost::alertShown, &host, [](AlertDialog* dialog) {
        QTimer::singleShot(0, dialog, [dialog] { pressKey(dialog, Qt::Key_Escape); });
    });
    EXPECT_EQ(host.run(alertFrom(request)), 1);
}

TEST_F(AlertHostTest, RunReturnsWhenTheWindowGoesAway)
{
    auto window2 = std::make_unique<QWidget>();
    auto* host2 = new AlertHost(window2.get());
    // Deletes the host from inside its own run() call, which must notice this and return without
    // touching the host again.
    QTimer::singleShot(0, [host2] { delete host2; });
    // -1 stands for no button. The empty log shows that neither an action nor onClose ran.
    EXPECT_EQ(host2->run(fixAlert()), -1);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(AlertHostTest, AnAlertOverAnOpenSheetIsParentedToTheSheet)
{
    bool shown = true;
    const SheetHost::Sheet none{};
    SheetHost sheet(&window,
                    SheetHost::Sheet{QStringLiteral("Scanning"), [&] { return shown; },
                                     [&](bool on) { shown = on; }, [] { return new QWidget; }},
                    none, none);
    // The flag is a plain variable that signals nothing, so the sheet is told by hand to read it.
    sheet.refresh();
    ASSERT_TRUE(sheet.isVisible());
    host.show(fixAlert());
    ASSERT_NE(host.current(), nullptr);
    EXPECT_EQ(host.current()->parentWidget(), &sheet);
    // Ends the alert before the local sheet, its parent, goes out of scope; the host outlives
    // both.
    host.current()->press(2);
}

} // namespace

// A confirmation bound to a request the model holds: the request's lifecycle drives the alert.
TEST_F(AlertHostTest, RequestAlertFollowsTheHeldRequest)
{
    // Plays the model's part: the confirmation reads it afresh on each update() and clears it
    // through the last callback.
    std::optional<QUuid> held;
    QStringList dropped;
    auto* owner = new QWidget(&window);
    owner->show();
    RequestAlert confirmation(
        *owner, host, [&] { return held; },
        [&] { return fixAlert(QStringLiteral("Request %1").arg(held->toString())); },
        [&] {
            // The id is noted before the reset; afterwards there would be nothing to read.
            dropped << held->toString();
            held.reset();
        });

    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    held = first;
    confirmation.update();
    confirmation.update(); // the same request is not shown twice
    ASSERT_NE(host.current(), nullptr);
    EXPECT_EQ(host.queued(), 0);

    // A newer request replaces the one on screen and is not dropped by that alert's closing.
    held = second;
    confirmation.update();
    ASSERT_NE(host.current(), nullptr);
    EXPECT_EQ(host.current()->title(), QStringLiteral("Request %1").arg(second.toString()));
    EXPECT_TRUE(dropped.isEmpty());

    // Answering the alert drops the request it showed.
    host.current()->press(2);
    // One entry, the second id: the first request was replaced and never counted as dropped.
    EXPECT_THAT(dropped, ElementsAre(second.toString()));

    // A request that goes away closes its alert; a request made while the owner is hidden waits for it.
    held = first;
    confirmation.update();
    held.reset();
    confirmation.update();
    EXPECT_EQ(host.current(), nullptr);
    // With the owner hidden, update() must leave the request held but unshown. Showing the owner
    // is followed by another update(), which brings the alert up.
    owner->hide();
    held = second;
    confirmation.update();
    EXPECT_EQ(host.current(), nullptr);
    owner->show();
    confirmation.update();
    EXPECT_NE(host.current(), nullptr);
}
