// Fixing several words at once: ticks, the fixes and targets they give, the pending fix, and applying it.
#include "rename_fixture.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

// Leaving out the suggestions gives a word with no replacement of its own, so it can be fixed only
// through a spelling typed for it.
Misspelling misspelling(const char* word, QStringList suggestions = {})
{
    return Misspelling{.word = QString::fromUtf8(word), .suggestions = std::move(suggestions)};
}

// The findings are set by hand and the url is only a built path, so a test can describe an issue
// without a scan, a dictionary or a file on disk.
Issue issueWith(const QUrl& url, QList<Misspelling> words)
{
    return Issue{.url = url, .misspellings = std::move(words)};
}

// Cuts each target down to its last path component so expectations can list plain names. The
// folder is lost on the way, so the names within one expectation have to differ.
QStringList paths(const QList<QUrl>& urls)
{
    QStringList result;
    for (const QUrl& url : urls)
        result.append(lastPathComponent(url));
    return result;
}

const QString teh = QStringLiteral("teh");
const QString the = QStringLiteral("the");

} // namespace

// Ticking a single word stores it whatever its replacement, while ticking a list looks for a
// replacement first. The test keeps the two apart by ticking "xqzt", which has no suggestion, both
// ways.
TEST(MultiFix, TicksAreKeptInLowerCaseAndCheckAllSkipsWordsWithoutReplacement)
{
    RenameFixture f;
    Scanner& s = *f.scanner;
    const QList<Misspelling> words = {misspelling("Teh", {the}), misspelling("xqzt"),
                                      misspelling("recieve", {QStringLiteral("receive")})};
    s.setChecked(QStringLiteral("XQZT"), true); // ticked earlier, before its typed spelling was emptied

    // "Teh" and "recieve" have suggestions and get ticked here. "xqzt" is passed over, and stays
    // in the set only because of its earlier tick: ticking a list adds to the set and removes
    // nothing from it.
    s.setAllChecked(words, true);
    EXPECT_EQ(s.checkedWords(), (QSet<QString>{teh, QStringLiteral("xqzt"), QStringLiteral("recieve")}));
    EXPECT_TRUE(s.isChecked(QStringLiteral("TEH")));

    // Unticking does not ask for a replacement, so the tick of "xqzt" goes as well.
    s.setAllChecked(words, false);
    EXPECT_TRUE(s.checkedWords().isEmpty());

    s.setCustomSpelling({{QStringLiteral("xqzt"), QStringLiteral("  ")}});
    s.setAllChecked({misspelling("xqzt")}, true); // blank typed text is no replacement
    EXPECT_FALSE(s.isChecked(QStringLiteral("xqzt")));
    // With real typed text the same word, still without suggestions, now counts as replaceable.
    s.setCustomSpelling({{QStringLiteral("xqzt"), QStringLiteral("quartz")}});
    s.setAllChecked({misspelling("xqzt")}, true);
    EXPECT_TRUE(s.isChecked(QStringLiteral("xqzt")));
}

// Follows the data through the three steps of a multiple fix: the issues give unique words, the
// ticked ones among these give fixes, and the fixes pick the names to rename. Each step works on
// the result of the one before.
TEST(MultiFix, UniqueWordsFixesAndTargets)
{
    RenameFixture f;
    Scanner& s = *f.scanner;
    const Issue first =
        issueWith(f.url("teh recieve.txt"), {misspelling("teh", {the, QStringLiteral("ten")}),
                                             misspelling("recieve", {QStringLiteral("receive")})});
    const Issue second = issueWith(f.url("Teh Fotos"), {misspelling("Teh", {QStringLiteral("The")}),
                                                        misspelling("Fotos", {QStringLiteral("Photos")})});
    const Issue elsewhere = issueWith(f.url("old teh.txt"), {misspelling("teh", {the})});
    const Issue unrelated = issueWith(f.url("othr.txt"), {misspelling("othr", {QStringLiteral("other")})});
    f.setIssues({first, second, elsewhere, unrelated});

    // One entry per word in any case, the first occurrence kept.
    const QList<Misspelling> words = Scanner::uniqueMisspellings({first, second});
    // Four findings go in: teh, recieve, Teh and Fotos. "Teh" falls together with "teh", which
    // leaves three, and so the third entry is the second finding of the second issue.
    ASSERT_EQ(words.size(), 3);
    EXPECT_EQ(words[0], first.misspellings[0]);
    EXPECT_EQ(words[1], first.misspellings[1]);
    EXPECT_EQ(words[2], second.misspellings[1]);

    // Ticked words with a replacement, the word as found; typed beats chosen beats first suggestion.
    s.setChecked(QStringLiteral("TEH"), true);
    s.setChecked(QStringLiteral("fotos"), true);
    // The choices are keyed by the lower-case word, so "fotos" applies to the finding "Fotos", and
    // "Photo" wins over its suggestion "Photos".
    s.setChosenFix({{QStringLiteral("fotos"), QStringLiteral("Photo")}});
    // The typed text is trimmed to "The" and wins over the first suggestion "the". "recieve" has a
    // suggestion too but is not ticked, so it gives no fix.
    s.setCustomSpelling({{QStringLiteral("teh"), QStringLiteral(" The ")}});
    const QList<WordFix> fixes = s.checkedFixes(words);
    EXPECT_THAT(fixes, ElementsAre(WordFix{teh, QStringLiteral("The")},
                                   WordFix{QStringLiteral("Fotos"), QStringLiteral("Photo")}));

    // A name holding both words counts once; everywhere reaches names outside the selection.
    EXPECT_THAT(paths(s.multiTargets({first, second, second}, fixes, false)),
                UnorderedElementsAre("teh recieve.txt", "Teh Fotos"));
    // "old teh.txt" was not passed in; it comes from the scanner's own issues because it holds
    // "teh". "othr.txt" stays out, as no fix covers its word.
    EXPECT_THAT(paths(s.multiTargets({first, second}, fixes, true)),
                UnorderedElementsAre("teh recieve.txt", "Teh Fotos", "old teh.txt"));
    // Reaching everywhere widens the search for the given fixes only: without a fix there is no
    // target.
    EXPECT_TRUE(s.multiTargets({first, second}, {}, true).isEmpty());
}

// A pending fix is what the confirmation shows, so it must not appear when there is nothing to do.
// The first two calls cover the two ways to get there: no tick, and a tick on a word without a
// replacement.
TEST(MultiFix, ConfirmSetsThePendingFixOnlyWhenATickedWordHasAReplacement)
{
    RenameFixture f;
    Scanner& s = *f.scanner;
    const Issue shown = issueWith(f.url("teh xqzt.txt"), {misspelling("teh", {the}), misspelling("xqzt")});
    const Issue other = issueWith(f.url("teh.txt"), {misspelling("teh", {the})});
    f.setIssues({shown, other});

    s.confirmMulti({shown}, shown.misspellings);
    EXPECT_FALSE(s.pendingMulti());
    s.setChecked(QStringLiteral("xqzt"), true);
    s.confirmMulti({shown}, shown.misspellings);
    EXPECT_FALSE(s.pendingMulti());

    // "xqzt" is still ticked, yet only "teh" turns up in the fixes: a word without a replacement
    // is dropped and does not hold up the others.
    s.setChecked(teh, true);
    s.setFixEverywhere(false);
    s.confirmMulti({shown}, shown.misspellings);
    ASSERT_TRUE(s.pendingMulti());
    EXPECT_THAT(s.pendingMulti()->fixes, ElementsAre(WordFix{teh, the}));
    EXPECT_FALSE(s.pendingMulti()->everywhere);
    // "teh.txt" holds the word too, but with everywhere switched off only the issue passed in
    // counts.
    EXPECT_EQ(s.pendingMulti()->targetCount, 1);
    EXPECT_EQ(s.pendingMulti()->issues, QList<Issue>{shown});

    // The setting is read when confirming, so a second call is needed to see it. That call
    // replaces the pending fix, and the count grows to 2 with "teh.txt".
    s.setFixEverywhere(true);
    s.confirmMulti({shown}, shown.misspellings);
    EXPECT_TRUE(s.pendingMulti()->everywhere);
    EXPECT_EQ(s.pendingMulti()->targetCount, 2);
}

TEST(MultiFix, ApplyRenamesEveryTargetInOneBatchAndForgetsTheFixedWordsChoices)
{
    RenameFixture f;
    Scanner& s = *f.scanner;
    f.file("teh fotos.txt");
    f.file("Teh trip");
    f.file("fotos of teh.txt");
    f.file("othr teh.txt");
    const Issue selected =
        issueWith(f.url("teh fotos.txt"), {misspelling("teh", {the}), misspelling("fotos")});
    const Issue trip = issueWith(f.url("Teh trip"), {misspelling("Teh", {QStringLiteral("The")})});
    const Issue outside =
        issueWith(f.url("fotos of teh.txt"), {misspelling("fotos"), misspelling("teh", {the})});
    const Issue kept = issueWith(f.url("othr teh.txt"), {misspelling("othr", {QStringLiteral("other")})});
    f.setIssues({selected, trip, outside, kept});

    // "othr" is ticked and has a typed and a chosen spelling, but it is no word of the issues
    // being confirmed. It is here to show that choices for words outside the fix survive.
    s.setChecked(teh, true);
    s.setChecked(QStringLiteral("fotos"), true);
    s.setChecked(QStringLiteral("othr"), true);
    s.setCustomSpelling({{QStringLiteral("fotos"), QStringLiteral(" fotoz-pix ")},
                         {QStringLiteral("othr"), QStringLiteral("other")}});
    s.setAddTypedToList({QStringLiteral("fotos"), teh}); // "teh" has no typed spelling: nothing to add
    s.setChosenFix({{teh, the}, {QStringLiteral("othr"), QStringLiteral("other")}});
    // Two issues are passed but three targets are expected: without a call to setFixEverywhere the
    // fix reaches "fotos of teh.txt" as well. "othr teh.txt" is no target although its name
    // contains "teh", because its issue lists only "othr": targets are found through the findings.
    s.confirmMulti({selected, trip}, Scanner::uniqueMisspellings({selected, trip}));
    ASSERT_TRUE(s.pendingMulti());
    // Copied out first, so the value given to applyMulti does not depend on what the scanner does
    // with its own pending fix.
    const PendingMulti pending = *s.pendingMulti();
    EXPECT_EQ(pending.targetCount, 3);

    s.applyMulti(pending);

    // The single fix "teh" to "the" also turns "Teh trip" into "The trip": the replacement takes
    // over the capital of the word it replaces.
    EXPECT_THAT(f.namesIn(),
                ElementsAre("The trip", "fotoz-pix of the.txt", "othr teh.txt", "the fotoz-pix.txt"));
    ASSERT_EQ(s.history().size(), 1);
    // The title counts the words fixed, here 2, and the records count the items moved, here 3.
    EXPECT_EQ(s.history().last().title, QStringLiteral("Fix 2 words"));
    EXPECT_EQ(s.history().last().records.size(), 3);
    EXPECT_EQ(f.logLines().size(), 1 + 3); // header and one row per move
    // The fixed words' ticks and spellings are spent; the typed spelling went to My Word List in letter runs.
    EXPECT_EQ(s.checkedWords(), QSet<QString>{QStringLiteral("othr")});
    EXPECT_EQ(s.chosenFix(), (Scanner::WordMap{{QStringLiteral("othr"), QStringLiteral("other")}}));
    EXPECT_EQ(s.customSpelling(), (Scanner::WordMap{{QStringLiteral("othr"), QStringLiteral("other")}}));
    EXPECT_TRUE(s.addTypedToList().isEmpty());
    // "fotoz-pix" is split at the hyphen into two words.
    EXPECT_THAT(s.personalWords(), UnorderedElementsAre("fotoz", "pix"));

    // The three moves form one batch, so a single undo brings back the old names.
    s.undoLast();
    EXPECT_THAT(f.namesIn(), ElementsAre("Teh trip", "fotos of teh.txt", "othr teh.txt", "teh fotos.txt"));
}

// Both targets fail for different reasons: "the.txt" is already taken, and "teh gone.txt" was
// never made on disk.
TEST(MultiFix, OneFixIsTitledWithItsWordAndChoicesGoEvenWhenNothingCouldBeRenamed)
{
    RenameFixture f;
    Scanner& s = *f.scanner;
    f.file("teh.txt");
    f.file("the.txt");
    const Issue shown = issueWith(f.url("teh.txt"), {misspelling("teh", {the})});
    const Issue gone = issueWith(f.url("teh gone.txt"), {misspelling("teh", {the})});
    f.setIssues({shown, gone});
    s.setChecked(teh, true);
    s.setChosenFix({{teh, the}});

    // Built by hand without confirmMulti, so applying relies on the issues and fixes given here
    // and not on an earlier confirmation.
    s.applyMulti(PendingMulti{.issues = {shown, gone}, .fixes = {WordFix{teh, the}}, .everywhere = false});

    EXPECT_THAT(f.namesIn(), ElementsAre("teh.txt", "the.txt"));
    EXPECT_TRUE(s.history().isEmpty());
    // Only the start is compared, since the reasons for the two skipped items follow the count.
    EXPECT_THAT(s.status().toStdString(),
                ::testing::StartsWith("Fix “teh” → “the”: renamed 0 items. 2 skipped"));
    // The choices are spent by applying the fix, not by its success, so they go even with no item
    // renamed.
    EXPECT_TRUE(s.checkedWords().isEmpty());
    EXPECT_TRUE(s.chosenFix().isEmpty());
}
