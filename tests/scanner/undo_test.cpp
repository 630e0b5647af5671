// Undo: newest batch first, through the same no-replace moves, and never at the cost of another item.
#include "rename_fixture.h"
#include "scan_driver.h"

#include <gmock/gmock.h>

#include <functional>

using ::testing::ElementsAre;

TEST(Undo, WithAnEmptyHistoryThereIsNothingToUndo)
{
    RenameFixture f;
    int historyAssigned = 0;
    QObject::connect(f.scanner.get(), &Scanner::historyChanged, [&] { ++historyAssigned; });

    EXPECT_FALSE(f.scanner->canUndo());
    EXPECT_EQ(f.scanner->undoTitle(), QStringLiteral("Undo Last Rename"));
    f.scanner->undoLast();
    EXPECT_EQ(f.scanner->status(), Scanner::initialStatus());
    EXPECT_EQ(historyAssigned, 0);
}

TEST(Undo, TitleNamesTheNewestBatchAndItsCount)
{
    RenameFixture f;
    f.file("a");
    f.file("b");
    f.file("c");
    f.scanner->runRenames(QStringLiteral("First"), {{f.url("a"), QStringLiteral("a1")}});
    EXPECT_TRUE(f.scanner->canUndo());
    EXPECT_EQ(f.scanner->undoTitle(), QStringLiteral("Undo “First” (1 item)"));
    f.scanner->runRenames(QStringLiteral("Second"),
                          {{f.url("b"), QStringLiteral("b1")}, {f.url("c"), QStringLiteral("c1")}});
    EXPECT_EQ(f.scanner->undoTitle(), QStringLiteral("Undo “Second” (2 items)"));

    f.scanner->undoLast();
    EXPECT_EQ(f.scanner->undoTitle(), QStringLiteral("Undo “First” (1 item)"));
    EXPECT_THAT(f.namesIn(), ElementsAre("a1", "b", "c"));
}

TEST(Undo, RenamesAFolderAndItsContentsBackAndLogsIt)
{
    RenameFixture f;
    f.file("Photoz/Holliday.jpg", "photo");
    f.scanner->runRenames(QStringLiteral("Tidy"),
                          {{f.url("Photoz"), QStringLiteral("Photos")},
                           {f.url("Photoz/Holliday.jpg"), QStringLiteral("Holiday.jpg")}});
    ASSERT_THAT(f.namesIn("Photos"), ElementsAre("Holiday.jpg"));

    f.scanner->undoLast();

    EXPECT_THAT(f.namesIn(), ElementsAre("Photoz"));
    EXPECT_THAT(f.namesIn("Photoz"), ElementsAre("Holliday.jpg"));
    EXPECT_EQ(f.contents("Photoz/Holliday.jpg"), "photo");
    EXPECT_FALSE(f.scanner->canUndo());
    // No folder is open, so the message goes straight to the status line.
    EXPECT_EQ(f.scanner->status(), QStringLiteral("Undid “Tidy”: restored 2 names."));
    const QStringList lines = f.logLines();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[3].contains(
        QStringLiteral(",\"Undo: Tidy\",\"%1\",\"%2\"").arg(f.path("Photos"), f.path("Photoz"))));
    EXPECT_TRUE(lines[4].contains(QStringLiteral(",\"Undo: Tidy\",\"%1\",\"%2\"")
                                      .arg(f.path("Photoz/Holiday.jpg"), f.path("Photoz/Holliday.jpg"))));
}

// The folder cannot go back (its old name is taken, or a link has replaced it): its contents, which
// are still inside it under their new names, say so instead of "No such file or directory".
TEST(Undo, ContentsOfAFolderThatCannotGoBackSayWhy)
{
    struct Case
    {
        const char* fault;
        std::function<void(RenameFixture&)> apply;
        QString folderReason;
    };
    const QList<Case> cases = {
        {"old name taken", [](RenameFixture& f) { f.folderAt(QStringLiteral("Photoz")); },
         QStringLiteral("“Photoz” already exists")},
        {"folder swapped for a link",
         [](RenameFixture& f) {
             ASSERT_TRUE(QFile::rename(f.path("Photos"), f.folder + QStringLiteral("/elsewhere")));
             ASSERT_TRUE(QFile::link(f.folder + QStringLiteral("/elsewhere"), f.path("Photos")));
         },
         QStringLiteral("a different item has that name now")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        RenameFixture f;
        f.file("Photoz/Holliday.jpg", "photo");
        f.scanner->runRenames(QStringLiteral("Tidy"),
                              {{f.url("Photoz"), QStringLiteral("Photos")},
                               {f.url("Photoz/Holliday.jpg"), QStringLiteral("Holiday.jpg")}});
        c.apply(f);

        f.scanner->undoLast();

        EXPECT_EQ(f.scanner->status(),
                  QStringLiteral("Undid “Tidy”: restored 0 names. 2 couldn't be restored: Photos (%1); "
                                 "Holiday.jpg (its folder “Photos” couldn't be restored)")
                      .arg(c.folderReason));
        EXPECT_EQ(f.contents("Photos/Holiday.jpg"), "photo");
        EXPECT_FALSE(f.scanner->canUndo());
    }
}

// The renamed item was removed, or its old name was taken, after the rename: undo destroys nothing,
// names what it could not restore, and the batch is gone all the same.
TEST(Undo, NeverTakesANameThatIsInUseAgainAndNamesWhatItCouldNotRestore)
{
    RenameFixture f;
    for (const char* name : {"a", "b", "c", "d", "e", "f"})
        f.file(QString::fromUtf8(name), "mine");
    f.scanner->runRenames(QStringLiteral("Number"), {{f.url("a"), QStringLiteral("a1")},
                                                     {f.url("b"), QStringLiteral("b1")},
                                                     {f.url("c"), QStringLiteral("c1")},
                                                     {f.url("d"), QStringLiteral("d1")},
                                                     {f.url("e"), QStringLiteral("e1")},
                                                     {f.url("f"), QStringLiteral("f1")}});
    QFile::remove(f.path("b1"));
    for (const char* name : {"c", "d", "e", "f"})
        f.file(QString::fromUtf8(name), "new");

    f.scanner->undoLast();

    // Undo goes newest first; five failures, three named, no ellipsis.
    EXPECT_EQ(f.scanner->status(), QStringLiteral("Undid “Number”: restored 1 name. 5 couldn't be restored: "
                                                  "f1 (“f” already exists); e1 (“e” already exists); "
                                                  "d1 (“d” already exists)"));
    EXPECT_THAT(f.namesIn(), ElementsAre("a", "c", "c1", "d", "d1", "e", "e1", "f", "f1"));
    for (const char* name : {"c", "d", "e", "f"})
        EXPECT_EQ(f.contents(QString::fromUtf8(name)), "new");
    EXPECT_EQ(f.contents("f1"), "mine");
    EXPECT_FALSE(f.scanner->canUndo());
}

// Another item took the renamed item's name after the rename: undo leaves that stranger alone.
TEST(Undo, MovesBackOnlyTheItemItRenamed)
{
    RenameFixture f;
    f.file("a", "mine");
    f.file("b", "mine");
    f.scanner->runRenames(QStringLiteral("Number"),
                          {{f.url("a"), QStringLiteral("a1")}, {f.url("b"), QStringLiteral("b1")}});
    // Made while b1 still exists, so it cannot reuse b1's inode.
    f.file("stranger", "theirs");
    ASSERT_TRUE(QFile::remove(f.path("b1")));
    ASSERT_TRUE(QFile::rename(f.path("stranger"), f.path("b1")));

    f.scanner->undoLast();

    EXPECT_EQ(f.scanner->status(), QStringLiteral("Undid “Number”: restored 1 name. 1 couldn't be restored: "
                                                  "b1 (a different item has that name now)"));
    EXPECT_THAT(f.namesIn(), ElementsAre("a", "b1"));
    EXPECT_EQ(f.contents("b1"), "theirs");
    EXPECT_EQ(f.contents("a"), "mine");
}

// ext4 hands a freed inode number straight to the next new file: the birth time tells the two apart.
TEST(Undo, ANewFileWithTheFreedInodeNumberKeepsItsName)
{
    RenameFixture f;
    f.file("a", "mine");
    f.scanner->runRenames(QStringLiteral("Number"), {{f.url("a"), QStringLiteral("a1")}});
    const quint64 inode = f.scanner->history().last().records.first().inode;
    ASSERT_TRUE(QFile::remove(f.path("a1")));
    f.file("a1", "theirs");
    // Where the disk did not reuse the number, the test still holds, on the inode alone.
    if (f.files->facts(f.path("a1")).inode == inode && f.files->facts(f.path("a1")).birthNanoseconds == 0)
        GTEST_SKIP() << "the inode number came back and the file system records no birth time";

    f.scanner->undoLast();

    EXPECT_EQ(f.scanner->status(), QStringLiteral("Undid “Number”: restored 0 names. 1 couldn't be restored: "
                                                  "a1 (a different item has that name now)"));
    EXPECT_THAT(f.namesIn(), ElementsAre("a1"));
    EXPECT_EQ(f.contents("a1"), "theirs");
}

TEST(Undo, PutsTrashedItemsBackUnlessTheirPlaceIsTakenOrTheyAreGone)
{
    RenameFixture f;
    f.file("kept.txt", "old");
    f.file("taken.txt", "old");
    f.file("emptied.txt", "old");
    QList<RenameRecord> records;
    for (const char* name : {"kept.txt", "taken.txt", "emptied.txt"}) {
        const platform::TrashResult trashed = f.fakeTrash->moveToTrash(f.path(QString::fromUtf8(name)));
        ASSERT_TRUE(trashed.error.ok());
        records.append({f.url(QString::fromUtf8(name)), QUrl::fromLocalFile(trashed.trashedPath)});
    }
    ScannerTestAccess::setHistory(*f.scanner, {RenameBatch{.title = QStringLiteral("Move to Trash"),
                                                           .records = records,
                                                           .kind = BatchKind::trash}});
    f.file("taken.txt", "new");
    const QString stillInTrash = f.fakeTrash->placeInTrash(f.path("taken.txt"));
    QFile::remove(f.fakeTrash->placeInTrash(f.path("emptied.txt")));

    f.scanner->undoLast();

    EXPECT_EQ(f.scanner->status(),
              QStringLiteral("Undid “Move to Trash”: put back 1 item from the Trash. "
                             "2 couldn't be restored: emptied.txt (no longer in the Trash); "
                             "taken.txt (an item with that name is already there)"));
    EXPECT_EQ(f.contents("kept.txt"), "old");
    EXPECT_EQ(f.contents("taken.txt"), "new");
    EXPECT_TRUE(QFileInfo::exists(stillInTrash));
    EXPECT_FALSE(f.scanner->canUndo());
    const QStringList lines = f.logLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].contains(QStringLiteral(",\"Undo: Move to Trash\",")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(",\"%1\"").arg(f.path("kept.txt"))));
}

// With a folder open, undo scans it again and its message ends the scan's summary; an undo started from
// the Home page leaves Home shown, and a deletion mark follows its item back to the old name.
TEST(Undo, WithAFolderOpenScansAgainAndKeepsHomeAndMarks)
{
    RenameFixture f;
    f.spellChecker->addWords({QStringLiteral("apple"), QStringLiteral("pear")});
    f.file("apple.txt");
    f.file("pear.txt");
    ScannerTestAccess::assignRoot(*f.scanner, QUrl::fromLocalFile(f.root));
    f.scanner->runRenames(QStringLiteral("Swap"), {{f.url("apple.txt"), QStringLiteral("apple 2.txt")}});
    f.scanner->setMarkedForTrash({f.path("apple 2.txt"), f.path("pear.txt")});
    f.scanner->setShowHome(true);

    f.scanner->undoLast();

    EXPECT_TRUE(f.scanner->isScanning());
    EXPECT_TRUE(f.scanner->showHome());
    ASSERT_TRUE(scandriver::finishScan(*f.scanner, *f.clock));
    EXPECT_TRUE(f.scanner->status().endsWith(QStringLiteral("  Undid “Swap”: restored 1 name.")))
        << f.scanner->status().toStdString();
    EXPECT_THAT(f.namesIn(), ElementsAre("apple.txt", "pear.txt"));
    EXPECT_EQ(f.scanner->markedForTrash(), (QSet<QString>{f.path("apple.txt"), f.path("pear.txt")}));
}

// Titles hold what the user typed (a find text of the Rename Tools, say); they are shown as they stand.
TEST(Undo, TitlesWithPercentSignsAreShownAsTheyStand)
{
    RenameFixture f;
    f.file("a");
    const QString title = QStringLiteral("Replace “%1%2” with “%3”");
    f.scanner->runRenames(title, {{f.url("a"), QStringLiteral("b")}});
    EXPECT_EQ(f.scanner->status(), title + QStringLiteral(": renamed 1 item.  (Ctrl+Alt+Z to undo)"));
    EXPECT_EQ(f.scanner->undoTitle(),
              QStringLiteral("Undo “%1” (1 item)").replace(QStringLiteral("%1"), title));

    f.scanner->undoLast();
    EXPECT_EQ(f.scanner->status(), QStringLiteral("Undid “") + title + QStringLiteral("”: restored 1 name."));
}
