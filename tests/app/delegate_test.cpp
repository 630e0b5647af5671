// The application delegate with the real main window: folders handed over by a second launch, the
// space bar in the window, and quitting when the window closes.
#include "app/app_delegate.h"
#include "app/command_line.h"
#include "scanner/scanner_fixture.h"
#include "ui/main/mainwindow.h"
#include "ui/main/resultsarea.h"
#include "ui/panels/panel_views.h"
#include "ui/panels/suggestions.h"
#include "ui/preview/preview_window.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>

#include <future>

namespace {

// Tests here run a real scanner, main window and delegate together and read the outcome from the
// scanner, the window or replaced hooks. Most write files with makeFolder, start a scan through
// delegate.finishLaunching and then call finishScan, which has to come before results or keyboard
// focus can be relied on. Keys enter at the window's handle, so the window's own routing decides
// which widget gets them. Waiting is done by serving this thread's event loop, because alerts,
// hand-overs and changes of view arrive on later turns of it.
struct DelegateTest : ::testing::Test, ScannerFixture
{
    // The scanner comes first because the window and the delegate are built on a reference to it;
    // members are destroyed in reverse order, so it also outlives both.
    std::unique_ptr<Scanner> scanner = makeScanner();
    MainWindow window{*scanner};
    AppDelegate delegate{*scanner, &window};
    int quits = 0;

    DelegateTest()
    {
        // Quitting is only counted, so closing the window leaves the test process running and a
        // test can check how often it was asked for.
        delegate.quitApplication = [this] { ++quits; };
        window.setPreview(PreviewWindow::make(*scanner, &window));
        window.show();
        window.activateWindow();
        // A widget has focus only while its window is active, so tests begin once activation has
        // happened. EXPECT is used because the ASSERT forms cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The files hold a single byte since the tests depend on their names alone. The path comes
    // back without a trailing slash, so callers append "/name" to address a file.
    QString makeFolder(const QString& name, const QStringList& files)
    {
        const QString path = folder + QLatin1Char('/') + name;
        for (const QString& file : files)
            testenv::writeFile(path + QLatin1Char('/') + file, "x");
        return path;
    }

    // Runs the scan that the model started to its end.
    void finishScan()
    {
        // The fixture's clock is moved on inside the condition, so work timed by it can come due
        // while events are served. The limit of 10000 is in real milliseconds and ends the wait if
        // a scan hangs.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                clock->advance(100);
                return !scanner->isScanning();
            },
            10000));
        // One larger step and a short turn of the event loop let anything still due after the scan
        // run before the test looks at the window.
        clock->advance(1000);
        QTest::qWait(20);
        // A slow scan shows the Scanning sheet; the desktop gives the keyboard back once it has gone.
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // As the platform delivers a key press: to the window, which passes it on to the focus widget.
    void pressSpace()
    {
        // The event carries the text " " because a line edit inserts an event's text, not its key
        // code. sendEvent is synchronous, so the press and the release have both been handled when
        // this returns.
        QKeyEvent event(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(window.windowHandle(), &event);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(window.windowHandle(), &release);
    }
};

TEST_F(DelegateTest, TheLaunchFolderIsScannedAndASecondLaunchBringsItsFolderIntoTheSameWindow)
{
    const QString first = makeFolder(QStringLiteral("First"), {QStringLiteral("Vacaton.txt")});
    const QString other = makeFolder(QStringLiteral("Other"), {QStringLiteral("Recieve notes.txt")});

    const QString socket = testenv::makeTempFolder(QStringLiteral("sock")) + QStringLiteral("/q.sock");
    SingleInstance::Claim claim = SingleInstance::claim(socket, {first});
    ASSERT_EQ(claim.outcome, SingleInstance::Outcome::first);
    // The server moves to the delegate before the second launch starts, so there is a receiver
    // when its folders arrive; claim.server is empty afterwards.
    delegate.setInstanceServer(std::move(claim.server));

    delegate.finishLaunching({QUrl::fromLocalFile(first)});
    finishScan();
    EXPECT_EQ(scanner->root(), QUrl::fromLocalFile(first));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quillvane \u2014 First"));

    // The second claim blocks until the server answers, and the server lives on this thread, so it
    // needs a thread of its own. The captured locals stay valid: a future from std::async waits
    // for its thread when destroyed.
    auto second =
        std::async(std::launch::async, [&] { return SingleInstance::claim(socket, {other}).outcome; });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return second.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000));
    EXPECT_EQ(second.get(), SingleInstance::Outcome::handedOver);
    // The client's answer and the change of root are separate events, so the root is waited for
    // even though the hand-over has already succeeded.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scanner->root() == QUrl::fromLocalFile(other); }, 5000));
    finishScan();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quillvane \u2014 Other"));
    ASSERT_FALSE(scanner->visibleIssues().isEmpty());
    EXPECT_EQ(scanner->visibleIssues().first().name(), QStringLiteral("Recieve notes.txt"));
}

TEST_F(DelegateTest, SpacePreviewsTheSelectedItemClosesThePreviewAndTypesASpaceInTheFilterField)
{
    const QString photos = makeFolder(QStringLiteral("Photos"), {QStringLiteral("Vacaton.txt")});
    delegate.finishLaunching({QUrl::fromLocalFile(photos)});
    finishScan();
    ASSERT_EQ(scanner->visibleIssues().size(), 1);
    // Selection goes by issue id through the model, so no row has to be clicked and the focus
    // stays where the test puts it.
    scanner->setSelection({scanner->visibleIssues().first().id});

    QLineEdit* filter = window.filterField();
    filter->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return filter->hasFocus(); }));
    pressSpace();
    EXPECT_EQ(filter->text(), QStringLiteral(" "));
    EXPECT_FALSE(scanner->quickLookURL().has_value());
    // The typed space is removed so that the empty field at the end proves that the Space closing
    // the preview was not typed as well.
    filter->clear();

    // The results replace Home on a later turn of the event loop.
    QWidget* table = nullptr;
    // The table is fetched again on every poll, as it may be null or hidden until the results are
    // in place.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        table = window.resultsArea()->currentTable();
        return table && table->isVisible();
    }));
    table->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return table->hasFocus(); }));
    pressSpace();
    // An unset optional never equals a URL, so this one comparison checks both that a preview was
    // asked for and that it is for the right item.
    EXPECT_EQ(scanner->quickLookURL(), scanner->visibleIssues().first().url);
    ASSERT_NE(window.preview(), nullptr);
    EXPECT_TRUE(window.preview()->isPreviewShown());

    // With the preview open, Space closes it even from the filter field.
    filter->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return filter->hasFocus(); }));
    pressSpace();
    EXPECT_FALSE(scanner->quickLookURL().has_value());
    EXPECT_FALSE(window.preview()->isPreviewShown());
    EXPECT_EQ(filter->text(), QString());
}

// A second launch given a name that is not UTF-8 has its refusal shown in the running window, as the
// first launch would show it.
TEST_F(DelegateTest, ANameASecondLaunchRefusedIsShownInTheRunningWindow)
{
    const QString socket = testenv::makeTempFolder(QStringLiteral("sock")) + QStringLiteral("/q.sock");
    SingleInstance::Claim claim = SingleInstance::claim(socket, {});
    ASSERT_EQ(claim.outcome, SingleInstance::Outcome::first);
    delegate.setInstanceServer(std::move(claim.server));
    QStringList shown;
    // The hook gathers refusals in a list, so nothing on screen waits for an answer. Appending
    // means that a name reported twice in one go would fail the exact comparison below.
    delegate.showRefusals = [&](const QStringList& refusals) { shown += refusals; };
    delegate.finishLaunching({});

    // The name already holds U+FFFD in place of the bad byte, which makes it valid UTF-8 and lets
    // it travel in a message.
    const QString name = QStringLiteral("tree/bad\uFFFDname");
    auto second = std::async(std::launch::async,
                             [&] { return SingleInstance::claim(socket, {}, 5000, {name}).outcome; });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return second.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000));
    EXPECT_EQ(second.get(), SingleInstance::Outcome::handedOver);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 5000));
    // Only the name was passed to the second claim; the expected sentence is the one CommandLine
    // builds from it.
    EXPECT_EQ(shown, QStringList{CommandLine::notUtf8Message(name)});
}

// The Trash confirmation asks about the marks of the folder shown: a folder handed over meanwhile
// waits until it is answered, the alert keeps the keyboard, and the answer's outcome stays readable
// while the waiting folder is scanned.
TEST_F(DelegateTest, AHandedOverFolderWaitsForTheAlertInFront)
{
    const QString first = makeFolder(QStringLiteral("First"), {QStringLiteral("Vacaton.txt")});
    const QString other = makeFolder(QStringLiteral("Other"), {QStringLiteral("Recieve notes.txt")});
    delegate.finishLaunching({QUrl::fromLocalFile(first)});
    finishScan();
    scanner->setMarkedForTrash({first + QStringLiteral("/Vacaton.txt")});
    scanner->setConfirmTrash(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.isAwaitingAnswer(); }, 5000));
    QWidget* alert = QApplication::activeModalWidget();
    ASSERT_NE(alert, nullptr);
    // The alert has to be active before the folder arrives, otherwise the later activeWindow check
    // could not show that it kept the keyboard.
    ASSERT_TRUE(QTest::qWaitForWindowActive(alert));

    delegate.openFolders({QUrl::fromLocalFile(other)});
    // There is no event to wait for when nothing should happen, so events are served for a fixed
    // time in which a scan started too early would show.
    QTest::qWait(400);
    EXPECT_EQ(scanner->root(), QUrl::fromLocalFile(first));
    EXPECT_EQ(scanner->markedForTrash().size(), 1);
    EXPECT_EQ(QApplication::activeWindow(), alert);

    // Return presses the alert's default button; the status and the missing file below show that
    // this confirmed the move.
    QTest::keyClick(alert->windowHandle(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scanner->root() == QUrl::fromLocalFile(other); }, 5000));
    const std::string moved = "Moved 1 item to the Trash.";
    EXPECT_THAT(scanner->status().toStdString(), ::testing::HasSubstr(moved));
    finishScan();
    // The status is checked again because the scan's progress or its end could have replaced the
    // text after the first check.
    EXPECT_THAT(scanner->status().toStdString(), ::testing::HasSubstr(moved));
    EXPECT_FALSE(QFile::exists(first + QStringLiteral("/Vacaton.txt")));
}

// Space and Return on a focused control press that control, through the whole road a key takes (the
// window's shortcuts, the key monitor, the control); only a result table's Space opens Quick Look.
TEST_F(DelegateTest, SpaceAndReturnPressTheFocusedControlAndOpenNoPreview)
{
    spellChecker->setGuesses(QStringLiteral("Recieve"), {QStringLiteral("Receive")});
    spellChecker->setGuesses(QStringLiteral("Vacaton"), {QStringLiteral("Vacation")});
    // With "notes" known, "Recieve notes.txt" has one misspelt word and "Recieve Vacaton.txt" has
    // two. The cases use the first for suggestion cards and marking, the second for tick boxes.
    spellChecker->addWords({"notes"});
    const QString photos = makeFolder(QStringLiteral("Photos"), {QStringLiteral("Recieve notes.txt"),
                                                                 QStringLiteral("Recieve Vacaton.txt")});
    delegate.finishLaunching({QUrl::fromLocalFile(photos)});
    finishScan();
    // The issue is returned as a copy, so it does not depend on the list staying as it is. A
    // missing name is reported with ADD_FAILURE because ASSERT cannot be used where a value is
    // returned.
    const auto issueNamed = [&](const QString& name) {
        for (const Issue& issue : scanner->visibleIssues()) {
            if (issue.name() == name)
                return issue;
        }
        ADD_FAILURE() << name.toStdString();
        return Issue{};
    };
    // The short wait lets the panel follow the new selection before a case looks for its controls.
    const auto select = [&](const QString& name) {
        scanner->setSelection({issueNamed(name).id});
        QTest::qWait(50);
    };
    const auto focus = [&](QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        widget->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return widget->hasFocus(); }));
    };
    const auto press = [&](Qt::Key key) {
        QTest::keyClick(window.windowHandle(), key);
        QCoreApplication::processEvents();
    };
    // Several widgets may carry the same name, so only one on screen counts. W cannot be deduced
    // from the arguments, which is why callers write out operator().
    const auto visible = [&]<typename W>(const QString& name) -> W* {
        for (W* widget : window.findChildren<W*>(name)) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    };

    // The control is given as a function and not a pointer because it can be looked up only after
    // the case's row has been selected.
    struct Case
    {
        const char* what;
        const char* row;
        std::function<QWidget*()> control;
        Qt::Key key;
        std::function<bool()> acted;
        std::function<void()> undo;
    };
    const Case cases[] = {
        {"Space on a suggestion card", "Recieve notes.txt",
         [&] { return visible.operator()<SuggestionButton>(QStringLiteral("suggestion")); }, Qt::Key_Space,
         [&] { return scanner->pending().has_value(); }, [&] { scanner->setPending(std::nullopt); }},
        {"Return on a suggestion card", "Recieve notes.txt",
         [&] { return visible.operator()<SuggestionButton>(QStringLiteral("suggestion")); }, Qt::Key_Return,
         [&] { return scanner->pending().has_value(); }, [&] { scanner->setPending(std::nullopt); }},
        {"Space on Mark for Deletion", "Recieve notes.txt",
         [&] { return visible.operator()<QPushButton>(QStringLiteral("mark")); }, Qt::Key_Space,
         [&] { return scanner->markedForTrash().size() == 1; }, [&] { scanner->setMarkedForTrash({}); }},
        {"Return on Mark for Deletion", "Recieve notes.txt",
         [&] { return visible.operator()<QPushButton>(QStringLiteral("mark")); }, Qt::Key_Return,
         [&] { return scanner->markedForTrash().size() == 1; }, [&] { scanner->setMarkedForTrash({}); }},
        {"Space on a word's tick box", "Recieve Vacaton.txt",
         [&]() -> QWidget* {
             // The focus goes to the tick inside the word box, not to the box around it; a missing
             // box gives null, which the focus helper reports.
             auto* box = visible.operator()<CheckboxWordBox>(QStringLiteral("checkboxWordBox"));
             return box ? box->tick() : nullptr;
         },
         Qt::Key_Space, [&] { return !scanner->checkedWords().isEmpty(); },
         [&] { scanner->setCheckedWords({}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        select(QString::fromLatin1(c.row));
        scanner->setCheckedWords({});
        QWidget* control = c.control();
        focus(control);
        // A case whose effect was already there would pass without any key, so the state must be
        // clear first; undo leaves it clear for the next case.
        ASSERT_FALSE(c.acted());
        press(c.key);
        EXPECT_TRUE(QTest::qWaitFor(c.acted, 2000));
        EXPECT_FALSE(scanner->quickLookURL().has_value());
        c.undo();
        // The fix's confirmation took the keyboard; the desktop gives it back when it goes.
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // In the table the space bar still previews the selected row.
    select(QStringLiteral("Recieve notes.txt"));
    focus(window.resultsArea()->currentTable());
    press(Qt::Key_Space);
    EXPECT_TRUE(scanner->quickLookURL().has_value());
    press(Qt::Key_Space);
    EXPECT_FALSE(scanner->quickLookURL().has_value());
}

TEST_F(DelegateTest, ClosingTheMainWindowEndsTheApplication)
{
    delegate.finishLaunching({});
    window.close();
    // The request to quit may come on a later turn of the event loop. The count must be exactly 1,
    // so asking twice would fail too.
    QTest::qWait(20);
    EXPECT_EQ(quits, 1);
}

} // namespace
