// The rename road: nothing is ever replaced, the case-only detour, faults, order and the lists.
#include "rename_fixture.h"
#include "scan_driver.h"

#include <QDirIterator>
#include <QRegularExpression>

#include <gmock/gmock.h>

#include <cerrno>

using platform::FakeFileSystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Each expected status line starts with this title, so changing it means changing those texts as
// well.
const QString title = QStringLiteral("Fix");

// One way for the wanted name to be taken. The two functions belong together: the first puts
// something at `to`, the second checks that the very same thing is still there after the refused
// rename.
struct TakenTarget
{
    // Becomes part of the test's name, so it may hold only letters and digits.
    const char* label;
    const char* from;
    const char* to;
    std::function<void(RenameFixture&)> makeTarget; // puts something at `to`
    std::function<void(RenameFixture&)> expectTargetUnchanged;
};

class NeverReplaces : public ::testing::TestWithParam<TakenTarget>
{
};

} // namespace

// Runs the same refused rename against each kind of obstacle. Besides the two items it checks what
// a rename would leave behind: the item list, the history and the log must look as if nothing had
// been tried.
TEST_P(NeverReplaces, SkipsWithAlreadyExistsAndLeavesBothItems)
{
    const TakenTarget& param = GetParam();
    RenameFixture f;
    const QString from = QString::fromUtf8(param.from);
    const QString to = QString::fromUtf8(param.to);
    f.file(from, "mine");
    param.makeTarget(f);
    // Both items are listed so that a list changed by mistake would show.
    f.setAllItems({f.url(from), f.url(to)});

    EXPECT_EQ(f.scanner->runRenames(title, {{f.url(from), to}}), 0);

    EXPECT_EQ(f.scanner->status(),
              QStringLiteral("Fix: renamed 0 items. 1 skipped: %1 (“%2” already exists)").arg(from, to));
    EXPECT_EQ(f.contents(from), "mine");
    param.expectTargetUnchanged(f);
    EXPECT_THAT(f.scanner->allItems(), ElementsAre(f.url(from), f.url(to)));
    // Nothing moved at all, not even through a hidden name and back.
    for (const FakeFileSystem::Call& move : f.files->calls(FakeFileSystem::Operation::Move))
        EXPECT_TRUE(move.result.failed()) << move.target.toStdString();
    EXPECT_TRUE(f.scanner->history().isEmpty());
    // Even the header is missing: the log file comes into being only with the first move that is
    // made.
    EXPECT_FALSE(QFileInfo::exists(f.logPath()));
}

INSTANTIATE_TEST_SUITE_P(
    OnARealDisk, NeverReplaces,
    ::testing::Values(
        TakenTarget{"ExistingFile", "a.txt", "b.txt", [](RenameFixture& f) { f.file("b.txt", "theirs"); },
                    [](RenameFixture& f) { EXPECT_EQ(f.contents("b.txt"), "theirs"); }},
        TakenTarget{"ExistingEmptyFolder", "a.txt", "b", [](RenameFixture& f) { f.folderAt("b"); },
                    [](RenameFixture& f) { EXPECT_TRUE(QFileInfo(f.path("b")).isDir()); }},
        TakenTarget{"DanglingSymlink", "a.txt", "b.txt",
                    [](RenameFixture& f) { QFile::link(f.path("nowhere"), f.path("b.txt")); },
                    [](RenameFixture& f) {
                        // The link is read itself, because asking whether "b.txt" exists would
                        // follow it to a place that is not there and answer no. For the same
                        // reason a rename that only asked this would take the name for free.
                        EXPECT_EQ(QFileInfo(f.path("b.txt")).symLinkTarget(), f.path("nowhere"));
                    }},
        // Linux keeps both: a name that differs only in case is another item here.
        TakenTarget{"CaseOnlyOntoAnotherFile", "Report.txt", "report.txt",
                    [](RenameFixture& f) { f.file("report.txt", "theirs"); },
                    [](RenameFixture& f) { EXPECT_EQ(f.contents("report.txt"), "theirs"); }}),
    [](const auto& info) { return std::string(info.param.label); });

// The counterpart to the detour tests below: where the two spellings are different names,
// "Report.txt" is simply free and a hidden name in between would be needless.
TEST(RenameRoad, CaseOnlyRenameOnACaseSensitiveFolderIsOneMove)
{
    RenameFixture f;
    f.file("report.txt");

    EXPECT_EQ(f.scanner->runRenames(title, {{f.url("report.txt"), QStringLiteral("Report.txt")}}), 1);

    EXPECT_THAT(f.namesIn(), ElementsAre("Report.txt"));
    EXPECT_EQ(f.files->calls(FakeFileSystem::Operation::Move).size(), 1);
}

// On such a folder "Report.txt" already leads to "report.txt" itself, so a move that refuses taken
// names would refuse this one. The way round is to move the item to a hidden name first and from
// there to the new spelling.
TEST(RenameRoad, CaseOnlyRenameOnACaseInsensitiveFolderGoesThroughAHiddenName)
{
    RenameFixture f;
    f.file("report.txt", "mine");
    f.files->addCaseInsensitiveFolder(f.root);

    EXPECT_EQ(f.scanner->runRenames(title, {{f.url("report.txt"), QStringLiteral("Report.txt")}}), 1);

    EXPECT_THAT(f.namesIn(), ElementsAre("Report.txt"));
    EXPECT_EQ(f.contents("Report.txt"), "mine");
    const auto moves = f.files->calls(FakeFileSystem::Operation::Move);
    ASSERT_EQ(moves.size(), 2);
    // A dot, the prefix and a UUID in capitals: 8 digits, three groups of 4, then 12. The unique
    // part keeps the detour from meeting an existing name.
    const QRegularExpression hidden(
        QStringLiteral("^.*/\\.quillvane-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"));
    EXPECT_TRUE(hidden.match(moves[0].target).hasMatch()) << moves[0].target.toStdString();
    // The two moves must join up: the second starts at the hidden name where the first ended.
    EXPECT_EQ(moves[1].path, moves[0].target);
    EXPECT_EQ(moves[1].target, f.path("Report.txt"));
    // The log knows only the real names.
    const QStringList lines = f.logLines();
    // Two moves on disk but one row after the header, running from the old name to the new one.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(
        lines[1].endsWith(QStringLiteral(",\"%1\",\"%2\"").arg(f.path("report.txt"), f.path("Report.txt"))));
}

// FUSE FAT and exFAT drivers give "Report.txt" an inode of its own although it names "report.txt".
TEST(RenameRoad, CaseOnlyRenameWhereEachSpellingHasItsOwnInodeGoesThroughAHiddenName)
{
    RenameFixture f;
    f.file("report.txt", "mine");
    f.file("Other.txt", "theirs");
    f.file("other.txt", "mine too"); // the folder lists both: two items, as on a case-sensitive disk
    f.files->addCaseInsensitiveFolder(f.root, /*distinctInodes=*/true);

    // One of the two renames goes through. "Report.txt" is not in the folder's listing, so it is
    // the same item under another spelling. "Other.txt" is listed next to "other.txt", so it is
    // another item and must not be replaced. Inodes cannot decide this here, since they differ in
    // both cases.
    EXPECT_EQ(f.scanner->runRenames(title, {{f.url("report.txt"), QStringLiteral("Report.txt")},
                                            {f.url("other.txt"), QStringLiteral("Other.txt")}}),
              1);

    EXPECT_THAT(f.namesIn(), ElementsAre("Other.txt", "Report.txt", "other.txt"));
    EXPECT_EQ(f.contents("Report.txt"), "mine");
    EXPECT_EQ(f.contents("Other.txt"), "theirs");
    EXPECT_THAT(f.scanner->status().toStdString(),
                ::testing::HasSubstr("other.txt (“Other.txt” already exists)"));
}

// Names that a FAT-family drive cannot hold are refused before any move, so no driver can lose the item
// half-way through a failing rename.
TEST(RenameRoad, NamesAFatDriveCannotHoldAreRefusedBeforeAnyMove)
{
    RenameFixture f;
    f.files->addFatFamilyFolder(f.root);
    // Covers the forbidden characters, a control character, and the trailing dot and space.
    const QStringList refused = {QStringLiteral("what?.txt"),
                                 QStringLiteral("a*b"),
                                 QStringLiteral("a<b>"),
                                 QStringLiteral("a|b"),
                                 QStringLiteral("a\\b"),
                                 QStringLiteral("say \"hi\""),
                                 QStringLiteral("tab\tname"),
                                 QStringLiteral("ends with a dot."),
                                 QStringLiteral("ends with a space ")};
    for (const QString& name : refused) {
        SCOPED_TRACE(name.toStdString());
        f.file("a.txt", "mine");
        // Clears the calls of the round before, so the check for moves speaks of this name alone.
        f.files->clearCalls();
        EXPECT_EQ(f.scanner->runRenames(title, {{f.url("a.txt"), name}}), 0);
        EXPECT_EQ(
            f.scanner->status(),
            QStringLiteral("Fix: renamed 0 items. 1 skipped: a.txt (“%1” isn't a valid name on this drive)")
                .arg(name));
        EXPECT_THAT(f.files->calls(FakeFileSystem::Operation::Move), IsEmpty());
        EXPECT_THAT(f.namesIn(), ElementsAre("a.txt"));
    }
    // The counter-check: an ordinary name with spaces inside passes, so the refusals come from the
    // names and not from the folder.
    EXPECT_EQ(f.scanner->runRenames(title, {{f.url("a.txt"), QStringLiteral("a fine name.txt")}}), 1);
}

// A folder of the path swapped for a link between the scan and the fix, or between the fix and undo:
// nothing outside the chosen folder is renamed, and the outcome names what was skipped.
TEST(RenameRoad, AFolderSwappedForALinkIsNeverRenamedThrough)
{
    RenameFixture f;
    const QString outside = f.folder + QStringLiteral("/outside");
    testenv::writeFile(outside + QStringLiteral("/teh.txt"), "theirs");
    f.file("sub/teh.txt", "mine");
    f.file("top.txt", "mine");
    // The scanner needs to know the chosen folder, because that is the border the rename must not
    // cross.
    ScannerTestAccess::assignRoot(*f.scanner, QUrl::fromLocalFile(f.root));
    // Moves the real folder aside and puts a link to the outside folder under its old name. The
    // old paths still lead to files afterwards, only to the wrong ones.
    const auto swapForLink = [&](const QString& folder, const QString& aside) {
        ASSERT_TRUE(QFile::rename(f.path(folder), aside));
        ASSERT_TRUE(QFile::link(outside, f.path(folder)));
    };

    // Outside also holds a "teh.txt", so a rename that followed the link would find an item there
    // and succeed on somebody else's file.
    swapForLink("sub", f.path("sub-real"));
    EXPECT_EQ(f.scanner->runRenames(title, {{f.url("sub/teh.txt"), QStringLiteral("the.txt")},
                                            {f.url("top.txt"), QStringLiteral("top 2.txt")}}),
              1);
    // The part from the double space on is cut off, which is the undo hint. The reason in brackets
    // stays, since only a single space stands before it.
    EXPECT_EQ(
        f.scanner->status().section(QStringLiteral("  ("), 0, 0),
        QStringLiteral(
            "Fix: renamed 1 item. 1 skipped: teh.txt (a folder on its path has been replaced by a link)"));
    EXPECT_EQ(f.contents("sub-real/teh.txt"), "mine");
    EXPECT_THAT(QDir(outside).entryList(QDir::Files), ElementsAre("teh.txt"));

    // Renamed for real, then the folder is carried outside whole and a link put in its place: the item
    // there is the very one renamed (same inode), yet undo does not follow the link to it.
    ASSERT_TRUE(QFile::remove(f.path("sub")));
    ASSERT_TRUE(QFile::rename(f.path("sub-real"), f.path("sub")));
    ASSERT_EQ(f.scanner->runRenames(title, {{f.url("sub/teh.txt"), QStringLiteral("the.txt")}}), 1);
    // The outside folder is emptied and removed to free its name, and then the real folder takes
    // its place. The link at "sub" now leads to the renamed item itself.
    ASSERT_TRUE(QFile::remove(outside + QStringLiteral("/teh.txt")));
    ASSERT_TRUE(QDir().rmdir(outside));
    ASSERT_TRUE(QFile::rename(f.path("sub"), outside));
    ASSERT_TRUE(QFile::link(outside, f.path("sub")));

    f.scanner->undoLast();
    // With a root assigned the undo is followed by a scan, which has to finish before the status
    // can be read.
    ASSERT_TRUE(scandriver::finishScan(*f.scanner, *f.clock));
    EXPECT_THAT(f.scanner->status().toStdString(),
                ::testing::HasSubstr(
                    "1 couldn't be restored: the.txt (a folder on its path has been replaced by a link)"));
    // Still the new name: the undo left the item alone instead of reaching it through the link.
    EXPECT_THAT(QDir(outside).entryList(QDir::Files), ElementsAre("the.txt"));
}

// The batch keeps the folder of a run of items open: a link swapped in for that folder in the middle of
// the run still leads no move outside the chosen folder.
TEST(RenameRoad, AFolderSwappedForALinkInTheMiddleOfABatchLeadsNoMoveOutside)
{
    RenameFixture f;
    const QString outside = f.folder + QStringLiteral("/outside");
    testenv::writeFile(outside + QStringLiteral("/b.txt"), "theirs");
    f.file("sub/a.txt", "mine");
    f.file("sub/b.txt", "mine");
    ScannerTestAccess::assignRoot(*f.scanner, QUrl::fromLocalFile(f.root));
    // Lets the hook act once only: swapping again would fail, because "sub" is a link by then.
    bool swapped = false;
    // Runs right before each move. It lets "a.txt" pass and swaps the folder just before "b.txt"
    // is moved, after the batch has already worked in that folder.
    f.files->setBeforeMove([&](const QString& from, const QString&) {
        if (swapped || !from.endsWith(QLatin1String("/b.txt")))
            return;
        swapped = true;
        ASSERT_TRUE(QFile::rename(f.path("sub"), f.path("sub-real")));
        ASSERT_TRUE(QFile::link(outside, f.path("sub")));
    });

    // The result is not compared: the test leaves open whether "b.txt" is renamed in the real
    // folder or skipped. What counts is that the file outside keeps its name and contents.
    f.scanner->runRenames(title, {{f.url("sub/a.txt"), QStringLiteral("a 2.txt")},
                                  {f.url("sub/b.txt"), QStringLiteral("b 2.txt")}});

    // Guards against an empty success: had the hook not run, the checks below would hold without
    // proving anything.
    ASSERT_TRUE(swapped);
    EXPECT_THAT(QDir(outside).entryList(QDir::Files), ElementsAre("b.txt"));
    QFile theirs(outside + QStringLiteral("/b.txt"));
    ASSERT_TRUE(theirs.open(QIODevice::ReadOnly));
    EXPECT_EQ(theirs.readAll(), "theirs");
    // The first item was renamed before the swap and has moved along with its folder.
    EXPECT_THAT(QDir(f.path("sub-real")).entryList(QDir::Files), ::testing::Contains("a 2.txt"));
}

// The hook creates the target in the last moment before the move, later than any check made
// beforehand. Only a move that itself refuses an existing target can pass, so the check alone must
// not be relied on.
TEST(RenameRoad, TargetAppearingBetweenTheCheckAndTheMoveIsNotReplaced)
{
    RenameFixture f;
    f.file("a.txt", "mine");
    f.files->setBeforeMove([&](const QString&, const QString& to) { testenv::writeFile(to, "theirs"); });

    EXPECT_EQ(f.scanner->runRenames(title, {{f.url("a.txt"), QStringLiteral("b.txt")}}), 0);

    EXPECT_EQ(f.scanner->status(),
              QStringLiteral("Fix: renamed 0 items. 1 skipped: a.txt (“b.txt” already exists)"));
    EXPECT_EQ(f.contents("a.txt"), "mine");
    EXPECT_EQ(f.contents("b.txt"), "theirs");
    EXPECT_TRUE(f.scanner->history().isEmpty());
    EXPECT_THAT(f.logLines(), IsEmpty());
}

// A failure must stay with its own item: the one after it is still renamed, and list, history and
// log take up that one alone.
TEST(RenameRoad, AFailedMoveSkipsOnlyThatItemWithTheSystemsReason)
{
    RenameFixture f;
    f.file("a.txt");
    f.file("c.txt");
    f.setAllItems({f.url("a.txt"), f.url("c.txt")});
    // The fault is tied to the path of "a.txt", so the move of "c.txt" works.
    f.files->failOperation(FakeFileSystem::Operation::Move, f.path("a.txt"), EACCES);

    EXPECT_EQ(f.scanner->runRenames(title, {{f.url("a.txt"), QStringLiteral("b.txt")},
                                            {f.url("c.txt"), QStringLiteral("d.txt")}}),
              1);

    EXPECT_EQ(
        f.scanner->status(),
        QStringLiteral("Fix: renamed 1 item. 1 skipped: a.txt (Permission denied)  (Ctrl+Alt+Z to undo)"));
    EXPECT_THAT(f.namesIn(), ElementsAre("a.txt", "d.txt"));
    EXPECT_THAT(f.scanner->allItems(), ElementsAre(f.url("a.txt"), f.url("d.txt")));
    ASSERT_EQ(f.scanner->history().size(), 1);
    ASSERT_EQ(f.scanner->history()[0].records.size(), 1);
    EXPECT_EQ(f.scanner->history()[0].records[0].to, f.url("d.txt"));
    EXPECT_EQ(f.logLines().size(), 2); // the header and the one move
}

// The moves run like this: the first, to the hidden name, works; the second, to the new spelling,
// fails; the third brings the item back to its old name. What remains is an ordinary skipped item
// with no trace in list, history or log.
TEST(RenameRoad, CaseOnlyDetourWhoseSecondMoveFailsPutsTheItemBack)
{
    RenameFixture f;
    f.file("report.txt", "mine");
    f.setAllItems({f.url("report.txt")});
    f.files->addCaseInsensitiveFolder(f.root);
    f.files->failNthCall(FakeFileSystem::Operation::Move, 2, EIO);

    EXPECT_EQ(f.scanner->runRenames(title, {{f.url("report.txt"), QStringLiteral("Report.txt")}}), 0);

    EXPECT_EQ(f.scanner->status(),
              QStringLiteral("Fix: renamed 0 items. 1 skipped: report.txt (Input/output error)"));
    EXPECT_THAT(f.namesIn(), ElementsAre("report.txt"));
    EXPECT_EQ(f.contents("report.txt"), "mine");
    EXPECT_THAT(f.scanner->allItems(), ElementsAre(f.url("report.txt")));
    EXPECT_TRUE(f.scanner->history().isEmpty());
    EXPECT_THAT(f.logLines(), IsEmpty());
}

// Neither the second move nor the move back works: the item stays under the hidden name, and the
// model says so, logs the move, lists it where it is, and undo can still bring it back.
TEST(RenameRoad, CaseOnlyDetourThatCannotGoBackSaysWhereTheItemIs)
{
    RenameFixture f;
    f.file("report.txt", "mine");
    f.setAllItems({f.url("report.txt")});
    f.files->addCaseInsensitiveFolder(f.root);
    f.files->failNthCall(FakeFileSystem::Operation::Move, 2, EIO);
    // The third move is the way back, so with this fault as well the item is stuck under the
    // hidden name.
    f.files->failNthCall(FakeFileSystem::Operation::Move, 3, EIO);

    // The result is 0 because the wanted name was not reached, although the item did move. That is
    // why the status offers an undo here even with no item renamed.
    EXPECT_EQ(f.scanner->runRenames(title, {{f.url("report.txt"), QStringLiteral("Report.txt")}}), 0);

    const QStringList names = f.namesIn();
    ASSERT_EQ(names.size(), 1);
    // The name contains a fresh UUID, so it is read from the disk and put into the expected texts.
    const QString hiddenName = names[0];
    EXPECT_TRUE(hiddenName.startsWith(QStringLiteral(".quillvane-")));
    EXPECT_EQ(f.contents(hiddenName), "mine");
    EXPECT_EQ(f.scanner->status(),
              QStringLiteral("Fix: renamed 0 items. 1 skipped: report.txt (Input/output error; "
                             "it was left as the hidden item “%1” in its folder)  "
                             "(Ctrl+Alt+Z to undo)")
                  .arg(hiddenName));
    EXPECT_THAT(f.scanner->allItems(), ElementsAre(f.url(hiddenName)));
    ASSERT_EQ(f.logLines().size(), 2);
    EXPECT_TRUE(f.logLines()[1].endsWith(
        QStringLiteral("\"%1\",\"%2\"").arg(f.path("report.txt"), f.path(hiddenName))));

    // The undo's move comes after the two that were made to fail, so it works and takes the item
    // from the hidden name straight to its real one.
    f.scanner->undoLast();
    EXPECT_THAT(f.namesIn(), ElementsAre("report.txt"));
    EXPECT_EQ(f.contents("report.txt"), "mine");
}

// The log is a by-product: when it cannot be written, the rename, the status and the history must
// be the same as with a log.
TEST(RenameRoad, ALogThatCannotBeWrittenStopsNothingAndIsNotReported)
{
    RenameFixture f;
    f.file("a.txt");
    // Only appending to the log fails, as on a full disk; the moves are not touched by this.
    f.files->failOperation(FakeFileSystem::Operation::Append, f.logPath(), ENOSPC);

    EXPECT_EQ(f.scanner->runRenames(title, {{f.url("a.txt"), QStringLiteral("b.txt")}}), 1);

    EXPECT_THAT(f.namesIn(), ElementsAre("b.txt"));
    EXPECT_EQ(f.scanner->status(), QStringLiteral("Fix: renamed 1 item.  (Ctrl+Alt+Z to undo)"));
    EXPECT_EQ(f.scanner->history().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(f.logPath()));
}

// A renamed folder changes the path of everything in it, so items, issues, marks and selection
// have to follow. "Photoz 2" is the trap: its path begins with the text of "Photoz" without lying
// inside it, so comparing plain text would rename it too.
TEST(RenameRoad, ContentsGoBeforeTheirFolderAndEverythingInsideCarriesTheNewPath)
{
    RenameFixture f;
    f.file("Photoz/Holliday.jpg");
    f.file("Photoz/inner/deep.txt");
    f.file("Photoz 2/keep.txt");
    f.spellChecker->addWords({QStringLiteral("photos"), QStringLiteral("holiday")});
    const QList<QUrl> before = {f.url("Photoz"),       f.url("Photoz/Holliday.jpg"),
                                f.url("Photoz/inner"), f.url("Photoz/inner/deep.txt"),
                                f.url("Photoz 2"),     f.url("Photoz 2/keep.txt")};
    f.setAllItems(before);
    Issue inner = RenameFixture::issueAt(f.url("Photoz/inner/deep.txt"), QStringLiteral("deep"));
    Issue sibling = RenameFixture::issueAt(f.url("Photoz 2/keep.txt"), QStringLiteral("keep"));
    f.setIssues({inner, sibling});
    f.scanner->setMarkedForTrash({f.path("Photoz/inner/deep.txt"), f.path("Photoz 2/keep.txt")});
    f.scanner->setItemSelection({f.path("Photoz/inner"), f.path("Photoz 2")});

    // The folder comes first in the plan; the road still renames the file inside it first.
    EXPECT_EQ(f.scanner->runRenames(title, {{f.url("Photoz"), QStringLiteral("Photos")},
                                            {f.url("Photoz/Holliday.jpg"), QStringLiteral("Holiday.jpg")}}),
              2);

    // Were the folder moved first, the path planned for "Holliday.jpg" would no longer exist.
    const auto moves = f.files->calls(FakeFileSystem::Operation::Move);
    ASSERT_EQ(moves.size(), 2);
    EXPECT_EQ(moves[0].path, f.path("Photoz/Holliday.jpg"));
    EXPECT_EQ(moves[1].path, f.path("Photoz"));
    EXPECT_THAT(f.namesIn("Photos"), ElementsAre("Holiday.jpg", "inner"));
    EXPECT_THAT(f.scanner->allItems(),
                ElementsAre(f.url("Photos"), f.url("Photos/Holiday.jpg"), f.url("Photos/inner"),
                            f.url("Photos/inner/deep.txt"), f.url("Photoz 2"), f.url("Photoz 2/keep.txt")));
    ASSERT_EQ(f.scanner->issues().size(), 2);
    EXPECT_EQ(f.scanner->issues()[0].url, f.url("Photos/inner/deep.txt"));
    // Only the url of the issue changes. It keeps its identifier and findings, because its own
    // name was not renamed, just a folder above it.
    EXPECT_EQ(f.scanner->issues()[0].id, inner.id);
    EXPECT_EQ(f.scanner->issues()[0].misspellings, inner.misspellings);
    EXPECT_EQ(f.scanner->issues()[1], sibling);
    EXPECT_EQ(f.scanner->markedForTrash(),
              (QSet<QString>{f.path("Photos/inner/deep.txt"), f.path("Photoz 2/keep.txt")}));
    EXPECT_EQ(f.scanner->itemSelection(), (QSet<QString>{f.path("Photos/inner"), f.path("Photoz 2")}));
    // The batch keeps the moves in the order done, each under the path it had at its turn.
    ASSERT_EQ(f.scanner->history().size(), 1);
    const RenameBatch& batch = f.scanner->history()[0];
    ASSERT_EQ(batch.records.size(), 2);
    EXPECT_EQ(batch.records[0].from, f.url("Photoz/Holliday.jpg"));
    // This target still lies in "Photoz", the folder's name at that time. An undo therefore has to
    // go backwards: only when the folder has its old name again does this path exist.
    EXPECT_EQ(batch.records[0].to, f.url("Photoz/Holiday.jpg"));
    EXPECT_EQ(batch.records[1].to, f.url("Photos"));
    EXPECT_EQ(batch.kind, BatchKind::rename);
    EXPECT_EQ(batch.title, title);
}

// Four names are refused, for a slash, a colon, a double dot and emptiness, and one is accepted.
// Three reasons are written out, and the fourth is covered by the ellipsis, while the count still
// says 4.
TEST(RenameRoad, StatusListsThreeSkippedItemsAndAnEllipsis)
{
    RenameFixture f;
    for (const char* name : {"a", "b", "c", "d", "e"})
        f.file(QString::fromUtf8(name));

    f.scanner->runRenames(title, {{f.url("a"), QStringLiteral("x/y")},
                                  {f.url("b"), QStringLiteral("x:y")},
                                  {f.url("c"), QStringLiteral("..")},
                                  {f.url("d"), QString()},
                                  {f.url("e"), QStringLiteral("f")}});

    EXPECT_EQ(f.scanner->status(),
              QStringLiteral("Fix: renamed 1 item. 4 skipped: a (“x/y” isn't a valid name); "
                             "b (“x:y” isn't a valid name); c (“..” isn't a valid name)…  "
                             "(Ctrl+Alt+Z to undo)"));
    EXPECT_THAT(f.namesIn(), ElementsAre("a", "b", "c", "d", "f"));
}

TEST(RenameRoad, APlanThatChangesNothing)
{
    RenameFixture f;
    f.file("a.txt");
    // Counts the signal so that the test can show the issues were not assigned again, not even
    // with equal contents.
    int issuesAssigned = 0;
    QObject::connect(f.scanner.get(), &Scanner::issuesChanged, [&] { ++issuesAssigned; });

    // Empty: nothing at all, the status line included.
    EXPECT_EQ(f.scanner->runRenames(title, {}), 0);
    EXPECT_EQ(f.scanner->status(), Scanner::initialStatus());

    // Only the same names: reported, but no batch and no log.
    EXPECT_EQ(f.scanner->runRenames(title, {{f.url("a.txt"), QStringLiteral("a.txt")}}), 0);
    // The undo hint is missing, as there is no batch to take back.
    EXPECT_EQ(f.scanner->status(), QStringLiteral("Fix: renamed 0 items."));

    EXPECT_TRUE(f.scanner->history().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(f.logPath()));
    EXPECT_TRUE(f.files->calls(FakeFileSystem::Operation::Move).isEmpty());
    EXPECT_EQ(issuesAssigned, 0);
}

// A renamed name is checked again: it keeps its identifier (and its selection) while it still has
// findings, leaves when it is clean, and an item that was clean joins at the end when it no longer is.
TEST(RenameRoad, FindingsFollowTheNewNames)
{
    RenameFixture f;
    f.spellChecker->addWords(
        {QStringLiteral("the"), QStringLiteral("cat"), QStringLiteral("clean"), QStringLiteral("other")});
    for (const char* name : {"Teh cat.txt", "Teh dgo.txt", "wrng other.txt", "clean.txt"})
        f.file(QString::fromUtf8(name));
    const Issue fixed = RenameFixture::issueAt(f.url("Teh cat.txt"), QStringLiteral("Teh"));
    const Issue stillWrong = RenameFixture::issueAt(f.url("Teh dgo.txt"), QStringLiteral("Teh"));
    const Issue untouched = RenameFixture::issueAt(f.url("wrng other.txt"), QStringLiteral("wrng"));
    f.setIssues({fixed, stillWrong, untouched});
    // The selected issue is the one whose name becomes clean, so the selection loses what it
    // pointed to.
    f.scanner->setSelection({fixed.id});

    // Three outcomes at once: "The cat.txt" is clean and its issue leaves, "The dgo.txt" still has
    // "dgo" and stays, and "clean wrds.txt" is newly misspelled and joins. With the untouched
    // issue that makes three.
    EXPECT_EQ(f.scanner->runRenames(title, {{f.url("Teh cat.txt"), QStringLiteral("The cat.txt")},
                                            {f.url("Teh dgo.txt"), QStringLiteral("The dgo.txt")},
                                            {f.url("clean.txt"), QStringLiteral("clean wrds.txt")}}),
              3);

    const QList<Issue>& issues = f.scanner->issues();
    ASSERT_EQ(issues.size(), 3);
    EXPECT_EQ(issues[0].id, stillWrong.id);
    EXPECT_EQ(issues[0].url, f.url("The dgo.txt"));
    ASSERT_EQ(issues[0].misspellings.size(), 1);
    EXPECT_EQ(issues[0].misspellings[0].word, QStringLiteral("dgo"));
    EXPECT_EQ(issues[1], untouched);
    EXPECT_EQ(issues[2].url, f.url("clean wrds.txt"));
    EXPECT_NE(issues[2].id, fixed.id);
    // The fixed name left; the selection moved on to the next name the user saw.
    EXPECT_EQ(f.scanner->selection(), QSet<QUuid>{stillWrong.id});
}

// Large batches share the checking out among threads; the results must be those of checking one by one.
TEST(RenameRoad, ALargeBatchIsCheckedAgainAsItWouldBeOneByOne)
{
    RenameFixture f;
    f.spellChecker->addWords({QStringLiteral("holiday")});
    QList<Issue> issues;
    QList<RenamePlanItem> plan;
    // Of the 600 names the 200 whose number divides by 3 become clean, so 400 issues are left.
    for (int i = 0; i < 600; ++i) {
        const QString name = QStringLiteral("Holliday %1.txt").arg(i);
        f.file(name);
        issues.append(RenameFixture::issueAt(f.url(name), QStringLiteral("Holliday")));
        // Every third name is fixed, the others keep their misspelling with a number added.
        plan.append({f.url(name), i % 3 == 0 ? QStringLiteral("Holiday %1.txt").arg(i)
                                             : QStringLiteral("Holliday %1 b.txt").arg(i)});
    }
    f.setIssues(issues);

    ASSERT_EQ(f.scanner->runRenames(title, plan), 600);

    ASSERT_EQ(f.scanner->issues().size(), 400);
    // Walks through the remaining issues in step with the numbers that were not skipped, which
    // also proves that the order was kept.
    qsizetype next = 0;
    for (int i = 0; i < 600; ++i) {
        if (i % 3 == 0)
            continue;
        const Issue& issue = f.scanner->issues()[next++];
        EXPECT_EQ(issue.id, issues[i].id);
        EXPECT_EQ(issue.url, f.url(QStringLiteral("Holliday %1 b.txt").arg(i)));
        // Checking the single name with the same identifier must give an equal issue, whichever
        // thread did the work in the batch.
        EXPECT_EQ(std::optional<Issue>(issue), f.scanner->check(issue.url, issue.id));
    }

    // Undo with no folder open checks all the names again after the moves.
    f.scanner->undoLast();
    ASSERT_EQ(f.scanner->issues().size(), 600);
    for (const Issue& issue : f.scanner->issues())
        EXPECT_EQ(std::optional<Issue>(issue), f.scanner->check(issue.url, issue.id));
    // Number 0 was fixed, so number 1 leads the issues that stayed. The 200 that return come after
    // these 400, at index 400 and on. The undo runs backwards, so the first of them is the highest
    // number that divides by 3, which is 597.
    EXPECT_EQ(f.scanner->issues()[0].id, issues[1].id);       // kept its identifier
    EXPECT_EQ(f.scanner->issues()[400].url, issues[597].url); // had none: added at the end, in undo order
}

// --- what the road will skip, told before it runs -----------------------------------------------------

// The clashes a plan meets, worked out before the renames, are the renames the road then skips: each
// with the Rename Tools preview's words.
struct ClashCase
{
    // Names the case in words when a test fails.
    const char* label;
    QStringList onDisk;                                 // files made first
    // The order counts: a name may be taken or free depending on which renames come before.
    QList<std::pair<const char*, const char*>> plan;    // path -> new name
    QList<std::pair<const char*, const char*>> skipped; // path -> problem
};

// GoogleTest finds this function by the type's namespace and prints the label instead of the raw
// contents of the struct.
void PrintTo(const ClashCase& c, std::ostream* out)
{
    *out << c.label;
}

// Carries no state; the type is needed only to bind the cases to the test.
class RenameClashes : public ::testing::TestWithParam<ClashCase>
{
};

// Compares two answers to the same question: the clashes foretold for a plan, and what really
// happens when the plan runs. The forecast has to come first, since it reads the folder as it was
// before the renames.
TEST_P(RenameClashes, AreTheRenamesTheRoadSkips)
{
    const ClashCase& c = GetParam();
    RenameFixture f;
    for (const QString& each : c.onDisk)
        f.file(each);
    QList<RenamePlanItem> plan;
    for (const auto& [from, to] : c.plan)
        plan.append({f.url(QString::fromUtf8(from)), QString::fromUtf8(to)});

    QList<std::pair<QString, QString>> skipped;
    // Cuts off the root and the slash after it, so that the paths read like those in the cases.
    for (const BatchPreviewItem& clash : f.scanner->renameClashes(plan))
        skipped.append({filePath(clash.url).mid(f.root.size() + 1), clash.problem.value_or(QString())});
    QList<std::pair<QString, QString>> expected;
    for (const auto& [path, problem] : c.skipped)
        expected.append({QString::fromUtf8(path), QString::fromUtf8(problem)});
    EXPECT_EQ(skipped, expected);

    // The road agrees: it renames all the others, and nothing is lost.
    qsizetype unchanged = 0;
    // Adds 1 for each item that keeps its name. Such an item is neither renamed nor a clash, so it
    // has to be taken off separately.
    for (const RenamePlanItem& item : plan)
        unchanged += lastPathComponent(item.url) == item.newName;
    // For the name freed only later this is 2 - 0 - 1 = 1: "teh recieve.txt" is skipped and
    // "recieve.txt" is renamed. For the unchanged name it is 1 - 1 - 0 = 0.
    EXPECT_EQ(f.scanner->runRenames(QStringLiteral("Fix"), plan), plan.size() - unchanged - skipped.size());
    qsizetype files = 0;
    // Looks into subfolders and at hidden files too, so an item left under a hidden name still
    // counts. A replaced file would make the number smaller than the number of files made.
    for (QDirIterator it(f.root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        it.next();
        ++files;
    }
    EXPECT_EQ(files, c.onDisk.size());
}

// The cases that free a name come as a pair with the same files and the same two renames, only in
// the other order: the first has no clash, the second has one. The tests are named by their index,
// because the labels contain spaces and other characters that a test name cannot hold.
INSTANTIATE_TEST_SUITE_P(
    Renames, RenameClashes,
    ::testing::Values(
        ClashCase{
            "a free name", {"Lebenslauf Muler.pdf"}, {{"Lebenslauf Muler.pdf", "Lebenslauf Muller.pdf"}}, {}},
        ClashCase{"taken by another item",
                  {"Lebenslauf Muler.pdf", "Lebenslauf Muller.pdf"},
                  {{"Lebenslauf Muler.pdf", "Lebenslauf Muller.pdf"}},
                  {{"Lebenslauf Muler.pdf", "Name already in use"}}},
        ClashCase{"two new names alike in one folder: the later one",
                  {"a/teh notes.txt", "a/the notse.txt"},
                  {{"a/teh notes.txt", "the notes.txt"}, {"a/the notse.txt", "the notes.txt"}},
                  {{"a/the notse.txt", "Same as another new name"}}},
        ClashCase{"alike in two folders",
                  {"a/teh.txt", "b/teh.txt"},
                  {{"a/teh.txt", "the.txt"}, {"b/teh.txt", "the.txt"}},
                  {}},
        ClashCase{"a name freed by an earlier rename of the plan",
                  {"recieve.txt", "teh recieve.txt"},
                  {{"recieve.txt", "receive.txt"}, {"teh recieve.txt", "recieve.txt"}},
                  {}},
        ClashCase{"a name freed only later",
                  {"recieve.txt", "teh recieve.txt"},
                  {{"teh recieve.txt", "recieve.txt"}, {"recieve.txt", "receive.txt"}},
                  {{"teh recieve.txt", "Name already in use"}}},
        ClashCase{"capitals only, the item itself", {"BirthDay.txt"}, {{"BirthDay.txt", "Birthday.txt"}}, {}},
        ClashCase{"capitals only, onto another item",
                  {"BirthDay.txt", "Birthday.txt"},
                  {{"BirthDay.txt", "Birthday.txt"}},
                  {{"BirthDay.txt", "Name already in use"}}},
        ClashCase{
            "not a valid name", {"teh.txt"}, {{"teh.txt", "a/b.txt"}}, {{"teh.txt", "Not a valid name"}}},
        ClashCase{"unchanged is no rename", {"same.txt"}, {{"same.txt", "same.txt"}}, {}}),
    [](const auto& info) { return testing::PrintToString(info.index); });
