// Deletion marks, the Trash road, putting a Trash batch back, and the empty folders.
#include "rename_fixture.h"

#include <gmock/gmock.h>

#include <cerrno>
#include <utility>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The result keeps the order and the duplicates of the URLs, so ElementsAre on it checks the order
// too. The folders are dropped: an item in a subfolder shows up by its bare name.
QStringList names(const QList<QUrl>& urls)
{
    QStringList list;
    for (const QUrl& url : urls)
        list << lastPathComponent(url);
    return list;
}

// A file that can't be opened gives "<missing>" instead of an empty array, so a lost file can't
// pass for an empty one in a comparison.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A scanner on the fixture's disk with the real freedesktop Trash, whose home Trash is in the fixture's
// folder.
struct OnTheFreedesktopTrash
{
    // The members are initialized in this order and each needs the ones above it: the Trash uses
    // the fixture's disk and home, and the scanner is built by services(), which reads both. They
    // are destroyed in reverse, so the scanner goes first.
    RenameFixture f;
    QString home = f.folder + QStringLiteral("/data/Trash");
    std::shared_ptr<platform::FreedesktopTrash> trash =
        std::make_shared<platform::FreedesktopTrash>(*f.files, home);
    // Separate from the fixture's own f.scanner: tests on this struct mark, trash and undo through
    // this one.
    Scanner scanner{services()};

    // Runs while the struct is still being constructed, so it may read only members declared above
    // scanner. It takes the fixture's services and replaces two of them, so that the scanner and
    // the Trash work on the same file system object.
    ScannerServices services()
    {
        ScannerServices services = f.services();
        services.fileSystem = f.files;
        services.trash = trash;
        return services;
    }
};

} // namespace

TEST(Marks, ToggleMarksAllUnlessAllAreMarked)
{
    RenameFixture f;
    const QList<QUrl> three{f.url("a"), f.url("b"), f.url("c")};
    // Makes the first toggle start from a mixed state. A toggle of each item by itself would
    // unmark b here; the call has to mark a and c and leave b marked.
    f.scanner->setMarked(f.url("b"), true);

    f.scanner->toggleMarks(three);
    EXPECT_TRUE(f.scanner->isMarked(f.url("a")) && f.scanner->isMarked(f.url("b")) &&
                f.scanner->isMarked(f.url("c")));
    // Now all three are marked, so the same call takes every mark away.
    f.scanner->toggleMarks(three);
    EXPECT_THAT(f.scanner->markedForTrash(), IsEmpty());
    f.scanner->setMarked(f.url("a"), true);
    // For an empty list "all are marked" holds trivially; the call must still leave the mark of a
    // alone.
    f.scanner->toggleMarks({});
    EXPECT_EQ(f.scanner->markedForTrash(), QSet<QString>{f.path("a")});
}

TEST(Marks, MarkedItemsAreInTheFileManagersOrderAndOnlyThoseThatStillExist)
{
    RenameFixture f;
    // Marked out of order on purpose. The expected order ignores case ("File 3" between 2 and 10),
    // compares numbers by value (2 before 10) and looks at the name, not the path: "sub/file 1"
    // comes first although its folder would sort after the files beside it.
    for (const char* name : {"file 10", "File 3", "file 2", "gone", "sub/file 1"})
        f.scanner->setMarked(QUrl::fromLocalFile(f.file(QString::fromUtf8(name))), true);
    // The mark is made while the file exists and outlives it, so markedURLs() has to look at the
    // disk when it is asked.
    QFile::remove(f.path("gone"));

    EXPECT_THAT(names(f.scanner->markedURLs()), ElementsAre("file 1", "file 2", "File 3", "file 10"));
    EXPECT_EQ(f.scanner->markedForTrash().size(), 5); // the mark of the vanished item stays until cleared
}

TEST(TrashRoad, AMarkedFolderGoesWithEverythingInsideAsOneRecord)
{
    RenameFixture f;
    f.file("Photos/a.jpg");
    f.file("Photos/b.jpg");
    // "Photos 2" begins with the text "Photos". A check for "inside the folder" that compares
    // prefixes without the separator would drop this folder and its file from the lists too.
    f.file("Photos 2/c.jpg");
    const QList<QUrl> inside{f.url("Photos/a.jpg"), f.url("Photos/b.jpg")};
    f.setIssues({RenameFixture::issueAt(f.url("Photos/a.jpg"), "teh"),
                 RenameFixture::issueAt(f.url("Photos 2/c.jpg"), "teh")});
    f.setAllItems({f.url("Photos"), inside[0], inside[1], f.url("Photos 2"), f.url("Photos 2/c.jpg")});
    // One selected item is inside the folder that goes and one is outside it, so the selection has
    // to be thinned out, neither kept whole nor cleared.
    f.scanner->setItemSelection({f.path("Photos/b.jpg"), f.path("Photos 2")});
    f.scanner->setQuickLookURL(inside[0]);
    // Three marks, but one move: the folder takes its two files along. Moving them by themselves
    // as well would give more records, and the status would count 3 items instead of 1.
    for (const QUrl& url : {f.url("Photos"), inside[0], inside[1]})
        f.scanner->setMarked(url, true);
    ScannerTestAccess::assignRoot(*f.scanner, QUrl::fromLocalFile(f.root));

    f.scanner->trashMarked();

    EXPECT_THAT(f.fakeTrash->trashedPaths(), ElementsAre(f.path("Photos")));
    ASSERT_EQ(f.scanner->history().size(), 1);
    const RenameBatch& batch = f.scanner->history().last();
    EXPECT_EQ(batch.title, QStringLiteral("Move 1 item to Trash"));
    EXPECT_EQ(batch.kind, BatchKind::trash);
    // The items are reached from the open folder without following a link, and so at undo.
    EXPECT_EQ(f.fakeTrash->lastBase(), f.root);
    EXPECT_EQ(batch.base, f.root);
    ASSERT_EQ(batch.records.size(), 1);
    // The record's "to" is the place in the Trash, which undo needs to find the item again.
    EXPECT_EQ(filePath(batch.records[0].to), f.fakeTrash->placeInTrash(f.path("Photos")));
    EXPECT_EQ(f.scanner->status(),
              QStringLiteral("Moved 1 item to the Trash.  (Ctrl+Alt+Z to put them back)"));
    // Everything inside left the lists; "Photos 2" beside it stays.
    EXPECT_THAT(names(f.scanner->allItems()), ElementsAre("Photos 2", "c.jpg"));
    ASSERT_EQ(f.scanner->issues().size(), 1);
    EXPECT_EQ(f.scanner->issues()[0].url, f.url("Photos 2/c.jpg"));
    EXPECT_EQ(f.scanner->itemSelection(), QSet<QString>{f.path("Photos 2")});
    // The previewed file was inside the folder, so its URL points at nothing after the move.
    EXPECT_FALSE(f.scanner->quickLookURL().has_value());
    EXPECT_THAT(f.scanner->markedForTrash(), IsEmpty());
    const QStringList log = f.logLines();
    // The log has one line ahead of its entries, so one move makes two lines and the entry is
    // log[1]. The files inside the folder get no entries of their own.
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[1].contains(QStringLiteral(",\"Move to Trash\",\"%1\",\"%2\"")
                                    .arg(f.path("Photos"), f.fakeTrash->placeInTrash(f.path("Photos")))));
}

TEST(TrashRoad, RefusedItemsAreNamedAndNothingIsLost)
{
    // Each row says which items to make and the exact status expected. The vanished mark is added
    // to every row by the loop, so the row without items still has something marked.
    struct Case
    {
        const char* what;
        int refused; // ordinary files the Trash refuses
        bool protectedToo;
        // Also decides what is expected of the history, the log and the undo hint: they appear
        // only when something really moved.
        bool oneMoves;
        // At most three refused items are named. With five, r1 to r3 are listed and "…" stands for
        // the other two; with two, both are named and there is no ellipsis.
        const char* status;
    } cases[] = {
        {"one protected, one moved", 0, true, true,
         "Moved 1 item to the Trash. 1 skipped: etc (protected location)  (Ctrl+Alt+Z to put them back)"},
        {"five refused, none moved", 5, false, false,
         "Moved 0 items to the Trash. 5 skipped: r1 (Permission denied); r2 (Permission denied); r3 "
         "(Permission "
         "denied)…"},
        {"nothing left to move", 0, false, false, "Moved 0 items to the Trash."},
        {"two refused, one moved", 2, false, true,
         "Moved 1 item to the Trash. 2 skipped: r1 (Permission denied); r2 (Permission denied)  (Ctrl+Alt+Z "
         "to put them back)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenameFixture f;
        QList<QUrl> urls;
        // No failure is set up for this path in the fake Trash. Its reason in the status is
        // "protected location", not an error text.
        if (c.protectedToo)
            urls << QUrl::fromLocalFile(QStringLiteral("/etc"));
        for (int i = 1; i <= c.refused; ++i) {
            const QString name = QStringLiteral("r%1").arg(i);
            urls << QUrl::fromLocalFile(f.file(name));
            // EACCES is what the status shows as "Permission denied".
            f.fakeTrash->failFor(f.path(name), EACCES);
        }
        if (c.oneMoves)
            urls << QUrl::fromLocalFile(f.file("ok"));
        for (const QUrl& url : urls)
            f.scanner->setMarked(url, true);
        // Never created on the disk. It counts neither as moved nor as skipped, and no status in
        // the table mentions it, yet its mark is cleared with the rest.
        f.scanner->setMarked(f.url("vanished"), true);
        // Only items of the fixture's folder are listed; /etc is marked without being in the list.
        QList<QUrl> listed;
        for (const QUrl& url : std::as_const(urls)) {
            if (url.toLocalFile() != QLatin1String("/etc"))
                listed.append(url);
        }
        f.setAllItems(listed);

        f.scanner->trashMarked();

        EXPECT_EQ(f.scanner->status(), QString::fromUtf8(c.status));
        // An attempt that moved nothing leaves no batch, so a later undo can't land on an empty
        // one.
        EXPECT_EQ(f.scanner->history().size(), c.oneMoves ? 1 : 0);
        EXPECT_EQ(f.logLines().isEmpty(), !c.oneMoves);
        for (int i = 1; i <= c.refused; ++i)
            EXPECT_TRUE(f.exists(QStringLiteral("r%1").arg(i)));
        // A refused item stays in the lists; a moved one leaves them.
        QList<QUrl> stays = listed;
        // Does nothing in the rows where "ok" was never made; there the whole list must be
        // unchanged.
        stays.removeAll(f.url("ok"));
        EXPECT_EQ(f.scanner->allItems(), stays);
        // Marks go for refused items as well, so a second trashMarked() doesn't try them again
        // unless they are marked anew.
        EXPECT_THAT(f.scanner->markedForTrash(), IsEmpty());
    }
}

// On the real Trash: two items of one name, put back by undo, and undo when an old place is taken.
TEST(TrashRoad, UndoPutsABatchBackFromTheFreedesktopTrash)
{
    OnTheFreedesktopTrash t;
    RenameFixture& f = t.f;
    const QString& home = t.home;
    platform::FreedesktopTrash& freedesktop = *t.trash;
    Scanner& scanner = t.scanner;
    // Two of the three share the name notes.txt, so they can't both keep it in the Trash. Their
    // contents "1" and "2" show later that each came back to its own folder.
    const QList<QUrl> both{QUrl::fromLocalFile(f.file("one/notes.txt", "1")),
                           QUrl::fromLocalFile(f.file("two/notes.txt", "2")),
                           QUrl::fromLocalFile(f.file("three/keep.txt", "3"))};
    scanner.toggleMarks(both);
    scanner.trashMarked();
    ASSERT_EQ(scanner.status(), QStringLiteral("Moved 3 items to the Trash.  (Ctrl+Alt+Z to put them back)"));
    // One record for each item: were the second notes.txt to share or overwrite the record of the
    // first, there would be 2 files here.
    EXPECT_EQ(QDir(home + QStringLiteral("/info")).entryList(QDir::Files).size(), 3);
    f.file("three/keep.txt", "taken"); // the old place of one of them is taken meanwhile

    scanner.undoLast();
    freedesktop.settle();

    EXPECT_EQ(f.contents("one/notes.txt"), "1");
    EXPECT_EQ(f.contents("two/notes.txt"), "2");
    EXPECT_EQ(f.contents("three/keep.txt"), "taken");
    // The item that couldn't go back stays in the Trash together with its record, so it can still
    // be restored by other means. Both notes.txt files have left files/ and info/ alike.
    EXPECT_EQ(QDir(home + QStringLiteral("/files")).entryList(QDir::Files),
              QStringList{QStringLiteral("keep.txt")});
    EXPECT_EQ(QDir(home + QStringLiteral("/info")).entryList(QDir::Files),
              QStringList{QStringLiteral("keep.txt.trashinfo")});
    EXPECT_EQ(scanner.status(),
              QStringLiteral("Undid “Move 3 items to Trash”: put back 2 items from the Trash. 1 "
                             "couldn't be restored: keep.txt (an item with that name is already "
                             "there)"));
}

// Undo after the Trash was changed by others: another item that now has the name in the Trash stays
// there with its record, and a place that is taken is told first, as for any item.
TEST(TrashRoad, UndoPutsBackOnlyTheItemsItTrashed)
{
    OnTheFreedesktopTrash t;
    RenameFixture& f = t.f;
    const QString& home = t.home;
    platform::FreedesktopTrash& freedesktop = *t.trash;
    Scanner& scanner = t.scanner;
    // None of the three is marked yet, so the toggle marks them all. Each then meets another fate
    // below, and so gets another reason in the status.
    scanner.toggleMarks({QUrl::fromLocalFile(f.file("docs/a.pdf", "mine")),
                         QUrl::fromLocalFile(f.file("docs/b.txt", "b")),
                         QUrl::fromLocalFile(f.file("docs/c.txt", "c"))});
    scanner.trashMarked();
    ASSERT_TRUE(scanner.status().startsWith(QStringLiteral("Moved 3 items")))
        << scanner.status().toStdString();
    const QString files = home + QStringLiteral("/files/");
    const QString info = home + QStringLiteral("/info/");
    // The Trash is emptied, and another program trashes another a.pdf (from another folder).
    for (const char* name : {"a.pdf", "c.txt"}) {
        // The file and its record go together, as when the Trash is emptied. The test counts on
        // both items having kept their plain names in the Trash. Nothing takes the place of c.txt,
        // which makes it "no longer in the Trash".
        ASSERT_TRUE(QFile::remove(files + QLatin1String(name)));
        ASSERT_TRUE(QFile::remove(info + QLatin1String(name) + QStringLiteral(".trashinfo")));
    }
    const QString theirs = f.file("elsewhere/a.pdf", "theirs");
    // The Path value is percent-encoded with "/" left as it is, so a space in the folder's path
    // would be written %20. The record names elsewhere/, not docs/, and undo must not take it for
    // its own.
    const QByteArray theirRecord = "[Trash Info]\nPath=" + QFile::encodeName(theirs).toPercentEncoding("/") +
                                   "\nDeletionDate=2024-05-01T09:30:05\n";
    testenv::writeFile(info + QStringLiteral("a.pdf.trashinfo"), theirRecord);
    // QFile::rename doesn't overwrite, so this works only because the first a.pdf was removed
    // above.
    ASSERT_TRUE(QFile::rename(theirs, files + QStringLiteral("a.pdf")));
    // A file manager puts b.txt back and forgets its record.
    ASSERT_TRUE(QFile::rename(files + QStringLiteral("b.txt"), f.path("docs/b.txt")));
    ASSERT_TRUE(QFile::remove(info + QStringLiteral("b.txt.trashinfo")));

    scanner.undoLast();
    freedesktop.settle();

    // The reasons come in the reverse order of the items, c, b, a. Two reasons fit b.txt, which is
    // gone from the Trash and also back in its place; the status gives the taken place.
    EXPECT_EQ(scanner.status(),
              QStringLiteral("Undid “Move 3 items to Trash”: put back 0 items from the Trash. 3 couldn't be "
                             "restored: c.txt (no longer in the Trash); b.txt (an item with that name is "
                             "already there); a.pdf (a different item has that name now)"));
    // Checks that the other program's a.pdf was not put into docs/ under the name of the lost one.
    EXPECT_FALSE(QFileInfo::exists(f.path("docs/a.pdf")));
    EXPECT_EQ(f.contents("docs/b.txt"), "b");
    EXPECT_EQ(readAll(files + QStringLiteral("a.pdf")), "theirs");
    EXPECT_EQ(readAll(info + QStringLiteral("a.pdf.trashinfo")), theirRecord);
}

// What happened to the Trash or to an item's folder meanwhile, in the product's words: files/ replaced
// by a link (the items are still in the Trash), info/ replaced by a link in the middle of a batch (which
// changes nothing), and the folder of the items renamed from outside before the undo of a Trash batch and
// of a rename batch.
TEST(TrashRoad, UndoSaysWhatHappenedToTheTrashOrTheFolder)
{
    // Moves the folder aside to "<path>.real" and puts a link in its place, in that order because
    // a link can't be made where something exists. A failed ASSERT inside leaves only this lambda,
    // not the test that calls it.
    const auto swapForLink = [](const QString& path, const QString& target) {
        ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".real")));
        ASSERT_TRUE(QFile::link(target, path));
    };
    {
        OnTheFreedesktopTrash t;
        t.scanner.toggleMarks({QUrl::fromLocalFile(t.f.file("docs/a.txt", "a"))});
        t.scanner.trashMarked();
        QDir().mkpath(t.f.folder + QStringLiteral("/elsewhere"));
        // The link leads to an empty folder while a.txt lies in files.real. An undo that followed
        // the link would find nothing and say "no longer in the Trash", which would be untrue.
        swapForLink(t.home + QStringLiteral("/files"), t.f.folder + QStringLiteral("/elsewhere"));
        t.scanner.undoLast();
        EXPECT_EQ(
            t.scanner.status(),
            QStringLiteral("Undid “Move 1 item to Trash”: put back 0 items from the Trash. 1 couldn't be "
                           "restored: a.txt (the Trash folder “%1/files” has been replaced by a link)")
                .arg(t.home));
    }
    {
        OnTheFreedesktopTrash t;
        // A leftover without a record holds b.txt, so b's record is made again after the swap.
        testenv::writeFile(t.home + QStringLiteral("/files/b.txt"), "leftover");
        // Both folders must exist before the hook runs, as it renames the one and links to the
        // other.
        QDir().mkpath(t.home + QStringLiteral("/info"));
        QDir().mkpath(t.f.folder + QStringLiteral("/decoys"));
        bool swapped = false;
        t.f.files->setBeforeMove([&](const QString&, const QString&) {
            // std::exchange returns the old value and sets the flag, so the swap happens before
            // the first move only. A second swap would fail, because info.real already exists by
            // then.
            if (!std::exchange(swapped, true))
                swapForLink(t.home + QStringLiteral("/info"), t.f.folder + QStringLiteral("/decoys"));
        });
        t.scanner.toggleMarks(
            {QUrl::fromLocalFile(t.f.file("docs/a.txt")), QUrl::fromLocalFile(t.f.file("docs/b.txt"))});
        t.scanner.trashMarked();
        // The hook holds references to locals of this block, among them swapped, which is
        // destroyed before the fixture is. It must not stay set beyond their life.
        t.f.files->setBeforeMove({});
        EXPECT_EQ(t.scanner.status(),
                  QStringLiteral("Moved 2 items to the Trash.  (Ctrl+Alt+Z to put them back)"));
        // Both records are in the folder that was moved aside, also the one made after the swap: a
        // record goes to the folder itself, not to whatever its path names now. The leftover b.txt
        // in files/ makes the second item b.2.txt, and its record follows that name.
        EXPECT_EQ(QDir(t.home + QStringLiteral("/info.real")).entryList(QDir::Files),
                  (QStringList{QStringLiteral("a.txt.trashinfo"), QStringLiteral("b.2.txt.trashinfo")}));
        EXPECT_TRUE(QDir(t.f.folder + QStringLiteral("/decoys")).isEmpty());
    }
    {
        OnTheFreedesktopTrash t;
        t.scanner.toggleMarks({QUrl::fromLocalFile(t.f.file("docs/a.txt", "a"))});
        t.scanner.trashMarked();
        // The item is intact in the Trash, but the folder it came from is gone by name. Undo puts
        // back 0 items and names the folder, not the item, as the cause.
        ASSERT_TRUE(QFile::rename(t.f.path("docs"), t.f.path("docs 2")));
        t.scanner.undoLast();
        EXPECT_EQ(
            t.scanner.status(),
            QStringLiteral("Undid “Move 1 item to Trash”: put back 0 items from the Trash. 1 couldn't be "
                           "restored: a.txt (its folder “docs” is no longer there)"));
    }
    {
        RenameFixture f;
        f.file("A/b.txt");
        f.file("A/c.txt");
        ASSERT_EQ(
            f.scanner->runRenames(QStringLiteral("Fix"), {{f.url("A/b.txt"), QStringLiteral("b 2.txt")}}), 1);
        ASSERT_TRUE(QFile::rename(f.path("A"), f.path("A moved")));
        // c.txt is taken out of the folder before its rename, so the second batch belongs to the
        // top folder, which still exists at undo, while the first belongs to A, which doesn't.
        // That gives the two different messages below.
        ASSERT_TRUE(QFile::rename(f.path("A moved/c.txt"), f.path("c.txt")));
        ASSERT_EQ(
            f.scanner->runRenames(QStringLiteral("Fix c"), {{f.url("c.txt"), QStringLiteral("c 2.txt")}}), 1);
        // Now the folder of the batch is there but the item isn't in it, hence "no longer in
        // “files”".
        ASSERT_TRUE(QFile::rename(f.path("c 2.txt"), f.path("A moved/c 2.txt")));
        f.scanner->undoLast();
        EXPECT_EQ(f.scanner->status(),
                  QStringLiteral(
                      "Undid “Fix c”: restored 0 names. 1 couldn't be restored: c 2.txt (it is no longer "
                      "in “files”)"));
        // Reaches "Fix" although undoing "Fix c" restored nothing: a batch leaves the history even
        // when all of it failed.
        f.scanner->undoLast();
        EXPECT_EQ(
            f.scanner->status(),
            QStringLiteral("Undid “Fix”: restored 0 names. 1 couldn't be restored: b 2.txt (its folder “A” "
                           "is no longer there)"));
    }
}

TEST(EmptyFolders, OnlyTickedFoldersThatAreStillEmptyMoveAsOneBatch)
{
    RenameFixture f;
    const QList<QUrl> folders{QUrl::fromLocalFile(f.folderAt("a")), QUrl::fromLocalFile(f.folderAt("b")),
                              QUrl::fromLocalFile(f.folderAt("c"))};
    f.file("a/.DS_Store"); // clutter only: still empty, and goes with its folder
    // Hands the scanner its list directly, without a scan. The folders are real, so the check for
    // emptiness at the move still works on the disk.
    ScannerTestAccess::setEmptyFolders(*f.scanner, folders);
    // The choice is a set of paths while the list holds URLs; both have to lose the folders that
    // moved.
    f.scanner->setEmptyFolderChoice({f.path("a"), f.path("b"), f.path("c")});
    f.scanner->setShowEmptyFolders(true);

    f.scanner->trashEmptyFolders();

    EXPECT_THAT(f.fakeTrash->trashedPaths(), ElementsAre(f.path("a"), f.path("b"), f.path("c")));
    EXPECT_EQ(f.scanner->history().last().title, QStringLiteral("Move 3 items to Trash"));
    EXPECT_THAT(f.scanner->emptyFolders(), IsEmpty());
    EXPECT_THAT(f.scanner->emptyFolderChoice(), IsEmpty());
    EXPECT_FALSE(f.scanner->showEmptyFolders());
}

TEST(EmptyFolders, AFolderThatIsNoLongerEmptyStaysListedAndTicked)
{
    RenameFixture f;
    const QList<QUrl> folders{QUrl::fromLocalFile(f.folderAt("a")), QUrl::fromLocalFile(f.folderAt("b")),
                              QUrl::fromLocalFile(f.folderAt("c"))};
    ScannerTestAccess::setEmptyFolders(*f.scanner, folders);
    f.scanner->setEmptyFolderChoice({f.path("a"), f.path("b")});
    // Written after the folders were listed and ticked, so both are out of date. Only a look at
    // the disk at the time of the move can tell that b must stay.
    f.file("b/new.txt");
    f.scanner->setShowEmptyFolders(true);

    f.scanner->trashEmptyFolders();

    EXPECT_THAT(f.fakeTrash->trashedPaths(), ElementsAre(f.path("a")));
    // Two different reasons to stay: b was ticked but is no longer empty, c is still empty but was
    // never ticked.
    EXPECT_EQ(f.scanner->emptyFolders(), (QList<QUrl>{folders[1], folders[2]}));
    EXPECT_EQ(f.scanner->emptyFolderChoice(), QSet<QString>{f.path("b")});
    EXPECT_FALSE(f.scanner->showEmptyFolders());
    EXPECT_TRUE(f.scanner->status().startsWith(QStringLiteral("Moved 1 item to the Trash.")));

    // None of the ticked ones is still empty: said so. Nothing ticked: the status line stays.
    f.scanner->setShowEmptyFolders(true);
    // The tick on b is left from the first call, so there is a choice but nothing in it can move.
    // The empty c isn't taken in its stead.
    f.scanner->trashEmptyFolders();
    EXPECT_EQ(
        f.scanner->status(),
        QStringLiteral("Nothing was moved to the Trash: none of the ticked folders is empty any more."));
    EXPECT_FALSE(f.scanner->showEmptyFolders());
    f.scanner->setEmptyFolderChoice({});
    f.scanner->setShowEmptyFolders(true);
    int reports = 0;
    // Connected only now, so the reports of the two earlier calls aren't counted.
    QObject::connect(f.scanner.get(), &Scanner::statusChanged, [&] { ++reports; });
    f.scanner->trashEmptyFolders();
    // With no tick at all the call just closes the list and doesn't touch the status.
    EXPECT_EQ(reports, 0);
    EXPECT_FALSE(f.scanner->showEmptyFolders());
}
