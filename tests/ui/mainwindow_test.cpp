// The main window's frame against a real model: title, Home or results, the fitted split, the filter
// field, the sheet slot, the confirmations (a one-word fix renames on disk; moving marked items to the
// Trash), the preview host and folder drops; and the column-fitting rules.
#include "scanner/scan_driver.h"
#include "scanner/scanner_fixture.h"
#include "ui/common/alert_host.h"
#include "ui/common/theme.h"
#include "ui/main/bynametable.h"
#include "ui/main/columnfit.h"
#include "ui/main/mainwindow.h"
#include "ui/main/resultsarea.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QWindow>

#include <gmock/gmock.h>

// QString lives in the global namespace, so this must too: GoogleTest finds PrintTo by the
// namespace of its argument. With it, a failed check shows the text in quotes and not a run of
// characters.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

using ::testing::ElementsAre;

namespace {

// Each test makes one of these as a local, so every test starts with its own folder, scanner and
// shown window. It builds on the base's folder, spellChecker and clock.
struct WindowFixture : ScannerFixture
{
    // Initialised from the base's folder, which is ready because a base is constructed before the
    // members of the derived type.
    QString root = folder + QStringLiteral("/files");
    std::unique_ptr<Scanner> scanner;
    // Declared after the scanner because the window is built on a reference to it: members are
    // destroyed in reverse order, so the window goes first.
    std::unique_ptr<MainWindow> window;

    WindowFixture()
    {
        // These are the correctly spelled words of the test files' names, so that in "Summer
        // Fotos.jpg" just "Fotos" is left to report.
        spellChecker->addWords({"summer", "trip", "notes", "photos", "old", "plan", "the"});
        // Both "Fotos" and "fotos" are set, one entry for each spelling the files use. The guess
        // itself does not matter: the fix tests hand their own replacement to requestFix.
        for (const char* word : {"Fotos", "fotos", "Recieve", "Teh"})
            spellChecker->setGuesses(QString::fromLatin1(word), {QStringLiteral("guess")});
        QDir().mkpath(root);
        scanner = makeScanner();
        window = std::make_unique<MainWindow>(*scanner);
        // A fixed size gives the split a known row to divide, and keeps the drop point of (50, 50)
        // inside the window.
        window->resize(1100, 700);
        // Showing the window creates its native window. Before that windowHandle() is null, and
        // the title checks read through it.
        window->show();
    }
    // The window refers to the scanner, so it is taken down before the scanner and before anything
    // the base owns.
    ~WindowFixture() { window.reset(); }

    QString path(const QString& relative) const { return root + QLatin1Char('/') + relative; }
    // Tests pass paths such as "inner/Old fotos.txt" without making the subfolder first, so they
    // count on writeFile to create it.
    void file(const QString& relative) { testenv::writeFile(path(relative)); }
    // Reads the disk afresh at each call, so a check sees the real renames and not what the model
    // believes. Sorting by name gives ElementsAre a fixed order; files in subfolders are left out.
    QStringList names() const { return QDir(root).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name); }
    // Sets the root, drives the scan to its end with the fixture's clock, then lets the window
    // catch up. The result says whether the scan finished; tests assert it, since later checks
    // need the issues.
    bool scan()
    {
        scanner->setRoot(QUrl::fromLocalFile(root));
        const bool done = scandriver::finishScan(*scanner, *clock);
        turn();
        return done;
    }
    // Turns the event loop until the window's table has caught up.
    void turn()
    {
        QElapsedTimer watch;
        watch.start();
        // The events are processed before the table is asked, because a table that has not yet
        // heard of a change could still call itself up to date. After 5 seconds the wait ends
        // without a failure of its own, and the checks that follow report what is missing.
        do
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        while (!window->resultsArea()->byNameTable()->isUpToDate() && watch.elapsed() < 5000);
        // One more pass delivers whatever the table's last step has posted.
        QCoreApplication::processEvents();
    }
    // Returns a copy, so a test can hold on to an issue while the scanner's list changes. A
    // missing name records a failure and yields an empty Issue: ASSERT macros cannot be used in a
    // function that returns a value.
    Issue issueNamed(const QString& name) const
    {
        for (const Issue& issue : scanner->issues()) {
            if (issue.name() == name)
                return issue;
        }
        ADD_FAILURE() << "no issue " << name.toStdString();
        return {};
    }
    // Null while no confirmation is up. It is asked anew at each use because pressing a button or
    // going Home can end the dialog.
    AlertDialog* alert() const { return window->alertHost().current(); }
    // The texts in the dialog's own order, which press() relies on for its index. With no alert
    // the list is empty, so a comparison fails and nothing crashes.
    QStringList buttons() const
    {
        QStringList texts;
        if (alert()) {
            for (const QPushButton* button : alert()->buttons())
                texts << button->text();
        }
        return texts;
    }
    // Turns a button's text into its position in the dialog, presses that, then runs the event
    // loop so the answer has taken effect on return. The asserts leave only this function: a
    // calling test carries on after a failure here.
    void press(const QString& text)
    {
        ASSERT_TRUE(alert());
        const QStringList all = buttons();
        ASSERT_TRUE(all.contains(text)) << text.toStdString();
        alert()->press(int(all.indexOf(text)));
        turn();
    }
};

// Records what the window asks of the preview.
class RecordingPreview : public PreviewHost
{
public:
    // Keeps just the latest request; an earlier item and its list are overwritten.
    void showItem(const QUrl& url, const QList<QUrl>& items) override
    {
        shown = url;
        stepThrough = items;
        open = true;
    }
    void closePreview() override { open = false; }
    bool isPreviewShown() const override { return open; }

    // Empty until the first request, and not reset by closePreview(), so a test for closing must
    // look at open.
    std::optional<QUrl> shown;
    QList<QUrl> stepThrough;
    bool open = false;
};

// Drags the data over the window and drops it there; whether the window took it.
bool drop(MainWindow& window, QMimeData* data)
{
    // A drop follows only an accepted drag enter, so a refusal here ends the attempt as it would
    // for a real drag. The events borrow the data; the caller keeps ownership and must outlive the
    // call with it.
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent event(QPointF(50, 50), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once, so the accepted flag can be read on the next line without
    // turning the event loop.
    QApplication::sendEvent(&window, &event);
    return event.isAccepted();
}

} // namespace

TEST(MainWindow, TitleIsTheProductNameAndTheOpenFolderAsTyped)
{
    struct Case
    {
        // No value stands for no open folder, which has its own wording in the title.
        std::optional<QString> folder;
        QString shown;
    };
    const Case cases[] = {
        {std::nullopt, QStringLiteral("Quillvane — No folder chosen")},
        {QStringLiteral("/home/anna/Summer Photos"), QStringLiteral("Quillvane — Summer Photos")},
        // Qt would take "[*]" for its modified mark and hide it.
        {QStringLiteral("/data/a[*]b & <i>c<i>"), QStringLiteral("Quillvane — a[*]b & <i>c<i>")},
        // A title is one line: a line feed shows as its symbol.
        {QStringLiteral("/data/two\nlines"), QStringLiteral("Quillvane — two\u23CElines")},
    };
    WindowFixture f;
    for (const Case& c : cases) {
        // Gives the scanner a root without running a scan, so these folders need not exist on
        // disk. The title shows only the last part of each path.
        ScannerTestAccess::assignRoot(
            *f.scanner, c.folder ? std::optional<QUrl>(QUrl::fromLocalFile(*c.folder)) : std::nullopt);
        // The native window holds the text after Qt has dealt with "[*]", which is what the user
        // sees. windowTitle() returns the text as it was set, with any escaping still in it, so
        // below only its start is compared.
        EXPECT_EQ(f.window->windowHandle()->title(), c.shown);
        EXPECT_TRUE(f.window->windowTitle().startsWith(QStringLiteral("Quillvane")));
    }
}

// Every button already shows its name under its icon, and the toolbar cannot be hidden or moved: a right
// click on it offers nothing, rather than one blank, dimmed item.
TEST(MainWindow, ARightClickOnTheToolbarOpensNoMenu)
{
    WindowFixture f;
    QToolBar* bar = f.window->mainToolBar();
    const QPoint inside(bar->width() / 3, bar->height() / 2);
    // The event carries the same point twice, in the toolbar's coordinates and on the screen, as a
    // real click would.
    QContextMenuEvent click(QContextMenuEvent::Mouse, inside, bar->mapToGlobal(inside));
    QApplication::sendEvent(bar, &click);
    // A menu might open through a posted event, so the queue is emptied before looking for a
    // popup.
    QCoreApplication::processEvents();
    QWidget* popup = QApplication::activePopupWidget();
    EXPECT_EQ(popup, nullptr);
    // A popup left open would keep the input and would be found again by later tests, so a failing
    // run closes it.
    if (popup)
        popup->close();
}

TEST(MainWindow, ShowsHomeUntilAFolderHasResultsAndWhileHomeIsAskedFor)
{
    WindowFixture f;
    f.file(QStringLiteral("Summer Fotos.jpg"));
    EXPECT_TRUE(f.window->isShowingHome());
    ASSERT_TRUE(f.scan());
    EXPECT_FALSE(f.window->isShowingHome());
    EXPECT_EQ(f.window->windowHandle()->title(), QStringLiteral("Quillvane — files"));
    f.scanner->goHome();
    EXPECT_TRUE(f.window->isShowingHome());
    // The results survive the visit Home: lowering the flag brings them back with no new scan.
    f.scanner->setShowHome(false);
    EXPECT_FALSE(f.window->isShowingHome());
}

TEST(MainWindow, TheResultsPaneFitsTheVisibleNamesAndFollowsTheFilterField)
{
    WindowFixture f;
    f.file(QStringLiteral("Summer Fotos.jpg"));
    f.file(
        QStringLiteral("Teh notes with a very very very long name to make the list wider than the rest.txt"));
    ASSERT_TRUE(f.scan());
    ByNameTable* table = f.window->resultsArea()->byNameTable();

    // Works out the expected width from the issues visible at the time of the call, so the same
    // check serves before and after filtering. The row being divided is the widget two parents
    // above the results area.
    const auto expectedWidth = [&] {
        const int row = f.window->resultsArea()->parentWidget()->parentWidget()->width();
        return ColumnFit::resultsPaneWidth(row, ColumnFit::byNameListWidth(f.scanner->visibleIssues()));
    };
    const int wide = f.window->resultsPaneWidth();
    EXPECT_EQ(wide, expectedWidth());
    EXPECT_FALSE(f.window->isSplitDraggable());
    EXPECT_EQ(table->nameColumnMinimum(), ColumnFit::nameWidth(f.scanner->visibleIssues()));
    // A divider that cannot be dragged is a plain line: no grip, no resize pointer.
    QSplitter* split = f.window->findChild<QSplitter*>();
    // Handle 1 is the divider between the first two panes; Qt keeps handle 0 hidden at the edge.
    ASSERT_TRUE(split && split->handle(1));
    EXPECT_EQ(split->handle(1)->cursor().shape(), Qt::ArrowCursor);
    const QImage handle = split->handle(1)->grab().toImage();
    // Collects the distinct colours of the painted divider. A plain line needs at most two, its
    // own and the background; a grip would add more.
    QSet<QRgb> colours;
    for (int y = 0; y < handle.height(); ++y)
        for (int x = 0; x < handle.width(); ++x)
            colours.insert(handle.pixel(x, y));
    EXPECT_LE(colours.size(), 2);

    // Typing in the filter field filters the model's list; the pane narrows to the names left.
    f.window->filterField()->setText(QStringLiteral("summer"));
    f.turn();
    EXPECT_EQ(f.scanner->searchText(), QStringLiteral("summer"));
    EXPECT_EQ(table->rowsModel()->rowCount(), 1);
    // Strictly narrower shows that the pane was really fitted again: with the long name filtered
    // out, "Summer Fotos.jpg" alone sets the width.
    EXPECT_LT(f.window->resultsPaneWidth(), wide);
    EXPECT_EQ(f.window->resultsPaneWidth(), expectedWidth());

    // A search text set elsewhere shows in the field.
    f.scanner->setSearchText(QString());
    // Checked without turning the event loop: the field must follow the model within the same
    // call.
    EXPECT_EQ(f.window->filterField()->text(), QString());

    // In this mode the user sets the split, so the divider becomes draggable and the pane has a
    // minimum width in place of a fitted one.
    f.scanner->setResultsMode(ResultsMode::everything);
    f.turn();
    EXPECT_TRUE(f.window->isSplitDraggable());
    EXPECT_EQ(split->handle(1)->cursor().shape(), Qt::SplitHCursor);
    EXPECT_GE(f.window->resultsPaneWidth(), Theme::points(520));
}

TEST(MainWindow, TheFixConfirmationRenamesThisNameOrEveryNameOnDisk)
{
    WindowFixture f;
    for (const char* name : {"Summer Fotos.jpg", "Old fotos.txt", "Fotos plan.txt", "Teh notes.txt"})
        f.file(QString::fromLatin1(name));
    ASSERT_TRUE(f.scan());

    // Three names hold the word: fix only this one.
    f.scanner->requestFix(f.issueNamed(QStringLiteral("Summer Fotos.jpg")), QStringLiteral("Fotos"),
                          QStringLiteral("Photos"), false, false);
    f.turn();
    ASSERT_TRUE(f.alert());
    EXPECT_EQ(f.alert()->title(), QStringLiteral("Fix “Fotos”?"));
    // The count ignores case: "Summer Fotos.jpg", "Old fotos.txt" and "Fotos plan.txt" make three.
    EXPECT_THAT(f.buttons(), ElementsAre("Fix All 3 Names", "Only This One", "Cancel"));
    EXPECT_EQ(f.alert()->message(),
              QStringLiteral("“Fotos” appears in 3 names. Change it to “Photos”?\n\nExample:\n"
                             "“Summer Fotos.jpg”\n→ “Summer Photos.jpg”"));
    f.press(QStringLiteral("Only This One"));
    // Answering uses up the request, whichever button is pressed; one left behind would bring the
    // dialog back.
    EXPECT_FALSE(f.scanner->pending());
    EXPECT_THAT(f.names(),
                ElementsAre("Fotos plan.txt", "Old fotos.txt", "Summer Photos.jpg", "Teh notes.txt"));

    // Cancel changes nothing.
    f.scanner->requestFix(f.issueNamed(QStringLiteral("Old fotos.txt")), QStringLiteral("fotos"),
                          QStringLiteral("photos"), false, false);
    f.turn();
    f.press(QStringLiteral("Cancel"));
    EXPECT_FALSE(f.scanner->pending());
    EXPECT_THAT(f.names(),
                ElementsAre("Fotos plan.txt", "Old fotos.txt", "Summer Photos.jpg", "Teh notes.txt"));

    // The two left, from the By Word side: every name.
    f.scanner->requestFix(f.issueNamed(QStringLiteral("Old fotos.txt")), QStringLiteral("fotos"),
                          QStringLiteral("photos"), true, false);
    f.turn();
    // The caller has already asked for every name, so "Only This One" is not offered. The first
    // fix took one of three, which leaves two.
    EXPECT_THAT(f.buttons(), ElementsAre("Fix All 2 Names", "Cancel"));
    f.press(QStringLiteral("Fix All 2 Names"));
    // Each name keeps its own capital: the request was "fotos" to "photos", yet "Fotos plan.txt"
    // becomes "Photos plan.txt".
    EXPECT_THAT(f.names(),
                ElementsAre("Old photos.txt", "Photos plan.txt", "Summer Photos.jpg", "Teh notes.txt"));

    // One name, with a spelling for My Word List: the rename first, then the word.
    f.scanner->requestFix(f.issueNamed(QStringLiteral("Teh notes.txt")), QStringLiteral("Teh"),
                          QStringLiteral("Tehran"), false, true);
    f.turn();
    // A word found in a single name leaves nothing to choose between, so the button is a plain
    // "Rename".
    EXPECT_THAT(f.buttons(), ElementsAre("Rename", "Cancel"));
    EXPECT_EQ(f.alert()->message(), QStringLiteral("“Teh notes.txt”\n→ “Tehran notes.txt”\n\n"
                                                   "“Tehran” will also be added to My Word List."));
    f.press(QStringLiteral("Rename"));
    EXPECT_THAT(f.names(),
                ElementsAre("Old photos.txt", "Photos plan.txt", "Summer Photos.jpg", "Tehran notes.txt"));
    EXPECT_TRUE(f.scanner->personalWords().contains(QStringLiteral("Tehran")));
}

TEST(MainWindow, TheFixConfirmationWaitsWhileHomeIsShownAndLeavingResultsDismissesIt)
{
    WindowFixture f;
    f.file(QStringLiteral("Summer Fotos.jpg"));
    ASSERT_TRUE(f.scan());
    const Issue issue = f.issueNamed(QStringLiteral("Summer Fotos.jpg"));

    f.scanner->goHome();
    f.scanner->requestFix(issue, QStringLiteral("Fotos"), QStringLiteral("Photos"), false, false);
    f.turn();
    // A request made while Home is up is kept, not dropped: the same one opens the dialog once the
    // results are back.
    EXPECT_FALSE(f.alert());

    f.scanner->setShowHome(false);
    f.turn();
    ASSERT_TRUE(f.alert());
    EXPECT_THAT(f.buttons(), ElementsAre("Rename", "Cancel"));
    // Going Home with the dialog open is different from asking while there: it cancels the
    // request, so nothing is renamed and the dialog does not return later.
    f.scanner->goHome();
    f.turn();
    EXPECT_FALSE(f.alert());
    EXPECT_FALSE(f.scanner->pending());
    EXPECT_THAT(f.names(), ElementsAre("Summer Fotos.jpg"));
}

// The confirmations show a name holding a line feed on one line; the rename keeps the line feed.
TEST(MainWindow, TheConfirmationsShowANameWithALineFeedOnOneLine)
{
    WindowFixture f;
    f.file(QStringLiteral("two\nFotos.jpg"));
    ASSERT_TRUE(f.scan());
    f.scanner->requestFix(f.issueNamed(QStringLiteral("two\nFotos.jpg")), QStringLiteral("Fotos"),
                          QStringLiteral("Photos"), false, false);
    f.turn();
    ASSERT_TRUE(f.alert());
    EXPECT_EQ(f.alert()->message(), QStringLiteral("“two\u23CEFotos.jpg”\n→ “two\u23CEPhotos.jpg”"));
    f.press(QStringLiteral("Rename"));
    EXPECT_THAT(f.names(), ElementsAre("two\nPhotos.jpg"));

    f.scanner->setMarkedForTrash({f.path(QStringLiteral("two\nPhotos.jpg"))});
    // trashAlert builds its text straight from the scanner's marks, so it can be checked without
    // raising the flag or opening a dialog.
    EXPECT_TRUE(
        MainWindow::trashAlert(*f.scanner).message.startsWith(QStringLiteral("• two\u23CEPhotos.jpg\n\n")));
}

TEST(MainWindow, TheTrashConfirmationCountsEveryMarkAndListsTheItemsThatStillExist)
{
    WindowFixture f;
    // Marks are plain paths, so no scan is needed. A set has no order; the message still has to
    // list the items by name.
    QSet<QString> nine;
    for (int i = 1; i <= 9; ++i) {
        f.file(QStringLiteral("item %1.txt").arg(i));
        nine.insert(f.path(QStringLiteral("item %1.txt").arg(i)));
    }
    f.scanner->setMarkedForTrash(nine);
    const Alert all = MainWindow::trashAlert(*f.scanner);
    EXPECT_EQ(all.title, QStringLiteral("Move 9 items to the Trash?"));
    // At most eight items are listed: of nine marks, eight get a line and 9 - 8 = 1 is left for
    // "…and 1 more".
    EXPECT_EQ(all.message,
              QStringLiteral("• item 1.txt\n• item 2.txt\n• item 3.txt\n• item 4.txt\n• item 5.txt\n"
                             "• item 6.txt\n• item 7.txt\n• item 8.txt\n…and 1 more\n\n"
                             "You can put them back with Undo (Ctrl+Alt+Z), or from the Trash in the "
                             "file manager. Folders go to the Trash with everything inside them."));

    // Two marks, one of them gone from the disk meanwhile.
    f.scanner->setMarkedForTrash({f.path(QStringLiteral("item 1.txt")), f.path(QStringLiteral("gone.txt"))});
    const Alert two = MainWindow::trashAlert(*f.scanner);
    // The title counts marks, 2, while the list holds only what is on disk. The missing item gets
    // no line and is not counted as "more" either, so the closing text follows directly.
    EXPECT_EQ(two.title, QStringLiteral("Move 2 items to the Trash?"));
    EXPECT_TRUE(two.message.startsWith(QStringLiteral("• item 1.txt\n\nYou can put them back")));

    // Shown while the flag is up, in the button order given; closing it lowers the flag.
    f.scanner->setConfirmTrash(true);
    f.turn();
    EXPECT_THAT(f.buttons(), ElementsAre("Move to Trash", "Cancel"));
    f.press(QStringLiteral("Cancel"));
    EXPECT_FALSE(f.scanner->confirmTrash());
    // Cancelling keeps the marks, including the one whose file is gone, so the user can go on from
    // the same selection.
    EXPECT_EQ(f.scanner->markedForTrash().size(), 2);

    // Confirming moves what still exists and clears every mark.
    f.scanner->setConfirmTrash(true);
    f.turn();
    f.press(QStringLiteral("Move to Trash"));
    EXPECT_FALSE(QFileInfo::exists(f.path(QStringLiteral("item 1.txt"))));
    EXPECT_TRUE(f.scanner->markedForTrash().isEmpty());
    // The status counts what was really moved: 1, though there were two marks.
    EXPECT_TRUE(f.scanner->status().startsWith(QStringLiteral("Moved 1 item to the Trash.")));
}

TEST(MainWindow, TheSheetSlotShowsTheScanningSheetFirstAndDismissingClearsEveryFlag)
{
    WindowFixture f;
    // Both flags are up at once, but the slot holds a single sheet, so one has to wait.
    f.scanner->setShowBatchSheet(true);
    f.scanner->setShowScanWindow(true);
    EXPECT_EQ(f.window->sheetHost()->shown(), MainSheet::scanning);
    // Dismissing lowers the waiting sheet's flag too; otherwise the batch sheet would come up in
    // place of the closed one.
    f.window->sheetHost()->dismiss();
    EXPECT_FALSE(f.scanner->showScanWindow());
    EXPECT_FALSE(f.scanner->showBatchSheet());
    EXPECT_FALSE(f.window->sheetHost()->shown());
}

TEST(MainWindow, ThePreviewFollowsTheModelsPreviewedItem)
{
    WindowFixture f;
    f.file(QStringLiteral("Summer Fotos.jpg"));
    f.file(QStringLiteral("Old fotos.txt"));
    ASSERT_TRUE(f.scan());
    auto owned = std::make_unique<RecordingPreview>();
    // The plain pointer is taken before ownership passes to the window, and is good only while the
    // window keeps this preview.
    RecordingPreview* preview = owned.get();
    f.window->setPreview(std::move(owned));

    const Issue first = f.issueNamed(QStringLiteral("Old fotos.txt"));
    const Issue second = f.issueNamed(QStringLiteral("Summer Fotos.jpg"));
    // The selection comes first because the preview is handed its step-through list along with the
    // item, and that list should already hold both.
    f.scanner->setSelection({first.id, second.id});
    f.scanner->setQuickLookURL(first.url);
    EXPECT_TRUE(preview->open);
    EXPECT_EQ(preview->shown, first.url);
    EXPECT_EQ(preview->stepThrough, f.scanner->quickLookItems());
    EXPECT_EQ(preview->stepThrough.size(), 2);

    f.scanner->setQuickLookURL(std::nullopt);
    EXPECT_FALSE(preview->open);
}

TEST(MainWindow, ADropOpensTheFolderOfTheFirstLocalItemAndAnythingElseIsRefused)
{
    WindowFixture f;
    f.file(QStringLiteral("inner/Summer Fotos.jpg"));
    f.file(QStringLiteral("inner/Old fotos.txt"));
    f.file(QStringLiteral("other/Teh notes.txt"));

    auto none = std::make_unique<QMimeData>();
    // Text that merely looks like a path is no folder: only URLs count.
    none->setText(QStringLiteral("/tmp"));
    EXPECT_FALSE(drop(*f.window, none.get()));
    auto remote = std::make_unique<QMimeData>();
    // The first URL decides. A web address in front gets the whole drop refused, although a local
    // folder follows it.
    remote->setUrls({QUrl(QStringLiteral("https://example.com/folder")), QUrl::fromLocalFile(f.root)});
    EXPECT_FALSE(drop(*f.window, remote.get()));
    // A refused drop leaves the scanner as it was, with no root.
    EXPECT_FALSE(f.scanner->root());

    auto files = std::make_unique<QMimeData>();
    // The files lie in two folders; the first one's folder, "inner", is opened and the rest of the
    // drop is ignored.
    files->setUrls({QUrl::fromLocalFile(f.path(QStringLiteral("inner/Summer Fotos.jpg"))),
                    QUrl::fromLocalFile(f.path(QStringLiteral("other/Teh notes.txt"))),
                    QUrl::fromLocalFile(f.path(QStringLiteral("inner/Old fotos.txt")))});
    EXPECT_TRUE(drop(*f.window, files.get()));
    ASSERT_TRUE(f.scanner->root());
    EXPECT_EQ(filePath(*f.scanner->root()), f.path(QStringLiteral("inner")));
    // The drop itself has set the root and started the scan, so only the finishing is driven here.
    // The two issues are those in "inner"; "other/Teh notes.txt" is outside the root.
    ASSERT_TRUE(scandriver::finishScan(*f.scanner, *f.clock));
    EXPECT_EQ(f.scanner->issues().size(), 2);
}

// The rules are stated in design points; at the test platform's font a point is a pixel.
#define SKIP_UNLESS_POINTS_ARE_PIXELS()                                                                      \
    if (Theme::points(1000) != 1000)                                                                         \
    GTEST_SKIP() << "the application font scales design points"

TEST(ColumnFit, SplitsTheRowAndSizesTheDetailPanelByTheRules)
{
    // The macro has to stand in the test body itself, because GTEST_SKIP returns from the function
    // it is written in.
    SKIP_UNLESS_POINTS_ARE_PIXELS();
    struct Pane
    {
        int available, fitted, expected;
    };
    // At 1000 the fitted 600 fits. At 800 it is cut to 470, leaving 330 for the other side. At 600
    // that would give 600 - 330 = 270, so the minimum of 300 takes over, and it also lifts a
    // fitted width of 100.
    for (const Pane& c :
         {Pane{1000, 600, 600}, Pane{800, 600, 470}, Pane{600, 600, 300}, Pane{600, 100, 300}})
        EXPECT_EQ(ColumnFit::resultsPaneWidth(c.available, c.fitted), c.expected)
            << c.available << " " << c.fitted;

    struct Screen
    {
        double points, millimetres;
        int expected;
    };
    // A physical width of zero or less is unusable, so the panel falls back to 560. Otherwise it
    // aims at about 127 mm: 2560 / 597 × 127 is 545. On 1280 points over 400 mm that would be 406,
    // raised to 420; on 1920 over 120 mm it would be 2032, held to 720.
    for (const Screen& c : {Screen{2560, 0, 560}, Screen{2560, -3, 560}, Screen{2560, 597, 545},
                            Screen{1280, 400, 420}, Screen{1920, 120, 720}})
        EXPECT_EQ(ColumnFit::detailPanelWidth(c.points, c.millimetres), c.expected) << c.millimetres;
}

TEST(ColumnFit, NameColumnsAreCappedWithRoomForBadgesAndTextColumnsKeepTheirHeader)
{
    SKIP_UNLESS_POINTS_ARE_PIXELS();
    // Four hundred wide letters go past the cap in any ordinary font, so the cap alone decides the
    // result.
    const QString huge(400, QLatin1Char('W'));
    const int cap = ColumnFit::longestName() + ColumnFit::endBuffer();
    EXPECT_EQ(ColumnFit::nameWidth(QStringList{huge}), cap);

    Issue plain{.url = QUrl::fromLocalFile(QStringLiteral("/d/") + huge)};
    Issue twoCleanups = plain;
    twoCleanups.cleanups = {NameCleanup{CleanupKind::spaces, {}}, NameCleanup{CleanupKind::dashes, {}}};
    EXPECT_EQ(ColumnFit::nameWidth(QList<Issue>{plain}), cap);
    // The two issues have the same name, so the 44 is purely the room for two badges. It is added
    // on top of the cap, not squeezed into it, and the widest row decides.
    EXPECT_EQ(ColumnFit::nameWidth(QList<Issue>{plain, twoCleanups}), cap + 44);

    // Nothing visible: the "Name" header with the icon, spacing, padding and end buffer.
    EXPECT_EQ(ColumnFit::byNameListWidth({}), ColumnFit::measure(QStringLiteral("Name")) + 40 +
                                                  ColumnFit::endBuffer() + ColumnFit::deleteWidth() + 24);
    // Both texts are narrower than the header, so the header sets the width.
    EXPECT_EQ(
        ColumnFit::textWidth({QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("Top suggestion")),
        ColumnFit::measure(QStringLiteral("Top suggestion")) + 18);

    // A group without suggestions is measured as "—".
    const WordGroup none{.key = QStringLiteral("zq"), .word = QStringLiteral("zq")};
    const WordGroup dash{
        .key = QStringLiteral("zq"), .word = QStringLiteral("zq"), .suggestions = {QStringLiteral("—")}};
    EXPECT_EQ(ColumnFit::byWordListWidth({none}), ColumnFit::byWordListWidth({dash}));
}

// A long list is measured by estimates first: the answer must still be that of measuring every name.
TEST(ColumnFit, ALongListGetsTheWidthOfItsWidestNameMeasured)
{
    QStringList names;
    // Enough names to take the estimating route, with the awkward ones added at the end.
    for (int i = 0; i < 3000; ++i)
        names << QStringLiteral("photo %1.jpg").arg(i);
    // Narrow letters that add up long, wide ones that add up short, and names that need shaping.
    names << QStringLiteral("illlllllllllllllllllliiiiiiiiiiiiiii.txt") << QStringLiteral("WWWMMMWWW.txt")
          << QStringLiteral("naïve café.txt") << QStringLiteral("日本語のファイル名.txt")
          << QStringLiteral("Zoë’s “notes”.md");
    // Measures every text with no shortcut, as the reference for the estimated answer.
    const auto exact = [](const QStringList& texts, bool bold) {
        int widest = 0;
        for (const QString& text : texts)
            widest = std::max(widest, ColumnFit::measure(text, bold));
        return widest;
    };
    // Names are measured in bold, other text columns in the regular weight. Both sides use the
    // same measuring functions, so this holds at any font size and needs no skip.
    EXPECT_EQ(ColumnFit::nameWidth(names), ColumnFit::nameColumnWidth(exact(names, true), 0));
    // The header counts as one more text; padding is added next and the cap comes last, so it
    // covers the padding as well.
    EXPECT_EQ(ColumnFit::textWidth(names, QStringLiteral("Name")),
              std::min(std::max(exact(names, false), ColumnFit::measure(QStringLiteral("Name"))) +
                           ColumnFit::cellPadding(),
                       ColumnFit::longestName()));
}

// The By Word columns of groups measured a part at a time, as a scan brings them, are those of measuring
// every word and suggestion of the whole list at once.
TEST(ColumnFit, ByWordColumnsMeasuredInPartsAreThoseOfTheWholeList)
{
    // The issues are there only to be counted: names = 12 gives a count of two digits. By default
    // a group has one name and no suggestion.
    const auto group = [](const QString& word, QStringList suggestions = {}, int names = 1) {
        WordGroup made{.key = word.toLower(), .word = word, .suggestions = std::move(suggestions)};
        for (int i = 0; i < names; ++i)
            made.issues.append(
                Issue{.url = QUrl::fromLocalFile(QStringLiteral("/r/%1 %2").arg(word).arg(i))});
        return made;
    };
    QList<WordGroup> many;
    for (int i = 0; i < 2000; ++i)
        many << group(QStringLiteral("mot%1").arg(i), {QStringLiteral("mit%1").arg(i)});
    struct Case
    {
        const char* what;
        QList<WordGroup> groups;
        // Each cut is the number of groups arrived so far, not the size of a part, so the last
        // must equal the length of the list. {1, 1, 2001} means one group, then none, then 2000.
        QList<qsizetype> cuts; // where the parts end
    };
    const QList<Case> cases = {
        {"narrower than the headers, in two parts", {group("ab", {"a"}), group("cd")}, {1, 2}},
        {"the widest word in the last part",
         many + QList{group("illlllllllllllllllllllllliiiiiiiiii", {"x"})},
         {1000, 2000, 2001}},
        {"the widest suggestion in the first part, a part of none between",
         QList{group("zq", {"WWWMMMWWWMMMWWW"})} + many,
         {1, 1, 2001}},
        {"a word that needs shaping after plain ones",
         many + QList{group("日本語のファイル名", {"—"})},
         {2000, 2001}},
        {"a group without suggestions", {group("zzzzzzzzzzzzzzzzzzzz"), group("b", {"c"}, 12)}, {1, 2}},
        {"a word past the cap", {group(QString(400, QLatin1Char('W')), {"w"}), group("a", {"b"})}, {1, 2}},
    };
    // The reference: every column starts from its header, so it never gets narrower than that.
    // Only a group's first suggestion is measured, and the end buffer goes to the suggestion
    // column alone.
    const auto exactColumns = [](const QList<WordGroup>& groups) {
        int word = ColumnFit::measure(QStringLiteral("Misspelled word"));
        int suggestion = ColumnFit::measure(QStringLiteral("Top suggestion"));
        int count = ColumnFit::measure(QStringLiteral("Names"));
        for (const WordGroup& each : groups) {
            word = std::max(word, ColumnFit::measure(each.word));
            suggestion = std::max(suggestion,
                                  ColumnFit::measure(each.suggestions.isEmpty() ? QStringLiteral("—")
                                                                                : each.suggestions.first()));
            count = std::max(count, ColumnFit::measure(QString::number(each.count())));
        }
        return std::array<int, 3>{ColumnFit::textColumnWidth(word), ColumnFit::textColumnWidth(count),
                                  ColumnFit::textColumnWidth(suggestion) + ColumnFit::endBuffer()};
    };
    for (const Case& c : cases) {
        // Carries the widest values and the number of groups measured from one part to the next,
        // so it has to live outside the loop over the cuts.
        ColumnFit::ByWordWidest widest;
        QList<WordGroup> arrived;
        for (const qsizetype cut : c.cuts) {
            // The list handed over is everything so far, not just the new part; measureNewGroups
            // must pick up after the groups it has already counted.
            arrived = c.groups.first(cut);
            ColumnFit::measureNewGroups(arrived, widest);
        }
        EXPECT_EQ(widest.measured, c.groups.size()) << c.what;
        // The table's rows are the same groups in another order.
        QList<WordGroup> rows = arrived;
        // The widths must come from the values gathered in widest, whatever order the rows are in.
        std::reverse(rows.begin(), rows.end());
        EXPECT_EQ(ColumnFit::byWordColumns(rows, widest), exactColumns(c.groups)) << c.what;
        // Without gathered values the same function has to measure the whole list itself, and
        // reach the same columns.
        EXPECT_EQ(ColumnFit::byWordColumns(QList<WordGroup>(c.groups.cbegin(), c.groups.cend())),
                  exactColumns(c.groups))
            << c.what;
    }
}

TEST(ColumnFit, CachesEachTextAndWeightAndStartsAfreshPastTwentyThousand)
{
    // The cache is shared by the whole process, so entries from earlier tests would spoil the
    // counts below.
    ColumnFit::clearCache();
    ColumnFit::measure(QStringLiteral("Holiday"));
    ColumnFit::measure(QStringLiteral("Holiday"), true);
    ColumnFit::measure(QStringLiteral("Holiday"));
    // Three calls leave two entries: regular and bold are kept apart, and the third call finds the
    // first one's entry.
    EXPECT_EQ(ColumnFit::cacheSize(), 2);
    EXPECT_GT(ColumnFit::measure(QStringLiteral("Holiday"), true), 0);

    // Every number is a new text and adds one entry. Starting from 2, the loop measures 0 to
    // 19998, and 2 + 19999 makes 20001.
    for (int i = 0; ColumnFit::cacheSize() < 20001; ++i)
        ColumnFit::measure(QString::number(i));
    EXPECT_EQ(ColumnFit::cacheSize(), 20001);
    // The cache may pass 20000 by one entry; the next new text then empties it and is stored
    // alone, which leaves 1.
    ColumnFit::measure(QStringLiteral("one more"));
    EXPECT_EQ(ColumnFit::cacheSize(), 1);
    // Leaves nothing behind for tests that run later.
    ColumnFit::clearCache();
}
