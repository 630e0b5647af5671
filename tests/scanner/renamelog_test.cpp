// The rename log: its place, its format, and each row on disk as soon as its move is made.
#include "rename_fixture.h"

#include <gmock/gmock.h>

#include <cerrno>

using ::testing::ElementsAre;

TEST(RenameLog, LivesInTheStateFolderAndStartsWithItsHeader)
{
    RenameFixture f;
    EXPECT_EQ(f.scanner->logURL(), QUrl::fromLocalFile(f.logPath()));
    f.file("a.txt");
    f.file("b.txt");
    f.file("c.txt");
    f.clock->setNow(QDateTime(QDate(2024, 5, 1), QTime(9, 30, 0, 750), Qt::UTC));
    f.scanner->runRenames(QStringLiteral("Fix “say \"hi\"”"), {{f.url("a.txt"), QStringLiteral("x, y.txt")},
                                                               {f.url("b.txt"), QStringLiteral("b2.txt")}});
    f.clock->setNow(QDateTime(QDate(2024, 5, 2), QTime(10, 0), Qt::UTC));
    f.scanner->runRenames(QStringLiteral("Again"), {{f.url("c.txt"), QStringLiteral("c2.txt")}});

    EXPECT_THAT(f.logLines(),
                ElementsAre(QStringLiteral("\"Date\",\"Action\",\"Old Path\",\"New Path\""),
                            QStringLiteral("\"2024-05-01T09:30:00Z\",\"Fix “say \"\"hi\"\"”\",\"%1\",\"%2\"")
                                .arg(f.path("a.txt"), f.path("x, y.txt")),
                            QStringLiteral("\"2024-05-01T09:30:00Z\",\"Fix “say \"\"hi\"\"”\",\"%1\",\"%2\"")
                                .arg(f.path("b.txt"), f.path("b2.txt")),
                            QStringLiteral("\"2024-05-02T10:00:00Z\",\"Again\",\"%1\",\"%2\"")
                                .arg(f.path("c.txt"), f.path("c2.txt"))));
}

// A crash part-way through a batch must still leave the record of every move made before it.
TEST(RenameLog, EachRowIsOnDiskBeforeTheNextMove)
{
    RenameFixture f;
    f.file("a");
    f.file("b");
    QList<int> rowsSeenBeforeEachMove;
    f.files->setBeforeMove([&](const QString&, const QString&) {
        rowsSeenBeforeEachMove.append(qMax(0, int(f.logLines().size()) - 1));
    });

    f.scanner->runRenames(QStringLiteral("Fix"),
                          {{f.url("a"), QStringLiteral("a2")}, {f.url("b"), QStringLiteral("b2")}});

    EXPECT_THAT(rowsSeenBeforeEachMove, ElementsAre(0, 1));
    EXPECT_EQ(f.logLines().size(), 3);
}

TEST(RenameLog, AFileCutOffMidLineGetsItsLineEndedFirst)
{
    RenameFixture f;
    testenv::writeFile(f.logPath(),
                       "\"Date\",\"Action\",\"Old Path\",\"New Path\"\n\"2024-01-01T00:00:00Z\",\"cut");
    f.file("a");

    f.scanner->runRenames(QStringLiteral("Fix"), {{f.url("a"), QStringLiteral("b")}});

    const QStringList lines = f.logLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1], QStringLiteral("\"2024-01-01T00:00:00Z\",\"cut"));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(",\"Fix\",\"%1\",\"%2\"").arg(f.path("a"), f.path("b"))));
}

TEST(RenameLog, NothingDoneWritesNothing)
{
    RenameFixture f;
    f.file("a");
    f.file("b");
    f.scanner->runRenames(QStringLiteral("Fix"), {{f.url("a"), QStringLiteral("b")}});
    EXPECT_FALSE(QFileInfo::exists(f.logPath()));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(f.logPath()).path()));
}

TEST(RenameLog, ShowLogRevealsTheFileOnceThereIsOne)
{
    RenameFixture f;
    f.scanner->showLog();
    EXPECT_EQ(f.scanner->status(), QStringLiteral("Nothing has been renamed yet, so there's no log."));
    EXPECT_TRUE(f.desktop->calls().isEmpty());

    f.file("a");
    f.scanner->runRenames(QStringLiteral("Fix"), {{f.url("a"), QStringLiteral("b")}});
    f.scanner->showLog();
    ASSERT_EQ(f.desktop->calls(QStringLiteral("revealInFileManager")).size(), 1);
    EXPECT_THAT(f.desktop->calls(QStringLiteral("revealInFileManager"))[0].arguments,
                ElementsAre(f.logPath()));
}

// The real file system keeps the log open for a call: every row must still reach the disk with its
// own write, and a log that could not be opened is tried again on the next row.
TEST(RenameLog, TheRealFileKeptOpenWritesEachRowAtOnce)
{
    RenameFixture f;
    platform::PosixFileSystem disk;
    const QString path = f.folder + QStringLiteral("/later/log.csv");
    const auto onDisk = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    const std::unique_ptr<platform::FileSystem::Appender> log = disk.openForAppending(path);

    EXPECT_EQ(log->append("one\n").code, ENOENT); // its folder is not there yet
    QDir().mkpath(QFileInfo(path).path());
    EXPECT_TRUE(log->append("one\n").ok());
    EXPECT_EQ(onDisk(), "one\n");
    EXPECT_TRUE(log->append("two\n").ok());
    EXPECT_EQ(onDisk(), "one\ntwo\n");
}
