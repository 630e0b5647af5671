// A whole new name for one item, and the spacing and dash clean-ups.
#include "rename_fixture.h"
#include "scan_driver.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

TEST(WholeName, TheItemKeepsItsOwnExtension)
{
    RenameFixture f;
    // One item of each sort: a file's extension is split off and kept, while the ".old" of a
    // folder is part of its name, so the whole of it can be edited.
    const QUrl report = QUrl::fromLocalFile(f.file("report.pdf"));
    const QUrl folder = QUrl::fromLocalFile(f.folderAt("Projects.old"));
    EXPECT_EQ(f.scanner->wholeNameText(report), QStringLiteral("report"));
    EXPECT_EQ(f.scanner->keptExtension(report), QStringLiteral("pdf"));
    EXPECT_EQ(f.scanner->wholeNameText(folder), QStringLiteral("Projects.old"));
    EXPECT_EQ(f.scanner->keptExtension(folder), QString());

    const struct
    {
        // An extension that matches the item's own, in any case, is taken off, the spaces around
        // the rest are trimmed, and the item's own extension is put on. "Annual Report .pdf"
        // becomes "Annual Report " and then "Annual Report.pdf". From ".pdf" nothing is left, so
        // there is no new name.
        const char* typed;
        const char* newName; // empty: nothing to rename to
        // Not the same as having a new name: "report" gives "report.pdf", which the file is called
        // already, and "a/b" gives a name with a slash in it. Both are shown but can't be used.
        bool canRename;
    } cases[] = {
        {"Annual Report.PDF", "Annual Report.pdf", true},
        {"  Annual Report \n", "Annual Report.pdf", true},
        {"Annual Report .pdf", "Annual Report.pdf", true},
        {"   ", "", false},
        {".pdf", "", false},
        {"report", "report.pdf", false}, // the current name
        {"a/b", "a/b.pdf", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each row replaces the draft of the one before. Nothing is renamed in the loop, so the
        // file is report.pdf for every row.
        f.scanner->setWholeNameText(QString::fromUtf8(c.typed), report);
        EXPECT_EQ(f.scanner->wholeNewName(report), QString::fromUtf8(c.newName));
        EXPECT_EQ(f.scanner->canRenameWhole(report), c.canRename);
    }
}

TEST(WholeName, RenamesThroughTheRoadAndKeepsARefusedDraft)
{
    RenameFixture f;
    const QUrl report = QUrl::fromLocalFile(f.file("report.pdf"));
    const QUrl other = QUrl::fromLocalFile(f.file("other.txt"));
    f.file("Taken.pdf");

    // Editing another item's field discards the first draft.
    f.scanner->setWholeNameText(QStringLiteral("Draft"), report);
    f.scanner->setWholeNameText(QStringLiteral("Other draft"), other);
    // Without a draft the text falls back to the item's current name.
    EXPECT_EQ(f.scanner->wholeNameText(report), QStringLiteral("report"));

    f.scanner->setWholeNameText(QStringLiteral("Taken"), report);
    f.scanner->renameWhole(report);
    EXPECT_TRUE(f.exists("report.pdf"));
    // The refused text stays in the field, so the user can change it instead of typing it again.
    EXPECT_EQ(f.scanner->wholeNameText(report), QStringLiteral("Taken"));
    EXPECT_EQ(f.scanner->status(),
              QStringLiteral(
                  "Rename “report.pdf” → “Taken.pdf”: renamed 0 items. 1 skipped: report.pdf (“Taken.pdf” "
                  "already exists)"));

    f.scanner->setWholeNameText(QStringLiteral("Annual Report.PDF"), report);
    f.scanner->renameWhole(report);
    EXPECT_TRUE(f.exists("Annual Report.pdf"));
    // The title has the name the file really got, with the kept ".pdf", not the ".PDF" that was
    // typed.
    EXPECT_EQ(f.scanner->history().last().title, QStringLiteral("Rename “report.pdf” → “Annual Report.pdf”"));
    // Only a rename that worked clears the draft, both the item it was for and its text.
    EXPECT_FALSE(f.scanner->wholeNameDraftURL().has_value());
    EXPECT_EQ(f.scanner->wholeNameDraft(), QString());
}

namespace {

// Builds an issue by hand, with one cleanup for each kind in the order given. The new name is left
// empty, so the names that the fixes below produce can't come from here. The word "teh" is added
// whatever the file is called.
Issue withCleanups(const QUrl& url, QList<CleanupKind> kinds, bool misspelled = false)
{
    Issue issue{.url = url};
    for (const CleanupKind kind : kinds)
        issue.cleanups.append(NameCleanup{.kind = kind, .newName = {}});
    if (misspelled)
        issue.misspellings.append(Misspelling{.word = QStringLiteral("teh")});
    return issue;
}

} // namespace

TEST(Cleanups, FixTheKindsAskedForAndNameThemInTheTitle)
{
    RenameFixture f;
    const QUrl spaced = QUrl::fromLocalFile(f.file("my  notes.txt"));
    const QUrl dashed = QUrl::fromLocalFile(f.file("house-car.txt"));
    const QUrl both = QUrl::fromLocalFile(f.file("red-wine  list.txt"));
    f.setIssues({withCleanups(spaced, {CleanupKind::spaces}), withCleanups(dashed, {CleanupKind::dashes}),
                 withCleanups(both, {CleanupKind::spaces, CleanupKind::dashes})});
    // Counts names, not cleanups: the third file has two cleanups, which would make 4.
    EXPECT_EQ(f.scanner->cleanupCount(), 3);
    EXPECT_THAT(f.scanner->issuesWith(CleanupKind::dashes),
                ElementsAre(f.scanner->issues()[1], f.scanner->issues()[2]));

    // Only dashes asked for: the name with spaces alone is passed over.
    f.scanner->fixCleanups({f.scanner->issues()[0], f.scanner->issues()[1]},
                           QSet<CleanupKind>{CleanupKind::dashes});
    // With a single name the title quotes its old form; with more, as below, it gives their
    // number.
    EXPECT_EQ(f.scanner->history().last().title, QStringLiteral("Fix dashes in “house-car.txt”"));
    // The dash fix puts spaces around the dash and capitals on the words beside it.
    EXPECT_TRUE(f.exists("House - Car.txt"));
    EXPECT_TRUE(f.exists("my  notes.txt"));

    f.scanner->fixAllCleanups();
    // The two names left need different things, one only spacing and the other both, so the title
    // joins the kinds of the whole batch.
    EXPECT_EQ(f.scanner->history().last().title, QStringLiteral("Fix spacing and dashes in 2 names"));
    EXPECT_TRUE(f.exists("my notes.txt"));
    EXPECT_THAT(f.namesIn(), ElementsAre("House - Car.txt", "Red - Wine list.txt", "my notes.txt"));
}

TEST(Cleanups, ATurnedDownProposalIsNotOfferedAgainForThatPath)
{
    RenameFixture f;
    const QUrl onlyCleanup = QUrl::fromLocalFile(f.file("my  notes.txt"));
    const QUrl alsoMisspelled = QUrl::fromLocalFile(f.file("teh  notes.txt"));
    f.setIssues({withCleanups(onlyCleanup, {CleanupKind::spaces}),
                 withCleanups(alsoMisspelled, {CleanupKind::spaces}, true)});

    // The second issue goes first because the other call removes an entry: once the first file has
    // lost its only proposal it leaves the list, and index 1 would no longer exist.
    f.scanner->ignoreCleanup(CleanupKind::spaces, f.scanner->issues()[1]);
    f.scanner->ignoreCleanup(CleanupKind::spaces, f.scanner->issues()[0]);

    ASSERT_EQ(f.scanner->issues().size(), 1);
    // Still listed for its misspelling, but without the proposal.
    EXPECT_EQ(f.scanner->issues()[0].url, alsoMisspelled);
    EXPECT_TRUE(f.scanner->issues()[0].cleanups.isEmpty());

    // A scan checks the names again: the proposal stays turned down for those paths.
    f.spellChecker->addWords({QStringLiteral("my"), QStringLiteral("notes")});
    ScannerTestAccess::assignRoot(*f.scanner, QUrl::fromLocalFile(f.root));
    f.scanner->scan();
    ASSERT_TRUE(scandriver::finishScan(*f.scanner, *f.clock));
    for (const Issue& issue : f.scanner->issues())
        EXPECT_TRUE(issue.cleanups.isEmpty()) << issue.name().toStdString();
    EXPECT_EQ(f.scanner->issues().size(), 1);
}
