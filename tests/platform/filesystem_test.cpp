// The POSIX file system: lstat facts, listings with undecodable names, moves that never replace, and
// the file writes and reads.
#include "platform/filesystem.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>

#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>

using namespace platform;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

namespace {

// Runs the POSIX file system against real files, links, pipes and folders in a temporary folder
// that each test gets for itself. The tests set up a state with plain system calls or helpers,
// make one call on the class under test, and then compare both the errno-style code and what is
// left on the disk. Operations with two implementations are run through both with the same
// expectations. Later tests swap a folder for a link between two calls, so the order of their
// steps is the point of them. Some depend on the rights of the user and adapt when run as root.
QByteArray raw(const QString& path)
{
    return QFile::encodeName(path);
}

// A file that cannot be opened gives a marker text instead of empty bytes, so a missing file never
// passes for an empty one.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The target is stored as given: it may be relative or lead nowhere. A failed assertion here
// returns from this helper only; the calling test goes on.
void makeSymlink(const QString& target, const QString& link)
{
    ASSERT_EQ(::symlink(raw(target).constData(), raw(link).constData()), 0);
}

// readlink() writes no terminating zero, so the length it returns decides where the text ends. A
// path that is not a link gives a null string.
QString readLink(const QString& link)
{
    char buffer[4096] = {};
    const ssize_t length = ::readlink(raw(link).constData(), buffer, sizeof buffer - 1);
    return length < 0 ? QString() : QFile::decodeName(QByteArray(buffer, length));
}

QStringList names(const QList<FolderEntry>& entries)
{
    QStringList result;
    for (const FolderEntry& entry : entries)
        result.append(entry.name);
    return result;
}

class FileSystemTest : public ::testing::Test
{
protected:
    PosixFileSystem fs;
    QString dir = testenv::makeTempFolder(QStringLiteral("fs"));
};

TEST_F(FileSystemTest, FactsDoNotFollowLinks)
{
    const QString folder = dir + QStringLiteral("/folder");
    ASSERT_TRUE(fs.createDirectory(folder).ok());
    const QString file = testenv::writeFile(dir + QStringLiteral("/file.txt"), "12345");
    // One link leads to a real folder and one to nothing. A stat() that follows links would call
    // the first a directory and the second missing.
    makeSymlink(folder, dir + QStringLiteral("/to-folder"));
    makeSymlink(dir + QStringLiteral("/nowhere"), dir + QStringLiteral("/dangling"));

    const FileFacts fileFacts = fs.facts(file);
    EXPECT_TRUE(fileFacts.isFile());
    EXPECT_EQ(fileFacts.size, 5);
    EXPECT_TRUE(fileFacts.modified.isValid());
    EXPECT_EQ(fileFacts.modified.timeSpec(), Qt::UTC);

    EXPECT_TRUE(fs.isDirectory(folder));
    EXPECT_TRUE(fs.isSymlink(dir + QStringLiteral("/to-folder")));
    EXPECT_FALSE(fs.isDirectory(dir + QStringLiteral("/to-folder")));
    // A dangling link is still an item that occupies its name, so it has to count as existing.
    EXPECT_TRUE(fs.exists(dir + QStringLiteral("/dangling")));

    const FileFacts missing = fs.facts(dir + QStringLiteral("/nowhere"));
    EXPECT_FALSE(missing.exists());
    EXPECT_EQ(missing.error.code, ENOENT);
    EXPECT_EQ(missing.error.message, QStringLiteral("No such file or directory"));
}

TEST_F(FileSystemTest, ModificationDateIsTheFilesOwn)
{
    const QString file = testenv::writeFile(dir + QStringLiteral("/dated.txt"), "x");
    // The first entry is the access time and the second the modification time; they differ so that
    // a mix-up shows. 250000000 nanoseconds are 250 milliseconds, which gives the 1714555800250
    // expected below.
    const timespec times[2] = {{1700000000, 0}, {1714555800, 250000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, raw(file).constData(), times, 0), 0);
    EXPECT_EQ(fs.facts(file).modified, QDateTime::fromMSecsSinceEpoch(1714555800250LL, Qt::UTC));
}

TEST_F(FileSystemTest, SameItemComparesDeviceAndInode)
{
    const QString a = testenv::writeFile(dir + QStringLiteral("/a.txt"), "same");
    // Equal contents, but a second inode: comparing bytes would wrongly call these the same item.
    const QString b = testenv::writeFile(dir + QStringLiteral("/b.txt"), "same");
    const QString hard = dir + QStringLiteral("/hard.txt");
    ASSERT_EQ(::link(raw(a).constData(), raw(hard).constData()), 0);
    makeSymlink(a, dir + QStringLiteral("/soft.txt"));

    EXPECT_TRUE(fs.sameItem(a, hard));
    // Another spelling of the same path, so comparing the strings is not enough either.
    EXPECT_TRUE(fs.sameItem(a, dir + QStringLiteral("/./a.txt")));
    EXPECT_FALSE(fs.sameItem(a, b));
    EXPECT_FALSE(fs.sameItem(a, dir + QStringLiteral("/soft.txt"))); // the link itself is another item
    // Two failed look-ups must not count as a match, even for the same path.
    EXPECT_FALSE(fs.sameItem(dir + QStringLiteral("/gone"), dir + QStringLiteral("/gone")));
}

// A folder held open for lookups answers each name as the disk is at that moment, and is never reached
// through a link in its own place.
TEST_F(FileSystemTest, LookupsInAnOpenFolderSeeTheDiskAsItIsNow)
{
    const QString file = testenv::writeFile(dir + QStringLiteral("/file.txt"), "x");
    makeSymlink(dir + QStringLiteral("/nowhere"), dir + QStringLiteral("/dangling"));
    // Opened before the changes below, so a look-up that had read the folder once and kept the
    // names would give outdated answers.
    const std::unique_ptr<FileSystem::FolderLookup> lookup = fs.lookUpIn(dir);

    const FileFacts facts = fs.facts(file);
    EXPECT_EQ(lookup->entry(QStringLiteral("file.txt")), (DeviceInode{facts.device, facts.inode}));
    const FileFacts link = fs.facts(dir + QStringLiteral("/dangling"));
    // The link's own inode is returned although its target does not exist.
    EXPECT_EQ(lookup->entry(QStringLiteral("dangling")), (DeviceInode{link.device, link.inode}));
    EXPECT_EQ(lookup->entry(QStringLiteral("later.txt")), std::nullopt);

    testenv::writeFile(dir + QStringLiteral("/later.txt"), "x");
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_NE(lookup->entry(QStringLiteral("later.txt")), std::nullopt);
    EXPECT_EQ(lookup->entry(QStringLiteral("file.txt")), std::nullopt);

    makeSymlink(dir, dir + QStringLiteral("/to-dir"));
    // Opening through a link, or opening a missing folder, still returns an object that can be
    // called; it just finds nothing. later.txt does exist behind this link, so following it would
    // give a result.
    EXPECT_EQ(fs.lookUpIn(dir + QStringLiteral("/to-dir"))->entry(QStringLiteral("later.txt")), std::nullopt);
    EXPECT_EQ(fs.lookUpIn(dir + QStringLiteral("/gone"))->entry(QStringLiteral("later.txt")), std::nullopt);
}

TEST_F(FileSystemTest, ListingReportsKindsAndKeepsUndecodableNamesApart)
{
    ASSERT_TRUE(fs.createDirectory(dir + QStringLiteral("/sub")).ok());
    testenv::writeFile(dir + QStringLiteral("/Café.txt"));
    testenv::writeFile(dir + QStringLiteral("/\uFFFD.txt")); // a valid name that holds U+FFFD itself
    makeSymlink(QStringLiteral("sub"), dir + QStringLiteral("/link"));
    // The lone byte E9 is "é" in Latin-1 but not valid UTF-8. The file is made with open() because
    // the name has to reach the disk as these exact bytes.
    const QByteArray latin1Name = raw(dir) + "/caf\xe9.txt";
    const int fd = ::open(latin1Name.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);

    const FolderListing listing = fs.listFolder(dir);
    ASSERT_TRUE(listing.error.ok());
    // The undecodable name must be absent here. A decoder that put U+FFFD in its place would
    // produce a name much like the real one in this list.
    EXPECT_THAT(names(listing.entries),
                UnorderedElementsAre(QStringLiteral("sub"), QStringLiteral("Café.txt"),
                                     QStringLiteral("\uFFFD.txt"), QStringLiteral("link")));
    for (const FolderEntry& entry : listing.entries) {
        // The link leads to a folder but is reported as a link.
        const EntryKind expected = entry.name == QLatin1String("sub")    ? EntryKind::Directory
                                   : entry.name == QLatin1String("link") ? EntryKind::Symlink
                                                                         : EntryKind::File;
        EXPECT_EQ(entry.kind, expected) << entry.name.toStdString();
        EXPECT_TRUE(entry.validUtf8);
        EXPECT_EQ(entry.rawName, entry.name.toUtf8());
    }
    // The raw bytes are kept, so the item can still be told from others even without a valid name.
    ASSERT_EQ(listing.undecodable.size(), 1);
    EXPECT_EQ(listing.undecodable.first().rawName, QByteArray("caf\xe9.txt"));
    EXPECT_FALSE(listing.undecodable.first().validUtf8);
    EXPECT_EQ(listing.undecodable.first().kind, EntryKind::File);
    ::unlink(latin1Name.constData()); // Qt's clean-up of the temporary folder cannot see it
}

TEST_F(FileSystemTest, ListingThatFailsIsAnErrorNotAnEmptyFolder)
{
    const QString file = testenv::writeFile(dir + QStringLiteral("/plain.txt"));
    EXPECT_EQ(fs.listFolder(dir + QStringLiteral("/missing")).error.code, ENOENT);
    // A path that exists but is no folder has an error of its own, apart from ENOENT.
    EXPECT_EQ(fs.listFolder(file).error.code, ENOTDIR);
}

TEST_F(FileSystemTest, ListingAFolderWithoutReadPermissionIsAnError)
{
    const QString locked = dir + QStringLiteral("/locked");
    ASSERT_TRUE(fs.createDirectory(locked).ok());
    testenv::writeFile(locked + QStringLiteral("/inside.txt"));
    // The permissions go last, as the file inside could not be created by an ordinary user once
    // they are gone.
    ASSERT_EQ(::chmod(raw(locked).constData(), 0), 0);
    // Root reads every folder; for this thread only, act on files as an ordinary user, which also
    // drops the capability to override permissions.
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        ::setfsuid(65534);
        // setfsuid() reports no failure; it only returns the previous id. The invalid id -1
        // changes nothing, so this second call reads back whether the first one took effect.
        if (::setfsuid(uid_t(-1)) != 65534) {
            ::chmod(raw(locked).constData(), 0755);
            // The permissions were put back before this, since skipping leaves the test at once.
            GTEST_SKIP() << "cannot act as an ordinary user here";
        }
    }
    // The result is kept and checked later, so that only this one call runs under the other
    // identity and both changes are undone before an expectation can fail.
    const FolderListing listing = fs.listFolder(locked);
    if (asRoot)
        ::setfsuid(0);
    ::chmod(raw(locked).constData(), 0755);
    EXPECT_EQ(listing.error.code, EACCES);
    EXPECT_EQ(listing.error.message, QStringLiteral("Permission denied"));
    EXPECT_TRUE(listing.entries.isEmpty());
}

// The plain road (renameat2) and the road for file systems that refuse its flag behave alike.
using MoveFunction = std::function<FileError(PosixFileSystem&, const QString&, const QString&)>;

// One way of moving, with the name that appears in the trace of a failed expectation.
struct MoveRoad
{
    const char* name;
    MoveFunction move;
};

// The fallback is called directly, so it is tested even where the kernel accepts the flag and
// moveNoReplace() would have no need of it.
const MoveRoad kRoads[] = {
    {"renameat2",
     [](PosixFileSystem& fs, const QString& a, const QString& b) { return fs.moveNoReplace(a, b); }},
    {"fallback", [](PosixFileSystem&, const QString& a,
                    const QString& b) { return PosixFileSystem::moveWithoutRenameFlag(a, b); }},
};

TEST_F(FileSystemTest, MoveNeverReplacesAnything)
{
    // Something that already holds the target name: make puts it there, and intact tells
    // afterwards whether it is unchanged.
    struct Occupant
    {
        const char* name;
        std::function<void(const QString&)> make;
        std::function<bool(const QString&)> intact;
    };
    // Each kind catches a different mistake. Plain rename() replaces an existing file, and also an
    // empty folder when a folder is moved. A check that follows links would take the dangling one
    // for a free name.
    const QList<Occupant> occupants = {
        {"file", [](const QString& p) { testenv::writeFile(p, "occupant"); },
         [](const QString& p) { return contentsOf(p) == "occupant"; }},
        {"empty folder", [this](const QString& p) { fs.createDirectory(p); },
         [this](const QString& p) { return fs.isDirectory(p); }},
        {"dangling link", [](const QString& p) { EXPECT_EQ(::symlink("nowhere", raw(p).constData()), 0); },
         [](const QString& p) { return readLink(p) == QStringLiteral("nowhere"); }},
    };
    for (const MoveRoad& road : kRoads) {
        for (const Occupant& occupant : occupants) {
            for (const bool sourceIsFolder : {false, true}) {
                SCOPED_TRACE(std::string(road.name) + ", onto " + occupant.name +
                             (sourceIsFolder ? ", moving a folder" : ", moving a file"));
                // A new folder for each of the twelve combinations, so that one wrong move cannot
                // disturb the next.
                const QString case_ = testenv::makeTempFolder(QStringLiteral("move"));
                const QString source = case_ + QStringLiteral("/source");
                const QString target = case_ + QStringLiteral("/target");
                if (sourceIsFolder)
                    testenv::writeFile(source + QStringLiteral("/inside.txt"), "mine");
                else
                    testenv::writeFile(source, "mine");
                occupant.make(target);

                const FileError error = road.move(fs, source, target);
                EXPECT_EQ(error.code, EEXIST);
                EXPECT_EQ(error.message, QStringLiteral("File exists"));
                EXPECT_TRUE(occupant.intact(target));
                // A refusal has to leave the source where it was, with its contents.
                EXPECT_EQ(contentsOf(sourceIsFolder ? source + QStringLiteral("/inside.txt") : source),
                          "mine");
            }
        }
    }
}

TEST_F(FileSystemTest, MoveCarriesTheItemItself)
{
    for (const MoveRoad& road : kRoads) {
        SCOPED_TRACE(road.name);
        const QString case_ = testenv::makeTempFolder(QStringLiteral("move"));
        const QString file = testenv::writeFile(case_ + QStringLiteral("/a.txt"), "text");
        const QString folder = case_ + QStringLiteral("/folder");
        testenv::writeFile(folder + QStringLiteral("/inside.txt"), "deep");
        const QString link = case_ + QStringLiteral("/link");
        // The link leads to a name that exists only after the first move. Reading it back later
        // shows that the link itself was moved with its text unchanged.
        makeSymlink(QStringLiteral("a-renamed.txt"), link);
        // A rename keeps the inode, while a copy followed by a delete would give a new one.
        const std::uint64_t inode = fs.facts(file).inode;

        ASSERT_TRUE(road.move(fs, file, case_ + QStringLiteral("/a-renamed.txt")).ok());
        ASSERT_TRUE(road.move(fs, folder, case_ + QStringLiteral("/Folder 2")).ok());
        ASSERT_TRUE(road.move(fs, link, case_ + QStringLiteral("/link 2")).ok());

        EXPECT_FALSE(fs.exists(file));
        EXPECT_EQ(fs.facts(case_ + QStringLiteral("/a-renamed.txt")).inode, inode);
        EXPECT_EQ(contentsOf(case_ + QStringLiteral("/Folder 2/inside.txt")), "deep");
        EXPECT_FALSE(fs.exists(folder));
        EXPECT_EQ(readLink(case_ + QStringLiteral("/link 2")), QStringLiteral("a-renamed.txt"));
        EXPECT_FALSE(fs.exists(link));

        const FileError missing =
            road.move(fs, case_ + QStringLiteral("/gone"), case_ + QStringLiteral("/x"));
        EXPECT_EQ(missing.code, ENOENT);
    }
}

// A folder of the way swapped for a link (to a folder outside, or as the last folder) is refused on both
// roads, openat2 and one component at a time; a file in the way and a path outside the base are errors too.
TEST_F(FileSystemTest, FoldersBeneathABaseAreReachedWithoutFollowingALink)
{
    const QString base = dir + QStringLiteral("/base");
    const QString outside = dir + QStringLiteral("/outside");
    testenv::writeFile(base + QStringLiteral("/a/b/inside.txt"), "in");
    testenv::writeFile(outside + QStringLiteral("/c/x.txt"), "out");
    testenv::writeFile(base + QStringLiteral("/file"), "f");
    makeSymlink(outside, base + QStringLiteral("/link"));
    makeSymlink(outside, base + QStringLiteral("/a/inner"));
    // A path below the base, with the error expected for it; 0 means the folder opens.
    struct Case
    {
        const char* path;
        int error;
    };
    // The empty path is the base itself. "/link/c" and "/a/inner/c" do exist when the link is
    // followed, so an ordinary open() would succeed there instead of giving ELOOP.
    const Case cases[] = {
        {"", 0},
        {"/a", 0},
        {"/a/b", 0},
        {"/link", ELOOP},
        {"/link/c", ELOOP},
        {"/a/inner/c", ELOOP},
        {"/file/x", ENOTDIR},
    };
    for (const bool oneByOne : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.path) + (oneByOne ? " one by one" : " openat2"));
            FileError error;
            const int fd = PosixFileSystem::openFolderBeneath(base, base + QLatin1String(c.path), O_RDONLY,
                                                              &error, oneByOne);
            if (fd >= 0)
                ::close(fd);
            // The error is looked at only when no descriptor came back; success counts as 0 to
            // match the table.
            EXPECT_EQ(fd >= 0 ? 0 : error.code, c.error);
            if (c.error == ELOOP) {
                EXPECT_EQ(error.message, FileSystem::linkOnTheWay().message);
            }
        }
    }
    FileError error;
    // This folder exists and could be opened, but it lies beside the base, not below it.
    EXPECT_LT(PosixFileSystem::openFolderBeneath(base, outside, O_RDONLY, &error), 0);
    EXPECT_EQ(error.code, EXDEV);
    EXPECT_EQ(fs.listFolderBeneath(base, base + QStringLiteral("/link/c")).error.code, ELOOP);
    EXPECT_THAT(names(fs.listFolderBeneath(base, base + QStringLiteral("/a/b")).entries),
                ElementsAre("inside.txt"));
}

TEST_F(FileSystemTest, MoveBeneathABaseNeverRenamesThroughALink)
{
    const QString base = dir + QStringLiteral("/base");
    const QString outside = dir + QStringLiteral("/outside");
    const QString trash = dir + QStringLiteral("/trash");
    testenv::writeFile(base + QStringLiteral("/sub/a.txt"), "mine");
    testenv::writeFile(outside + QStringLiteral("/a.txt"), "theirs");
    fs.createDirectory(trash + QStringLiteral("/files"));

    // Within one folder, and from one base into another.
    ASSERT_TRUE(fs.moveNoReplaceBeneath(base, base + QStringLiteral("/sub/a.txt"),
                                        base + QStringLiteral("/sub/b.txt"))
                    .ok());
    // This form names a base for each side, and each path has to lie below its own.
    ASSERT_TRUE(fs.moveNoReplaceBeneath(base, base + QStringLiteral("/sub/b.txt"), trash,
                                        trash + QStringLiteral("/files/b.txt"))
                    .ok());
    EXPECT_EQ(contentsOf(trash + QStringLiteral("/files/b.txt")), "mine");
    EXPECT_EQ(
        fs.moveNoReplaceBeneath(base, base + QStringLiteral("/nothing"), base + QStringLiteral("/x")).code,
        ENOENT);

    // The folder swapped for a link to one outside that holds an item of the same name.
    ASSERT_EQ(::rmdir(raw(base + QStringLiteral("/sub")).constData()), 0);
    // The outside folder has an a.txt too, so a rename that followed the link would find a source
    // and take a stranger's file. The rmdir() before this works because both moves have emptied
    // the folder.
    makeSymlink(outside, base + QStringLiteral("/sub"));
    const FileError error = fs.moveNoReplaceBeneath(base, base + QStringLiteral("/sub/a.txt"),
                                                    base + QStringLiteral("/sub/c.txt"));
    EXPECT_EQ(error.code, ELOOP);
    EXPECT_EQ(contentsOf(outside + QStringLiteral("/a.txt")), "theirs");
    EXPECT_FALSE(fs.exists(outside + QStringLiteral("/c.txt")));
    // The link itself, as an item of the base, is renamed like any item.
    EXPECT_TRUE(
        fs.moveNoReplaceBeneath(base, base + QStringLiteral("/sub"), base + QStringLiteral("/sub2")).ok());
    // Only folders on the way must not be links; the last part of the path may be one, and it
    // moves without its target being touched.
    EXPECT_EQ(readLink(base + QStringLiteral("/sub2")), outside);
}

// A mover keeps its bases open across a batch, and the folder of the last move for the next one; a move
// that fails in that folder is tried again in the folder as it now is.
TEST_F(FileSystemTest, AMoverRefusesALinkPlantedBelowItsBaseBetweenMoves)
{
    const QString base = dir + QStringLiteral("/base");
    const QString outside = dir + QStringLiteral("/outside");
    const QString trash = dir + QStringLiteral("/trash");
    testenv::writeFile(base + QStringLiteral("/sub/a.txt"), "mine");
    testenv::writeFile(outside + QStringLiteral("/b.txt"), "theirs");
    fs.createDirectory(trash + QStringLiteral("/files"));
    // The one mover serves all the moves below, so what it remembers from one is put to the test
    // by the next.
    const auto mover = fs.openMover();

    ASSERT_TRUE(
        mover->move(base, base + QStringLiteral("/sub/a.txt"), trash, trash + QStringLiteral("/files/a.txt"))
            .ok());
    // The first move has emptied the folder, so rmdir() can take it away and a link can get its
    // name.
    ASSERT_EQ(::rmdir(raw(base + QStringLiteral("/sub")).constData()), 0);
    makeSymlink(outside, base + QStringLiteral("/sub"));
    // b.txt exists only behind the link. ELOOP, not ENOENT, shows that the path was walked again
    // after the remembered folder failed to give the item.
    EXPECT_EQ(
        mover->move(base, base + QStringLiteral("/sub/b.txt"), trash, trash + QStringLiteral("/files/b.txt"))
            .code,
        ELOOP);
    EXPECT_EQ(contentsOf(outside + QStringLiteral("/b.txt")), "theirs");
    // Back out of the Trash into the base, and an item outside its base refused.
    EXPECT_TRUE(
        mover->move(trash, trash + QStringLiteral("/files/a.txt"), base, base + QStringLiteral("/a.txt"))
            .ok());
    EXPECT_EQ(contentsOf(base + QStringLiteral("/a.txt")), "mine");
    // The source exists but is not below the base given for it, so it is refused before anything
    // moves.
    EXPECT_EQ(
        mover->move(base, outside + QStringLiteral("/b.txt"), trash, trash + QStringLiteral("/files/b.txt"))
            .code,
        EXDEV);
}

// An item looked up from a base is the one a move from there would take: no link on the way is followed,
// and a link at the item is told as itself.
TEST_F(FileSystemTest, FactsBeneathABaseNeverFollowALink)
{
    const QString base = dir + QStringLiteral("/base");
    const QString outside = dir + QStringLiteral("/outside");
    const QString file = testenv::writeFile(base + QStringLiteral("/sub/a.txt"), "mine");
    testenv::writeFile(outside + QStringLiteral("/a.txt"), "theirs");
    makeSymlink(outside, base + QStringLiteral("/link"));
    // This link leads to a file inside the base, so the expectation below is about the last part
    // of the path, not about leaving the base.
    makeSymlink(file, base + QStringLiteral("/to-a"));
    const auto mover = fs.openMover();

    // Both ways of asking have to give the same answers, so they share the expectations.
    for (const bool byMover : {false, true}) {
        SCOPED_TRACE(byMover ? "mover" : "file system");
        const auto factsOf = [&](const QString& relative) {
            return byMover ? mover->facts(base, base + relative) : fs.factsBeneath(base, base + relative);
        };
        const FileFacts found = factsOf(QStringLiteral("/sub/a.txt"));
        EXPECT_TRUE(found.isFile());
        // The inode, and the birth time on the next line, have to be those a plain look-up gives
        // for the same file.
        EXPECT_EQ(found.inode, fs.facts(file).inode);
        EXPECT_EQ(found.birthNanoseconds, fs.facts(file).birthNanoseconds);
        EXPECT_TRUE(factsOf(QStringLiteral("/to-a")).isSymlink());
        // An a.txt lies behind this link, so following it would return facts instead of an error.
        EXPECT_EQ(factsOf(QStringLiteral("/link/a.txt")).error.code, ELOOP);
        EXPECT_EQ(factsOf(QStringLiteral("/sub/none")).error.code, ENOENT);
    }
    // The folder the mover keeps from the last look-up, swapped for a link since.
    ASSERT_TRUE(QDir(base + QStringLiteral("/sub")).removeRecursively());
    // The mover's last look-up was for "/sub/none", so "sub" is the folder it may still hold. That
    // folder is now deleted, and the path leads to another a.txt outside.
    makeSymlink(outside, base + QStringLiteral("/sub"));
    EXPECT_EQ(mover->facts(base, base + QStringLiteral("/sub/a.txt")).error.code, ELOOP);
}

// The folder a mover keeps open is never one that has moved since: not when the mover moved it itself,
// nor when it was replaced by another folder of the same name.
TEST_F(FileSystemTest, AMoverFollowsItsFoldersAsTheyAreNow)
{
    // The contents say which generation of the folder a file came from, since the names repeat.
    const QString base = dir + QStringLiteral("/base");
    const QString trash = dir + QStringLiteral("/trash");
    testenv::writeFile(base + QStringLiteral("/sub/a.txt"), "first a");
    testenv::writeFile(base + QStringLiteral("/sub/b.txt"), "first b");
    fs.createDirectory(trash + QStringLiteral("/files"));
    const auto mover = fs.openMover();
    // Moves an item below the base to the given name in the Trash, always with the same mover.
    const auto intoTrash = [&](const QString& relative, const QString& name) {
        return mover->move(base, base + relative, trash, trash + QStringLiteral("/files/") + name);
    };

    // After this the mover has used "sub" as a source folder and may still hold it open.
    ASSERT_TRUE(intoTrash(QStringLiteral("/sub/a.txt"), QStringLiteral("1")).ok());
    // Renamed by the mover, then a new folder of the old name: the next move takes from the new one.
    ASSERT_TRUE(mover->move(base, base + QStringLiteral("/sub"), base, base + QStringLiteral("/old")).ok());
    // Now both "old" and the new "sub" have a b.txt. An open descriptor follows its folder through
    // a rename, so a mover that reused it would take "first b" out of "old".
    testenv::writeFile(base + QStringLiteral("/sub/b.txt"), "second b");
    ASSERT_TRUE(intoTrash(QStringLiteral("/sub/b.txt"), QStringLiteral("2")).ok());
    EXPECT_EQ(contentsOf(trash + QStringLiteral("/files/2")), "second b");
    EXPECT_EQ(contentsOf(base + QStringLiteral("/old/b.txt")), "first b");

    // Replaced behind the mover's back by another folder that holds the item asked for.
    ASSERT_TRUE(QDir(base + QStringLiteral("/sub")).removeRecursively());
    // The removed folder never had a c.txt. A look-up in a stale descriptor would fail, so the
    // move succeeds only if the folder is opened anew by its path.
    testenv::writeFile(base + QStringLiteral("/sub/c.txt"), "third c");
    ASSERT_TRUE(intoTrash(QStringLiteral("/sub/c.txt"), QStringLiteral("3")).ok());
    EXPECT_EQ(contentsOf(trash + QStringLiteral("/files/3")), "third c");
}

TEST_F(FileSystemTest, CreateDirectoryMakesParentsAndNamesWhatIsInTheWay)
{
    const QString deep = dir + QStringLiteral("/a/b/c");
    EXPECT_TRUE(fs.createDirectory(deep).ok());
    EXPECT_TRUE(fs.isDirectory(deep));
    // An existing folder is a success, so callers need not check first.
    EXPECT_TRUE(fs.createDirectory(deep).ok()); // already there

    const QString file = testenv::writeFile(dir + QStringLiteral("/blocker"));
    // A file at the path itself gives EEXIST, while a file in the place of a parent gives ENOTDIR.
    EXPECT_EQ(fs.createDirectory(file).code, EEXIST);
    EXPECT_EQ(fs.createDirectory(file + QStringLiteral("/below")).code, ENOTDIR);
}

TEST_F(FileSystemTest, AppendAddsToTheEndAndTellsTheLastByte)
{
    const QString log = dir + QStringLiteral("/log.csv");
    // A missing file is an error, not an answer of "no line feed", so a caller can tell a new log
    // from one whose last row was cut off.
    EXPECT_EQ(fs.endsWithLineFeed(log).error.code, ENOENT);

    ASSERT_TRUE(fs.appendToFile(log, "").ok()); // creates the file
    EXPECT_TRUE(fs.endsWithLineFeed(log).error.ok());
    // An empty file has no last byte: the answer is false, without an error.
    EXPECT_FALSE(fs.endsWithLineFeed(log).endsWithLineFeed);

    ASSERT_TRUE(fs.appendToFile(log, "header\n").ok());
    EXPECT_TRUE(fs.endsWithLineFeed(log).endsWithLineFeed);
    ASSERT_TRUE(fs.appendToFile(log, "row without end").ok());
    EXPECT_FALSE(fs.endsWithLineFeed(log).endsWithLineFeed);
    EXPECT_EQ(contentsOf(log), "header\nrow without end");
    // The mask can only be read by setting it, so it is set to 0 and put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // The mask can only take bits away: with 022, 0600 stays 0600.
    EXPECT_EQ(fs.facts(log).permissions & 0777, 0600u & ~mask); // it holds full paths

    // Appending creates the file but not the folders above it.
    EXPECT_EQ(fs.appendToFile(dir + QStringLiteral("/no/such/folder/log.csv"), "x").code, ENOENT);
}

// Nothing is appended through a link (a dangling one creates nothing) or to a named pipe (no hang), by
// either road of appending.
TEST_F(FileSystemTest, AppendWritesOnlyARegularFile)
{
    const QString target = testenv::writeFile(dir + QStringLiteral("/elsewhere.txt"), "theirs");
    makeSymlink(target, dir + QStringLiteral("/link.csv"));
    makeSymlink(dir + QStringLiteral("/created-by-us.txt"), dir + QStringLiteral("/dangling.csv"));
    // Nothing reads from this pipe, so an ordinary open() for writing would block and the test
    // would never end.
    ASSERT_EQ(::mkfifo(raw(dir + QStringLiteral("/pipe.csv")).constData(), 0600), 0);
    const struct
    {
        const char* name;
        int error;
    } cases[] = {{"link.csv", ELOOP}, {"dangling.csv", ELOOP}, {"pipe.csv", EINVAL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir + QLatin1Char('/') + QLatin1String(c.name);
        EXPECT_EQ(fs.appendToFile(path, "row\n").code, c.error);
        // Opening reports nothing by itself. The object comes back even for a refused path, and
        // both tail() and append() then give the error.
        const auto appender = fs.openForAppending(path);
        EXPECT_EQ(appender->tail(2).error.code, c.error);
        EXPECT_EQ(appender->append("row\n").code, c.error);
    }
    EXPECT_EQ(contentsOf(target), "theirs");
    EXPECT_FALSE(fs.exists(dir + QStringLiteral("/created-by-us.txt")));
}

// A write cut short by a full disk leaves the file as it was before it: a small tmpfs where this test
// may mount one, and the file-size limit (which cuts a write short the same way) everywhere.
TEST_F(FileSystemTest, AnAppendCutShortIsTakenBack)
{
    const QString mountPoint = dir + QStringLiteral("/small");
    fs.createDirectory(mountPoint);
    // Mounting needs root and may be refused even then, as in a container. In that case the tmpfs
    // round is left out and the file-size limit alone is tested.
    const bool mounted =
        ::geteuid() == 0 &&
        std::system(("mount -t tmpfs -o size=8k tmpfs '" + raw(mountPoint) + "' 2>/dev/null").constData()) ==
            0;
    for (const bool tmpfs : {true, false}) {
        if (tmpfs && !mounted)
            continue;
        SCOPED_TRACE(tmpfs ? "full tmpfs" : "file-size limit");
        const QString path = (tmpfs ? mountPoint : dir) + QStringLiteral("/log.csv");
        // The appender lives only for this round of the loop. Its file has to be closed before the
        // unmount below, as an open file would keep the tmpfs busy.
        const auto log = fs.openForAppending(path);
        ASSERT_TRUE(log->append("\"header\"\n").ok());
        // 20000 bytes are more than both the 8 KiB of the tmpfs and the limit of 4096, so either
        // way the write can begin but not finish.
        const QByteArray big(20000, 'x');
        struct rlimit saved
        {
        };
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
        // the write fail with EFBIG instead.
        const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
        if (!tmpfs) {
            struct rlimit limit = saved;
            // Only the soft limit is lowered; the hard one stays, so the old value can be set
            // again without special rights.
            limit.rlim_cur = 4096;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        // Both roads run while the limit holds. It is lifted before the expectations, which would
        // otherwise have their own output files cut off too.
        const FileError cut = log->append(big);
        const FileError cutAgain = fs.appendToFile(path, big);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, savedSignal);

        EXPECT_EQ(cut.code, tmpfs ? ENOSPC : EFBIG);
        // The second attempt meets the same state as the first, since the cut row was removed.
        EXPECT_EQ(cutAgain.code, cut.code);
        EXPECT_EQ(contentsOf(path), "\"header\"\n");
        // The open appender has to agree with the disk: its last two bytes are the closing quote
        // and the line feed, not an "x" from the failed row.
        EXPECT_EQ(log->tail(2).bytes, "\"\n");
        // Six letters, two quotes and a line feed make 9 bytes; asking for 100 is no error.
        EXPECT_EQ(log->tail(100).size, 9);
    }
    if (mounted) {
        // Unmounted here because the temporary folder could not be removed with a file system
        // mounted inside it.
        EXPECT_EQ(std::system(("umount '" + raw(mountPoint) + "'").constData()), 0);
    }
}

TEST_F(FileSystemTest, AtomicWriteReplacesWholeAndLeavesNoTemporaryFile)
{
    const QString path = dir + QStringLiteral("/words.txt");
    // The first text is longer than the second, so writing over it in place without cutting the
    // file would leave a visible rest.
    ASSERT_TRUE(fs.writeFileAtomically(path, "first version, long\n").ok());
    ASSERT_TRUE(fs.writeFileAtomically(path, "second\n").ok());
    EXPECT_EQ(contentsOf(path), "second\n");
    // The listing has to show the one file alone; a temporary file left behind would appear beside
    // it.
    EXPECT_THAT(names(fs.listFolder(dir).entries), ElementsAre(QStringLiteral("words.txt")));

    // Missing parent folders are not created by a save, and the failure carries a text that can be
    // shown.
    const FileError error = fs.writeFileAtomically(dir + QStringLiteral("/missing/words.txt"), "x");
    EXPECT_TRUE(error.failed());
    EXPECT_FALSE(error.message.isEmpty());
}

// A save onto a link (the user's export target, a settings file) replaces the link; what it points at is
// never written. A regular file that is replaced keeps its permissions.
TEST_F(FileSystemTest, AtomicWriteReplacesALinkAndKeepsAReplacedFilesPermissions)
{
    const QString target = dir + QStringLiteral("/elsewhere.txt");
    const QString link = dir + QStringLiteral("/export.txt");
    testenv::writeFile(target, "precious\n");
    ASSERT_EQ(::symlink(raw(target).constData(), raw(link).constData()), 0);
    ASSERT_TRUE(fs.writeFileAtomically(link, "exported\n").ok());
    EXPECT_EQ(contentsOf(target), "precious\n");
    EXPECT_EQ(contentsOf(link), "exported\n");
    // The kind is taken without following links, so this proves that a regular file now stands
    // where the link was.
    EXPECT_EQ(fs.facts(link).kind, EntryKind::File);

    // 0640 is set by hand on the old file. The replacement is a new file, so its permissions have
    // to be carried over before it takes the name.
    ASSERT_EQ(::chmod(raw(target).constData(), 0640), 0);
    ASSERT_TRUE(fs.writeFileAtomically(target, "new\n").ok());
    EXPECT_EQ(fs.facts(target).permissions, 0640u);
    EXPECT_EQ(contentsOf(target), "new\n");
    EXPECT_THAT(names(fs.listFolder(dir).entries),
                ElementsAre(QStringLiteral("elsewhere.txt"), QStringLiteral("export.txt")));
}

TEST_F(FileSystemTest, ReadFileTakesOnlyRegularFilesUpToTheCap)
{
    // The text is 8 bytes long: a cap of 8 still admits it, and a cap of 7 refuses it.
    const QString file = testenv::writeFile(dir + QStringLiteral("/list.txt"), "one\ntwo\n");
    makeSymlink(file, dir + QStringLiteral("/link.txt"));
    const QString fifo = dir + QStringLiteral("/pipe");
    ASSERT_EQ(::mkfifo(raw(fifo).constData(), 0644), 0);

    EXPECT_EQ(fs.readFile(file, 8).bytes, "one\ntwo\n");
    // Reading follows a link, unlike appending, which refuses one.
    EXPECT_EQ(fs.readFile(dir + QStringLiteral("/link.txt"), 100).bytes, "one\ntwo\n");

    const FileContents tooLarge = fs.readFile(file, 7);
    EXPECT_EQ(tooLarge.error.code, EFBIG);
    // A file over the cap gives no bytes at all, so a cut-off list cannot be mistaken for the
    // whole.
    EXPECT_TRUE(tooLarge.bytes.isEmpty());
    EXPECT_EQ(fs.readFile(dir, 100).error.code, EINVAL);
    EXPECT_EQ(fs.readFile(fifo, 100).error.code, EINVAL); // refused at once, not waited on
    EXPECT_EQ(fs.readFile(dir + QStringLiteral("/none.txt"), 100).error.code, ENOENT);
    // A cap of 0 still admits an empty file, as it has no byte above the cap.
    EXPECT_TRUE(fs.readFile(testenv::writeFile(dir + QStringLiteral("/empty.txt")), 0).error.ok());
}

} // namespace
