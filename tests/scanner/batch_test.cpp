// The Rename Tools: the preview (order, numbering, dates, the three problems), what rebuilds it, and
// applying it as one undoable batch.
#include "rename_fixture.h"

#include "scanner/changes/batch_preview.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <utime.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

struct BatchFixture : RenameFixture
{
    // Every item under the test's folder, as a scan would list them.
    void items(const QStringList& relatives)
    {
        QList<QUrl> urls;
        for (const QString& relative : relatives) {
            if (relative.endsWith(QLatin1Char('/')))
                folderAt(relative.chopped(1));
            else
                file(relative);
            urls.append(url(relative.endsWith(QLatin1Char('/')) ? relative.chopped(1) : relative));
        }
        setAllItems(urls);
    }
    // "relative → new name [problem]" per row, paths from the test's folder.
    QStringList rows() const
    {
        QStringList out;
        for (const BatchPreviewItem& row : scanner->batchPreview()) {
            QString line = filePath(row.url).mid(root.size() + 1) + QStringLiteral(" → ") + row.newName;
            if (row.problem)
                line += QStringLiteral(" [") + *row.problem + QLatin1Char(']');
            out.append(line);
        }
        return out;
    }
    // Lets a rebuild in the background land.
    void settle() const
    {
        QElapsedTimer watch;
        watch.start();
        while (scanner->isRefreshingBatchPreview() && watch.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

void setModified(const QString& path, const QDateTime& when)
{
    const utimbuf times{.actime = when.toSecsSinceEpoch(), .modtime = when.toSecsSinceEpoch()};
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

} // namespace

TEST(RenameTools, NumbersPerFolderOrRunningInTheFileManagersOrder)
{
    BatchFixture f;
    f.items({"b.txt", "a.txt", "sub/", "sub/d.txt", "sub/c.txt", "file 10.txt", "file 2.txt"});
    f.scanner->openBatch(BatchTool::numberDate, ItemScope(ItemScope::files));
    EXPECT_THAT(f.rows(), ElementsAre("a.txt → a 001.txt", "b.txt → b 002.txt", "file 2.txt → file 2 003.txt",
                                      "file 10.txt → file 10 004.txt", "sub/c.txt → c 001.txt",
                                      "sub/d.txt → d 002.txt"));

    f.scanner->setNumberPerFolder(false);
    EXPECT_THAT(f.rows(), ElementsAre("a.txt → a 001.txt", "b.txt → b 002.txt", "file 2.txt → file 2 003.txt",
                                      "file 10.txt → file 10 004.txt", "sub/c.txt → c 005.txt",
                                      "sub/d.txt → d 006.txt"));

    // Scope all: the folder is an item of its parent; prefix, start, width and separator as set.
    f.scanner->setNumberPerFolder(true);
    f.scanner->setBatchScope(ItemScope::all);
    f.scanner->setNumberPosition(AffixPosition::prefix);
    f.scanner->setNumberStart(9);
    f.scanner->setNumberDigits(2);
    f.scanner->setAffixSeparator(QStringLiteral("_"));
    EXPECT_THAT(f.rows(), ElementsAre("a.txt → 09_a.txt", "b.txt → 10_b.txt", "file 2.txt → 11_file 2.txt",
                                      "file 10.txt → 12_file 10.txt", "sub → 13_sub", "sub/c.txt → 09_c.txt",
                                      "sub/d.txt → 10_d.txt"));

    f.scanner->setBatchScope(ItemScope::folders);
    EXPECT_THAT(f.rows(), ElementsAre("sub → 09_sub"));
    // Neither number nor date: nothing changes.
    f.scanner->setAddNumber(false);
    EXPECT_THAT(f.rows(), IsEmpty());
}

// A big scope is worked on in groups of folders at once; numbers and repeated names still follow the
// one preview order.
TEST(RenameTools, BigScopesGiveTheRowsOfOnePass)
{
    BatchFixture f;
    QStringList names;
    for (int folder = 0; folder < 3; ++folder) {
        names.append(QStringLiteral("f%1/").arg(folder));
        for (int i = 0; i < 1500; ++i)
            names.append(QStringLiteral("f%1/n%2.txt").arg(folder).arg(i, 4, 10, QLatin1Char('0')));
    }
    f.items(names);
    ScannerTestAccess::setBatchBackgroundFrom(*f.scanner, 1 << 30); // rebuilt at once, to look at in turn
    f.scanner->setNumberPerFolder(false);
    f.scanner->setNumberDigits(4);
    f.scanner->openBatch(BatchTool::numberDate, ItemScope(ItemScope::files));
    const QList<BatchPreviewItem> rows = f.scanner->batchPreview();
    ASSERT_EQ(rows.size(), 4500);
    for (qsizetype i = 0; i < rows.size(); i += 1499) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].newName, QStringLiteral("n%1 %2.txt")
                                       .arg(i % 1500, 4, 10, QLatin1Char('0'))
                                       .arg(i + 1, 4, 10, QLatin1Char('0')));
    }

    // Without their zeros many names meet within their folder (n0011 and n0101 both become n11): only
    // the first of each is ready, in every folder alike.
    f.scanner->setBatchTool(BatchTool::findReplace);
    f.scanner->setFindText(QStringLiteral("0"));
    QSet<QString> distinct;
    int changed = 0;
    for (int i = 0; i < 1500; ++i) {
        const QString name = QStringLiteral("n%1").arg(i, 4, 10, QLatin1Char('0'));
        if (name.contains(QLatin1Char('0'))) {
            ++changed;
            distinct.insert(QString(name).remove(QLatin1Char('0')));
        }
    }
    ASSERT_EQ(f.scanner->batchPreview().size(), 3 * changed);
    EXPECT_EQ(f.scanner->batchReadyCount(), 3 * distinct.size());
    for (const BatchPreviewItem& row : f.scanner->batchPreview())
        EXPECT_TRUE(!row.problem || *row.problem == batchpreview::sameAsAnother) << row.newName.toStdString();
}

TEST(RenameTools, DatesFromTheChosenSourceOnlyWhenTheNameLacksThem)
{
    BatchFixture f;
    f.items({"Beach.jpg", "Dunes 2024.jpg", "gone.jpg"});
    setModified(f.path("Beach.jpg"), QDateTime(QDate(2024, 5, 1), QTime(12, 0)));
    setModified(f.path("Dunes 2024.jpg"), QDateTime(QDate(2024, 5, 1), QTime(12, 0)));
    QFile::remove(f.path("gone.jpg")); // its date cannot be read: no date, the number still comes
    f.scanner->setAddDate(true);
    f.scanner->setDateSource(DateSource::modified);
    f.scanner->openBatch(BatchTool::numberDate);
    EXPECT_THAT(f.rows(),
                ElementsAre("Beach.jpg → 2024-05-01 Beach 001.jpg",
                            "Dunes 2024.jpg → 2024-05-01 Dunes 2024 002.jpg", "gone.jpg → gone 003.jpg"));

    f.scanner->setAddNumber(false);
    f.scanner->setDateFormat(QStringLiteral("yyyy"));
    f.scanner->setDatePosition(AffixPosition::suffix);
    EXPECT_THAT(f.rows(), ElementsAre("Beach.jpg → Beach 2024.jpg"));

    // ICU patterns, not Qt's: quoted literal text and the month's name.
    EXPECT_EQ(
        batchpreview::formatDate(QDateTime(QDate(2024, 5, 1), QTime(12, 0)), QStringLiteral("'d'dd MMMM")),
        QStringLiteral("d01 May"));
}

TEST(RenameTools, ProblemsOfTheNewNames)
{
    BatchFixture f;
    f.items({"ax.txt", "xa.txt", "xb.txt", "b.txt", "x.txt", "sub/", "sub/xa.txt"});
    f.scanner->setFindText(QStringLiteral("x"));
    f.scanner->openBatch(BatchTool::findReplace);
    EXPECT_THAT(f.rows(),
                ElementsAre("ax.txt → a.txt",
                            // an empty stem would leave a hidden file that the next scan drops
                            "x.txt → .txt [Not a valid name]", "xa.txt → a.txt [Same as another new name]",
                            "xb.txt → b.txt [Name already in use]", // b.txt keeps its name
                            "sub/xa.txt → a.txt"));                 // another folder
    EXPECT_EQ(f.scanner->batchReadyCount(), 2);

    f.scanner->setReplaceText(QStringLiteral("/"));
    EXPECT_THAT(f.rows(),
                ElementsAre("ax.txt → a/.txt [Not a valid name]", "x.txt → /.txt [Not a valid name]",
                            "xa.txt → /a.txt [Not a valid name]", "xb.txt → /b.txt [Not a valid name]",
                            "sub/xa.txt → /a.txt [Not a valid name]"));
}

// A FAT-family drive cannot hold some names that Linux can: there they are not valid, elsewhere they are.
TEST(RenameTools, NamesAFatDriveCannotHoldAreNotValidThere)
{
    BatchFixture f;
    f.items({"plan x.txt", "usb/", "usb/plan x.txt", "usb/old x/"});
    f.files->addFatFamilyFolder(f.path("usb"));
    f.scanner->setFindText(QStringLiteral(" x"));
    f.scanner->setReplaceText(QStringLiteral("?"));
    f.scanner->openBatch(BatchTool::findReplace);
    EXPECT_THAT(f.rows(), ElementsAre("plan x.txt → plan?.txt", "usb/old x → old? [Not a valid name]",
                                      "usb/plan x.txt → plan?.txt [Not a valid name]"));
    // A name ending in a dot is refused there too; one that only holds a dot is not.
    f.scanner->setReplaceText(QStringLiteral("."));
    EXPECT_THAT(f.rows(), ElementsAre("plan x.txt → plan..txt", "usb/old x → old. [Not a valid name]",
                                      "usb/plan x.txt → plan..txt"));
    f.scanner->setReplaceText(QStringLiteral("-x"));
    EXPECT_THAT(f.rows(),
                ElementsAre("plan x.txt → plan-x.txt", "usb/old x → old-x", "usb/plan x.txt → plan-x.txt"));
}

TEST(RenameTools, CaseOnlyNamesAreTakenOnlyByAnotherItem)
{
    BatchFixture f;
    f.items({"report.txt", "Report.txt", "notes.txt", "ci/plan.txt", "fuse/plan.txt"});
    f.files->addCaseInsensitiveFolder(f.path("ci"));
    f.files->addCaseInsensitiveFolder(f.path("fuse"), /*distinctInodes=*/true);
    f.scanner->openBatch(BatchTool::changeCase);
    // Linux tells report.txt and Report.txt apart: renaming would meet the other file. On the
    // case-insensitive folders the new name finds the item itself, which is no problem, also where each
    // spelling gets an inode number of its own.
    EXPECT_THAT(f.rows(),
                ElementsAre("notes.txt → Notes.txt", "report.txt → Report.txt [Name already in use]",
                            "ci/plan.txt → Plan.txt", "fuse/plan.txt → Plan.txt"));
}

// Every rebuild asks the disk whether a new name is taken: a name created or removed while the sheet
// stays open counts at the next change of an option, whether the rebuild runs at once or in the
// background.
TEST(RenameTools, EachRebuildSeesTheDiskAsItIsNow)
{
    struct Case
    {
        const char* item;
        BatchTool tool;
        const char* target; // the item's new name, taken or not by another file
        bool takenAtFirst;
    };
    const Case cases[] = {
        {"teh a.txt", BatchTool::findReplace, "the a.txt", false},
        {"teh a.txt", BatchTool::findReplace, "the a.txt", true},
        {"report.txt", BatchTool::changeCase, "Report.txt", false}, // case only
        {"report.txt", BatchTool::changeCase, "Report.txt", true},
    };
    for (const bool inBackground : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.target) + (c.takenAtFirst ? " removed" : " created") +
                         (inBackground ? " (background)" : ""));
            BatchFixture f;
            f.items({c.item});
            if (c.takenAtFirst)
                f.file(c.target);
            if (inBackground)
                ScannerTestAccess::setBatchBackgroundFrom(*f.scanner, 1);
            f.scanner->setFindText(QStringLiteral("teh"));
            f.scanner->setReplaceText(QStringLiteral("the"));
            f.scanner->openBatch(c.tool);
            f.settle();
            const QString row =
                QString::fromUtf8(c.item) + QStringLiteral(" → ") + QString::fromUtf8(c.target);
            const QString taken = row + QStringLiteral(" [Name already in use]");
            ASSERT_THAT(f.rows(), ElementsAre(c.takenAtFirst ? taken : row));

            if (c.takenAtFirst)
                ASSERT_TRUE(QFile::remove(f.path(c.target)));
            else
                f.file(c.target);
            f.scanner->setFindWholeWords(false); // any option rebuilds, also to the value it has
            f.settle();
            EXPECT_THAT(f.rows(), ElementsAre(c.takenAtFirst ? row : taken));
        }
    }
}

TEST(RenameTools, FindAndReplaceIsPlainTextWithOptionalCaseAndWholeWords)
{
    BatchFixture f;
    f.items({"STRASSE plan.txt", "Straßenbahn.txt", "a.b c.txt", "abc.txt"});
    f.scanner->openBatch(BatchTool::findReplace);
    EXPECT_THAT(f.rows(), IsEmpty()); // nothing to find yet
    EXPECT_EQ(f.scanner->batchReadyCount(), 0);

    f.scanner->setFindText(QStringLiteral("straße"));
    f.scanner->setReplaceText(QStringLiteral("Weg"));
    EXPECT_THAT(f.rows(), ElementsAre("STRASSE plan.txt → Weg plan.txt", "Straßenbahn.txt → Wegnbahn.txt"));
    f.scanner->setFindWholeWords(true);
    EXPECT_THAT(f.rows(), ElementsAre("STRASSE plan.txt → Weg plan.txt"));
    f.scanner->setFindMatchCase(true);
    EXPECT_THAT(f.rows(), IsEmpty());

    // The find text is never a pattern.
    f.scanner->setFindMatchCase(false);
    f.scanner->setFindWholeWords(false);
    f.scanner->setFindText(QStringLiteral("."));
    f.scanner->setReplaceText(QStringLiteral("$0"));
    EXPECT_THAT(f.rows(), ElementsAre("a.b c.txt → a$0b c.txt"));
}

TEST(RenameTools, TidyUpAndChangeCaseWorkOnTheStemOnly)
{
    BatchFixture f;
    f.items({"my_holiday photos (2).JPG", "Trip.Notes.TXT", "Holiday (2019).txt"});
    f.scanner->openBatch(BatchTool::tidy);
    // A copy marker goes; a year in parentheses is no copy marker.
    EXPECT_THAT(f.rows(), ElementsAre("my_holiday photos (2).JPG → my holiday photos.JPG"));
    f.scanner->setTidyDots(true);
    EXPECT_THAT(f.rows(), ElementsAre("my_holiday photos (2).JPG → my holiday photos.JPG",
                                      "Trip.Notes.TXT → Trip Notes.TXT"));

    f.scanner->setBatchTool(BatchTool::changeCase);
    f.scanner->setCaseStyle(CaseStyle::upper);
    EXPECT_THAT(f.rows(), ElementsAre("Holiday (2019).txt → HOLIDAY (2019).txt",
                                      "my_holiday photos (2).JPG → MY_HOLIDAY PHOTOS (2).JPG",
                                      "Trip.Notes.TXT → TRIP.NOTES.TXT"));
}

TEST(RenameTools, WhatRebuildsThePreview)
{
    BatchFixture f;
    f.items({"teh.txt"});
    int rebuilds = 0;
    QObject::connect(f.scanner.get(), &Scanner::batchPreviewChanged, [&rebuilds] { ++rebuilds; });

    // Hidden sheet: options keep their values, the preview stays as it is.
    f.scanner->setFindText(QStringLiteral("teh"));
    EXPECT_EQ(rebuilds, 0);
    // Nothing is selected: the selected scope falls back to all, and is not offered.
    f.scanner->openBatch(BatchTool::findReplace, ItemScope(ItemScope::selected));
    EXPECT_EQ(f.scanner->batchScope(), ItemScope(ItemScope::all));
    EXPECT_TRUE(f.scanner->showBatchSheet());
    EXPECT_THAT(
        f.scanner->availableScopes(),
        ElementsAre(ItemScope(ItemScope::all), ItemScope(ItemScope::files), ItemScope(ItemScope::folders)));
    ASSERT_EQ(f.scanner->batchPreview().size(), 1);

    // An equal value rebuilds too (fresh rows); a change of the results does not.
    const QUuid before = f.scanner->batchPreview().first().id;
    rebuilds = 0;
    f.scanner->setFindText(QStringLiteral("teh"));
    EXPECT_EQ(rebuilds, 1);
    EXPECT_NE(f.scanner->batchPreview().first().id, before);
    f.setAllItems({});
    EXPECT_EQ(f.scanner->batchPreview().size(), 1);

    // Closing keeps the rows until the next opening.
    f.scanner->setShowBatchSheet(false);
    const QString shown = f.scanner->batchPreview().first().newName;
    f.scanner->setReplaceText(QStringLiteral("the"));
    EXPECT_EQ(f.scanner->batchPreview().first().newName, shown);
    f.scanner->openBatch(BatchTool::findReplace);
    EXPECT_THAT(f.rows(), IsEmpty()); // the items are gone from the results now
}

// Change Case never offers a name that only looks different: "İstanbul trip.jpg" in Sentence case is the
// same name, composed as it was, so it is no row; a name it does change comes out composed.
TEST(RenameTools, ChangeCaseLeavesLookAlikesAlone)
{
    BatchFixture f;
    f.items({QString::fromUtf8("\u0130stanbul trip.jpg"), QString::fromUtf8("\u0130STANBUL.jpg"),
             QString::fromUtf8("Cafe\u0301 menu.txt")});
    f.scanner->setCaseStyle(CaseStyle::sentence);
    f.scanner->openBatch(BatchTool::changeCase);
    EXPECT_THAT(f.rows(), ElementsAre(QString::fromUtf8("\u0130STANBUL.jpg → \u0130stanbul.jpg")));
    f.scanner->setCaseStyle(CaseStyle::title);
    EXPECT_THAT(f.rows(), ElementsAre(QString::fromUtf8("Cafe\u0301 menu.txt → Cafe\u0301 Menu.txt"),
                                      QString::fromUtf8("\u0130stanbul trip.jpg → \u0130stanbul Trip.jpg"),
                                      QString::fromUtf8("\u0130STANBUL.jpg → \u0130stanbul.jpg")));
}

// The rename road takes a name that only differs in its normal form for no change: nothing moves.
TEST(RenameTools, ACanonicallyEqualNameIsNoRename)
{
    const std::pair<const char*, const char*> cases[] = {
        {"\u0130stanbul trip.jpg", "I\u0307stanbul trip.jpg"},
        {"caf\u00E9.txt", "cafe\u0301.txt"},
        {"cafe\u0301.txt", "caf\u00E9.txt"},
    };
    for (const auto& [from, to] : cases) {
        SCOPED_TRACE(from);
        BatchFixture f;
        const QString name = QString::fromUtf8(from);
        f.file(name);
        EXPECT_EQ(
            f.scanner->runRenames(QStringLiteral("Change Case"), {{f.url(name), QString::fromUtf8(to)}}), 0);
        EXPECT_THAT(f.namesIn(), ElementsAre(name));
        EXPECT_THAT(f.files->calls(platform::FakeFileSystem::Operation::Move), IsEmpty());
        EXPECT_TRUE(f.scanner->history().isEmpty());
    }
}

TEST(RenameTools, ApplyRenamesTheReadyRowsAsOneBatch)
{
    BatchFixture f;
    f.items({"teh a.txt", "teh b.txt", "xteh.txt", "the b.txt"});
    f.scanner->setFindText(QStringLiteral("teh"));
    f.scanner->setReplaceText(QStringLiteral("the"));
    f.scanner->openBatch(BatchTool::findReplace);
    ASSERT_THAT(f.rows(), ElementsAre("teh a.txt → the a.txt", "teh b.txt → the b.txt [Name already in use]",
                                      "xteh.txt → xthe.txt"));

    f.scanner->applyBatch();

    EXPECT_FALSE(f.scanner->showBatchSheet());
    EXPECT_THAT(f.scanner->batchPreview(), IsEmpty());
    EXPECT_THAT(f.namesIn(), ElementsAre("teh b.txt", "the a.txt", "the b.txt", "xthe.txt"));
    EXPECT_TRUE(f.scanner->status().startsWith(QStringLiteral("Replace “teh” with “the”: renamed 2 items.")))
        << f.scanner->status().toStdString();
    ASSERT_EQ(f.scanner->history().size(), 1);
    EXPECT_EQ(f.scanner->history().first().records.size(), 2);
    EXPECT_EQ(f.scanner->history().first().title, QStringLiteral("Replace “teh” with “the”"));

    f.scanner->undoLast();
    EXPECT_THAT(f.namesIn(), ElementsAre("teh a.txt", "teh b.txt", "the b.txt", "xteh.txt"));
}

// Big scopes rebuild off the main thread: a run of changes lands once, with the latest options, and Rename
// never applies rows of an earlier state.
TEST(RenameTools, BigScopesRebuildInTheBackgroundAndOnlyTheLatestLands)
{
    BatchFixture f;
    f.items({"teh a.txt", "teh b.txt", "other.txt"});
    ScannerTestAccess::setBatchBackgroundFrom(*f.scanner, 1);
    f.scanner->openBatch(BatchTool::findReplace);
    int landed = 0;
    QObject::connect(f.scanner.get(), &Scanner::batchPreviewChanged, [&landed] { ++landed; });

    for (const char* typed : {"t", "te", "teh"})
        f.scanner->setFindText(QString::fromLatin1(typed));
    f.scanner->setReplaceText(QStringLiteral("the"));
    EXPECT_TRUE(f.scanner->isRefreshingBatchPreview());
    EXPECT_THAT(f.rows(), IsEmpty()); // still the rows of the empty find text
    f.settle();
    EXPECT_FALSE(f.scanner->isRefreshingBatchPreview());
    EXPECT_EQ(landed, 1);
    EXPECT_THAT(f.rows(), ElementsAre("teh a.txt → the a.txt", "teh b.txt → the b.txt"));

    // Applying at once takes the rows of the options as they are now.
    f.scanner->setFindText(QStringLiteral("teh a"));
    f.scanner->applyBatch();
    EXPECT_FALSE(f.scanner->isRefreshingBatchPreview());
    EXPECT_THAT(f.namesIn(), ElementsAre("other.txt", "teh b.txt", "the.txt"));
    f.settle();
    EXPECT_THAT(f.scanner->batchPreview(), IsEmpty()); // no late rebuild brings rows back
}

TEST(RenameTools, ApplyWithEveryRowFlaggedOnlyClosesTheSheet)
{
    BatchFixture f;
    f.items({"A.txt", "A 2.txt"});
    const QString statusBefore = f.scanner->status();
    f.scanner->setFindText(QStringLiteral(" 2"));
    f.scanner->openBatch(BatchTool::findReplace);
    ASSERT_THAT(f.rows(), ElementsAre("A 2.txt → A.txt [Name already in use]"));
    f.scanner->applyBatch();
    EXPECT_FALSE(f.scanner->showBatchSheet());
    EXPECT_THAT(f.scanner->batchPreview(), IsEmpty());
    EXPECT_EQ(f.scanner->status(), statusBefore);
    EXPECT_THAT(f.scanner->history(), IsEmpty());
}

TEST(RenameTools, BatchTitles)
{
    BatchFixture f;
    f.scanner->setFindText(QStringLiteral("a%1"));
    EXPECT_EQ(f.scanner->batchTitle(), QStringLiteral("Replace “a%1” with “”"));
    f.scanner->setBatchTool(BatchTool::tidy);
    EXPECT_EQ(f.scanner->batchTitle(), QStringLiteral("Tidy Up"));
    f.scanner->setBatchTool(BatchTool::changeCase);
    f.scanner->setCaseStyle(CaseStyle::upper);
    EXPECT_EQ(f.scanner->batchTitle(), QStringLiteral("Change to UPPER CASE"));
    f.scanner->setBatchTool(BatchTool::numberDate);
    EXPECT_EQ(f.scanner->batchTitle(), QStringLiteral("Number & Date"));
}

TEST(RenameTools, FoldersSortByCodePoints)
{
    // UTF-16 order would put U+FF21 (fullwidth A) after U+1F600, which code points put before it.
    const QString emoji = QString::fromUtf8("\U0001F600");
    const QString fullwidth = QString::fromUtf8("\uFF21");
    EXPECT_LT(batchpreview::compareCodePoints(fullwidth, emoji), 0);
    EXPECT_GT(batchpreview::compareCodePoints(QStringLiteral("b"), QStringLiteral("B")), 0);
    EXPECT_LT(batchpreview::compareCodePoints(QStringLiteral("a"), QStringLiteral("ab")), 0);
    EXPECT_EQ(batchpreview::compareCodePoints(emoji, emoji), 0);

    BatchFixture f;
    f.items({"Z/", "Z/x.txt", "a/", "a/x.txt"});
    f.scanner->setFindText(QStringLiteral("x"));
    f.scanner->setReplaceText(QStringLiteral("y"));
    f.scanner->openBatch(BatchTool::findReplace);
    EXPECT_THAT(f.rows(), ElementsAre("Z/x.txt → y.txt", "a/x.txt → y.txt")); // case-sensitive: Z before a
}
