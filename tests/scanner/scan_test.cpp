// The scan: what the walk visits, counts, checks and lists, the summary, Stop, supersession, the two
// delayed sheets and the rescan rule. Real folders, the fake spell checker and the fake clock.
#include "scan_driver.h"
#include "scanner_fixture.h"

#include "platform/fakes/fake_filesystem.h"
#include "scanner/core/walk_folder.h"
#include "scanner/core/walk_pipeline.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gmock/gmock.h>

// Starts scans on real temporary folders and compares what the scanner ends up holding with
// hand-written lists; a few tests call the folder walk directly instead. The usual path is a
// ScanFixture, a scanner made from it, scan(), then turning the event loop until isScanning() is
// false, since results arrive as events. The fake clock moves apart from that loop, so a delayed
// sheet can be tested to the millisecond. Where a test must act in the middle of a scan, a gated
// file system holds the walk at one folder, and that gate has to be opened before the scanner is
// destroyed.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

// Every word of the fixtures is spelled right but "teh".
const QStringList knownWords{
    "notes",   "leaf",  "deep",   "sub",    "empty", "locked", "odd",   "photos",   "clutter",
    "project", "src",   "inner",  "hidden", "stuff", "build",  "cache", "contents", "secret",
    "bad",     "plain", "config", "trip",   "store", "too",    "album", "other",
};

// Turns the event loop without moving the clock, until `done` holds (or ten seconds have passed).
bool pump(const std::function<bool()>& done)
{
    // The limit is measured in real time, not on the fake clock, so a scan that never ends fails
    // its test instead of hanging the run. The condition is tested before events are processed, so
    // a scan that has already ended returns true without delivering anything more.
    QElapsedTimer watch;
    watch.start();
    while (!done()) {
        if (watch.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Cuts the root and the slash after it from each path: with root "/t/root" (7 characters),
// "/t/root/z/b.txt" loses 8 characters and gives "z/b.txt". It does not check that the path lies
// under the root, so callers must pass the right root, without a trailing slash. The order is
// kept, which lets the tests compare order too.
QStringList relativePaths(const QList<QUrl>& urls, const QString& root)
{
    QStringList paths;
    for (const QUrl& url : urls)
        paths.append(filePath(url).mid(root.size() + 1));
    return paths;
}

// Gives one path per issue and drops no duplicates, so an item reported twice shows up as a
// mismatch in the comparison.
QStringList issuePaths(const QList<Issue>& issues, const QString& root)
{
    QList<QUrl> urls;
    for (const Issue& issue : issues)
        urls.append(issue.url);
    return relativePaths(urls, root);
}

// The scanned root is a subfolder of the fixture's own folder, which leaves room for files beside
// it that a scan must not touch, such as "elsewhere.txt", "root2" and "other".
struct ScanFixture : ScannerFixture
{
    QString root = folder + QStringLiteral("/root");

    ScanFixture()
    {
        QDir().mkpath(root);
        spellChecker->addWords(knownWords);
        spellChecker->setGuesses(QStringLiteral("teh"), {QStringLiteral("the")});
    }

    QString file(const QString& relative) { return testenv::writeFile(root + QLatin1Char('/') + relative); }
    QString dir(const QString& relative)
    {
        QDir().mkpath(root + QLatin1Char('/') + relative);
        return root + QLatin1Char('/') + relative;
    }

    // Replaces only the file system among the fixture's services and sets the root without
    // starting a scan, so a test can still change settings or connect to signals first. The file
    // system is shared, so a test that passes a gate keeps its own handle for opening it.
    std::unique_ptr<Scanner> scannerOn(std::shared_ptr<platform::FileSystem> disk)
    {
        ScannerServices s = services();
        s.fileSystem = std::move(disk);
        auto scanner = std::make_unique<Scanner>(std::move(s));
        ScannerTestAccess::assignRoot(*scanner, QUrl::fromLocalFile(root));
        return scanner;
    }
    std::unique_ptr<Scanner> scannerOnDisk() { return scannerOn(fileSystem); }
};

// Opens the gate when it goes out of scope, so that the scanner (destroyed after it) can join its threads.
struct GateOpener
{
    std::shared_ptr<scandriver::GatedFileSystem> gate;
    ~GateOpener() { gate->open(); }
};

// --- the walk -------------------------------------------------------------------------------------------

struct WalkCase
{
    const char* label;
    // Runs after the settings common to all cases and just before the scan. Left empty, the case
    // runs with those common settings alone.
    std::function<void(Scanner&)> setUp;
    // The three lists are compared in order, so they must be written in the order the scanner
    // gives: a folder stands directly before its contents.
    QStringList allItems;
    QStringList issues;
    QStringList emptyFolders;
    qsizetype scanned; // folders are counted under every filter
};

class WalkCases : public ::testing::TestWithParam<WalkCase>
{
};

// Builds one tree with a specimen of each kind of item and scans it under one case's settings.
// Because the tree is the same for each case, a difference between two expected lists comes from
// the setting alone.
TEST_P(WalkCases, CountsChecksAndListsWhatTheSettingsSay)
{
    const WalkCase& c = GetParam();
    ScanFixture f;
    f.file(QStringLiteral(".hidden.txt"));
    f.file(QStringLiteral(".stuff/inner.txt"));
    f.file(QStringLiteral("Build/plain.txt"));
    f.file(QStringLiteral("cache/plain.txt"));
    f.file(QStringLiteral("Deep/Sub/teh leaf.txt"));
    f.dir(QStringLiteral("Empty"));
    // A folder holding nothing but this file still counts as empty: "Clutter" is expected among
    // the empty folders in each case, even where hidden items are listed and the file itself is an
    // item.
    f.file(QStringLiteral("Clutter/.DS_Store"));
    f.file(QStringLiteral("Locked/secret.txt"));
    f.file(QStringLiteral("Notes teh.txt"));
    f.dir(QStringLiteral("Odd"));
    // The byte 0xFF cannot occur in valid UTF-8, so the name is built as raw bytes and created
    // with open() rather than through a QString. The file is expected in no list, although its
    // name contains "teh", yet it keeps "Odd" from being reported as empty.
    const QByteArray undecodable = QFile::encodeName(f.root) + "/Odd/teh bad\xff.txt";
    const int fd = ::open(undecodable.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    f.file(QStringLiteral("Photos.app/Contents/teh.txt"));
    // The .git entry is what sets "Project" apart: with protected folders skipped, neither the
    // folder nor src.txt is listed or counted. With them walked, both appear and the count goes
    // from 9 to 11.
    f.file(QStringLiteral("Project/.git/config"));
    f.file(QStringLiteral("Project/src.txt"));

    // The folder that cannot be read (tests may run as root, who reads everything).
    auto disk = std::make_shared<platform::FakeFileSystem>();
    // The failed listing must not end the scan. "Locked" is still listed and counted as an item,
    // secret.txt is missing, and the folder is not taken for an empty one, since nothing is known
    // of its contents.
    disk->failOperation(platform::FakeFileSystem::Operation::ListFolder, f.root + QStringLiteral("/Locked"),
                        EACCES);
    auto scanner = f.scannerOn(disk);
    // Stray blanks, empty parts and different case are deliberate: the text must come down to the
    // two names "cache" and "build", which match the folders "cache" and "Build". Neither folder
    // nor its plain.txt is expected under any of the settings.
    scanner->setSkipFolderNames(QStringLiteral(" Cache, ,build ,,"));
    if (c.setUp)
        c.setUp(*scanner);

    scanner->scan();
    ASSERT_TRUE(pump([&] { return !scanner->isScanning(); }));

    EXPECT_THAT(relativePaths(scanner->allItems(), f.root), ElementsAreArray(c.allItems));
    EXPECT_THAT(issuePaths(scanner->issues(), f.root), ElementsAreArray(c.issues));
    EXPECT_THAT(relativePaths(scanner->emptyFolders(), f.root), ElementsAreArray(c.emptyFolders));
    EXPECT_EQ(scanner->scanned(), c.scanned);
}

// The counts follow from the lists, except under "files only", where 3 items are listed but 9 are
// counted. "Photos.app" is a folder on disk but is treated as a single item: its contents are not
// entered and it passes the files filter. Without recursion "Clutter" and "Empty" are still found
// to be empty, though "Deep/Sub" is no longer listed.
INSTANTIATE_TEST_SUITE_P(
    Settings, WalkCases,
    ::testing::Values(WalkCase{"defaults",
                               {},
                               {"Clutter", "Deep", "Deep/Sub", "Deep/Sub/teh leaf.txt", "Empty", "Locked",
                                "Notes teh.txt", "Odd", "Photos.app"},
                               {"Deep/Sub/teh leaf.txt", "Notes teh.txt"},
                               {"Clutter", "Empty"},
                               9},
                      WalkCase{"hidden items",
                               [](Scanner& s) { s.setIncludeHidden(true); },
                               {".hidden.txt", ".stuff", ".stuff/inner.txt", "Clutter", "Clutter/.DS_Store",
                                "Deep", "Deep/Sub", "Deep/Sub/teh leaf.txt", "Empty", "Locked",
                                "Notes teh.txt", "Odd", "Photos.app"},
                               {"Deep/Sub/teh leaf.txt", "Notes teh.txt"},
                               {"Clutter", "Empty"},
                               13},
                      WalkCase{"not recursive",
                               [](Scanner& s) { s.setRecursive(false); },
                               {"Clutter", "Deep", "Empty", "Locked", "Notes teh.txt", "Odd", "Photos.app"},
                               {"Notes teh.txt"},
                               {"Clutter", "Empty"},
                               7},
                      WalkCase{"protected folders walked",
                               [](Scanner& s) { s.setSkipProtected(false); },
                               {"Clutter", "Deep", "Deep/Sub", "Deep/Sub/teh leaf.txt", "Empty", "Locked",
                                "Notes teh.txt", "Odd", "Photos.app", "Project", "Project/src.txt"},
                               {"Deep/Sub/teh leaf.txt", "Notes teh.txt"},
                               {"Clutter", "Empty"},
                               11},
                      WalkCase{"files only",
                               [](Scanner& s) { s.setItemFilter(ItemFilter::files); },
                               {"Deep/Sub/teh leaf.txt", "Notes teh.txt", "Photos.app"},
                               {"Deep/Sub/teh leaf.txt", "Notes teh.txt"},
                               {"Clutter", "Empty"},
                               9}),
    [](const ::testing::TestParamInfo<WalkCase>& info) {
        // Test names may hold only letters, digits and underscores, so "not recursive" becomes
        // "not_recursive". A label with other punctuation would need more replacing here.
        return QString::fromUtf8(info.param.label).replace(QLatin1Char(' '), QLatin1Char('_')).toStdString();
    });

// --- start, summary and failure ---------------------------------------------------------------------------

// A subfolder swapped for a link to a folder outside between the listing of its parent and its own:
// the walk does not enter it.
TEST(Scan, TheWalkNeverEntersAFolderSwappedForALink)
{
    const QString dir = testenv::makeTempFolder(QStringLiteral("walk"));
    const QString root = dir + QStringLiteral("/root");
    testenv::writeFile(root + QStringLiteral("/sub/inside.txt"));
    testenv::writeFile(dir + QStringLiteral("/outside/secret.txt"));
    const platform::PosixFileSystem disk;
    QStringList seen;
    scanwalk::WalkVisitor visitor;
    // The visitor is called for a folder before that folder is listed, so the swap made inside it
    // falls exactly between the two listings. Following the link would add "sub/secret.txt" to
    // what was seen.
    visitor.item = [&](const QString& path, bool isFolder, qsizetype) {
        seen.append(path.mid(root.size() + 1));
        if (isFolder) {
            ASSERT_TRUE(QFile::rename(path, dir + QStringLiteral("/sub-aside")));
            ASSERT_TRUE(QFile::link(dir + QStringLiteral("/outside"), path));
        }
    };
    // The walk still returns true: a subfolder it declines to enter is left out, and does not make
    // the whole walk fail.
    EXPECT_TRUE(scanwalk::walkFolder(
        root, {}, disk, [] { return false; }, visitor));
    EXPECT_THAT(seen, ElementsAre("sub"));
}

// A skipped folder name is matched by canonical equivalence and case: the setting, in either normal form,
// skips the folder written in either.
TEST(Scan, SkippedFolderNamesMatchInEitherNormalForm)
{
    struct Case
    {
        const char* setting;
        const char* folder;
        bool skipped;
    };
    const Case cases[] = {
        {"caf\u00E9", "Cafe\u0301", true},    // composed setting, decomposed folder
        {"cafe\u0301", "CAF\u00C9", true},    // decomposed setting, composed capitals
        {"Stra\u00DFe", "stra\u00DFe", true}, // plain case
        {"\u00C5ngstr\u00F6m", "A\u030Angstro\u0308m", true},
        {"caf\u00E9", "Cafe", false}, // an accent is not nothing
        {"Build", "Builds", false},   // whole names only
    };
    const platform::PosixFileSystem disk;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // Each case gets a root of its own, so a folder from an earlier case cannot turn up in the
        // walk of a later one.
        const QString root = testenv::makeTempFolder(QStringLiteral("skip"));
        const QString folder = QString::fromUtf8(c.folder);
        testenv::writeFile(root + QLatin1Char('/') + folder + QStringLiteral("/inner.txt"));
        QStringList seen;
        scanwalk::WalkVisitor visitor;
        visitor.item = [&](const QString& path, bool, qsizetype) { seen.append(path.mid(root.size() + 1)); };
        // Goes through the same parsing of the setting text as a list of names would, and leaves
        // the other options at their defaults.
        const scanwalk::WalkOptions options{.skipNames = scanwalk::skipNames(QString::fromUtf8(c.setting))};
        ASSERT_TRUE(scanwalk::walkFolder(
            root, options, disk, [] { return false; }, visitor));
        // A skipped folder must leave no trace, neither itself nor its file. One that is not
        // skipped gives both, the folder first.
        if (c.skipped)
            EXPECT_THAT(seen, IsEmpty());
        else
            EXPECT_THAT(seen, ElementsAre(folder, folder + QStringLiteral("/inner.txt")));
    }
}

// A folder of more than one part (4,096 entries) is walked a part at a time: its first items come after
// one read of the folder, each part in byte order, a subfolder is entered where it stands, and every
// entry is visited once.
TEST(Scan, ALargeFolderIsWalkedAPartAtATime)
{
    const QString root = testenv::makeTempFolder(QStringLiteral("large"));
    // With the subfolder added below, the root holds 12,299 entries: three full parts of 4,096 and
    // a last one of 11. The odd remainder makes sure that a part that is not full is walked as
    // well.
    constexpr int files = 3 * 4096 + 10;
    for (int i = 0; i < files; ++i) {
        const QByteArray path = QFile::encodeName(root) + "/f" + QByteArray::number(i);
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    testenv::writeFile(root + QStringLiteral("/sub/inner.txt"));

    // The disk, counting the reads of the root.
    struct CountingDisk : platform::PosixFileSystem
    {
        // Wraps the real reader and counts calls to read(), while the entries and the end of the
        // folder still come from the real one. The counter is a plain pointer into the disk
        // object, which must therefore outlive its readers.
        struct Reader : FolderReader
        {
            std::unique_ptr<FolderReader> inner;
            int* reads;
            platform::FolderListing read(qsizetype maxEntries) override
            {
                ++*reads;
                return inner->read(maxEntries);
            }
            bool atEnd() const override { return inner->atEnd(); }
        };
        // Mutable because the function that hands out readers is const but has to pass on a
        // pointer through which the count is raised.
        mutable int rootReads = 0;
        std::unique_ptr<FolderReader> readFolderBeneath(const QString& base,
                                                        const QString& path) const override
        {
            auto reader = PosixFileSystem::readFolderBeneath(base, path);
            // Readers for other folders are returned unwrapped. Otherwise reading "sub" would add
            // to the count and blur what the test says about the root.
            if (path != base)
                return reader;
            auto counting = std::make_unique<Reader>();
            counting->inner = std::move(reader);
            counting->reads = &rootReads;
            return counting;
        }
    } disk;

    QStringList seen;
    int readsAtFirstItem = 0;
    scanwalk::WalkVisitor visitor;
    // Notes the count of reads on the first call only, while nothing has been seen yet. A walk
    // that read the whole folder before visiting would already show at least 4 here instead of 1.
    visitor.item = [&](const QString& path, bool, qsizetype) {
        if (seen.isEmpty())
            readsAtFirstItem = disk.rootReads;
        seen.append(path.mid(root.size() + 1));
    };
    ASSERT_TRUE(scanwalk::walkFolder(
        root, {}, disk, [] { return false; }, visitor));

    EXPECT_EQ(readsAtFirstItem, 1);
    // Four reads are the least that can bring 12,299 entries in parts of 4,096. More are allowed,
    // as a reader may need one further call to learn that it is at the end.
    EXPECT_GE(disk.rootReads, 4);
    // The two beyond the files are "sub" and "sub/inner.txt".
    ASSERT_EQ(seen.size(), files + 2);
    const qsizetype sub = seen.indexOf(QStringLiteral("sub"));
    ASSERT_GE(sub, 0);
    EXPECT_EQ(seen.value(sub + 1), QStringLiteral("sub/inner.txt"));
    QStringList names = seen;
    // Taking out the nested file leaves only the root's own entries, so that the multiples of
    // 4,096 below fall on the borders of the parts. Left in, it would shift the names after it by
    // one.
    names.removeAll(QStringLiteral("sub/inner.txt"));
    // Order is checked within each part, at 0, 4,096, 8,192 and 12,288, and not across them, since
    // which names land in which part depends on the order the disk returns them.
    for (qsizetype start = 0; start < names.size(); start += 4096) {
        const QStringList part = names.mid(start, 4096);
        EXPECT_TRUE(std::is_sorted(part.begin(), part.end())) << "part at " << start;
    }
    // Sorting the whole list brings equal names together, which adjacent_find needs in order to
    // detect a duplicate.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "an entry visited twice";
}

TEST(Scan, SummaryTexts)
{
    ScanFixture f;
    auto scanner = f.scannerOnDisk();
    // Runs one scan to its end and returns the final status. The check for "Scanning…" comes
    // before any event is processed, so it also shows that scan() sets that text before it
    // returns.
    const auto scanned = [&](const std::optional<QString>& note = std::nullopt) {
        scanner->scan(note);
        EXPECT_EQ(scanner->status(), QStringLiteral("Scanning…"));
        EXPECT_TRUE(pump([&] { return !scanner->isScanning(); }));
        return scanner->status();
    };

    EXPECT_EQ(scanned(), QStringLiteral("Done. 0 items checked · 0 names to look at."));
    f.file(QStringLiteral("teh.txt"));
    EXPECT_EQ(scanned(), QStringLiteral("Done. 1 items checked · 1 name to look at."));
    // The capital does not hide the misspelling: this name is the second one to look at. The two
    // empty folders bring the items to 4, since folders are counted along with the files.
    f.file(QStringLiteral("Teh trip.txt"));
    f.dir(QStringLiteral("Empty"));
    f.dir(QStringLiteral("Empty too"));
    EXPECT_EQ(scanned(), QStringLiteral("Done. 4 items checked · 2 names to look at · 2 empty folders."));

    scanner->setSpellLanguage(SpellLanguage::french); // rescans
    ASSERT_TRUE(pump([&] { return !scanner->isScanning(); }));
    // Leaves three items and one empty folder, which tests the singular "1 empty folder". It comes
    // after the wait above, so the scan started by the language change is not caught halfway
    // through the removal.
    QDir(f.root + QStringLiteral("/Empty too")).removeRecursively();
    EXPECT_EQ(
        scanned(QStringLiteral("Undid “Rename”.")),
        QStringLiteral("Done. 3 items checked · 2 names to look at · 1 empty folder (checked in French).  "
                       "Undid “Rename”."));
    // The note belongs to that scan only.
    EXPECT_EQ(
        scanned(),
        QStringLiteral("Done. 3 items checked · 2 names to look at · 1 empty folder (checked in French)."));
}

TEST(Scan, StartClearsTheResultsAndKeepsOnlyMarksInsideTheFolderThatStillExist)
{
    ScanFixture f;
    const QString kept = f.file(QStringLiteral("Sub/teh.txt"));
    const QString gone = f.root + QStringLiteral("/gone.txt");
    const QString outside = testenv::writeFile(f.folder + QStringLiteral("/elsewhere.txt"));
    // "root2" begins with the same characters as "root", so a containment test that compared bare
    // text without the separating slash would wrongly keep this mark.
    const QString sibling = testenv::writeFile(f.folder + QStringLiteral("/root2/x.txt"));
    auto scanner = f.scannerOnDisk();
    scanner->scan();
    ASSERT_TRUE(pump([&] { return !scanner->isScanning(); }));
    ASSERT_EQ(scanner->issues().size(), 1);
    scanner->setSelection({scanner->issues().first().id});
    scanner->setMarkedForTrash({kept, gone, outside, sibling});
    scanner->setShowHome(true);

    // The expectations that follow run before any event is processed, so they describe what scan()
    // itself clears, not what the finished scan leaves. Of the four marks only the first survives:
    // one file does not exist and two lie outside the root.
    scanner->scan();

    EXPECT_THAT(scanner->issues(), IsEmpty());
    EXPECT_THAT(scanner->allItems(), IsEmpty());
    EXPECT_EQ(scanner->scanned(), 0);
    EXPECT_THAT(scanner->selection(), IsEmpty());
    EXPECT_FALSE(scanner->showHome());
    EXPECT_FALSE(scanner->lastScanDate());
    EXPECT_EQ(scanner->markedForTrash(), QSet<QString>{kept});
    ASSERT_TRUE(pump([&] { return !scanner->isScanning(); }));
    // The fake clock has not moved during the test, so the finishing time can be compared exactly.
    EXPECT_EQ(scanner->lastScanDate(), f.clock->now());
}

TEST(Scan, ProtectedRootIsRefusedAndNothingElseChanges)
{
    ScanFixture f;
    f.file(QStringLiteral("teh.txt"));
    auto scanner = f.scannerOnDisk();
    scanner->scan();
    ASSERT_TRUE(pump([&] { return !scanner->isScanning(); }));
    // Only the root is replaced, and the earlier result stays in place. That is what lets the test
    // tell a refusal from a scan that has started, since a start would have cleared the one issue.
    ScannerTestAccess::assignRoot(*scanner, QUrl::fromLocalFile(QStringLiteral("/etc")));

    scanner->scan();

    // The refusal is given within scan() itself, so there is no waiting here and the scanner is
    // not scanning afterwards.
    EXPECT_EQ(scanner->status(),
              QStringLiteral("That is a protected system location, so it won't be scanned. "
                             "Choose another folder, or turn off “Skip protected folders” in "
                             "Settings."));
    EXPECT_FALSE(scanner->isScanning());
    EXPECT_EQ(scanner->issues().size(), 1);
}

TEST(Scan, FolderThatCannotBeOpened)
{
    ScanFixture f;
    auto scanner = f.scannerOnDisk();
    // Unlike the protected root, a missing folder is found out only once the scan is under way, so
    // the failure has to be waited for. It sets no scan date.
    ScannerTestAccess::assignRoot(*scanner, QUrl::fromLocalFile(f.root + QStringLiteral("/missing")));
    scanner->scan();
    ASSERT_TRUE(pump([&] { return !scanner->isScanning(); }));
    EXPECT_EQ(scanner->status(), QStringLiteral("Couldn't open that folder."));
    EXPECT_FALSE(scanner->lastScanDate());
    // Moves well past the delay of the scanning sheet, to show that a scan that failed does not
    // raise it later.
    f.clock->advance(1000);
    EXPECT_FALSE(scanner->showScanWindow());
}

// --- stop and supersession --------------------------------------------------------------------------------

TEST(Scan, StopKeepsWhatWasFoundAndSaysStopped)
{
    ScanFixture f;
    f.file(QStringLiteral("a teh.txt"));
    f.file(QStringLiteral("b teh.txt"));
    f.file(QStringLiteral("z/teh c.txt"));
    f.dir(QStringLiteral("z/Empty"));
    auto gate = std::make_shared<scandriver::GatedFileSystem>(f.root + QStringLiteral("/z"));
    auto scanner = f.scannerOn(gate);
    // Declared after the scanner, so it is destroyed first. This matters most when an ASSERT
    // leaves the test early: the walk would still be waiting at the gate while the scanner tried
    // to join its thread.
    const GateOpener opener{gate};

    scanner->scan();
    // The walk waits at z, after handing on a, b and z itself; their results arrive while it waits.
    ASSERT_TRUE(scandriver::pumpUntil(*f.clock, [&] { return scanner->scanned() == 3; }));
    EXPECT_TRUE(scanner->isScanning());
    EXPECT_EQ(scanner->issues().size(), 2);

    scanner->stop();
    EXPECT_FALSE(scanner->showScanWindow());
    // The gate is still closed here, so a stopped scan has to end without waiting for its walk to
    // get past the folder it is reading.
    ASSERT_TRUE(pump([&] { return !scanner->isScanning(); }));

    EXPECT_EQ(scanner->status(), QStringLiteral("Stopped. 3 items checked · 2 names to look at."));
    // "z" was handed on before its own contents were read, so it is among the items, but "z/teh
    // c.txt" and "z/Empty" were never reached.
    EXPECT_THAT(relativePaths(scanner->allItems(), f.root), ElementsAre("a teh.txt", "b teh.txt", "z"));
    EXPECT_THAT(issuePaths(scanner->issues(), f.root), ElementsAre("a teh.txt", "b teh.txt"));
    EXPECT_TRUE(scanner->lastScanDate());
    EXPECT_THAT(scanner->emptyFolders(), IsEmpty());
    // Lets the held walk go on and passes the half second after which the empty folders sheet
    // would come. Neither may add anything to a stopped scan.
    gate->open();
    f.clock->advance(1000);
    EXPECT_FALSE(scanner->showEmptyFolders());
    EXPECT_EQ(scanner->issues().size(), 2);
}

TEST(Scan, NewerScanLeavesNoTraceOfTheOlder)
{
    ScanFixture f;
    f.file(QStringLiteral("a teh.txt"));
    f.file(QStringLiteral("z/teh c.txt"));
    const QString other = f.folder + QStringLiteral("/other");
    testenv::writeFile(other + QStringLiteral("/notes.txt"));
    auto gate = std::make_shared<scandriver::GatedFileSystem>(f.root + QStringLiteral("/z"));
    auto scanner = f.scannerOn(gate);
    const GateOpener opener{gate};
    scanner->scan();
    ASSERT_TRUE(scandriver::pumpUntil(*f.clock, [&] { return scanner->issues().size() == 1; }));

    ScannerTestAccess::assignRoot(*scanner, QUrl::fromLocalFile(other));
    scanner->scan();
    EXPECT_THAT(scanner->issues(), IsEmpty());
    // The new scan finishes while the old walk is still held at its gate, so it must not depend on
    // the older one having ended.
    ASSERT_TRUE(pump([&] { return !scanner->isScanning(); }));
    const QString summary = QStringLiteral("Done. 1 items checked · 0 names to look at.");
    EXPECT_EQ(scanner->status(), summary);

    // The older walk goes on once its folder can be read, and changes nothing.
    gate->open();
    // Forty rounds give late results a fair chance to do harm: events are processed and the fake
    // clock moves on by 200 ms in all. A single round might end before the older walk had sent
    // anything.
    for (int i = 0; i < 40; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        f.clock->advance(5);
    }
    EXPECT_EQ(scanner->status(), summary);
    EXPECT_THAT(scanner->issues(), IsEmpty());
    EXPECT_THAT(relativePaths(scanner->allItems(), other), ElementsAre("notes.txt"));
    EXPECT_EQ(scanner->scanned(), 1);
}

// --- the two delayed sheets -------------------------------------------------------------------------------

// A scan that an observer starts while the previous one is ending (on its last assignments) is not
// written over by what the previous one had left to do: its summary, its empty folders.
TEST(Scan, AScanStartedAsTheLastOneEndsKeepsItsOwnState)
{
    ScanFixture f;
    f.dir(QStringLiteral("Empty"));
    const QString other = f.folder + QStringLiteral("/other");
    testenv::writeFile(other + QStringLiteral("/notes.txt"));
    // The gate stands at the root of the second scan, which keeps that scan from delivering items
    // while the test looks for remains of the first.
    auto gate = std::make_shared<scandriver::GatedFileSystem>(other);
    auto scanner = f.scannerOn(gate);
    const GateOpener opener{gate};
    bool restarted = false;
    // The handler runs directly inside the signal, so the second scan starts while the first one's
    // ending code is still on the stack. The flag limits this to one restart; without it, the end
    // of the second scan would start a third.
    QObject::connect(scanner.get(), &Scanner::isScanningChanged, [&] {
        if (!scanner->isScanning() && !restarted) {
            restarted = true;
            ScannerTestAccess::assignRoot(*scanner, QUrl::fromLocalFile(other));
            scanner->scan();
        }
    });
    scanner->scan();
    ASSERT_TRUE(pump([&] { return restarted; }));

    // The second scan waits at its gate: nothing of the first may show meanwhile.
    EXPECT_TRUE(scanner->isScanning());
    EXPECT_FALSE(scanner->status().startsWith(QStringLiteral("Done.")));
    EXPECT_THAT(scanner->emptyFolders(), IsEmpty());
    // Passes the half second at which the first scan's empty folders sheet would have been due.
    f.clock->advance(600);
    EXPECT_FALSE(scanner->showEmptyFolders());

    gate->open();
    ASSERT_TRUE(pump([&] { return !scanner->isScanning(); }));
    EXPECT_EQ(scanner->status(), QStringLiteral("Done. 1 items checked · 0 names to look at."));
    EXPECT_THAT(scanner->emptyFolders(), IsEmpty());
}

TEST(Scan, ScanningSheetOnlyForScansLongerThanFourTenthsOfASecond)
{
    ScanFixture f;
    f.file(QStringLiteral("a teh.txt"));
    auto scanner = f.scannerOnDisk();
    // Counts how often the sheet opened, adding 1 when the new value is true and 0 when it is
    // false. A sheet that opened and closed again would escape a check made only at the end.
    int raised = 0;
    QObject::connect(scanner.get(), &Scanner::showScanWindowChanged,
                     [&] { raised += scanner->showScanWindow(); });
    scanner->scan();
    ASSERT_TRUE(pump([&] { return !scanner->isScanning(); }));
    f.clock->advance(1000);
    EXPECT_EQ(raised, 0);

    f.file(QStringLiteral("z/b.txt"));
    auto gate = std::make_shared<scandriver::GatedFileSystem>(f.root + QStringLiteral("/z"));
    auto slow = f.scannerOn(gate);
    const GateOpener opener{gate};
    slow->scan();
    // The limit is tested from both sides: at 399 ms the sheet is still closed and at 400 ms it is
    // open. The gate keeps the scan running throughout.
    f.clock->advance(399);
    EXPECT_FALSE(slow->showScanWindow());
    f.clock->advance(1);
    EXPECT_TRUE(slow->showScanWindow());
    slow->stop();
    EXPECT_FALSE(slow->showScanWindow());
}

TEST(Scan, EmptyFoldersSheetHalfASecondAfterAScanThatFoundSome)
{
    ScanFixture f;
    f.dir(QStringLiteral("Empty"));
    // "z" does not exist yet, so the gate holds nothing up and the first scans run through.
    // Creating the folder later is what makes the third scan wait.
    auto gate = std::make_shared<scandriver::GatedFileSystem>(f.root + QStringLiteral("/z"));
    auto scanner = f.scannerOn(gate);
    const GateOpener opener{gate};
    scanner->scan();
    ASSERT_TRUE(pump([&] { return !scanner->isScanning(); }));
    // Each empty folder that was found starts out ticked, and the choice holds full paths.
    EXPECT_EQ(scanner->emptyFolderChoice(), QSet<QString>{f.root + QStringLiteral("/Empty")});
    f.clock->advance(499);
    EXPECT_FALSE(scanner->showEmptyFolders());
    f.clock->advance(1);
    EXPECT_TRUE(scanner->showEmptyFolders());

    // A scan that is still running when the half second is up keeps the sheet closed.
    scanner->setShowEmptyFolders(false);
    // This scan ends and leaves its sheet due in half a second. The next one starts before that
    // time is up and is held at "z", so the 600 ms below pass while it runs.
    scanner->scan();
    ASSERT_TRUE(pump([&] { return !scanner->isScanning(); }));
    f.dir(QStringLiteral("z"));
    scanner->scan();
    f.clock->advance(600);
    EXPECT_TRUE(scanner->isScanning());
    EXPECT_FALSE(scanner->showEmptyFolders());

    // Nor is it shown when the setting is off.
    gate->open();
    ASSERT_TRUE(pump([&] { return !scanner->isScanning(); }));
    scanner->setFindEmptyFolders(false);
    scanner->scan();
    ASSERT_TRUE(pump([&] { return !scanner->isScanning(); }));
    f.clock->advance(600);
    EXPECT_FALSE(scanner->showEmptyFolders());
    EXPECT_THAT(scanner->emptyFolders(), IsEmpty());
}

// What the user did with the sheet after a scan found A, B and C, and what the next scan offers. The
// folders a user unticked or put off with Not Now stay unticked until quit; they alone bring no sheet.
struct KeptEmptyFoldersCase
{
    const char* label;
    // Acts on the scanner as a user would. The second argument turns a folder's short name into
    // its full path, which is the form the choice uses.
    std::function<void(Scanner&, const std::function<QString(const char*)>& path)> choose;
    QStringList madeBeforeNextScan; // new empty folders
    QStringList tickedNext;
    bool sheetComesBack;
};

// Without this the test framework would print the bytes of the structure when a case fails, since
// it does not know how to show it.
void PrintTo(const KeptEmptyFoldersCase& c, std::ostream* out)
{
    *out << c.label;
}

class KeptEmptyFolders : public ::testing::TestWithParam<KeptEmptyFoldersCase>
{
};

TEST_P(KeptEmptyFolders, StayUntickedAndBringNoSheetOfTheirOwn)
{
    const KeptEmptyFoldersCase& c = GetParam();
    ScanFixture f;
    for (const char* name : {"A", "B", "C"})
        f.dir(QString::fromLatin1(name));
    auto scanner = f.scannerOnDisk();
    const auto path = [&](const char* name) { return f.root + QLatin1Char('/') + QString::fromLatin1(name); };
    scanner->scan();
    ASSERT_TRUE(pump([&] { return !scanner->isScanning(); }));
    f.clock->advance(500);
    ASSERT_TRUE(scanner->showEmptyFolders());

    c.choose(*scanner, path);
    // Some choices, such as undoing a move, may set off a scan of their own. It has to end before
    // the new folders are made, or it could pick them up first.
    ASSERT_TRUE(pump([&] { return !scanner->isScanning(); }));
    for (const QString& name : c.madeBeforeNextScan)
        f.dir(name);
    // Closes the sheet first, so that the last expectation tells whether the next scan opened it
    // and not whether it was still open from before.
    scanner->setShowEmptyFolders(false);
    scanner->scan(); // as after an undo, a changed setting or a reopened check
    ASSERT_TRUE(pump([&] { return !scanner->isScanning(); }));
    f.clock->advance(500);

    QStringList ticked;
    for (const QString& each : scanner->emptyFolderChoice())
        ticked.append(each.mid(f.root.size() + 1));
    // A QSet has no fixed order, so the names are sorted before they are compared.
    ticked.sort();
    EXPECT_EQ(ticked, c.tickedNext);
    EXPECT_EQ(scanner->showEmptyFolders(), c.sheetComesBack);
}

// The choice is read and set as a whole, so unticking one folder means writing back the others
// along with it.
const auto untick = [](Scanner& s, const QString& folder) {
    QSet<QString> choice = s.emptyFolderChoice();
    choice.remove(folder);
    s.setEmptyFolderChoice(choice);
};

INSTANTIATE_TEST_SUITE_P(
    Scan, KeptEmptyFolders,
    ::testing::Values(
        KeptEmptyFoldersCase{
            "untouched: all offered again", [](Scanner&, const auto&) {}, {}, {"A", "B", "C"}, true},
        KeptEmptyFoldersCase{"two unticked, the third moved, the move undone",
                             [](Scanner& s, const auto& path) {
                                 // Being moved to the Trash is not the same as being put off: once
                                 // the undo has brought the third folder back, it is offered
                                 // ticked again, while the two unticked ones stay unticked.
                                 untick(s, path("A"));
                                 untick(s, path("B"));
                                 s.trashEmptyFolders();
                                 s.undoLast();
                             },
                             {},
                             {"C"},
                             true},
        KeptEmptyFoldersCase{"two unticked, then Not Now: none left to offer",
                             [](Scanner& s, const auto& path) {
                                 untick(s, path("A"));
                                 untick(s, path("B"));
                                 // Not Now puts off the folder that was still ticked, so the next
                                 // scan has nothing to tick and brings no sheet. The current
                                 // choice is left as it was.
                                 s.dismissEmptyFolders();
                                 // The menu command would show the sheet with the same ticks.
                                 EXPECT_EQ(s.emptyFolderChoice(), QSet<QString>{path("C")});
                             },
                             {},
                             {},
                             false},
        KeptEmptyFoldersCase{"Not Now, then a new empty folder: only that one is ticked",
                             [](Scanner& s, const auto&) { s.dismissEmptyFolders(); },
                             {"D"},
                             {"D"},
                             true},
        KeptEmptyFoldersCase{"unticked and ticked again: offered as before",
                             [](Scanner& s, const auto& path) {
                                 untick(s, path("A"));
                                 // Ticking a folder again must also clear the memory of its having
                                 // been unticked, or the next scan would offer only two of the
                                 // three.
                                 s.setEmptyFolderChoice({path("A"), path("B"), path("C")});
                             },
                             {},
                             {"A", "B", "C"},
                             true}),
    [](const auto& info) { return testing::PrintToString(info.index); });

// --- the rescan rule --------------------------------------------------------------------------------------

TEST(Scan, CheckingOptionsRescanOnlyWhenThereIsSomethingToRescan)
{
    ScanFixture f;
    f.file(QStringLiteral("teh.txt"));
    auto scanner = f.makeScanner();
    int scans = 0;
    // Counts the starts of scans by their status text. A start made during a running scan must
    // announce this text as well, or the last step below would not be counted.
    QObject::connect(scanner.get(), &Scanner::statusChanged,
                     [&] { scans += scanner->status() == QStringLiteral("Scanning…"); });

    scanner->setMinLength(3); // no folder open
    ScannerTestAccess::assignRoot(*scanner, QUrl::fromLocalFile(f.root));
    // The value is stored although no scan follows: holding back the rescan must not hold back the
    // saving of the setting.
    scanner->setRecursive(false); // a folder, but nothing checked yet
    EXPECT_EQ(scans, 0);
    EXPECT_EQ(f.defaults->storedValue(SettingKey::recursive).toFlag(), false);

    scanner->scan();
    ASSERT_TRUE(pump([&] { return !scanner->isScanning(); }));
    // None of these three starts a scan, even with results present: the count stays at the one
    // scan begun by hand. setRecursive and setIncludeHidden below do start one.
    scanner->setFindEmptyFolders(false);
    scanner->setSkipProtected(true);
    scanner->setSkipFolderNames(QStringLiteral("build"));
    EXPECT_EQ(scans, 1);

    scanner->setRecursive(false); // the same value: still a rescan
    EXPECT_EQ(scans, 2);
    scanner->setIncludeHidden(true); // during a scan: started afresh
    EXPECT_EQ(scans, 3);
    ASSERT_TRUE(pump([&] { return !scanner->isScanning(); }));
    EXPECT_EQ(scanner->status(), QStringLiteral("Done. 1 items checked · 1 name to look at."));
}

} // namespace

// Renames and moves to the Trash made while the walk runs: All Items and the results end as the disk is,
// whether the walk's items reached the model before the change or only after it.
TEST(Scan, ChangesMadeWhileTheScanRunsAreCarriedIntoItsItems)
{
    for (const bool takenFirst : {true, false}) {
        SCOPED_TRACE(takenFirst ? "items taken before the change" : "items taken after the change");
        ScanFixture f;
        f.file(QStringLiteral("Photos/a teh.txt"));
        f.file(QStringLiteral("b teh.txt"));
        f.file(QStringLiteral("notes.txt"));
        f.dir(QStringLiteral("z"));
        auto gate = std::make_shared<scandriver::GatedFileSystem>(f.root + QStringLiteral("/z"));
        auto scanner = f.scannerOn(gate);
        const GateOpener opener{gate};

        scanner->scan();
        if (takenFirst) {
            ASSERT_TRUE(scandriver::pumpUntil(*f.clock, [&] { return scanner->issues().size() == 2; }))
                << issuePaths(scanner->issues(), f.root).join(QLatin1Char(',')).toStdString() << " scanned "
                << scanner->scanned();
        } else {
            // Listed, but nothing taken yet: the results wait in the event queue.
            ASSERT_TRUE(gate->waitUntilReached());
            EXPECT_THAT(scanner->issues(), IsEmpty());
        }
        const QUrl photos = QUrl::fromLocalFile(f.root + QStringLiteral("/Photos"));
        // The folder is addressed by its URL, so the rename works even in the second round, where
        // the scanner has not yet taken it as an item. What arrives later still carries the old
        // path and has to be brought up to date.
        scanner->setWholeNameText(QStringLiteral("pictures"), photos);
        scanner->renameWhole(photos);
        ASSERT_TRUE(QFileInfo::exists(f.root + QStringLiteral("/pictures/a teh.txt")));
        scanner->setMarked(QUrl::fromLocalFile(f.root + QStringLiteral("/b teh.txt")), true);
        scanner->trashMarked();
        ASSERT_FALSE(QFileInfo::exists(f.root + QStringLiteral("/b teh.txt")));

        gate->open();
        ASSERT_TRUE(scandriver::finishScan(*scanner, *f.clock));
        EXPECT_THAT(relativePaths(scanner->allItems(), f.root),
                    UnorderedElementsAre("pictures", "pictures/a teh.txt", "notes.txt", "z"));
        // "pictures" is not in the test's dictionary: once, though both the rename and the walk bring it.
        EXPECT_THAT(issuePaths(scanner->issues(), f.root),
                    UnorderedElementsAre("pictures", "pictures/a teh.txt"));

        // The sort keys the walk brought follow the carried and the dropped items ("Photos" came before
        // "a teh.txt"): the rows sort as the same list read again does.
        using Column = ItemSortKey::Column;
        // One sort by name and one by folder, in opposite directions, so that keys left over from
        // the old path or from the trashed file would put rows in the wrong place.
        const QList<QList<ItemSortKey>> sorts = {{{Column::name, Qt::AscendingOrder}},
                                                 {{Column::folder, Qt::DescendingOrder}}};
        QList<QList<ItemRow>> fromScan;
        for (const QList<ItemSortKey>& sort : sorts) {
            scanner->setItemSort(sort);
            fromScan.append(scanner->visibleItemRows());
        }
        QList<QUrl> byName;
        for (const ItemRow& row : std::as_const(fromScan[0]))
            byName.append(row.url);
        // Sorting goes by the item's own name, not its path: "a teh.txt" comes first although the
        // folder holding it stands third.
        EXPECT_THAT(relativePaths(byName, f.root),
                    ElementsAre("pictures/a teh.txt", "notes.txt", "pictures", "z"));
        const QList<QUrl> items = scanner->allItems();
        // Emptying the list and then setting it again makes the scanner work the rows out afresh
        // from the paths alone. The copy taken above is needed because the first call clears the
        // list.
        ScannerTestAccess::setAllItems(*scanner, {});
        ScannerTestAccess::setAllItems(*scanner, items);
        for (qsizetype i = 0; i < sorts.size(); ++i) {
            scanner->setItemSort(sorts[i]);
            EXPECT_EQ(scanner->visibleItemRows(), fromScan[i]) << i;
        }
    }
}

// A folder renamed after the walk listed its parent but before it listed the folder itself is listed at its
// new place; so is one renamed onto the name that another has just left.
TEST(Scan, AFolderRenamedBeforeTheWalkListsItIsWalkedWhereItIsNow)
{
    ScanFixture f;
    f.file(QStringLiteral("Album/notes.txt"));
    f.file(QStringLiteral("Other/leaf.txt"));
    f.file(QStringLiteral("Photos/a teh.txt"));
    // "Album" comes first in byte order, so when the gate is reached the root has been listed but
    // "Other" and "Photos" have not. The walk then knows both by names that are about to change.
    auto gate = std::make_shared<scandriver::GatedFileSystem>(f.root + QStringLiteral("/Album"));
    auto scanner = f.scannerOn(gate);
    const GateOpener opener{gate};

    scanner->scan();
    ASSERT_TRUE(gate->waitUntilReached());
    const auto rename = [&](const QString& from, const QString& to) {
        const QUrl url = QUrl::fromLocalFile(f.root + QLatin1Char('/') + from);
        scanner->setWholeNameText(to, url);
        scanner->renameWhole(url);
        ASSERT_TRUE(QFileInfo::exists(f.root + QLatin1Char('/') + to)) << scanner->status().toStdString();
    };
    // The order matters: "Photos" has to be vacated before "Other" can take its name. Afterwards
    // the old name leads to a different folder, so a walk that simply used it would find leaf.txt
    // there and could miss "a teh.txt".
    rename(QStringLiteral("Photos"), QStringLiteral("Pictures"));
    rename(QStringLiteral("Other"), QStringLiteral("Photos"));

    gate->open();
    ASSERT_TRUE(scandriver::finishScan(*scanner, *f.clock));
    EXPECT_THAT(relativePaths(scanner->allItems(), f.root),
                UnorderedElementsAre("Album", "Album/notes.txt", "Photos", "Photos/leaf.txt", "Pictures",
                                     "Pictures/a teh.txt"));
    // "Pictures" is itself an issue because it is not among the known words. "Photos" is known, so
    // the folder now bearing that name is not reported.
    EXPECT_THAT(issuePaths(scanner->issues(), f.root),
                UnorderedElementsAre("Pictures", "Pictures/a teh.txt"));
}

// A word whose guesses a worker is still working out (a slow dictionary search) holds up no other names:
// the other workers check the names after it meanwhile, and every item still gets its findings, in order.
TEST(Scan, NamesWaitingForAnotherWorkersGuessesDoNotHoldUpTheRest)
{
    // With a single worker nobody else could raise the count that the held search waits for, so
    // the test would fail without showing anything.
    if (scanwalk::ScanPipeline::defaultWorkerCount() < 2)
        GTEST_SKIP() << "one worker";
    ScanFixture f;
    constexpr int items = 60;
    QStringList words;
    for (int i = 0; i < items; ++i) {
        // Makes a different unknown word for each file: 0 gives "qxaa", 27 gives "qxbb" and 59
        // gives "qxch". They rise alphabetically, so the list of words is also the order in which
        // the results are expected.
        const QString word = QStringLiteral("qx") + QChar(u'a' + i / 26) + QChar(u'a' + i % 26);
        words.append(word);
        f.file(word + QStringLiteral(" slowword.txt"));
        f.spellChecker->setGuesses(word, {QStringLiteral("guess")});
    }
    f.spellChecker->setGuesses(QStringLiteral("slowword"), {QStringLiteral("slow word")});
    // Atomic because it is set in the callback on a worker's thread and read by the test.
    std::atomic<bool> heldUp = false;
    f.spellChecker->setBeforeGuesses([&](const QString& word) {
        if (word != QLatin1String("slowword"))
            return;
        QElapsedTimer waited;
        waited.start();
        // Holds the search for the shared word until 20 searches have been counted. If the other
        // workers were stuck behind it, the count would stand still.
        while (f.spellChecker->guessesCalls() < 20) {
            // Gives up after five seconds, well within the ten that pump allows, so that a stall
            // shows as heldUp being true and the scan can still finish.
            if (waited.elapsed() > 5000) {
                heldUp = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    auto scanner = f.scannerOnDisk();
    scanner->scan();
    ASSERT_TRUE(pump([&] { return !scanner->isScanning(); }));

    EXPECT_FALSE(heldUp);
    // All 60 names contain the word, yet its guesses are worked out once and shared. The
    // suggestions checked below show that each name still received them.
    EXPECT_EQ(f.spellChecker->guessesCalls(QStringLiteral("slowword")), 1);
    ASSERT_EQ(scanner->issues().size(), items);
    for (qsizetype i = 0; i < items; ++i) {
        const Issue& issue = scanner->issues().at(i);
        EXPECT_EQ(issue.url.fileName(), words.at(i) + QStringLiteral(" slowword.txt"));
        // The misspellings follow their place in the name: the file's own word is at 0 and the
        // shared slow one at 1.
        ASSERT_EQ(issue.misspellings.size(), 2) << i;
        EXPECT_EQ(issue.misspellings.at(1).suggestions, QStringList{QStringLiteral("slow word")}) << i;
    }
}
