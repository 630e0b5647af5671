// The results export: the CSV's exact bytes (quoting, suggestions cut to three, unreadable dates, no final
// line feed), the stored order whatever the table shows, and failed or cancelled exports.
#include "scanner_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gmock/gmock.h>

using ::testing::HasSubstr;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QByteArray header = R"("Name","Misspelled Words","Suggestions","Date Modified","Folder","Full Path")";

struct ExportFixture : ScannerFixture
{
    std::unique_ptr<Scanner> scanner = makeScanner();
    QString path = folder + QStringLiteral("/Results.csv");

    QByteArray exported()
    {
        desktop->queueSavePanelAnswer(path);
        scanner->exportResults();
        return bytesOf(path);
    }
};

Issue issueAt(const QString& path, const QList<Misspelling>& misspellings,
              const QDateTime& modified = distantPast())
{
    return Issue{.url = QUrl::fromLocalFile(path), .misspellings = misspellings, .modified = modified};
}

} // namespace

TEST(ResultsExport, WritesOneQuotedRowPerIssueInStoredOrder)
{
    ExportFixture f;
    EXPECT_EQ(f.exported(), header); // no results: the header alone, without a line feed
    EXPECT_EQ(f.scanner->status(), QStringLiteral("Exported 0 results to “Results.csv”."));
    ASSERT_EQ(f.desktop->savePanels().size(), 1);
    EXPECT_EQ(f.desktop->savePanels()[0].proposedName, QStringLiteral("Quillvane Results.csv"));
    EXPECT_EQ(f.desktop->savePanels()[0].contentTypes, QStringList{QStringLiteral("text/csv")});

    const QDateTime date(QDate(2024, 3, 7), QTime(15, 4), Qt::UTC);
    Issue spaced = issueAt(QStringLiteral("/data/b  c.txt"), {});
    spaced.cleanups.append(NameCleanup{.kind = CleanupKind::spaces, .newName = QStringLiteral("b c.txt")});
    ScannerTestAccess::setIssues(
        *f.scanner,
        {issueAt(
             QStringLiteral("/data/z/teh recieve.txt"),
             {Misspelling{.word = QStringLiteral("teh"), .suggestions = {"the", "tea", "ten", "tech", "tee"}},
              Misspelling{.word = QStringLiteral("recieve"), .suggestions = {"receive"}}},
             date),
         issueAt(QStringLiteral("/data/Say \"hi\", Bob.txt"), {Misspelling{.word = QStringLiteral("Bob")}}),
         spaced});
    f.scanner->setSearchText(QStringLiteral("Say")); // the table's search and sort do not matter
    f.scanner->setIssueSort({IssueSortKey{.comparator = NameOrder{Qt::DescendingOrder}}});

    const QByteArray expected =
        header + "\n" +
        QStringLiteral(
            R"("teh recieve.txt","teh, recieve","teh: the / tea / ten; recieve: receive","%1","/data/z","/data/z/teh recieve.txt")")
            .arg(Scanner::dateText(date))
            .toUtf8() +
        "\n" + R"("Say ""hi"", Bob.txt","Bob","Bob: ","—","/data","/data/Say ""hi"", Bob.txt")" + "\n" +
        R"("b  c.txt","","","—","/data","/data/b  c.txt")";
    EXPECT_EQ(f.exported(), expected);
    EXPECT_EQ(f.scanner->status(), QStringLiteral("Exported 3 results to “Results.csv”."));
}

// Names come from anywhere: a cell that a spreadsheet would take for a formula starts with an apostrophe;
// every other cell stays exactly as it is.
TEST(ResultsExport, CellsThatASpreadsheetWouldRunAreWrittenAsText)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"(=HYPERLINK("https:\\example.invalid","recieve"))",
         R"('=HYPERLINK(""https:\\example.invalid"",""recieve""))"},
        {"+1 555 notes.txt", "'+1 555 notes.txt"},
        {"-draft.txt", "'-draft.txt"},
        {"@home.txt", "'@home.txt"},
        {"\t=1+2.txt", "'\t=1+2.txt"},
        {"\r=1+2.txt", "'\r=1+2.txt"},
        {"a=b+c-d@e.txt", "a=b+c-d@e.txt"},
        {" =1.txt", " =1.txt"},
        {"'quoted'.txt", "'quoted'.txt"},
        {"\uFF1D1.txt", "\uFF1D1.txt"}, // a full-width equals sign is no formula
    };
    for (const auto& [name, cell] : cases) {
        SCOPED_TRACE(name);
        ExportFixture f;
        const QString path = QStringLiteral("/data/=x/") + QString::fromUtf8(name);
        ScannerTestAccess::setIssues(*f.scanner,
                                     {issueAt(path, {Misspelling{.word = QStringLiteral("recieve")}})});
        const QByteArray row =
            QStringLiteral(R"("%1","recieve","recieve: ","—","/data/=x","%2")")
                .arg(QString::fromUtf8(cell), QString(path).replace(u'"', QStringLiteral("\"\"")))
                .toUtf8();
        EXPECT_EQ(f.exported(), header + "\n" + row);
    }
}

TEST(ResultsExport, CancelledOrFailedExportsWriteNothing)
{
    ExportFixture f;
    const QString before = f.scanner->status();
    f.scanner->exportResults(); // the fake cancels
    EXPECT_EQ(f.scanner->status(), before);

    ASSERT_TRUE(QDir().mkpath(f.path)); // a folder where the file should go
    f.desktop->queueSavePanelAnswer(f.path);
    f.scanner->exportResults();
    EXPECT_THAT(f.scanner->status().toStdString(), HasSubstr("Export failed: "));
    EXPECT_TRUE(QFileInfo(f.path).isDir());
}

// A chosen file that is a link: the file it stands for takes the export and the link stays; a link that
// leads to no file is refused, and nothing claims an export.
TEST(ResultsExport, ALinkChosenInThePanelWritesItsTarget)
{
    ExportFixture f;
    ScannerTestAccess::setIssues(*f.scanner, {issueAt(f.folder + QStringLiteral("/a.txt"), {})});
    const QString target = testenv::writeFile(f.folder + QStringLiteral("/target.csv"), "old");
    const QString link = f.folder + QStringLiteral("/link.csv");
    ASSERT_TRUE(QFile::link(target, link));
    f.desktop->queueSavePanelAnswer(link);
    f.scanner->exportResults();
    EXPECT_EQ(f.scanner->status(), QStringLiteral("Exported 1 results to “link.csv”."));
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    EXPECT_TRUE(bytesOf(target).startsWith(header));

    const QString dangling = f.folder + QStringLiteral("/dangling.csv");
    ASSERT_TRUE(QFile::link(f.folder + QStringLiteral("/nothing.csv"), dangling));
    f.desktop->queueSavePanelAnswer(dangling);
    f.scanner->exportResults();
    EXPECT_EQ(
        f.scanner->status(),
        QStringLiteral("Export failed: “dangling.csv” is a link that doesn't lead to a file, so nothing "
                       "was written."));
    EXPECT_FALSE(QFileInfo::exists(f.folder + QStringLiteral("/nothing.csv")));
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
}
