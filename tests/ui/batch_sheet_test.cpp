// The Rename Tools sheet on the offscreen platform: the controls write the options and the preview follows,
// problems on their rows, the footer's counts, Rename and Cancel, and the sizer's placement.
#include "scanner/rename_fixture.h"
#include "ui/common/sheet_host.h"
#include "ui/common/theme.h"
#include "ui/tools/batch_sheet.h"
#include "ui/tools/option_panes.h"
#include "ui/tools/preview_list.h"
#include "ui/tools/sheet_sizer.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>

#include <gmock/gmock.h>

namespace {

// Wires a real scanner to a sheet host as the application would: the model's showBatchSheet flag
// opens and closes the sheet, and closing the sheet writes the flag back. The scanner belongs to
// the base class, so it outlives the host and the sheet that refer to it.
struct SheetFixture : RenameFixture
{
    // Declared before the host, which uses it as its window and is destroyed first.
    QWidget window;
    std::unique_ptr<SheetHost> host;

    SheetFixture()
    {
        window.setWindowTitle(QStringLiteral("Quillvane"));
        window.show();
        const auto none = [] { return false; };
        host = std::make_unique<SheetHost>(
            &window, SheetHost::Sheet{QStringLiteral("Scanning"), none, [](bool) {}, {}},
            SheetHost::Sheet{QStringLiteral("Rename Tools"), [this] { return scanner->showBatchSheet(); },
                             [this](bool on) { scanner->setShowBatchSheet(on); },
                             [this] { return new BatchSheet(*scanner, SheetSizer::shared()); }},
            SheetHost::Sheet{QStringLiteral("Empty Folders"), none, [](bool) {}, {}});
        // Opening or closing a batch in the model reaches the host through this signal. With the
        // host as context, the connection ends when the host is destroyed.
        QObject::connect(scanner.get(), &Scanner::showBatchSheetChanged, host.get(), &SheetHost::refresh);
    }
    // Creates each file on disk before handing the URLs to the model, because the tests go on to
    // rename them and look at the folder.
    void items(const QStringList& names)
    {
        QList<QUrl> urls;
        for (const QString& name : names) {
            file(name);
            urls.append(url(name));
        }
        setAllItems(urls);
    }
    // Null while no sheet is open, which is why tests assert on it before using it.
    BatchSheet* sheet() const { return qobject_cast<BatchSheet*>(host->content()); }
    // Reads the rows through the list's own model, so the tests compare what the view is given. A
    // row reads "old → new", followed by "[problem]" if it has one.
    QStringList shownRows() const
    {
        QStringList rows;
        QAbstractItemModel* model = sheet()->previewList()->list()->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex index = model->index(r, 0);
            // The display role holds the present name, UserRole + 1 the new one and UserRole + 2
            // the problem, which is empty for a row that can be renamed.
            QString row =
                index.data().toString() + QStringLiteral(" → ") + index.data(Qt::UserRole + 1).toString();
            const QString problem = index.data(Qt::UserRole + 2).toString();
            if (!problem.isEmpty())
                row += QStringLiteral(" [") + problem + QLatin1Char(']');
            rows.append(row);
        }
        return rows;
    }
};

} // namespace

TEST(RenameToolsSheet, ControlsDriveThePreviewAndTheFooter)
{
    SheetFixture f;
    // "teh list.txt" would become "the list.txt", which is already there, so one of the two
    // matches must be skipped.
    f.items({"teh plan.txt", "teh list.txt", "the list.txt", "b_c.txt"});
    f.scanner->openBatch(BatchTool::findReplace);
    ASSERT_NE(f.sheet(), nullptr);
    EXPECT_EQ(f.sheet()->previewList()->headingText(), QStringLiteral("No names would change."));
    EXPECT_FALSE(f.sheet()->renameButton()->isEnabled());
    EXPECT_EQ(f.sheet()->renameButton()->text(), QStringLiteral("Rename 0 Items"));
    // isHidden() reports the widget's own state, whereas isVisible() would also be false if a
    // parent were not showing.
    EXPECT_TRUE(f.sheet()->skipWarning()->isHidden());

    // Every letter typed changes the model, and the preview follows at once.
    auto* pane = qobject_cast<FindReplaceOptions*>(f.sheet()->panes()->currentWidget());
    ASSERT_NE(pane, nullptr);
    pane->findField()->setFocus();
    for (const QChar c : QStringLiteral("teh")) {
        // Key code 0 is enough because the line edit inserts the event's text.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(pane->findField(), &press);
    }
    EXPECT_EQ(f.scanner->findText(), QStringLiteral("teh"));
    pane->replaceField()->setText(QStringLiteral("the"));
    EXPECT_THAT(f.shownRows(), ::testing::ElementsAre("teh list.txt → the list.txt [Name already in use]",
                                                      "teh plan.txt → the plan.txt"));
    // The heading counts both rows, the blocked one included, while the Rename button counts just
    // the one that can go ahead.
    EXPECT_EQ(f.sheet()->previewList()->headingText(), QStringLiteral("2 names will change:"));
    EXPECT_EQ(f.sheet()->skipWarning()->text(), QStringLiteral("1 item will be skipped"));
    EXPECT_FALSE(f.sheet()->skipWarning()->isHidden());
    EXPECT_EQ(f.sheet()->renameButton()->text(), QStringLiteral("Rename 1 Item"));

    // The tool picker swaps the pane and the preview; the texts stay in the model.
    f.sheet()->toolPicker()->button(1)->click();
    // Button ids follow the tools: 1 is Tidy Up and 0 is Find & Replace. Of the four names, Tidy
    // Up changes just "b_c.txt".
    EXPECT_EQ(f.scanner->batchTool(), BatchTool(BatchTool::tidy));
    EXPECT_NE(qobject_cast<TidyOptionsView*>(f.sheet()->panes()->currentWidget()), nullptr);
    EXPECT_THAT(f.shownRows(), ::testing::ElementsAre("b_c.txt → b c.txt"));
    f.sheet()->toolPicker()->button(0)->click();
    // The old pointer still works because switching tools leaves the pane alive in the stack.
    EXPECT_EQ(pane->findField()->text(), QStringLiteral("teh"));

    // Scope: three entries without a selection.
    EXPECT_EQ(f.sheet()->scopePicker()->count(), 3);

    f.sheet()->renameButton()->click();
    EXPECT_FALSE(f.scanner->showBatchSheet());
    EXPECT_FALSE(f.host->isVisible());
    EXPECT_TRUE(f.exists("the plan.txt"));
    EXPECT_TRUE(f.exists("teh list.txt"));
    // The whole batch makes one history entry, and the skipped file keeps its name.
    EXPECT_EQ(f.scanner->history().size(), 1);
}

// A line feed in a name shows as its symbol on the row's one line; the rename keeps the real character.
TEST(RenameToolsSheet, ANameWithALineFeedShowsOnOneLineAndIsRenamedAsItIs)
{
    SheetFixture f;
    f.items({"teh\nplan.txt"});
    f.scanner->setFindText(QStringLiteral("teh"));
    f.scanner->setReplaceText(QStringLiteral("the"));
    f.scanner->openBatch(BatchTool::findReplace);
    ASSERT_NE(f.sheet(), nullptr);
    EXPECT_THAT(f.shownRows(), ::testing::ElementsAre("teh\u23CEplan.txt → the\u23CEplan.txt"));
    const QModelIndex row = f.sheet()->previewList()->list()->model()->index(0, 0);
    // The tooltip separates its parts with real line breaks, so a raw one inside the name would
    // look like the end of the name.
    EXPECT_THAT(row.data(Qt::ToolTipRole).toString().toStdString(),
                ::testing::HasSubstr("teh\u23CEplan.txt\n\nWill become:\nthe\u23CEplan.txt"));
    f.sheet()->renameButton()->click();
    EXPECT_TRUE(f.exists("the\nplan.txt"));
    EXPECT_FALSE(f.exists("teh\nplan.txt"));
}

// While a big scope rebuilds off the main thread the rows shown are of an earlier find text: Rename waits.
TEST(RenameToolsSheet, RenameWaitsForABackgroundRebuild)
{
    SheetFixture f;
    f.items({"teh plan.txt", "other.txt"});
    // Lowers the threshold to one item, so that two files are enough to send the preview to the
    // background.
    ScannerTestAccess::setBatchBackgroundFrom(*f.scanner, 1);
    f.scanner->setFindText(QStringLiteral("teh"));
    f.scanner->setReplaceText(QStringLiteral("the"));
    f.scanner->openBatch(BatchTool::findReplace);
    ASSERT_NE(f.sheet(), nullptr);
    QElapsedTimer watch;
    watch.start();
    // Results arrive through the event loop, so it has to turn while waiting. Both waits share one
    // limit of ten seconds, which makes a stuck rebuild fail the test rather than hang it.
    while (f.scanner->isRefreshingBatchPreview() && watch.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(f.sheet()->renameButton()->isEnabled());

    f.scanner->setFindText(QStringLiteral("teh p"));
    // No events have run since the text changed, so the button must have been disabled by the
    // change itself and not by a later update.
    EXPECT_FALSE(f.sheet()->renameButton()->isEnabled());
    // click() does nothing on a disabled button, so the sheet stays open.
    f.sheet()->renameButton()->click();
    EXPECT_TRUE(f.scanner->showBatchSheet());
    while (f.scanner->isRefreshingBatchPreview() && watch.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    // The find text now takes in the space and the "p": "teh p" becomes "the", which leaves
    // "thelan.txt".
    EXPECT_THAT(f.shownRows(), ::testing::ElementsAre("teh plan.txt → thelan.txt"));
    EXPECT_TRUE(f.sheet()->renameButton()->isEnabled());
}

TEST(RenameToolsSheet, CancelAndEscapeCloseWithoutRenaming)
{
    SheetFixture f;
    f.items({"a_b.txt"});
    // Both ways of leaving run against the same model and file, so the second round also shows
    // that the sheet can be opened again after a cancel.
    for (const bool escape : {false, true}) {
        f.scanner->openBatch(BatchTool::tidy);
        ASSERT_NE(f.sheet(), nullptr);
        // Makes sure a rename was ready to run; without one, finding the file unchanged would
        // prove nothing.
        ASSERT_EQ(f.scanner->batchReadyCount(), 1);
        if (escape) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // The key goes to the host and not to the sheet's content, since the host is the
            // window that closes.
            QApplication::sendEvent(f.host.get(), &press);
        } else {
            f.sheet()->cancelButton()->click();
        }
        EXPECT_FALSE(f.scanner->showBatchSheet());
        EXPECT_TRUE(f.exists("a_b.txt"));
        EXPECT_TRUE(f.scanner->history().isEmpty());
    }
}

TEST(RenameToolsSheet, PanesFollowTheirSwitches)
{
    SheetFixture f;
    f.items({"a.txt"});
    f.scanner->openBatch(BatchTool::numberDate);
    auto* numbers = qobject_cast<NumberDateOptions*>(f.sheet()->panes()->currentWidget());
    ASSERT_NE(numbers, nullptr);
    // Start 7 appears as "007": three digits by default, set after a space and before the
    // extension.
    numbers->startBox()->setValue(7);
    EXPECT_EQ(f.scanner->numberStart(), 7);
    EXPECT_THAT(f.shownRows(), ::testing::ElementsAre("a.txt → a 007.txt"));
    EXPECT_EQ(numbers->digitsBox()->maximum(), 6);
    EXPECT_EQ(numbers->startBox()->maximum(), 99999);
    // With numbering off the number row greys out. The date row was never switched on, yet the
    // separator stays available.
    f.scanner->setAddNumber(false);
    EXPECT_FALSE(numbers->numberRow()->isEnabled());
    EXPECT_FALSE(numbers->dateRow()->isEnabled());
    EXPECT_TRUE(numbers->separatorBox()->isEnabled());
    numbers->formatBox()->setCurrentIndex(2);
    // setCurrentIndex() does not emit activated(), which Qt keeps for choices made by the user, so
    // the test sends it to stand for a real pick.
    Q_EMIT numbers->formatBox()->activated(2);
    EXPECT_EQ(f.scanner->dateFormat(), QStringLiteral("MM-dd-yyyy"));

    f.scanner->setBatchTool(BatchTool::changeCase);
    auto* cases = qobject_cast<CaseOptionsView*>(f.sheet()->panes()->currentWidget());
    ASSERT_NE(cases, nullptr);
    f.scanner->setCaseStyle(CaseStyle::upper);
    // In capitals throughout there is no acronym left to protect, so the box is disabled. Its tick
    // is kept, and the setting is still there when title case enables the box again.
    EXPECT_FALSE(cases->keepAcronymsBox()->isEnabled());
    EXPECT_TRUE(cases->keepAcronymsBox()->isChecked());
    f.scanner->setCaseStyle(CaseStyle::title);
    EXPECT_TRUE(cases->keepAcronymsBox()->isEnabled());
}

// Expand and Help sit just after the tool picker; the Change Case examples start in one column; opened at
// Find & Replace, the sheet has the focus in Find.
TEST(RenameToolsSheet, HeaderExamplesAndFocusAreWhereTheUserLooks)
{
    SheetFixture f;
    f.items({"a.txt"});
    f.scanner->openBatch(BatchTool::findReplace);
    ASSERT_NE(f.sheet(), nullptr);
    // Lets pending layout and focus work finish before positions and focus are read.
    QCoreApplication::processEvents();
    auto* pane = qobject_cast<FindReplaceOptions*>(f.sheet()->panes()->currentWidget());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(f.host->focusWidget(), pane->findField());
    QAbstractButton* lastSegment = f.sheet()->toolPicker()->buttons().last();
    // The group's order need not be the order on screen, so the rightmost segment is searched for
    // by position.
    for (QAbstractButton* segment : f.sheet()->toolPicker()->buttons())
        if (segment->x() > lastSegment->x())
            lastSegment = segment;
    // Distance from the segment's right edge to the Expand button; a negative value would mean
    // they overlap. x() is relative to the parent, so this needs both to share one parent widget.
    const int gap = f.sheet()->expandButton()->x() - (lastSegment->x() + lastSegment->width());
    EXPECT_GE(gap, 0);
    EXPECT_LE(gap, Theme::points(20));
    QWidget* expand = f.sheet()->expandButton();
    EXPECT_LE(f.sheet()->helpButton()->x() - (expand->x() + expand->width()), Theme::points(20));

    f.scanner->setBatchTool(BatchTool::changeCase);
    QCoreApplication::processEvents();
    auto* cases = qobject_cast<CaseOptionsView*>(f.sheet()->panes()->currentWidget());
    ASSERT_NE(cases, nullptr);
    QList<int> starts;
    for (QLabel* label : cases->findChildren<QLabel*>()) {
        // mapTo() puts every example in the pane's coordinates, whatever nested widget holds its
        // label.
        if (label->text().startsWith(QStringLiteral("e.g.")))
            starts.append(label->mapTo(cases, QPoint(0, 0)).x());
    }
    // One example per case style. Stopping here on a mismatch also keeps first() below from being
    // called on an empty list.
    ASSERT_EQ(starts.size(), CaseStyle::allCases().size());
    EXPECT_THAT(starts, ::testing::Each(starts.first()));
    f.sheet()->cancelButton()->click();
}

TEST(RenameToolsSheet, PreviewListShowsAtMostFiveHundredRows)
{
    SheetFixture f;
    QStringList names;
    // One more than the list shows, the smallest number that needs the note.
    for (int i = 0; i < 501; ++i)
        names.append(QStringLiteral("x%1.txt").arg(i));
    f.items(names);
    f.scanner->setFindText(QStringLiteral("x"));
    f.scanner->setReplaceText(QStringLiteral("y"));
    f.scanner->openBatch(BatchTool::findReplace);
    // The cap applies to the rows alone: the heading and the note still give the full 501.
    EXPECT_EQ(f.sheet()->previewList()->list()->model()->rowCount(), 500);
    EXPECT_EQ(f.sheet()->previewList()->headingText(), QStringLiteral("501 names will change:"));
    EXPECT_EQ(f.sheet()->previewList()->noteText(),
              QStringLiteral("Showing the first 500. All 501 will be renamed."));
    // A direct call with each part filled in: one block per part, with a blank line between them,
    // and the problem last.
    EXPECT_EQ(PreviewList::rowToolTip(QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("/d"),
                                      QStringLiteral("Name already in use")),
              QStringLiteral("Now:\na.txt\n\nWill become:\nb.txt\n\nIn: /d\n\nSkipped: Name already in use"));
}

// Arguments are the old frame, the available area and the new size. In the first case the old
// middle is 300 + 400 / 2 = 500, so a width of 600 starts at 500 - 300 = 200. In the second the
// middle is 900, which would put the right edge at 1200, so the left moves to 1000 - 600 = 400.
TEST(SheetSizer, PlacementKeepsTheTopAndStaysOnTheScreen)
{
    // The area's bottom edge lies at 30 + 700 = 730 and its right edge at 1000; the expected
    // values below follow from these.
    const QRect screen(0, 30, 1000, 700); // available area below a top panel
    // Centred on the old middle, top kept.
    EXPECT_EQ(SheetSizer::placed(QRect(300, 100, 400, 300), screen, QSize(600, 500)),
              QRect(200, 100, 600, 500));
    // Near the right edge: the right edge lands on the area's.
    EXPECT_EQ(SheetSizer::placed(QRect(800, 100, 200, 200), screen, QSize(600, 500)),
              QRect(400, 100, 600, 500));
    // Above the area: moved down to its top; too low: moved up.
    EXPECT_EQ(SheetSizer::placed(QRect(300, 0, 400, 300), screen, QSize(400, 300)).top(), 30);
    // From 600 a height of 300 would end at 900, so the top becomes 730 - 300 = 430. By the same
    // rule the oversized frame lands at 1000 - 1200 = -200 and 730 - 900 = -170, its top left
    // corner outside the area.
    EXPECT_EQ(SheetSizer::placed(QRect(300, 600, 400, 300), screen, QSize(400, 300)).top(), 430);
    // Bigger than the area: the right edge and the bottom edge win.
    EXPECT_EQ(SheetSizer::placed(QRect(0, 30, 100, 100), screen, QSize(1200, 900)),
              QRect(-200, -170, 1200, 900));
}
