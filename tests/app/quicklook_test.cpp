// Quick Look in the model (the space bar, the text-editor fallback, following the selection, revealing,
// the private search) and the key monitor that feeds it the space bar.
#include "app/key_monitor.h"
#include "scanner/scanner_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gmock/gmock.h>

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using ::testing::ElementsAre;

// Drives a real Scanner and a real KeyMonitor separately, so neither half depends on the other.
// The first fixture fakes what the scanner sees of the outside: a probe returns the keyWindow
// member, and the desktop object records the calls made to it. Its tests set those facts and the
// selection, call the scanner, then read back quickLookURL, quickLookItems, status and the
// recorded calls. The second fixture sends key events through a shown window and counts how often
// the monitor's callback runs. The two halves meet in Scanner::KeyWindowFacts, which the probe
// fakes and keyWindowFacts() fills from live widgets.
struct QuickLookTest : ::testing::Test, ScannerFixture
{
    std::unique_ptr<Scanner> scanner = makeScanner();
    Scanner::KeyWindowFacts keyWindow{true, QStringLiteral("Quillvane \u2014 Photos"), false, false};
    QList<Issue> issues;

    QuickLookTest()
    {
        // The lambda reads the member each time it is called, so a test only has to assign
        // keyWindow to change what the next space key sees.
        scanner->setKeyWindowProbe([this] { return keyWindow; });
        for (const char* name : {"a.pdf", "b.pdf", "c.pdf"}) {
            Issue issue;
            issue.url = QUrl::fromLocalFile(
                testenv::writeFile(folder + QStringLiteral("/files/") + QLatin1String(name)));
            issues.append(issue);
        }
        // With a viewer registered for PDF, the three files are previewed and do not fall into the
        // text-editor branch, which is for files no application claims.
        desktop->setContentTypeForExtension(QStringLiteral("pdf"), QStringLiteral("application/pdf"));
        desktop->setDefaultApplication(QStringLiteral("application/pdf"),
                                       {QStringLiteral("viewer.desktop"), QStringLiteral("Viewer"), {}});
        // The scanner gets the same ids that stay in the issues member; select() relies on that to
        // turn row numbers into a selection.
        ScannerTestAccess::setIssues(*scanner, issues);
    }

    // Replaces the whole selection. The ids go into a set, so the order in which the rows are
    // given is lost.
    void select(std::initializer_list<int> rows)
    {
        QSet<QUuid> ids;
        for (int row : rows)
            ids.insert(issues[row].id);
        scanner->setSelection(ids);
    }
    // Returns an optional so that it compares directly with quickLookURL(), which is empty while
    // nothing is previewed.
    std::optional<QUrl> urlOf(int row) const { return issues[row].url; }
};

TEST_F(QuickLookTest, SpaceOpensThePreviewOfTheSelectionAndSpaceAgainClosesIt)
{
    select({1});
    EXPECT_TRUE(scanner->handleSpaceKey());
    EXPECT_EQ(scanner->quickLookURL(), urlOf(1));
    EXPECT_THAT(scanner->quickLookItems(), ElementsAre(issues[1].url));

    // Open, it closes whatever has the keyboard.
    keyWindow = {true, QStringLiteral("Settings"), true, true};
    // Title, text editing and sheet would each stop the key from opening a preview, as the next
    // test shows; none of them stops it from closing one.
    EXPECT_TRUE(scanner->handleSpaceKey());
    EXPECT_FALSE(scanner->quickLookURL().has_value());
}

TEST_F(QuickLookTest, SpaceIsLeftToTheApplicationWhenThePreviewIsNotWanted)
{
    // Kept because the cases overwrite keyWindow; each round starts again from this copy.
    const Scanner::KeyWindowFacts mainWindow = keyWindow;
    struct Case
    {
        const char* what;
        std::function<void(QuickLookTest&)> arrange;
    };
    const Case cases[] = {
        {"typing in a text field", [](QuickLookTest& t) { t.keyWindow.editingText = true; }},
        {"a sheet over the window", [](QuickLookTest& t) { t.keyWindow.hasSheet = true; }},
        {"another window has the keyboard",
         [](QuickLookTest& t) { t.keyWindow.title = QStringLiteral("Settings"); }},
        {"a window merely named like ours",
         [](QuickLookTest& t) { t.keyWindow.title = QStringLiteral("Quillvane notes.txt"); }},
        {"no window has the keyboard", [](QuickLookTest& t) { t.keyWindow.exists = false; }},
        {"the Rename Tools are up", [](QuickLookTest& t) { t.scanner->setShowBatchSheet(true); }},
        {"the Trash is being confirmed", [](QuickLookTest& t) { t.scanner->setConfirmTrash(true); }},
        {"a fix awaits confirmation",
         [](QuickLookTest& t) {
             PendingRename pending;
             pending.example = t.issues[0];
             pending.word = QStringLiteral("a");
             pending.replacement = QStringLiteral("b");
             t.scanner->setPending(pending);
         }},
        {"nothing is selected", [](QuickLookTest& t) { t.scanner->setSelection({}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Everything an earlier case may have changed is put back before arrange runs, so each
        // case differs from a state that would open the preview in one respect only. A new case
        // that touches other state needs its own reset here.
        keyWindow = mainWindow;
        scanner->setShowBatchSheet(false);
        scanner->setConfirmTrash(false);
        scanner->setPending(std::nullopt);
        select({0});
        c.arrange(*this);
        EXPECT_FALSE(scanner->handleSpaceKey());
        EXPECT_FALSE(scanner->quickLookURL().has_value());
    }
    // The counterpart to the refusals: from the same reset state the key is taken. The last case
    // emptied the selection, so row 0 has to be selected again. The bare name is accepted here
    // while "Quillvane notes.txt" was refused, so matching the title's beginning is not enough.
    keyWindow = mainWindow;
    keyWindow.title = QStringLiteral("Quillvane");
    select({0});
    EXPECT_TRUE(scanner->handleSpaceKey());
}

TEST_F(QuickLookTest, AFileNoAppOpensGoesToTheTextEditorOnlyWhenOneIsSetUp)
{
    const QUrl unclaimed =
        QUrl::fromLocalFile(testenv::writeFile(folder + QStringLiteral("/notes.zzq"), "x"));
    const QString before = scanner->status();

    // No text editor: the preview shows what it can, and the status claims nothing.
    scanner->quickLook(unclaimed);
    EXPECT_EQ(scanner->quickLookURL(), unclaimed);
    EXPECT_EQ(scanner->status(), before);
    // Closes the preview, so the empty URL checked after the next quickLook() means that none was
    // opened for the file.
    scanner->quickLook(std::nullopt);

    // The default application for text/plain is what counts as the text editor, and its display
    // name ends up in the status line.
    desktop->setDefaultApplication(
        QStringLiteral("text/plain"),
        {QStringLiteral("org.gnome.TextEditor.desktop"), QStringLiteral("Text Editor"), {}});
    scanner->quickLook(unclaimed);
    EXPECT_FALSE(scanner->quickLookURL().has_value());
    EXPECT_EQ(scanner->status(),
              QStringLiteral(
                  "No app is set to open \u201Cnotes.zzq\u201D, so Quillvane opened it in Text Editor."));
    EXPECT_EQ(desktop->calls(QStringLiteral("openInTextEditor")).size(), 1);

    // A folder is previewed.
    scanner->quickLook(QUrl::fromLocalFile(folder));
    EXPECT_EQ(scanner->quickLookURL(), QUrl::fromLocalFile(folder));

    // A named pipe, a socket and a device (also behind a link) are never handed to the editor, which
    // would block on the pipe or read the whole device: our own preview shows their icon and details.
    const QString pipe = folder + QStringLiteral("/pipe.zzq");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString socketPath = folder + QStringLiteral("/socket.zzq");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Zeroed first, so the bytes after the copied path end it. The strict less-than below keeps
    // room for at least one zero byte and stops the test, before the copy, if the temporary
    // folder's path is too long.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(socketPath);
    ASSERT_LT(size_t(encoded.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    // Binding is what creates the socket's entry in the folder; nothing needs to listen on it or
    // connect.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    const QString device = folder + QStringLiteral("/zero.zzq");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    for (const QString& path : {pipe, socketPath, device, QStringLiteral("/dev/null")}) {
        SCOPED_TRACE(path.toStdString());
        scanner->quickLook(QUrl::fromLocalFile(path));
        EXPECT_EQ(scanner->quickLookURL(), QUrl::fromLocalFile(path));
        scanner->quickLook(std::nullopt);
    }
    ::close(listener);
    // Still the one call from notes.zzq: neither the folder nor any of the four special paths
    // added another.
    EXPECT_EQ(desktop->calls(QStringLiteral("openInTextEditor")).size(), 1);
}

TEST_F(QuickLookTest, AnOpenPreviewFollowsTheSelection)
{
    select({0});
    EXPECT_TRUE(scanner->quickLookItems().isEmpty()); // nothing previewed yet
    scanner->quickLookSelection();
    ASSERT_EQ(scanner->quickLookURL(), urlOf(0));

    select({1});
    // Row 0 was shown but is no longer selected, so the preview moves on to row 1.
    EXPECT_EQ(scanner->quickLookURL(), urlOf(1));
    select({0, 1});
    // Row 1 is still part of the selection, so it stays shown although row 0 comes first; only the
    // list to step through grows.
    EXPECT_EQ(scanner->quickLookURL(), urlOf(1));
    EXPECT_THAT(scanner->quickLookItems(), ElementsAre(issues[0].url, issues[1].url));
    select({});
    // Clearing the selection does not close the preview: the file stays, and the list shrinks to
    // that file alone.
    EXPECT_EQ(scanner->quickLookURL(), urlOf(1));
    EXPECT_THAT(scanner->quickLookItems(), ElementsAre(issues[1].url));

    scanner->quickLookSelection(); // nothing selected: closes
    EXPECT_FALSE(scanner->quickLookURL().has_value());
    select({2});
    EXPECT_FALSE(scanner->quickLookURL().has_value()); // following never opens it
}

TEST_F(QuickLookTest, RevealAsksTheFileManagerOnceForAllItems)
{
    scanner->revealSelection();
    EXPECT_TRUE(desktop->calls(QStringLiteral("revealInFileManager")).isEmpty());
    select({0, 2});
    // Rows 0 and 2 are selected, but reveal() goes by the URLs it is given. The five items of this
    // call and the next arrive as two requests, one of three paths and one of two.
    scanner->reveal({issues[0].url, issues[1].url, QUrl::fromLocalFile(folder)});
    scanner->revealSelection();
    const auto calls = desktop->calls(QStringLiteral("revealInFileManager"));
    ASSERT_EQ(calls.size(), 2);
    EXPECT_THAT(calls[0].arguments,
                ElementsAre(issues[0].url.toLocalFile(), issues[1].url.toLocalFile(), folder));
    EXPECT_THAT(calls[1].arguments, ElementsAre(issues[0].url.toLocalFile(), issues[2].url.toLocalFile()));

    // No file manager took them: the status line says so instead of nothing happening.
    desktop->setOperationsSucceed(false);
    scanner->reveal({issues[0].url});
    EXPECT_EQ(scanner->status(),
              QStringLiteral("No file manager could show “%1”.").arg(issues[0].url.toLocalFile()));
    // Rows 0 and 2 are still selected. One item is named by its path in the message, several are
    // only counted.
    scanner->revealSelection();
    EXPECT_EQ(scanner->status(), QStringLiteral("No file manager could show the 2 items."));
}

TEST_F(QuickLookTest, APrivateSearchReportsOnTheStatusLineUnlessThereWasNothingToSearch)
{
    desktop->setDefaultBrowser(
        platform::ApplicationInfo{QStringLiteral("firefox.desktop"), QStringLiteral("Firefox"), {}});
    const QString before = scanner->status();
    // Spaces and a line break count as nothing to search for, so the status line must stay as it
    // was.
    scanner->searchPrivately(QStringLiteral("  \n"));
    EXPECT_EQ(scanner->status(), before);
    scanner->searchPrivately(QStringLiteral("Vacaton"));
    EXPECT_EQ(scanner->status(),
              QStringLiteral("Searching for \u201CVacaton\u201D in a private Firefox window."));
}

// --- the key monitor ---------------------------------------------------------------------------------

struct KeyMonitorTest : ::testing::Test
{
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    QPushButton* button = new QPushButton(QStringLiteral("Go"), &window);
    int offered = 0;
    bool take = true;
    // The return value decides the fate of the press: true swallows it, false lets it travel on to
    // the focus widget.
    KeyMonitor monitor{[this] {
        ++offered;
        return take;
    }};

    KeyMonitorTest()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(button);
        window.setWindowTitle(QStringLiteral("Quillvane"));
        window.show();
        window.activateWindow();
        // Activation happens asynchronously, and both the focus and the key window's facts depend
        // on it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // Installed on the application, the filter sees a press twice: once at the window and
        // again at the focus widget it is passed to. The monitor has to offer it only the first
        // time.
        qApp->installEventFilter(&monitor);
        field->setFocus();
    }
    ~KeyMonitorTest() override { qApp->removeEventFilter(&monitor); }

    // As the platform delivers a key: to the window, which passes it on to the focus widget.
    void press(Qt::KeyboardModifiers modifiers, bool autoRepeat = false, int key = Qt::Key_Space)
    {
        // A line edit inserts the event's text, not its key code, so only the space bar carries
        // any.
        QKeyEvent event(QEvent::KeyPress, key, modifiers,
                        key == Qt::Key_Space ? QStringLiteral(" ") : QString(), autoRepeat);
        QApplication::sendEvent(window.windowHandle(), &event);
    }
};

TEST_F(KeyMonitorTest, OnlyAPlainPressOfTheSpaceBarIsOfferedAndOnlyOnce)
{
    struct Case
    {
        const char* what;
        Qt::KeyboardModifiers modifiers;
        bool autoRepeat;
        int key;
        bool offered;
    };
    // The keypad flag says where a key sits and is no held modifier, so that press still counts as
    // plain.
    const Case cases[] = {
        {"plain", Qt::NoModifier, false, Qt::Key_Space, true},
        {"on the keypad", Qt::KeypadModifier, false, Qt::Key_Space, true},
        {"Shift", Qt::ShiftModifier, false, Qt::Key_Space, false},
        {"Ctrl", Qt::ControlModifier, false, Qt::Key_Space, false},
        {"Alt", Qt::AltModifier, false, Qt::Key_Space, false},
        {"Meta", Qt::MetaModifier, false, Qt::Key_Space, false},
        {"AltGr", Qt::GroupSwitchModifier, false, Qt::Key_Space, false},
        {"held down", Qt::NoModifier, true, Qt::Key_Space, false},
        {"another key", Qt::NoModifier, false, Qt::Key_A, false},
    };
    take = false; // passed on to the field, where it must not be offered a second time
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        offered = 0;
        press(c.modifiers, c.autoRepeat, c.key);
        EXPECT_EQ(offered, c.offered ? 1 : 0);
    }
}

TEST_F(KeyMonitorTest, ATakenPressGoesNoFurtherAndAnOtherOneReachesTheField)
{
    take = true;
    press(Qt::NoModifier);
    EXPECT_EQ(field->text(), QString());

    take = false;
    press(Qt::NoModifier);
    // Exactly one space: the declined press reached the field, and the one taken before left
    // nothing behind.
    EXPECT_EQ(field->text(), QStringLiteral(" "));
}

TEST_F(KeyMonitorTest, TheKeyWindowIsDescribedAsTheSpaceBarNeedsIt)
{
    Scanner::KeyWindowFacts facts = keyWindowFacts();
    EXPECT_TRUE(facts.exists);
    EXPECT_EQ(facts.title, QStringLiteral("Quillvane"));
    EXPECT_TRUE(facts.editingText);
    EXPECT_FALSE(facts.hasSheet);

    // The field keeps the focus here; a read-only one does not count as editing, since a space
    // typed there would be lost anyway.
    field->setReadOnly(true);
    EXPECT_FALSE(keyWindowFacts().editingText);
    button->setFocus();
    EXPECT_FALSE(keyWindowFacts().editingText);

    QDialog sheet(&window);
    // Set before show(), because Qt ignores a change of modality while a window is visible.
    sheet.setWindowModality(Qt::WindowModal);
    sheet.show();
    EXPECT_TRUE(keyWindowFacts().hasSheet);
}

} // namespace
