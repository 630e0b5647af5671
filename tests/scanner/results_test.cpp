// The result lists: search, sort, word groups, labels, dates and the Location column.
#include "scan_driver.h"
#include "scanner_fixture.h"

#include <QFile>

#include <unicode/ustring.h>

#include <algorithm>

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// An issue at a path with plain misspellings, each suggesting its word with an "!" after it.
Issue issueAt(const QString& path, const QStringList& words = {})
{
    Issue issue{.url = QUrl::fromLocalFile(path)};
    for (const QString& word : words)
        issue.misspellings.append(Misspelling{.word = word, .suggestions = {word + QLatin1Char('!')}});
    return issue;
}

QStringList namesOf(const QList<Issue>& issues)
{
    QStringList names;
    for (const Issue& issue : issues)
        names.append(issue.name());
    return names;
}

QStringList namesOf(const QList<ItemRow>& rows)
{
    QStringList names;
    for (const ItemRow& row : rows)
        names.append(row.name());
    return names;
}

QStringList keysOf(const QList<WordGroup>& groups)
{
    QStringList keys;
    for (const WordGroup& group : groups)
        keys.append(group.key);
    return keys;
}

struct ResultsFixture : ScannerFixture
{
    std::unique_ptr<Scanner> scanner = makeScanner();

    void setIssues(QList<Issue> issues) { ScannerTestAccess::setIssues(*scanner, std::move(issues)); }
    void setItems(const QStringList& paths)
    {
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        ScannerTestAccess::setAllItems(*scanner, urls);
    }
};

} // namespace

TEST(ResultLists, SearchFiltersEachListByItsOwnHaystack)
{
    ResultsFixture f;
    f.scanner->setIssueSort({}); // keep the order found
    f.setIssues({
        issueAt(QStringLiteral("/r/teh notes.txt"), {QStringLiteral("teh")}),
        issueAt(QStringLiteral("/r/notes.txt"), {QStringLiteral("Teh")}),
        issueAt(QStringLiteral("/r/Photos/Holiday Fotos.jpg"), {QStringLiteral("Fotos")}),
        issueAt(u8("/r/Stra\xC3\x9F"
                   "e Plann.pdf"),
                {QStringLiteral("Plann")}),
        issueAt(u8("/r/Cafe\xCC\x81 Menuu.pdf"), {QStringLiteral("Menuu")}), // accent written apart
    });
    f.setItems({QStringLiteral("/r/teh notes.txt"), QStringLiteral("/r/Photos/Holiday Fotos.jpg"),
                QStringLiteral("/r/Photos/a.jpg")});

    struct Case
    {
        const char* needle;
        QStringList names;
    };
    const Case cases[] = {
        {"   ",
         {"teh notes.txt", "notes.txt", "Holiday Fotos.jpg",
          u8("Stra\xC3\x9F"
             "e Plann.pdf"),
          u8("Cafe\xCC\x81 Menuu.pdf")}},
        {"  teh ", {"teh notes.txt", "notes.txt"}},  // spaces around are trimmed
        {"TEH", {"teh notes.txt", "notes.txt"}},     // name or flagged word, any case
        {"txt", {"teh notes.txt", "notes.txt"}},     // the extension is part of the name
        {"txt teh", {"teh notes.txt", "notes.txt"}}, // from the end of the name into the words
        {"teh!", {}},                                // suggestions are never searched
        {"photos", {}},                              // nor the folder
        {"STRASSE",
         {u8("Stra\xC3\x9F"
             "e Plann.pdf")}},                           // full case folding
        {"caf\xC3\xA9", {u8("Cafe\xCC\x81 Menuu.pdf")}}, // composed needle, decomposed name
        {"\nteh", {}},                                   // a line break is not trimmed
    };
    for (const Case& c : cases) {
        f.scanner->setSearchText(u8(c.needle));
        EXPECT_EQ(namesOf(f.scanner->visibleIssues()), c.names) << c.needle;
    }

    f.scanner->setSearchText(QStringLiteral("TEH"));
    EXPECT_THAT(keysOf(f.scanner->visibleWordGroups()), ElementsAre("teh"));
    f.scanner->setSearchText(QStringLiteral("fotos"));
    EXPECT_THAT(namesOf(f.scanner->visibleItemRows()), ElementsAre("Holiday Fotos.jpg"));
    f.scanner->setSearchText(QStringLiteral("photos")); // the folder of an item is not searched
    EXPECT_THAT(f.scanner->visibleItemRows(), IsEmpty());

    // The labels count the whole lists, whatever the search hides.
    EXPECT_EQ(f.scanner->label(ResultsMode::byName), QStringLiteral("By Name (5)"));
    EXPECT_EQ(f.scanner->label(ResultsMode::byWord), QStringLiteral("By Word (4)"));
    EXPECT_EQ(f.scanner->label(ResultsMode::everything), QStringLiteral("All Items (3)"));
}

TEST(ResultLists, ByNameSortsWithNameOrderBothWays)
{
    ResultsFixture f;
    f.setIssues({issueAt(QStringLiteral("/r/zeta.txt")), issueAt(QStringLiteral("/r/2 apples.txt")),
                 issueAt(QStringLiteral("/a/Alpha.txt")), issueAt(QStringLiteral("/r/_draft.txt")),
                 issueAt(QStringLiteral("/b/Alpha.txt"))});
    // The default: forward NameOrder, symbols, then digits, then letters; equal names keep their order.
    const QList<Issue> forward = f.scanner->visibleIssues();
    EXPECT_THAT(namesOf(forward),
                ElementsAre("_draft.txt", "2 apples.txt", "Alpha.txt", "Alpha.txt", "zeta.txt"));
    EXPECT_EQ(forward[2].folder(), QStringLiteral("/a"));

    f.scanner->setIssueSort({IssueSortKey{.comparator = NameOrder{Qt::DescendingOrder}}});
    EXPECT_THAT(namesOf(f.scanner->visibleIssues()),
                ElementsAre("zeta.txt", "Alpha.txt", "Alpha.txt", "2 apples.txt", "_draft.txt"));

    f.scanner->setIssueSort({});
    EXPECT_THAT(namesOf(f.scanner->visibleIssues()),
                ElementsAre("zeta.txt", "2 apples.txt", "Alpha.txt", "_draft.txt", "Alpha.txt"));
}

TEST(ResultLists, WordGroupsByCountThenScalarOrderOfKeys)
{
    ResultsFixture f;
    const QString eclair = u8("\xC3\xA9"
                              "clair");
    const QString fullwidthZ = u8("\xEF\xBD\x9A"); // U+FF5A
    const QString boldA =
        u8("\xF0\x9D\x90\x9A"); // U+1D41A: after U+FF5A by scalar value, before it in UTF-16
    Issue first = issueAt(QStringLiteral("/r/Teh memo.txt"), {QStringLiteral("Teh")});
    first.misspellings[0].suggestions = {QStringLiteral("The")};
    f.setIssues({
        first,
        issueAt(QStringLiteral("/r/teh notes.txt"), {QStringLiteral("teh"), eclair}),
        issueAt(QStringLiteral("/r/TEH zebra.txt"), {QStringLiteral("TEH"), QStringLiteral("zebra")}),
        issueAt(QStringLiteral("/r/b.txt"), {eclair, QStringLiteral("Zebra")}),
        issueAt(QStringLiteral("/r/c.txt"), {boldA, fullwidthZ}),
    });

    const QList<WordGroup> groups = f.scanner->wordGroups();
    EXPECT_THAT(keysOf(groups), ElementsAreArray({QStringLiteral("teh"), QStringLiteral("zebra"), eclair,
                                                  fullwidthZ, boldA}));
    // The first spelling and suggestions met stand for the group; its issues keep the list order.
    EXPECT_EQ(groups[0].word, QStringLiteral("Teh"));
    EXPECT_EQ(groups[0].suggestions, QStringList{QStringLiteral("The")});
    EXPECT_THAT(namesOf(groups[0].issues), ElementsAre("Teh memo.txt", "teh notes.txt", "TEH zebra.txt"));
    EXPECT_EQ(groups[1].word, QStringLiteral("zebra"));
    EXPECT_EQ(f.scanner->label(ResultsMode::byWord), QStringLiteral("By Word (5)"));
}

// The groups of a scan's deliveries, however they were read on the way (sorted where they are between
// deliveries, put in order off the main thread at the end, or that order overtaken by a late delivery),
// are those of the whole list grouped at once: by count, then in the scalar order of ICU's comparison.
TEST(ResultLists, WordGroupsOfDeliveriesAreThoseOfTheWholeList)
{
    const QString hangul = QString(QChar(0xC000)) + QStringLiteral("x");
    const QString privateUse = QString(QChar(0xE000)) + QStringLiteral("x");
    const QString pairFirst = u8("\xF0\x9D\x90\x9A") + QStringLiteral("x"); // U+1D41A
    const QString loneHigh = QString(QChar(0xD800)) + QStringLiteral("x");
    const QString loneLow = QStringLiteral("x") + QChar(0xDC00);
    QStringList words = {QStringLiteral("abcdz"),
                         QStringLiteral("abcdy"),
                         QStringLiteral("abcd"),
                         QStringLiteral("abc"),
                         QStringLiteral("abce"),
                         hangul,
                         privateUse,
                         pairFirst,
                         loneHigh,
                         loneLow,
                         QStringLiteral("x"),
                         QStringLiteral("ab") + QChar(0)};
    // The same again past four shared units, where the keys are compared in full.
    for (const QString& tail : {hangul, privateUse, pairFirst, loneHigh, loneLow})
        words << QStringLiteral("abcd") + tail;
    // Three deliveries; some words come back in later ones, so counts change on the way.
    QList<QList<Issue>> deliveries(3);
    for (qsizetype i = 0; i < words.size(); ++i) {
        deliveries[i % 3].append(issueAt(QStringLiteral("/r/%1.txt").arg(i), {words[i]}));
        if (i % 4 == 0)
            deliveries[2].append(issueAt(QStringLiteral("/r/again %1.txt").arg(i), {words[i], words[0]}));
    }
    QList<Issue> all;
    for (const QList<Issue>& delivery : deliveries)
        all += delivery;

    ResultsFixture whole;
    whole.setIssues(all);
    const QList<WordGroup> expected = whole.scanner->wordGroups();
    // The order, worked out here: most names first, then ICU's code point order of the keys.
    QList<WordGroup> byIcu = expected;
    std::sort(byIcu.begin(), byIcu.end(), [](const WordGroup& a, const WordGroup& b) {
        if (a.count() != b.count())
            return a.count() > b.count();
        return u_strCompare(reinterpret_cast<const UChar*>(a.key.utf16()), int32_t(a.key.size()),
                            reinterpret_cast<const UChar*>(b.key.utf16()), int32_t(b.key.size()), true) < 0;
    });
    ASSERT_EQ(keysOf(expected), keysOf(byIcu));

    enum class Reads { betweenDeliveries, sortedAtTheEnd, endOvertaken };
    for (const Reads reads : {Reads::betweenDeliveries, Reads::sortedAtTheEnd, Reads::endOvertaken}) {
        ResultsFixture f;
        f.setIssues({});
        for (qsizetype d = 0; d < deliveries.size(); ++d) {
            if (reads == Reads::endOvertaken && d == deliveries.size() - 1)
                ScannerTestAccess::sortWordGroupsSoon(*f.scanner);
            ScannerTestAccess::appendIssues(*f.scanner, deliveries[d]);
            f.scanner->label(ResultsMode::byWord); // the mode picker counts the groups of each delivery
            if (reads == Reads::betweenDeliveries)
                f.scanner->wordGroups();
        }
        if (reads == Reads::sortedAtTheEnd)
            ScannerTestAccess::sortWordGroupsSoon(*f.scanner);
        const QList<WordGroup> groups = f.scanner->wordGroups();
        ASSERT_EQ(keysOf(groups), keysOf(expected)) << int(reads);
        for (qsizetype i = 0; i < groups.size(); ++i) {
            EXPECT_EQ(groups[i].word, expected[i].word) << int(reads);
            EXPECT_EQ(namesOf(groups[i].issues), namesOf(expected[i].issues)) << int(reads) << " " << i;
        }
        // A later delivery still finds its groups.
        ScannerTestAccess::appendIssues(*f.scanner, {issueAt(QStringLiteral("/r/last.txt"), {hangul})});
        const QList<WordGroup> later = f.scanner->wordGroups();
        const auto found = std::find_if(later.cbegin(), later.cend(),
                                        [&](const WordGroup& g) { return g.key == hangul.toLower(); });
        ASSERT_NE(found, later.cend());
        EXPECT_EQ(namesOf(found->issues).last(), QStringLiteral("last.txt")) << int(reads);
        EXPECT_EQ(later.size(), expected.size());
    }
}

TEST(ResultLists, KeptGroupsAndRowsFollowAppendsAndReplacements)
{
    ResultsFixture f;
    f.setIssues({issueAt(QStringLiteral("/r/Teh memo.txt"), {QStringLiteral("Teh")})});
    EXPECT_THAT(keysOf(f.scanner->visibleWordGroups()), ElementsAre("teh"));

    // The scan's appends, on both of its roads (a selection set since the last upkeep takes the other).
    ScannerTestAccess::appendIssues(*f.scanner,
                                    {issueAt(QStringLiteral("/r/zebra.txt"), {QStringLiteral("zebra")})});
    f.scanner->setSelectedWordKey(QStringLiteral("zebra"));
    ScannerTestAccess::appendIssues(
        *f.scanner,
        {issueAt(QStringLiteral("/r/Zebra teh.txt"), {QStringLiteral("Zebra"), QStringLiteral("teh")}),
         issueAt(QStringLiteral("/r/zebra 2.txt"), {QStringLiteral("zebra")})});
    QList<WordGroup> groups = f.scanner->visibleWordGroups();
    EXPECT_THAT(keysOf(groups), ElementsAre("zebra", "teh"));
    EXPECT_THAT(namesOf(groups[0].issues), ElementsAre("zebra.txt", "Zebra teh.txt", "zebra 2.txt"));
    EXPECT_EQ(f.scanner->label(ResultsMode::byWord), QStringLiteral("By Word (2)"));

    // A list of the same length whose rows changed (a fix, a word added to the list) is grouped anew.
    f.setIssues({issueAt(QStringLiteral("/r/The memo.txt")),
                 issueAt(QStringLiteral("/r/Fotos.txt"), {QStringLiteral("Fotos")}),
                 issueAt(QStringLiteral("/r/Zebra.txt")), issueAt(QStringLiteral("/r/zebra 2.txt"))});
    groups = f.scanner->visibleWordGroups();
    EXPECT_THAT(keysOf(groups), ElementsAre("fotos"));
    EXPECT_THAT(namesOf(groups[0].issues), ElementsAre("Fotos.txt"));
    EXPECT_EQ(f.scanner->label(ResultsMode::byWord), QStringLiteral("By Word (1)"));
    f.setIssues({});
    EXPECT_THAT(f.scanner->visibleWordGroups(), IsEmpty());

    // The All Items rows and their sort keys follow a new list of items.
    f.scanner->setItemSort({ItemSortKey{ItemSortKey::Column::name, Qt::AscendingOrder}});
    f.setItems({QStringLiteral("/r/b.txt"), QStringLiteral("/r/a.txt")});
    EXPECT_THAT(namesOf(f.scanner->visibleItemRows()), ElementsAre("a.txt", "b.txt"));
    f.setItems({QStringLiteral("/r/c.txt"), QStringLiteral("/r/b.txt"), QStringLiteral("/r/A b.txt")});
    EXPECT_THAT(namesOf(f.scanner->visibleItemRows()), ElementsAre("A b.txt", "b.txt", "c.txt"));
}

TEST(ResultLists, AllItemsRowsWalkOrderSortsAndCachedDates)
{
    ResultsFixture f;
    const QString dir = f.folder + QStringLiteral("/items");
    const QString older = testenv::writeFile(dir + QStringLiteral("/b/file10.txt"));
    const QString newer = testenv::writeFile(dir + QStringLiteral("/a/File2.txt"));
    const QString missing = dir + QStringLiteral("/c/file1.txt");
    {
        QFile file(older);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(12, 0), Qt::UTC),
                                     QFileDevice::FileModificationTime));
    }
    f.setItems({older, newer, missing});

    const QList<ItemRow> walk = f.scanner->visibleItemRows();
    EXPECT_THAT(namesOf(walk), ElementsAre("file10.txt", "File2.txt", "file1.txt"));
    EXPECT_EQ(walk[0].modified, QDateTime(QDate(2020, 1, 1), QTime(12, 0), Qt::UTC));
    EXPECT_EQ(walk[2].modified, distantPast());

    struct Case
    {
        ItemSortKey key;
        QStringList names;
    };
    const Case cases[] = {
        {{ItemSortKey::Column::name, Qt::AscendingOrder}, {"File2.txt", "file1.txt", "file10.txt"}},
        {{ItemSortKey::Column::name, Qt::DescendingOrder}, {"file10.txt", "file1.txt", "File2.txt"}},
        {{ItemSortKey::Column::modified, Qt::AscendingOrder}, {"file1.txt", "file10.txt", "File2.txt"}},
        {{ItemSortKey::Column::folder, Qt::DescendingOrder}, {"file1.txt", "file10.txt", "File2.txt"}},
    };
    for (const Case& c : cases) {
        f.scanner->setItemSort({c.key});
        EXPECT_EQ(namesOf(f.scanner->visibleItemRows()), c.names) << int(c.key.column);
    }

    // A date is read once after a scan: later reads take it from the cache.
    ASSERT_TRUE(QFile::remove(older));
    f.scanner->setItemSort({});
    EXPECT_EQ(f.scanner->visibleItemRows()[0].modified, walk[0].modified);
}

// The scan's workers bring each item's date and sort keys; a list read again on the main thread works
// them out itself. Both roads must give the same rows in every order, ties included.
TEST(ResultLists, AllItemsFromTheScanSortAsTheSameListReadAgain)
{
    ResultsFixture f;
    const QString root = f.folder + QStringLiteral("/walk");
    const QDateTime early(QDate(2019, 5, 1), QTime(8, 0), Qt::UTC);
    const QDateTime late(QDate(2023, 2, 3), QTime(9, 30), Qt::UTC);
    const struct
    {
        const char* path;
        QDateTime modified;
    } files[] = {{"b/\u00e9t\u00e9.txt", late}, {"a/Ete.txt", early},  {"a/ete.txt", late},
                 {"c/file10.txt", early},       {"c/File2.txt", late}, {"a/same.txt", early},
                 {"b/same.txt", early},         {"top.txt", late}};
    for (const auto& file : files) {
        QFile written(testenv::writeFile(root + QLatin1Char('/') + QString::fromUtf8(file.path)));
        ASSERT_TRUE(written.open(QIODevice::ReadWrite));
        ASSERT_TRUE(written.setFileTime(file.modified, QFileDevice::FileModificationTime));
    }
    ScannerTestAccess::assignRoot(*f.scanner, QUrl::fromLocalFile(root));
    f.scanner->scan();
    ASSERT_TRUE(scandriver::finishScan(*f.scanner, *f.clock));
    ASSERT_EQ(f.scanner->allItems().size(), 11); // three folders and eight files

    using Column = ItemSortKey::Column;
    const QList<QList<ItemSortKey>> sorts = {
        {{Column::name, Qt::AscendingOrder}},
        {{Column::name, Qt::DescendingOrder}},
        {{Column::modified, Qt::AscendingOrder}, {Column::name, Qt::DescendingOrder}},
        {{Column::folder, Qt::DescendingOrder}, {Column::modified, Qt::AscendingOrder}},
        {{Column::modified, Qt::DescendingOrder}},
    };
    QList<QList<ItemRow>> fromScan;
    for (const QList<ItemSortKey>& sort : sorts) {
        f.scanner->setItemSort(sort);
        fromScan.append(f.scanner->visibleItemRows());
    }
    f.scanner->setItemSort(sorts[0]);
    EXPECT_EQ(namesOf(fromScan[0]).join(QLatin1Char('|')),
              u8("Ete.txt|File2.txt|a|b|c|ete.txt|file10.txt|same.txt|same.txt|top.txt|\u00e9t\u00e9.txt"));

    // Dates sort by their instants either way round, equal dates in scan order; under a second key,
    // that key orders each run of equal dates.
    f.scanner->setItemSort({});
    const QList<ItemRow> walk = f.scanner->visibleItemRows();
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        QList<ItemRow> expected = walk;
        std::stable_sort(expected.begin(), expected.end(), [order](const ItemRow& a, const ItemRow& b) {
            return order == Qt::AscendingOrder ? a.modified < b.modified : b.modified < a.modified;
        });
        f.scanner->setItemSort({{Column::modified, order}});
        EXPECT_EQ(f.scanner->visibleItemRows(), expected) << int(order);
    }
    // Modified, then name from the last: the early files first (the folders are newest), equal names
    // in scan order.
    const QList<ItemRow> earlyFirst = fromScan[2].mid(0, 4);
    EXPECT_EQ(namesOf(earlyFirst).join(QLatin1Char('|')),
              QStringLiteral("same.txt|same.txt|file10.txt|Ete.txt"));
    EXPECT_LT(walk.indexOf(earlyFirst[0]), walk.indexOf(earlyFirst[1]));

    const QList<QUrl> items = f.scanner->allItems();
    ScannerTestAccess::setAllItems(*f.scanner, {});
    ScannerTestAccess::setAllItems(*f.scanner, items);
    for (qsizetype i = 0; i < sorts.size(); ++i) {
        f.scanner->setItemSort(sorts[i]);
        EXPECT_EQ(f.scanner->visibleItemRows(), fromScan[i]) << i;
    }
}

// All Items sorts names in plain text order, unlike By Name: code point by code point of the composed
// form, so case counts and digits are characters like any other.
TEST(ResultLists, AllItemsSortsNamesInPlainTextOrder)
{
    struct Case
    {
        const char* first; // in ascending order
        const char* second;
        bool equal; // canonically equal: the scan's order stays
    };
    const Case cases[] = {
        {"BirthDay.txt", "apple.txt", false},
        {"file10.txt", "file9.txt", false},
        {"Zebra", "apple", false},
        {"zebra", "\u00e9clair", false},            // é after every ASCII letter
        {"\uFF21 wide", "\U0001F600 smile", false}, // by code point, not by UTF-16 unit
        {"\u00e9a", "e\u0301x", false},             // as composed: éa before éx
        {"notes", "notes copy", false},
        {"e\u0301t\u00e9.txt", "\u00e9te\u0301.txt", true}, // the same name in two forms
    };
    ResultsFixture f;
    for (const Case& c : cases) {
        const QString first = u8(c.first);
        const QString second = u8(c.second);
        SCOPED_TRACE(first.toStdString() + " | " + second.toStdString());
        // In the scan's order the second comes first, so only a sort puts them right.
        f.setItems({QStringLiteral("/r/") + second, QStringLiteral("/r/") + first});
        f.scanner->setItemSort({ItemSortKey{ItemSortKey::Column::name, Qt::AscendingOrder}});
        const QStringList ascending = c.equal ? QStringList{second, first} : QStringList{first, second};
        EXPECT_EQ(namesOf(f.scanner->visibleItemRows()), ascending);
        // Reversed; equal names keep the scan's order this way too.
        f.scanner->setItemSort({ItemSortKey{ItemSortKey::Column::name, Qt::DescendingOrder}});
        EXPECT_EQ(namesOf(f.scanner->visibleItemRows()), (QStringList{second, first}));
    }
}

TEST(ResultLists, DateTexts)
{
    EXPECT_EQ(Scanner::dateText(distantPast()), QStringLiteral("—"));
    EXPECT_EQ(Scanner::fullDateText(distantPast()), QStringLiteral("Unknown"));
    const QDateTime date(QDate(2024, 3, 7), QTime(15, 4, 5), Qt::UTC);
    const QString shortText = Scanner::dateText(date);
    const QString longText = Scanner::fullDateText(date);
    EXPECT_TRUE(shortText.contains(QStringLiteral("2024"))) << shortText.toStdString();
    EXPECT_TRUE(longText.contains(QStringLiteral("2024"))) << longText.toStdString();
    EXPECT_GT(longText.size(), shortText.size());
}

TEST(ResultLists, RelativeFolder)
{
    ResultsFixture f;
    const auto relative = [&](const char* path) {
        return f.scanner->relativeFolder(QUrl::fromLocalFile(u8(path))).toStdString();
    };
    EXPECT_EQ(relative("/x/Photos/a.jpg"), "/x/Photos"); // no root
    ScannerTestAccess::assignRoot(*f.scanner, QUrl::fromLocalFile(QStringLiteral("/x/Photos")));
    EXPECT_EQ(relative("/x/Photos/a.jpg"), "(top level)");
    EXPECT_EQ(relative("/x/Photos/2021/May/x.jpg"), "2021/May");
    EXPECT_EQ(relative("/x/Photos 2/a.jpg"), "/x/Photos 2"); // a sibling is not inside
    ScannerTestAccess::assignRoot(*f.scanner, QUrl::fromLocalFile(QStringLiteral("/")));
    EXPECT_EQ(relative("/a.jpg"), "(top level)");
    EXPECT_EQ(relative("/x/y/a.jpg"), "x/y");
}
