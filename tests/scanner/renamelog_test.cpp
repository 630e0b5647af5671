// The rename log: its place, its format, and each row on disk as soon as its move is made.
#include "rename_fixture.h"

#include <gmock/gmock.h>

#include <QScopeGuard>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <optional>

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

namespace {

// A strict CSV reader: every field quoted, quotes inside doubled, rows ended by a line feed outside the
// quotes. Empty when the text breaks a rule (a stray quote, a row without its end).
std::optional<QList<QStringList>> strictRows(const QByteArray& text)
{
    QList<QStringList> rows;
    QStringList row;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != '"')
            return std::nullopt;
        QByteArray field;
        for (++i;; ++i) {
            if (i >= text.size())
                return std::nullopt;
            if (text[i] == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                    continue;
                }
                ++i;
                break;
            }
            field += text[i];
        }
        row.append(QString::fromUtf8(field));
        if (i < text.size() && text[i] == ',') {
            ++i;
        } else if (i < text.size() && text[i] == '\n') {
            rows.append(row);
            row.clear();
            ++i;
        } else {
            return std::nullopt;
        }
    }
    if (!row.isEmpty())
        return std::nullopt;
    return rows;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A log cut off mid-row (a crash in mid-write) is closed before the next row: the open quote, then the
// line, so that a strict reader reads every row after the cut.
TEST(RenameLog, ARowCutOffByACrashIsClosedBeforeTheNextOne)
{
    const QByteArray header = "\"Date\",\"Action\",\"Old Path\",\"New Path\"\n";
    const struct
    {
        const char* label;
        QByteArray cut;
        QStringList closed;
    } cases[] = {
        {"inside a field", "\"2024-01-01T00:00:00Z\",\"cu\"\"t", {"2024-01-01T00:00:00Z", "cu\"t"}},
        {"after a field", "\"2024-01-01T00:00:00Z\",\"cut\"", {"2024-01-01T00:00:00Z", "cut"}},
        {"inside a path that holds a line feed",
         "\"2024-01-01T00:00:00Z\",\"a\nb",
         {"2024-01-01T00:00:00Z", "a\nb"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        RenameFixture f;
        testenv::writeFile(f.logPath(), header + c.cut);
        f.file("a");

        f.scanner->runRenames(QStringLiteral("Fix"), {{f.url("a"), QStringLiteral("b")}});

        const auto rows = strictRows(readAll(f.logPath()));
        ASSERT_TRUE(rows.has_value()) << readAll(f.logPath()).toStdString();
        ASSERT_EQ(rows->size(), 3);
        EXPECT_EQ(rows->at(1), c.closed);
        EXPECT_THAT(rows->at(2).mid(1), ElementsAre("Fix", f.path("a"), f.path("b")));
    }
}

// The same through the writer itself: one row cut short as by a killed process, then the next batch.
TEST(RenameLog, ABatchAfterACutRowIsReadWhole)
{
    RenameFixture f;
    f.file("a");
    f.file("c");
    f.scanner->runRenames(QStringLiteral("First"), {{f.url("a"), QStringLiteral("a2")}});
    f.files->cutNextAppend(f.logPath(), 30);
    f.scanner->runRenames(QStringLiteral("Cut"), {{f.url("a2"), QStringLiteral("a3")}});
    f.scanner->runRenames(QStringLiteral("Last"), {{f.url("c"), QStringLiteral("c2")}});

    const auto rows = strictRows(readAll(f.logPath()));
    ASSERT_TRUE(rows.has_value()) << readAll(f.logPath()).toStdString();
    ASSERT_EQ(rows->size(), 4);
    EXPECT_EQ(rows->at(1).size(), 4);
    EXPECT_LT(rows->at(2).size(), 4); // the cut row, closed
    EXPECT_THAT(rows->at(3).mid(1), ElementsAre("Last", f.path("c"), f.path("c2")));
    EXPECT_EQ(QFileInfo(f.logPath()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

// A full disk (a small tmpfs, where the test may mount one): the row that did not fit is taken back
// whole, and the rows of the next batch follow the last whole row.
TEST(RenameLog, ARowCutShortByAFullDiskIsTakenBack)
{
    RenameFixture f;
    const QString logFolder = QFileInfo(f.logPath()).path();
    QDir().mkpath(logFolder);
    if (::geteuid() != 0 ||
        std::system(("mount -t tmpfs -o size=8k tmpfs '" + QFile::encodeName(logFolder) + "' 2>/dev/null")
                        .constData()) != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    const auto unmount = qScopeGuard(
        [&] { EXPECT_EQ(std::system(("umount '" + QFile::encodeName(logFolder) + "'").constData()), 0); });
    QList<RenamePlanItem> plan;
    for (int i = 0; i < 40; ++i) {
        const QString name = QStringLiteral("file number %1 with a long name to fill the disk sooner").arg(i);
        f.file(name);
        plan.append({f.url(name), name + QStringLiteral(" renamed")});
    }
    f.file("last");

    EXPECT_EQ(f.scanner->runRenames(QStringLiteral("Many"), plan), 40); // the log fills up on the way
    const QByteArray full = readAll(f.logPath());
    ASSERT_LT(full.size(), 8192);
    ASSERT_TRUE(strictRows(full).has_value()) << full.toStdString();
    EXPECT_LT(strictRows(full)->size(), 41); // some rows did not fit
    // Room again: the next batch goes on from the last whole row.
    const QByteArray kept = full.left(full.size() / 2);
    QFile shrink(f.logPath());
    ASSERT_TRUE(shrink.resize(full.lastIndexOf('\n', kept.size()) + 1));
    f.scanner->runRenames(QStringLiteral("Last"), {{f.url("last"), QStringLiteral("last 2")}});

    const auto rows = strictRows(readAll(f.logPath()));
    ASSERT_TRUE(rows.has_value()) << readAll(f.logPath()).toStdString();
    for (const QStringList& row : *rows)
        EXPECT_EQ(row.size(), 4);
    EXPECT_THAT(rows->last().mid(1), ElementsAre("Last", f.path("last"), f.path("last 2")));
}

// A link or a named pipe at the log's place: refused with a word on the status line, nothing written
// elsewhere, and no hang.
TEST(RenameLog, ALinkOrAPipeAtItsPlaceIsRefused)
{
    const struct
    {
        const char* label;
        std::function<void(RenameFixture&, const QString& outside)> plant;
    } cases[] = {
        {"link", [](RenameFixture& f, const QString& outside) { QFile::link(outside, f.logPath()); }},
        {"dangling link",
         [](RenameFixture& f, const QString& outside) {
             QFile::remove(outside);
             QFile::link(outside, f.logPath());
         }},
        {"named pipe", [](RenameFixture& f,
                          const QString&) { ::mkfifo(QFile::encodeName(f.logPath()).constData(), 0600); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        RenameFixture f;
        const QString outside = testenv::writeFile(f.folder + QStringLiteral("/outside.txt"), "theirs");
        QDir().mkpath(QFileInfo(f.logPath()).path());
        c.plant(f, outside);
        f.file("a");

        EXPECT_EQ(f.scanner->runRenames(QStringLiteral("Fix"), {{f.url("a"), QStringLiteral("b")}}), 1);

        EXPECT_THAT(
            f.scanner->status().toStdString(),
            ::testing::EndsWith(QStringLiteral(" The rename log wasn't written: “%1” is a link or not a "
                                               "regular file.")
                                    .arg(f.logPath())
                                    .toStdString()));
        if (QFileInfo::exists(outside))
            EXPECT_EQ(readAll(outside), "theirs");
        else
            EXPECT_FALSE(QFileInfo::exists(outside));
    }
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

    // No file manager took it: the status line says where the log is.
    f.desktop->setOperationsSucceed(false);
    f.scanner->showLog();
    EXPECT_EQ(f.scanner->status(),
              QStringLiteral("No file manager could show the rename log. It is at “%1”.").arg(f.logPath()));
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
