// The selections of the three lists, their upkeep when the results change, copying names and the
// focus hops.
#include "scanner_fixture.h"

#include <QDir>

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

Issue issueAt(const QString& path, const QStringList& words = {QStringLiteral("wrd")})
{
    Issue issue{.url = QUrl::fromLocalFile(path)};
    for (const QString& word : words)
        issue.misspellings.append(Misspelling{.word = word});
    return issue;
}

QStringList namesOf(const QList<QUrl>& urls)
{
    QStringList names;
    for (const QUrl& url : urls)
        names.append(lastPathComponent(url));
    return names;
}

struct SelectionFixture : ScannerFixture
{
    std::unique_ptr<Scanner> scanner = makeScanner();
    int focusCount = 0;
    QStringList windowCalls;
    bool applicationActive = true;
    bool mainWindowShown = true;

    SelectionFixture()
    {
        scanner->setMainWindowPort(MainWindowPort{
            .isApplicationActive = [this] { return applicationActive; },
            .focusResultsTable =
                [this] {
                    ++focusCount;
                    windowCalls.append(QStringLiteral("focus"));
                },
            .bringMainWindowToFront =
                [this] {
                    windowCalls.append(QStringLiteral("front"));
                    return mainWindowShown;
                },
        });
    }

    void setIssues(QList<Issue> issues) { ScannerTestAccess::setIssues(*scanner, std::move(issues)); }
    // The focus hops wait for the next turn of the event loop.
    int focusAfterTurn()
    {
        clock->advance(0);
        return focusCount;
    }
};

// Four names whose sorted order (apple, berry photo, cherry, date photo) differs from the order found.
struct FourIssues : SelectionFixture
{
    Issue a = issueAt(QStringLiteral("/r/apple.txt"));
    Issue b = issueAt(QStringLiteral("/r/berry photo.txt"));
    Issue c = issueAt(QStringLiteral("/r/cherry.txt"));
    Issue d = issueAt(QStringLiteral("/r/date photo.txt"));

    FourIssues() { setIssues({c, a, d, b}); }

    // The issues found, less those with the given letters.
    void remove(const QString& letters)
    {
        QList<Issue> kept;
        for (const Issue& issue : scanner->issues()) {
            if (!letters.contains(issue.name().front()))
                kept.append(issue);
        }
        setIssues(kept);
    }
    QString selected() const
    {
        QString letters;
        for (const Issue& issue : scanner->selectedIssues())
            letters += issue.name().front();
        std::sort(letters.begin(), letters.end());
        return letters;
    }
    QSet<QUuid> ids(const QString& letters) const
    {
        QSet<QUuid> result;
        for (const Issue& issue : {a, b, c, d}) {
            if (letters.contains(issue.name().front()))
                result.insert(issue.id);
        }
        return result;
    }
};

} // namespace

TEST(SelectionUpkeep, MovesOnInTheOrderTheUserSaw)
{
    struct Case
    {
        const char* selected;
        const char* removed;
        const char* expected;
        bool focused;
    };
    const Case cases[] = {
        {"b", "b", "c", true},    // the next row of the sorted list, not of the order found (that is d)
        {"d", "d", "c", true},    // nothing after the last row: the one before it
        {"bc", "b", "c", false},  // a survivor stays; nothing is added and the focus stays put
        {"bc", "bc", "d", true},  // the search starts at the first selected row
        {"bc", "bcd", "a", true}, //   ... and goes back when nothing follows
        {"abcd", "abcd", "", false}, {"b", "", "b", false},
    };
    for (const Case& c : cases) {
        FourIssues f;
        f.scanner->setSelection(f.ids(u8(c.selected)));
        f.remove(u8(c.removed));
        EXPECT_EQ(f.selected(), u8(c.expected)) << c.selected << " less " << c.removed;
        EXPECT_EQ(f.focusCount, 0) << "the focus waits for the next turn";
        EXPECT_EQ(f.focusAfterTurn(), c.focused ? 1 : 0) << c.selected << " less " << c.removed;
    }
}

TEST(SelectionUpkeep, FollowsTheSearchAndKeepsRenamedIssues)
{
    FourIssues f;
    // The table shows only the photos; the next row the user saw after "berry" is "date", not "cherry".
    f.scanner->setSearchText(QStringLiteral("photo"));
    f.scanner->setSelection(f.ids(QStringLiteral("b")));
    f.remove(QStringLiteral("b"));
    EXPECT_EQ(f.selected(), QStringLiteral("d"));
    EXPECT_EQ(f.focusAfterTurn(), 1);

    // A selected row hidden by the search stays selected, and is still among the selected items.
    f.scanner->setSelection(f.ids(QStringLiteral("c")));
    EXPECT_THAT(namesOf(f.scanner->selectedURLs()), ElementsAre("cherry.txt"));
    // When it goes, nothing the user saw was selected: the selection empties.
    f.remove(QStringLiteral("c"));
    EXPECT_EQ(f.selected(), QString());

    // A renamed issue that keeps its findings keeps its identifier, and its selection.
    f.scanner->setSearchText({});
    f.scanner->setSelection(f.ids(QStringLiteral("a")));
    QList<Issue> renamed = f.scanner->issues();
    for (Issue& issue : renamed) {
        if (issue.id == f.a.id)
            issue.url = QUrl::fromLocalFile(QStringLiteral("/r/apple 2.txt"));
    }
    f.setIssues(renamed);
    EXPECT_THAT(namesOf(f.scanner->selectedURLs()), ElementsAre("apple 2.txt"));
    EXPECT_EQ(f.focusAfterTurn(), 1);
}

TEST(SelectionUpkeep, ByWordMovesToTheNextGroupShown)
{
    SelectionFixture f;
    const auto issue = [](const char* name, const char* word) {
        return issueAt(QStringLiteral("/r/") + u8(name), {u8(word)});
    };
    // Groups by count: teh (3), recieve (2), adress (1).
    const QList<Issue> all = {issue("1.txt", "teh"),    issue("2.txt", "Recieve"), issue("3.txt", "teh"),
                              issue("4.txt", "adress"), issue("5.txt", "recieve"), issue("6.txt", "TEH")};
    const auto without = [&](const QStringList& keys) {
        QList<Issue> kept;
        for (const Issue& i : all) {
            if (!keys.contains(i.misspellings.first().word.toLower()))
                kept.append(i);
        }
        return kept;
    };
    f.setIssues(all);
    f.scanner->setResultsMode(ResultsMode::byWord);
    f.scanner->setSelectedWordKey(QStringLiteral("recieve"));
    EXPECT_THAT(namesOf(f.scanner->selectedURLs()), ElementsAre("2.txt", "5.txt"));
    EXPECT_EQ(f.scanner->selectedWordGroup()->word, QStringLiteral("Recieve"));

    f.setIssues(without({QStringLiteral("recieve")}));
    EXPECT_EQ(f.scanner->selectedWordKey(), QStringLiteral("adress"));
    EXPECT_EQ(f.focusAfterTurn(), 1);
    f.setIssues(without({QStringLiteral("recieve"), QStringLiteral("adress")}));
    EXPECT_EQ(f.scanner->selectedWordKey(), QStringLiteral("teh"));
    EXPECT_EQ(f.focusAfterTurn(), 2);

    // Shown By Name, the word step moves the word selection but not the focus.
    f.setIssues(all);
    f.scanner->setResultsMode(ResultsMode::byName);
    f.scanner->setSelectedWordKey(QStringLiteral("adress"));
    f.setIssues(without({QStringLiteral("adress")}));
    EXPECT_EQ(f.scanner->selectedWordKey(), QStringLiteral("recieve"));
    EXPECT_EQ(f.focusAfterTurn(), 2);

    // A group hidden by the search leaves nothing selected when it goes.
    f.setIssues(all);
    f.scanner->setSearchText(QStringLiteral("teh"));
    f.scanner->setSelectedWordKey(QStringLiteral("adress"));
    f.setIssues(without({QStringLiteral("adress")}));
    EXPECT_FALSE(f.scanner->selectedWordKey());
}

TEST(SelectionUpkeep, WhileByWordIsShownOnlyTheWordStepMovesTheFocus)
{
    FourIssues f;
    f.scanner->setResultsMode(ResultsMode::byWord);
    f.scanner->setSelection(f.ids(QStringLiteral("b")));
    f.remove(QStringLiteral("b"));
    EXPECT_EQ(f.selected(), QStringLiteral("c"));
    EXPECT_EQ(f.focusAfterTurn(), 0);
}

TEST(SelectionUpkeep, AppendingLeavesValidSelectionsAlone)
{
    FourIssues f;
    f.scanner->setSelection(f.ids(QStringLiteral("b")));
    f.scanner->setSelectedWordKey(QStringLiteral("wrd"));
    int selectionAssignments = 0;
    int issueNotices = 0;
    QObject::connect(f.scanner.get(), &Scanner::selectionChanged, [&] { ++selectionAssignments; });
    QObject::connect(f.scanner.get(), &Scanner::selectedWordKeyChanged, [&] { ++selectionAssignments; });
    QObject::connect(f.scanner.get(), &Scanner::issuesChanged, [&] { ++issueNotices; });

    for (int i = 0; i < 3; ++i)
        ScannerTestAccess::appendIssues(*f.scanner, {issueAt(QStringLiteral("/r/e%1.txt").arg(i))});
    EXPECT_EQ(issueNotices, 3);
    EXPECT_EQ(selectionAssignments, 0);
    EXPECT_EQ(f.scanner->issues().size(), 7);
    EXPECT_EQ(f.scanner->issues().last().name(), QStringLiteral("e2.txt"));
    EXPECT_EQ(f.selected(), QStringLiteral("b"));
    EXPECT_EQ(f.scanner->selectedWordKey(), QStringLiteral("wrd"));

    // A selection of rows that are not there is pruned by an append just as by any other assignment.
    f.scanner->setSelection(f.ids(QStringLiteral("b")) + QSet<QUuid>{QUuid::createUuid()});
    f.scanner->setSelectedWordKey(QStringLiteral("nowhere"));
    ScannerTestAccess::appendIssues(*f.scanner, {issueAt(QStringLiteral("/r/f.txt"))});
    EXPECT_EQ(f.scanner->selection(), f.ids(QStringLiteral("b")));
    EXPECT_FALSE(f.scanner->selectedWordKey());
    EXPECT_EQ(f.focusAfterTurn(), 0);
}

TEST(Selection, SelectedURLsAndOccurrences)
{
    SelectionFixture f;
    f.setIssues({issueAt(QStringLiteral("/r/z.txt"), {QStringLiteral("Teh")}),
                 issueAt(QStringLiteral("/r/y.txt"), {QStringLiteral("wrd")}),
                 issueAt(QStringLiteral("/r/x.txt"), {QStringLiteral("wrd"), QStringLiteral("TEH")}),
                 issueAt(QStringLiteral("/r/w.txt"), {QStringLiteral("teh")})});
    EXPECT_THAT(namesOf([&] {
                    QList<QUrl> urls;
                    for (const Issue& issue : f.scanner->occurrences(QStringLiteral("Teh")))
                        urls.append(issue.url);
                    return urls;
                }()),
                ElementsAre("z.txt", "x.txt", "w.txt"));

    // By Name: in the order of the issues, whatever the set's order.
    QSet<QUuid> ids;
    for (const Issue& issue : f.scanner->issues())
        ids.insert(issue.id);
    f.scanner->setSelection(ids);
    EXPECT_THAT(namesOf(f.scanner->selectedURLs()), ElementsAre("z.txt", "y.txt", "x.txt", "w.txt"));

    // All Items: by name as the file manager orders names.
    f.scanner->setResultsMode(ResultsMode::everything);
    f.scanner->setItemSelection(
        {QStringLiteral("/a/file10.txt"), QStringLiteral("/b/File2.txt"), QStringLiteral("/c/file1.txt")});
    EXPECT_THAT(namesOf(f.scanner->selectedURLs()), ElementsAre("file1.txt", "File2.txt", "file10.txt"));

    f.scanner->setResultsMode(ResultsMode::byWord);
    EXPECT_THAT(f.scanner->selectedURLs(), IsEmpty());
}

TEST(CopyNames, CopyOnSelectCopiesTheStemOfOneSelectedItem)
{
    SelectionFixture f;
    const QString dir = f.folder + QStringLiteral("/copy");
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/Tax 2021")));
    const Issue trip = issueAt(dir + QStringLiteral("/Summer Trip.jpg"));
    const Issue other = issueAt(dir + QStringLiteral("/Other.txt"));
    f.setIssues({trip, other});
    const auto copies = [&] { return f.desktop->calls(QStringLiteral("copyToClipboard")).size(); };

    f.scanner->setSelection({trip.id});
    EXPECT_EQ(f.desktop->clipboardText(), QStringLiteral("Summer Trip"));
    EXPECT_EQ(f.scanner->status(),
              u8("Copied \xE2\x80\x9CSummer Trip\xE2\x80\x9D. Paste it anywhere with Ctrl+V."));
    f.scanner->setSelection({trip.id}); // the same set again
    f.scanner->setSelection({trip.id, other.id});
    EXPECT_EQ(copies(), 1);

    f.scanner->setResultsMode(ResultsMode::everything);
    f.scanner->setItemSelection({dir + QStringLiteral("/Tax 2021")});
    EXPECT_EQ(f.desktop->clipboardText(), QStringLiteral("Tax 2021")); // a folder gives its whole name
    EXPECT_EQ(copies(), 2);

    // Nothing while By Word is shown, while another application is active, or with the setting off.
    f.scanner->setResultsMode(ResultsMode::byWord);
    f.scanner->setSelection({other.id});
    f.scanner->setResultsMode(ResultsMode::byName);
    f.applicationActive = false;
    f.scanner->setSelection({trip.id});
    f.applicationActive = true;
    f.scanner->setCopyNameOnSelect(false);
    f.scanner->setSelection({other.id});
    EXPECT_EQ(copies(), 2);
}

TEST(CopyNames, CopiesFileNamesOneALine)
{
    SelectionFixture f;
    const auto url = [](const char* path) { return QUrl::fromLocalFile(u8(path)); };
    f.scanner->copyNames({});
    EXPECT_THAT(f.desktop->calls(QStringLiteral("copyToClipboard")), IsEmpty());

    f.scanner->copyNames({url("/r/a.txt")});
    EXPECT_EQ(f.desktop->clipboardText(), QStringLiteral("a.txt"));
    EXPECT_EQ(f.scanner->status(), u8("Copied \xE2\x80\x9C"
                                      "a.txt\xE2\x80\x9D. Paste it anywhere with Ctrl+V."));

    f.scanner->copyNames({url("/r/a.txt"), url("/s/Photos"), url("/r/b <b>&amp;x.txt")});
    EXPECT_EQ(f.desktop->clipboardText(), QStringLiteral("a.txt\nPhotos\nb <b>&amp;x.txt"));
    EXPECT_EQ(f.scanner->status(), QStringLiteral("Copied 3 names. Paste them anywhere with Ctrl+V."));
}

TEST(Focus, ClosingThePreviewReturnsToTheMainWindow)
{
    SelectionFixture f;
    f.scanner->setQuickLookURL(QUrl::fromLocalFile(QStringLiteral("/r/a.txt")));
    f.scanner->setQuickLookURL(std::nullopt);
    EXPECT_THAT(f.windowCalls, IsEmpty()); // nothing happens at once
    f.clock->advance(0);
    EXPECT_THAT(f.windowCalls, ElementsAre("front", "focus"));

    // Without a main window shown, nothing is focused.
    f.windowCalls.clear();
    f.mainWindowShown = false;
    f.scanner->setQuickLookURL(QUrl::fromLocalFile(QStringLiteral("/r/a.txt")));
    f.scanner->setQuickLookURL(std::nullopt);
    f.clock->advance(0);
    EXPECT_THAT(f.windowCalls, ElementsAre("front"));
}
