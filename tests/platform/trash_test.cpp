// The freedesktop Trash on a real disk, through the fault-injecting file system.
#include "platform/fakes/fake_filesystem.h"
#include "platform/trash.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>
#include <utility>

using platform::FakeFileSystem;
using platform::FreedesktopTrash;

namespace {

struct TrashTest : ::testing::Test
{
    QString folder = testenv::makeTempFolder(QStringLiteral("trash"));
    // The data folder does not exist yet: the Trash makes it.
    QString home = folder + QStringLiteral("/data/Trash");
    FakeFileSystem files;
    QDateTime date = QDateTime(QDate(2024, 5, 1), QTime(9, 30, 5));
    FreedesktopTrash trash{files, home, [this] { return date; }};

    QString file(const QString& relative, const QByteArray& contents = "data")
    {
        return testenv::writeFile(folder + QLatin1Char('/') + relative, contents);
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static QStringList names(const QString& path)
    {
        return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                    QDir::Name);
    }
    static unsigned mode(const QString& path)
    {
        struct stat info
        {
        };
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
    }
    QString uid() const { return QString::number(::getuid()); }
};

TEST_F(TrashTest, HomeTrashKeepsAnEncodedRecordAndTwoItemsOfOneNameApart)
{
    const QString name = QStringLiteral("a b%é\nc.txt");
    const QString first = file(QStringLiteral("one/") + name, "first");
    const QString second = file(QStringLiteral("two/") + name, "second");

    const QList<platform::TrashResult> results = trash.moveToTrash({first, second});

    ASSERT_EQ(results.size(), 2);
    ASSERT_TRUE(results[0].error.ok()) << results[0].error.message.toStdString();
    ASSERT_TRUE(results[1].error.ok()) << results[1].error.message.toStdString();
    EXPECT_EQ(results[0].trashedPath, home + QStringLiteral("/files/") + name);
    EXPECT_EQ(results[1].trashedPath, home + QStringLiteral("/files/a b%é\nc.2.txt"));
    EXPECT_EQ(read(results[0].trashedPath), "first");
    EXPECT_EQ(read(results[1].trashedPath), "second");
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_EQ(read(home + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo")),
              "[Trash Info]\nPath=" + QFile::encodeName(folder).toPercentEncoding("/") +
                  "/one/a%20b%25%C3%A9%0Ac.txt\nDeletionDate=2024-05-01T09:30:05\n");
    // Made private where it did not exist, the data folder included.
    for (const QString& made : {folder + QStringLiteral("/data"), home, home + QStringLiteral("/files"),
                                home + QStringLiteral("/info")})
        EXPECT_EQ(mode(made), 0700u) << made.toStdString();
    // One flush for the records of the chunk, before the moves.
    EXPECT_EQ(files.calls(FakeFileSystem::Operation::SyncFileSystem).size(), 1);

    const QList<platform::FileError> back =
        trash.restore({{results[1].trashedPath, second}, {results[0].trashedPath, first}});
    trash.settle();
    EXPECT_TRUE(back.value(0).ok() && back.value(1).ok());
    EXPECT_EQ(read(first), "first");
    EXPECT_EQ(read(second), "second");
    EXPECT_TRUE(names(home + QStringLiteral("/info")).isEmpty());
    EXPECT_TRUE(names(home + QStringLiteral("/files")).isEmpty());
}

TEST_F(TrashTest, RestoreNeverReplacesAndDropsTheFolderSizeLine)
{
    const QString photos = folder + QStringLiteral("/Photos");
    file(QStringLiteral("Photos/a.jpg"));
    const QString other = file(QStringLiteral("Notes.txt"), "notes");
    const QList<platform::TrashResult> results = trash.moveToTrash({photos, other});
    ASSERT_TRUE(results[0].error.ok() && results[1].error.ok());
    testenv::writeFile(home + QStringLiteral("/directorysizes"),
                       "4096 1714555805 Photos\n12 1714555805 Other%20one\n");
    file(QStringLiteral("Notes.txt"), "a new one"); // the old place has been taken meanwhile

    const QList<platform::FileError> back =
        trash.restore({{results[0].trashedPath, photos}, {results[1].trashedPath, other}});
    trash.settle();

    EXPECT_TRUE(back[0].ok());
    EXPECT_EQ(back[1].code, EEXIST);
    EXPECT_TRUE(QFileInfo::exists(photos + QStringLiteral("/a.jpg")));
    EXPECT_EQ(read(other), "a new one");
    EXPECT_EQ(read(results[1].trashedPath), "notes"); // still in the Trash, with its record
    EXPECT_EQ(names(home + QStringLiteral("/info")), QStringList{QStringLiteral("Notes.txt.trashinfo")});
    EXPECT_EQ(read(home + QStringLiteral("/directorysizes")), "12 1714555805 Other%20one\n");
}

TEST_F(TrashTest, OtherMountsUseTheTrashAtTheirTop)
{
    const QString top = folder + QStringLiteral("/drive");
    files.addMountPoint(top);
    const QString item = file(QStringLiteral("drive/docs/report.pdf"));

    // No .Trash: the user's own .Trash-$uid, with a path relative to the top.
    platform::TrashResult result = trash.moveToTrash(item);
    ASSERT_TRUE(result.error.ok()) << result.error.message.toStdString();
    const QString own = top + QStringLiteral("/.Trash-") + uid();
    EXPECT_EQ(result.trashedPath, own + QStringLiteral("/files/report.pdf"));
    EXPECT_EQ(read(own + QStringLiteral("/info/report.pdf.trashinfo")),
              "[Trash Info]\nPath=docs/report.pdf\nDeletionDate=2024-05-01T09:30:05\n");
    EXPECT_EQ(mode(own), 0700u);

    // A shared .Trash with the sticky bit: $topdir/.Trash/$uid.
    const QString shared = top + QStringLiteral("/.Trash");
    QDir().mkpath(shared);
    ::chmod(QFile::encodeName(shared).constData(), 01777);
    result = trash.moveToTrash(file(QStringLiteral("drive/b.txt")));
    ASSERT_TRUE(result.error.ok());
    EXPECT_EQ(result.trashedPath, shared + QLatin1Char('/') + uid() + QStringLiteral("/files/b.txt"));
}

TEST_F(TrashTest, ASharedTrashThatIsALinkOrNotStickyIsPassedOver)
{
    const QString top = folder + QStringLiteral("/drive");
    files.addMountPoint(top);
    const QString elsewhere = folder + QStringLiteral("/elsewhere");
    QDir().mkpath(elsewhere);
    ::chmod(QFile::encodeName(elsewhere).constData(), 01777);
    QDir().mkpath(top);
    QFile::link(elsewhere, top + QStringLiteral("/.Trash"));

    const platform::TrashResult result = trash.moveToTrash(file(QStringLiteral("drive/c.txt")));

    ASSERT_TRUE(result.error.ok());
    EXPECT_EQ(result.trashedPath, top + QStringLiteral("/.Trash-") + uid() + QStringLiteral("/files/c.txt"));
    EXPECT_TRUE(names(elsewhere).isEmpty());
}

TEST_F(TrashTest, RefusalsLeaveEverythingWhereItWas)
{
    // A file system without a usable Trash (read-only), a failed move, the Trash itself and what holds it.
    const QString top = folder + QStringLiteral("/readonly");
    files.addMountPoint(top);
    const QString stuck = file(QStringLiteral("readonly/keep.txt"));
    files.failOperation(FakeFileSystem::Operation::CreatePrivateDirectory, top, EROFS, -1, true);
    const QString locked = file(QStringLiteral("locked.txt"));
    files.failOperation(FakeFileSystem::Operation::Move, locked, EACCES);
    ASSERT_TRUE(trash.moveToTrash(file(QStringLiteral("first.txt"))).error.ok()); // the home Trash exists
    const QString inTrash = home + QStringLiteral("/files/first.txt");

    const QList<platform::TrashResult> results =
        trash.moveToTrash({stuck, locked, inTrash, folder + QStringLiteral("/data")});

    ASSERT_EQ(results.size(), 4);
    EXPECT_EQ(results[0].error.code, EROFS);
    EXPECT_EQ(results[1].error.code, EACCES);
    EXPECT_EQ(results[2].error.message, QStringLiteral("It is in the Trash already."));
    EXPECT_EQ(results[3].error.message, QStringLiteral("It holds the Trash."));
    for (const platform::TrashResult& result : results)
        EXPECT_TRUE(result.trashedPath.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(stuck));
    EXPECT_TRUE(QFileInfo::exists(locked));
    EXPECT_TRUE(QFileInfo::exists(inTrash));
    // The failed move took its record back.
    EXPECT_EQ(names(home + QStringLiteral("/info")), QStringList{QStringLiteral("first.txt.trashinfo")});
}

// A folder on the way swapped for a link, after the item was chosen or while it lay in the Trash: no
// move runs through the link, so nothing outside the chosen folder goes to the Trash or comes out of it.
TEST_F(TrashTest, NoMoveRunsThroughALinkPlantedOnTheWay)
{
    const QString root = folder + QStringLiteral("/root");
    const QString chosen = file(QStringLiteral("root/A/keep.txt"), "inside");
    const QString outside = file(QStringLiteral("outside/keep.txt"), "outside");
    const QString swapped = root + QStringLiteral("/A");
    const auto swapForLink = [&](const QString& target) {
        ASSERT_TRUE(QDir(swapped).removeRecursively());
        ASSERT_TRUE(QFile::link(target, swapped));
    };
    const platform::TrashResult moved = trash.moveToTrash({chosen}, {}, root).value(0);
    ASSERT_TRUE(moved.error.ok()) << moved.error.message.toStdString();

    // Put back through a link: refused, the item stays in the Trash with its record.
    swapForLink(folder + QStringLiteral("/elsewhere"));
    QDir().mkpath(folder + QStringLiteral("/elsewhere"));
    EXPECT_EQ(trash.restore({{moved.trashedPath, chosen}}, {}, root).value(0).code, ELOOP);
    EXPECT_EQ(read(moved.trashedPath), "inside");
    EXPECT_TRUE(names(folder + QStringLiteral("/elsewhere")).isEmpty());

    // Into the Trash through a link: refused, the file outside stays, its record is taken back.
    QFile::remove(swapped);
    swapForLink(folder + QStringLiteral("/outside"));
    const platform::TrashResult refused = trash.moveToTrash({chosen}, {}, root).value(0);
    EXPECT_EQ(refused.error.code, ELOOP);
    EXPECT_EQ(read(outside), "outside");
    EXPECT_EQ(names(home + QStringLiteral("/files")), QStringList{QStringLiteral("keep.txt")});
    EXPECT_EQ(names(home + QStringLiteral("/info")), QStringList{QStringLiteral("keep.txt.trashinfo")});
}

// A large batch makes its records on several threads and moves folder by folder; items of one name still
// get their names in the given order, and every result, record and report belongs to its own item.
TEST_F(TrashTest, ALargeBatchOfSharedNamesKeepsEachItemWithItsRecord)
{
    QStringList paths;
    for (int f = 0; f < 40; ++f) // given as a name order gives them: the folders interleaved
        paths.append(file(QStringLiteral("f%1/same.txt").arg(39 - f), QByteArray::number(39 - f)));
    for (int f = 0; f < 40; ++f) {
        for (int i = 0; i < 25; ++i)
            paths.append(file(QStringLiteral("f%1/own %2.txt").arg(f).arg(i), "own"));
    }
    QHash<qsizetype, QString> reported;
    const QList<platform::TrashResult> results = trash.moveToTrash(
        paths, [&](qsizetype index, const QString& target) { reported.insert(index, target); });

    ASSERT_EQ(results.size(), paths.size());
    ASSERT_EQ(reported.size(), paths.size());
    for (int f = 0; f < 40; ++f) {
        const QString expected =
            f == 0 ? QStringLiteral("same.txt") : QStringLiteral("same.%1.txt").arg(f + 1);
        EXPECT_EQ(results[f].trashedPath, home + QStringLiteral("/files/") + expected);
        EXPECT_EQ(read(results[f].trashedPath), QByteArray::number(39 - f));
    }
    for (qsizetype i = 0; i < paths.size(); ++i) {
        ASSERT_TRUE(results[i].error.ok()) << results[i].error.message.toStdString();
        EXPECT_EQ(reported.value(i), results[i].trashedPath);
        const QString name =
            results[i].trashedPath.mid(results[i].trashedPath.lastIndexOf(QLatin1Char('/')) + 1);
        EXPECT_TRUE(read(home + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"))
                        .contains("Path=" + QFile::encodeName(paths[i]).toPercentEncoding("/") + '\n'))
            << name.toStdString();
        EXPECT_FALSE(QFileInfo::exists(paths[i]));
    }
    EXPECT_EQ(files.calls(FakeFileSystem::Operation::SyncFileSystem).size(), 1);
}

// A large batch puts its records away on several threads: every one of them goes, and only those.
TEST_F(TrashTest, ALargeBatchComesBackWithoutItsRecords)
{
    QStringList paths;
    for (int i = 0; i < 300; ++i)
        paths.append(file(QStringLiteral("many/%1.txt").arg(i), QByteArray::number(i)));
    const QString stays = file(QStringLiteral("stays.txt"));
    ASSERT_TRUE(trash.moveToTrash(stays).error.ok());
    const QList<platform::TrashResult> results = trash.moveToTrash(paths);
    QList<platform::TrashedItem> items;
    for (qsizetype i = 0; i < results.size(); ++i) {
        ASSERT_TRUE(results[i].error.ok()) << results[i].error.message.toStdString();
        items.append({results[i].trashedPath, paths[i]});
    }
    ASSERT_EQ(names(home + QStringLiteral("/info")).size(), 301);

    for (const platform::FileError& error : trash.restore(items))
        EXPECT_TRUE(error.ok()) << error.message.toStdString();
    trash.settle();
    EXPECT_EQ(read(paths[299]), "299");
    EXPECT_EQ(names(folder + QStringLiteral("/many")).size(), 300);
    EXPECT_EQ(names(home + QStringLiteral("/info")), QStringList{QStringLiteral("stays.txt.trashinfo")});
    EXPECT_EQ(names(home + QStringLiteral("/files")), QStringList{QStringLiteral("stays.txt")});
}

// The records of a put-back batch go after restore() returns, but before anything else happens: the
// next move to the Trash finds the name free again, and a Trash that is dropped leaves none behind.
TEST_F(TrashTest, RecordsOfAPutBackBatchAreGoneBeforeTheNextCall)
{
    QStringList paths;
    for (int i = 0; i < 200; ++i)
        paths.append(file(QStringLiteral("again/%1.txt").arg(i)));
    const auto putBack = [&](FreedesktopTrash& trash) {
        const QList<platform::TrashResult> results = trash.moveToTrash(paths);
        QList<platform::TrashedItem> items;
        for (qsizetype i = 0; i < results.size(); ++i)
            items.append({results[i].trashedPath, paths[i]});
        for (const platform::FileError& error : trash.restore(items))
            ASSERT_TRUE(error.ok()) << error.message.toStdString();
    };
    putBack(trash);
    const platform::TrashResult again = trash.moveToTrash(paths[199]);
    EXPECT_EQ(again.trashedPath, home + QStringLiteral("/files/199.txt"));
    EXPECT_EQ(names(home + QStringLiteral("/info")), QStringList{QStringLiteral("199.txt.trashinfo")});
    ASSERT_TRUE(trash.restore(again.trashedPath, paths[199]).ok());
    trash.settle();

    {
        FreedesktopTrash other(files, home, [this] { return date; });
        putBack(other);
    }
    EXPECT_TRUE(names(home + QStringLiteral("/info")).isEmpty());
}

// The Trash's files folder swapped for a link while the item lay there: nothing comes back through it.
TEST_F(TrashTest, NothingComesBackThroughAFilesFolderThatIsALink)
{
    const QString original = file(QStringLiteral("a.txt"), "mine");
    const platform::TrashResult moved = trash.moveToTrash(original);
    ASSERT_TRUE(moved.error.ok()) << moved.error.message.toStdString();
    const QString elsewhere = file(QStringLiteral("elsewhere/a.txt"), "theirs");
    ASSERT_TRUE(QDir(home + QStringLiteral("/files")).removeRecursively());
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/elsewhere"), home + QStringLiteral("/files")));

    EXPECT_EQ(trash.restore(moved.trashedPath, original).code, ELOOP);
    EXPECT_FALSE(QFileInfo::exists(original));
    EXPECT_EQ(read(elsewhere), "theirs");
    EXPECT_EQ(names(home + QStringLiteral("/info")), QStringList{QStringLiteral("a.txt.trashinfo")});
}

TEST_F(TrashTest, ALongNameStillGetsARecord)
{
    const QString name = QString(240, QLatin1Char('x')) + QStringLiteral(".txt");
    const platform::TrashResult result = trash.moveToTrash(file(name));
    ASSERT_TRUE(result.error.ok()) << result.error.message.toStdString();
    const QString trashed = QFileInfo(result.trashedPath).fileName();
    EXPECT_TRUE(trashed.endsWith(QStringLiteral(".txt")));
    EXPECT_LE(QFile::encodeName(trashed).size() + 10, 255);
    EXPECT_TRUE(QFileInfo::exists(home + QStringLiteral("/info/") + trashed + QStringLiteral(".trashinfo")));
}

// A link on the way to the data folder (/home → /var/home): the home Trash's real folder is found once
// and worked in; the record keeps the item's path as given.
TEST_F(TrashTest, AHomeTrashBehindALinkIsUsed)
{
    QDir().mkpath(folder + QStringLiteral("/var/home/user"));
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/var/home"), folder + QStringLiteral("/home")));
    const QString linkedHome = folder + QStringLiteral("/home/user/data/Trash");
    const QString realHome = folder + QStringLiteral("/var/home/user/data/Trash");
    FreedesktopTrash linked(files, linkedHome, [this] { return date; });
    const QString item = file(QStringLiteral("home/user/report.pdf"), "mine");

    const platform::TrashResult result = linked.moveToTrash(item);

    ASSERT_TRUE(result.error.ok()) << result.error.message.toStdString();
    EXPECT_EQ(result.trashedPath, realHome + QStringLiteral("/files/report.pdf"));
    EXPECT_EQ(read(realHome + QStringLiteral("/info/report.pdf.trashinfo")),
              "[Trash Info]\nPath=" + FreedesktopTrash::encodedPath(item) +
                  "\nDeletionDate=2024-05-01T09:30:05\n");
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/home")).isSymLink());
    // Given by either path, what lies in the Trash is in it already.
    for (const QString& inTrash : {result.trashedPath, linkedHome + QStringLiteral("/files/report.pdf")})
        EXPECT_EQ(linked.moveToTrash(inTrash).error.message, QStringLiteral("It is in the Trash already."));
    EXPECT_TRUE(linked.restore(result.trashedPath, item).ok());
    EXPECT_EQ(read(item), "mine");
}

// The user's .Trash-$uid on another drive is used only as a real folder of the user's own, with files/
// and info/ that are too; one that lets others in is made private. Otherwise the item stays, told why.
TEST_F(TrashTest, ALooseTrashOnAnotherDriveIsUsedOnlyWhenItIsTheUsers)
{
    const bool root = ::geteuid() == 0;
    const struct
    {
        const char* drive;
        std::function<void(const QString& own)> prepare;
        const char* refusedAt; // empty: used
    } cases[] = {
        {"open",
         [](const QString& own) {
             QDir().mkpath(own + QStringLiteral("/files"));
             ::chmod(QFile::encodeName(own).constData(), 0777);
         },
         ""},
        {"link",
         [this](const QString& own) {
             QDir().mkpath(folder + QStringLiteral("/theirs"));
             QFile::link(folder + QStringLiteral("/theirs"), own);
         },
         ""},
        {"links-inside",
         [this](const QString& own) {
             QDir().mkpath(own);
             QDir().mkpath(folder + QStringLiteral("/theirs"));
             QFile::link(folder + QStringLiteral("/theirs"), own + QStringLiteral("/info"));
         },
         "/info"},
        {"others-files",
         [](const QString& own) {
             QDir().mkpath(own + QStringLiteral("/files"));
             EXPECT_EQ(::chown(QFile::encodeName(own + QStringLiteral("/files")).constData(), 65534, 65534),
                       0);
         },
         "/files"},
        // Someone else's, which we may not even open (the superuser can, so the refusal is made here).
        {"others-unreadable",
         [this](const QString& own) {
             QDir().mkpath(own);
             // Only the superuser can hand it over; otherwise the refusal made below stands in for it.
             [[maybe_unused]] const bool handedOver =
                 ::chown(QFile::encodeName(own).constData(), 65534, 65534) == 0;
             ::chmod(QFile::encodeName(own).constData(), 0700);
             files.failOperation(FakeFileSystem::Operation::CheckOwnFolder, own, EACCES);
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drive);
        if (QByteArray(c.drive).startsWith("others-") && !root)
            continue; // only the superuser can give a folder away
        const QString top = folder + QLatin1Char('/') + QLatin1String(c.drive);
        files.addMountPoint(top);
        const QString own = top + QStringLiteral("/.Trash-") + uid();
        const QString item = file(QLatin1String(c.drive) + QStringLiteral("/a.txt"));
        c.prepare(own);

        const platform::TrashResult result = trash.moveToTrash(item);

        const bool refused = QByteArray(c.drive) != "open";
        EXPECT_EQ(result.error.failed(), refused) << result.error.message.toStdString();
        EXPECT_EQ(QFileInfo::exists(item), refused);
        if (!refused) {
            EXPECT_EQ(result.trashedPath, own + QStringLiteral("/files/a.txt"));
            EXPECT_EQ(mode(own), 0700u);
            continue;
        }
        EXPECT_EQ(result.error.message, QStringLiteral("The Trash folder “%1” isn't a folder of yours.")
                                            .arg(own + QLatin1String(c.refusedAt)));
        EXPECT_TRUE(names(folder + QStringLiteral("/theirs")).isEmpty());
    }
}

// A folder that is the top of a mount cannot move, and its refusal makes no Trash anywhere.
TEST_F(TrashTest, AMountPointIsRefusedWithoutMakingATrash)
{
    const QString mounted = folder + QStringLiteral("/outer/drive");
    file(QStringLiteral("outer/drive/a.txt"));
    files.addMountPoint(mounted);

    const platform::TrashResult result = trash.moveToTrash(mounted);

    EXPECT_EQ(result.error.code, EBUSY);
    EXPECT_EQ(names(folder + QStringLiteral("/outer")), QStringList{QStringLiteral("drive")});
    EXPECT_EQ(names(mounted), QStringList{QStringLiteral("a.txt")});
    EXPECT_TRUE(files.calls(FakeFileSystem::Operation::CreatePrivateDirectory).isEmpty());
}

namespace {

// A tmpfs mounted for one test, where the test may mount one (as root); undone at the end.
struct SecondDrive
{
    explicit SecondDrive(const QString& at) : path(at)
    {
        QDir().mkpath(path);
        mounted = ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, "size=4m,mode=0755") == 0;
    }
    ~SecondDrive()
    {
        if (mounted)
            ::umount2(QFile::encodeName(path).constData(), MNT_DETACH);
    }
    QString path;
    bool mounted = false;
};

// trash-cli's reading of the Trash, run with the test's data folder.
QByteArray runTrashCli(const QString& program, const QStringList& arguments, const QString& data,
                       const QString& workingFolder = {}, const QByteArray& input = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
    process.setProcessEnvironment(environment);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(20000);
    return process.readAllStandardOutput() + process.readAllStandardError();
}

} // namespace

// On a real second drive reached through a linked mount path: the Trash at the drive's real top, with a
// path relative to it; trash-cli lists and restores what went to the home Trash and to that one.
TEST_F(TrashTest, ASecondDriveThroughALinkAndTrashCliReadsBoth)
{
    const SecondDrive drive(folder + QStringLiteral("/mnt/drive"));
    if (!drive.mounted)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/mnt"), folder + QStringLiteral("/media")));
    const QString data = folder + QStringLiteral("/data");
    FreedesktopTrash& onDisk = trash;
    const QString onDrive = file(QStringLiteral("media/drive/docs/on drive.txt"), "drive");
    const QString atHome = file(QStringLiteral("notes/at home.txt"), "home");

    const QList<platform::TrashResult> results = onDisk.moveToTrash({onDrive, atHome});

    ASSERT_TRUE(results[0].error.ok()) << results[0].error.message.toStdString();
    ASSERT_TRUE(results[1].error.ok()) << results[1].error.message.toStdString();
    const QString own = drive.path + QStringLiteral("/.Trash-") + uid();
    EXPECT_EQ(results[0].trashedPath, own + QStringLiteral("/files/on drive.txt"));
    EXPECT_EQ(read(own + QStringLiteral("/info/on drive.txt.trashinfo")),
              "[Trash Info]\nPath=docs/on%20drive.txt\nDeletionDate=2024-05-01T09:30:05\n");
    // The drive's own top is refused as a mount point, and leaves no Trash in the folder above it.
    EXPECT_EQ(onDisk.moveToTrash(folder + QStringLiteral("/media/drive")).error.code, EBUSY);
    EXPECT_EQ(names(folder + QStringLiteral("/mnt")), QStringList{QStringLiteral("drive")});

    const QString list = QStandardPaths::findExecutable(QStringLiteral("trash-list"));
    const QString restore = QStandardPaths::findExecutable(QStringLiteral("trash-restore"));
    if (list.isEmpty() || restore.isEmpty())
        GTEST_SKIP() << "no trash-cli";
    const QByteArray listed = runTrashCli(list, {}, data);
    EXPECT_TRUE(listed.contains(QFile::encodeName(drive.path + QStringLiteral("/docs/on drive.txt"))))
        << listed.toStdString();
    EXPECT_TRUE(listed.contains(QFile::encodeName(atHome))) << listed.toStdString();
    for (const QString& item : {drive.path + QStringLiteral("/docs/on drive.txt"), atHome}) {
        const QString folderOfItem = QFileInfo(item).path();
        const QByteArray answer = runTrashCli(restore, {item}, data, folderOfItem, "0\n");
        EXPECT_TRUE(QFileInfo::exists(item)) << answer.toStdString();
    }
    EXPECT_EQ(read(drive.path + QStringLiteral("/docs/on drive.txt")), "drive");
    EXPECT_EQ(read(atHome), "home");
}

// GIO's own reader of the Trash, where the machine has a Trash backend for it.
TEST_F(TrashTest, GioListsWhatWasTrashed)
{
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty())
        GTEST_SKIP() << "no gio";
    const QString data = folder + QStringLiteral("/gio-data");
    FreedesktopTrash homeTrash(files, data + QStringLiteral("/Trash"));
    const QString item = file(QStringLiteral("gio/a b é.txt"));
    ASSERT_TRUE(homeTrash.moveToTrash(item).error.ok());

    QProcess list;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
    list.setProcessEnvironment(environment);
    // GIO reads the Trash through a backend daemon started on the session bus: give it a private bus
    // where the machine has one to give.
    const QString session = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    if (session.isEmpty())
        list.start(gio, {QStringLiteral("trash"), QStringLiteral("--list")});
    else
        list.start(session, {QStringLiteral("--"), gio, QStringLiteral("trash"), QStringLiteral("--list")});
    list.waitForFinished(10000);
    if (list.exitCode() != 0)
        GTEST_SKIP() << "gio cannot read the Trash here: " << list.readAllStandardError().toStdString();
    // gio prints the original path's bytes past ASCII as \xNN.
    QByteArray expected;
    for (const char byte : item.toUtf8()) {
        if (static_cast<unsigned char>(byte) < 0x80)
            expected.append(byte);
        else
            expected.append("\\x" +
                            QByteArray::number(static_cast<unsigned char>(byte), 16).rightJustified(2, '0'));
    }
    const QByteArray listed = list.readAllStandardOutput();
    EXPECT_TRUE(listed.contains("\t" + expected + "\n")) << listed.toStdString();
}

// --- the Trash's own folders swapped for links or other items while it works ---

// Puts a link to `target` where `path` was; what was there stays under `path`.real.
void swapForLink(const QString& path, const QString& target)
{
    ASSERT_EQ(::rename(QFile::encodeName(path).constData(),
                       QFile::encodeName(path + QStringLiteral(".real")).constData()),
              0);
    ASSERT_TRUE(QFile::link(target, path));
}

QList<platform::TrashedItem> toPutBack(const QList<platform::TrashResult>& results, const QStringList& paths)
{
    QList<platform::TrashedItem> items;
    for (qsizetype i = 0; i < results.size(); ++i) {
        if (results[i].error.ok())
            items.append({results[i].trashedPath, paths[i], results[i].identity});
    }
    return items;
}

// info/ replaced by a link to a folder of files named as the records, before an undo, during one and
// during a move to the Trash whose later items are refused: no record is ever removed through the link.
TEST_F(TrashTest, NoRecordIsRemovedThroughALinkAtInfo)
{
    enum class When { beforeUndo, duringUndo, duringMove };
    for (const When when : {When::beforeUndo, When::duringUndo, When::duringMove}) {
        const QString at = folder + QStringLiteral("/case%1").arg(int(when));
        const QString trashFolder = at + QStringLiteral("/Trash");
        FreedesktopTrash caseTrash(files, trashFolder, [this] { return date; });
        QStringList paths;
        for (const char* name : {"one.txt", "two.txt", "three.txt"})
            paths.append(testenv::writeFile(at + QStringLiteral("/docs/") + QLatin1String(name), "mine"));
        const QString decoys = at + QStringLiteral("/decoys");
        for (const QString& path : paths)
            testenv::writeFile(decoys + QLatin1Char('/') + QFileInfo(path).fileName() +
                                   QStringLiteral(".trashinfo"),
                               "decoy");
        const QString info = trashFolder + QStringLiteral("/info");
        int moves = 0;
        if (when == When::duringMove) {
            // The first item moves; the link is put in before it, and the two after it are refused.
            files.failOperation(FakeFileSystem::Operation::Move, paths[1], EACCES);
            files.failOperation(FakeFileSystem::Operation::Move, paths[2], EACCES);
            files.setBeforeMove([&](const QString&, const QString&) {
                if (moves++ == 0)
                    swapForLink(info, decoys);
            });
            const QList<platform::TrashResult> results = caseTrash.moveToTrash(paths);
            EXPECT_TRUE(results[0].error.ok());
            EXPECT_EQ(results[1].error.code, EACCES);
            // The refused items' records went from the info/ that was checked.
            EXPECT_EQ(names(info + QStringLiteral(".real")),
                      QStringList{QStringLiteral("one.txt.trashinfo")});
        } else {
            const QList<platform::TrashResult> results = caseTrash.moveToTrash(paths);
            if (when == When::beforeUndo)
                swapForLink(info, decoys);
            else
                files.setBeforeMove([&](const QString&, const QString&) {
                    if (moves++ == 1)
                        swapForLink(info, decoys);
                });
            for (const platform::FileError& error : caseTrash.restore(toPutBack(results, paths)))
                EXPECT_TRUE(error.ok()) << error.message.toStdString();
            caseTrash.settle();
            EXPECT_EQ(read(paths[2]), "mine");
            if (when == When::duringUndo) { // the records went from the info/ that was checked
                EXPECT_TRUE(names(info + QStringLiteral(".real")).isEmpty());
            }
        }
        files.clearFaults();
        EXPECT_EQ(names(decoys).size(), 3) << int(when);
        for (const QString& decoy : names(decoys))
            EXPECT_EQ(read(decoys + QLatin1Char('/') + decoy), "decoy") << int(when);
    }
}

// files/ replaced by a link after the Trash was checked and before the first move: every item goes into
// the files/ that was checked, none into the link's target; undo then names the link.
TEST_F(TrashTest, ItemsGoIntoTheFilesFolderThatWasChecked)
{
    const QString outside = folder + QStringLiteral("/outside");
    QDir().mkpath(outside);
    QStringList paths;
    for (int i = 0; i < 20; ++i)
        paths.append(file(QStringLiteral("docs/%1.txt").arg(i), QByteArray::number(i)));
    bool swapped = false;
    files.setBeforeMove([&](const QString&, const QString&) {
        if (!std::exchange(swapped, true))
            swapForLink(home + QStringLiteral("/files"), outside);
    });
    const QList<platform::TrashResult> results = trash.moveToTrash(paths);
    files.setBeforeMove({});

    EXPECT_TRUE(names(outside).isEmpty());
    EXPECT_EQ(names(home + QStringLiteral("/files.real")).size(), 20);
    EXPECT_EQ(read(home + QStringLiteral("/files.real/7.txt")), "7");
    const QList<platform::FileError> back = trash.restore(toPutBack(results, paths));
    ASSERT_EQ(back.size(), 20);
    EXPECT_EQ(back[0].code, ELOOP);
    EXPECT_EQ(back[0].message,
              QStringLiteral("the Trash folder “%1/files” has been replaced by a link").arg(home));
    EXPECT_FALSE(QFileInfo::exists(paths[0]));
}

// A second thread swaps items of the Trash with others in a loop (RENAME_EXCHANGE, bounded in count and
// time) while an undo runs; each move of the undo waits for the loop's next swap, so swaps fall between
// every look and move. No other item is ever put back in place of one of ours.
TEST_F(TrashTest, AnUndoPutsBackNoItemSwappedInUnderItsName)
{
    constexpr int count = 1100;
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths.append(file(QStringLiteral("mine/%1.txt").arg(i), "mine " + QByteArray::number(i)));
    const QList<platform::TrashResult> results = trash.moveToTrash(paths);
    const QString trashed = home + QStringLiteral("/files/");
    for (int i = 0; i < count; ++i)
        testenv::writeFile(trashed + QStringLiteral("decoy %1.txt").arg(i), "decoy");

    std::atomic<long> swaps{0};
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (long n = 0; n < 5'000'000 && !stop && std::chrono::steady_clock::now() < deadline; ++n) {
            const QByteArray a = QFile::encodeName(trashed + QStringLiteral("%1.txt").arg(n % count));
            const QByteArray b = QFile::encodeName(trashed + QStringLiteral("decoy %1.txt").arg(n % count));
            if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE) == 0)
                ++swaps;
        }
    });
    files.setBeforeMove([&](const QString&, const QString&) {
        const long seen = swaps;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (swaps == seen && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
    });
    while (swaps == 0)
        std::this_thread::yield();
    const long before = swaps;
    const QList<platform::FileError> errors = trash.restore(toPutBack(results, paths));
    const long during = swaps - before;
    stop = true;
    swapper.join();
    files.setBeforeMove({});
    trash.settle();

    EXPECT_GE(during, 1000);
    qsizetype back = 0;
    for (int i = 0; i < count; ++i) {
        const QByteArray there = read(paths[i]);
        EXPECT_TRUE(there == "mine " + QByteArray::number(i) || there == "<missing>")
            << i << there.toStdString();
        EXPECT_EQ(errors[i].ok(), there != "<missing>") << i << errors[i].message.toStdString();
        back += errors[i].ok();
    }
    // Whatever did not come back is still in the Trash, none of it under a private name.
    qsizetype inTrash = 0;
    for (const QString& name : names(home + QStringLiteral("/files"))) {
        EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << name.toStdString();
        inTrash += read(trashed + name).startsWith("mine ");
    }
    EXPECT_EQ(back + inTrash, count);
}

// An undo killed midway (SIGKILL): the records of the items already back are gone by the next start, so
// trash-cli lists only what the Trash holds.
TEST_F(TrashTest, AnUndoKilledMidwayLeavesRecordsOnlyOfWhatTheTrashHolds)
{
    constexpr int count = 300;
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths.append(file(QStringLiteral("back/%1.txt").arg(i), QByteArray::number(i)));
    const QList<platform::TrashResult> results = trash.moveToTrash(paths);
    const QList<platform::TrashedItem> items = toPutBack(results, paths);
    ASSERT_EQ(items.size(), count);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Killed half-way through.
        int moves = 0;
        files.setBeforeMove([&](const QString&, const QString&) {
            if (++moves == count / 2)
                ::kill(::getpid(), SIGKILL);
        });
        trash.restore(items);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    FreedesktopTrash next(files, home, [this] { return date; }); // the next start
    QStringList held = names(home + QStringLiteral("/files"));
    QStringList recorded = names(home + QStringLiteral("/info"));
    for (QString& name : recorded)
        name.chop(int(QStringLiteral(".trashinfo").size()));
    EXPECT_EQ(recorded, held);
    const qsizetype backNow = std::count_if(paths.cbegin(), paths.cend(),
                                            [](const QString& path) { return QFileInfo::exists(path); });
    EXPECT_GT(backNow, 0);
    EXPECT_EQ(backNow + held.size(), count);
    EXPECT_FALSE(names(home).join(QLatin1Char(' ')).contains(QStringLiteral(".quillvane")));

    const QString list = QStandardPaths::findExecutable(QStringLiteral("trash-list"));
    if (list.isEmpty())
        GTEST_SKIP() << "no trash-cli";
    const QByteArray listed = runTrashCli(list, {}, folder + QStringLiteral("/data"));
    // trash-cli lists every mounted drive's Trash too, where a test running beside this one may have
    // trashed something: count the lines of this test's items only.
    const QByteArray ours = QFile::encodeName(folder + QStringLiteral("/back/"));
    const QList<QByteArray> lines = listed.split('\n');
    const qsizetype listedHere = std::count_if(lines.cbegin(), lines.cend(),
                                               [&](const QByteArray& line) { return line.contains(ours); });
    EXPECT_EQ(listedHere, held.size()) << listed.toStdString();
}

TEST(TrashRecord, PathsArePercentEncodedBytes)
{
    const struct
    {
        QString path;
        QByteArray encoded;
    } cases[] = {
        {QStringLiteral("/home/u/plain-name_1.~txt"), "/home/u/plain-name_1.~txt"},
        {QStringLiteral("/a b/50%/x"), "/a%20b/50%25/x"},
        {QStringLiteral("/é/\n#?"), "/%C3%A9/%0A%23%3F"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FreedesktopTrash::encodedPath(c.path), c.encoded) << c.path.toStdString();
}

} // namespace
