// The fault-injecting file system and the fake Trash that the model's tests stand on.
#include "platform/fakes/fake_filesystem.h"
#include "platform/fakes/fake_trash.h"
#include "support/test_environment.h"

#include <QFile>

#include <gmock/gmock.h>

using namespace platform;
using Operation = FakeFileSystem::Operation;

namespace {

// Exercises the two fakes against real files in temporary folders, so results can be checked on
// disk as well as by return code. The file system fake performs real moves and appends unless a
// test has armed a failure, a hook before the move or a case-insensitive folder, and it records
// its calls. The Trash fake is built on a file system fake and a folder of its own. Failures and
// hooks must be armed before the call they are meant to hit.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

class FakeFileSystemTest : public ::testing::Test
{
protected:
    // Members are initialised in this order: report is written into dir, so dir has to come first.
    FakeFileSystem fs;
    QString dir = testenv::makeTempFolder(QStringLiteral("fake"));
    QString report = testenv::writeFile(dir + QStringLiteral("/report.txt"), "mine");
};

TEST_F(FakeFileSystemTest, ATargetThatAppearsJustBeforeTheMoveIsNotReplaced)
{
    const QString target = dir + QStringLiteral("/Summary.txt");
    // The hook stands for another program that creates the target after the caller has looked and
    // before the move happens. An earlier exists() check cannot catch this, so the move itself has
    // to refuse.
    fs.setBeforeMove([](const QString&, const QString& to) { testenv::writeFile(to, "someone else's"); });
    ASSERT_FALSE(fs.exists(target));
    EXPECT_EQ(fs.moveNoReplace(report, target).code, EEXIST);
    EXPECT_EQ(contentsOf(target), "someone else's");
    EXPECT_EQ(contentsOf(report), "mine");
}

TEST_F(FakeFileSystemTest, InjectedFailuresHitTheirOperationAndPathOnly)
{
    const QString log = dir + QStringLiteral("/logs/rename-log.csv");
    // The failure is tied to a path, which need not exist yet; even the logs folder is created
    // only afterwards.
    fs.failOperation(Operation::Append, log, EACCES);
    // The folder "locked" is never created, so the EPERM expected below can only come from the
    // injection.
    fs.failOperation(Operation::Move, dir + QStringLiteral("/locked"), EPERM, 1, true);
    ASSERT_TRUE(fs.createDirectory(dir + QStringLiteral("/logs")).ok());

    const FileError refused = fs.appendToFile(log, "row\n");
    EXPECT_EQ(refused.code, EACCES);
    EXPECT_EQ(refused.message, QStringLiteral("Permission denied"));
    EXPECT_FALSE(fs.exists(log));
    EXPECT_TRUE(fs.appendToFile(dir + QStringLiteral("/logs/other.csv"), "row\n").ok());

    // By target, below the folder, once.
    EXPECT_EQ(fs.moveNoReplace(report, dir + QStringLiteral("/locked/inside.txt")).code, EPERM);
    // "locked-too.txt" begins with the same letters but is not below "locked", so a plain prefix
    // comparison of the strings would be wrong here.
    EXPECT_EQ(fs.moveNoReplace(report, dir + QStringLiteral("/locked-too.txt")).code, 0);
    // Refused moves are recorded too, each with its result, in the order of the calls.
    EXPECT_EQ(fs.calls(Operation::Move).size(), 2);
    EXPECT_EQ(fs.calls(Operation::Move).first().result.code, EPERM);
}

TEST_F(FakeFileSystemTest, TheSecondMoveOfACaseOnlyRenameCanBeMadeToFail)
{
    const QString temporary = dir + QStringLiteral("/.quillvane-1");
    // Calls are counted from one: the first move passes, the second gives EIO, and the third,
    // which undoes the first, passes again.
    fs.failNthCall(Operation::Move, 2, EIO);
    EXPECT_TRUE(fs.moveNoReplace(report, temporary).ok());
    EXPECT_EQ(fs.moveNoReplace(temporary, dir + QStringLiteral("/Report.txt")).code, EIO);
    EXPECT_TRUE(fs.moveNoReplace(temporary, report).ok()); // the move back
    EXPECT_EQ(contentsOf(report), "mine");
}

TEST_F(FakeFileSystemTest, ACaseInsensitiveFolderTreatsNamesThatDifferByCaseAsOneItem)
{
    const QString upper = dir + QStringLiteral("/Report.txt");
    EXPECT_FALSE(fs.exists(upper));
    // From here the same path gets another answer although nothing on the disk has changed.
    fs.addCaseInsensitiveFolder(dir);
    EXPECT_TRUE(fs.exists(upper));
    EXPECT_TRUE(fs.sameItem(upper, report));
    EXPECT_EQ(fs.readFile(upper, 100).bytes, "mine");

    // A direct case-only move is refused, so the rename must go through a temporary name.
    EXPECT_EQ(fs.moveNoReplace(report, upper).code, EEXIST);
    // With report.txt out of the way under a third name, nothing matches Report.txt any more and
    // the second move is free to take it.
    const QString temporary = dir + QStringLiteral("/.quillvane-2");
    ASSERT_TRUE(fs.moveNoReplace(report, temporary).ok());
    ASSERT_TRUE(fs.moveNoReplace(temporary, upper).ok());
    EXPECT_EQ(fs.listFolder(dir).entries.first().name, QStringLiteral("Report.txt"));

    // Folders below are not affected.
    testenv::writeFile(dir + QStringLiteral("/sub/a.txt"));
    EXPECT_FALSE(fs.exists(dir + QStringLiteral("/sub/A.txt")));
}

TEST(FakeTrashService, TrashesAndRestoresWithoutReplacing)
{
    FakeFileSystem fs;
    const QString dir = testenv::makeTempFolder(QStringLiteral("trash"));
    FakeTrashService trash(fs, dir + QStringLiteral("/Trash"));
    // Both items are called notes.txt, so the Trash has to find a different name for the second.
    const QString first = testenv::writeFile(dir + QStringLiteral("/a/notes.txt"), "first");
    const QString second = testenv::writeFile(dir + QStringLiteral("/b/notes.txt"), "second");

    const TrashResult one = trash.moveToTrash(first);
    const TrashResult two = trash.moveToTrash(second);
    ASSERT_TRUE(one.error.ok());
    ASSERT_TRUE(two.error.ok());
    EXPECT_NE(one.trashedPath, two.trashedPath);
    EXPECT_FALSE(fs.exists(first));
    EXPECT_EQ(contentsOf(two.trashedPath), "second");
    EXPECT_EQ(trash.moveToTrash(first).error.code, ENOENT);

    testenv::writeFile(first, "new item in the old place");
    // A refused restore must leave both sides alone: the new item keeps its place and the old one
    // stays in the Trash.
    EXPECT_EQ(trash.restore(one.trashedPath, first).code, EEXIST);
    EXPECT_EQ(contentsOf(first), "new item in the old place");
    EXPECT_EQ(contentsOf(one.trashedPath), "first");

    EXPECT_TRUE(trash.restore(two.trashedPath, second).ok());
    EXPECT_EQ(contentsOf(second), "second");
    // Only the restore that succeeded is listed, not the one refused above.
    EXPECT_EQ(trash.restoredPaths(), QStringList{second});

    // An item does exist at this path by now, so EACCES comes from the injected failure; a missing
    // item would give ENOENT.
    trash.failFor(first, EACCES);
    EXPECT_EQ(trash.moveToTrash(first).error.code, EACCES);
}

} // namespace
