// Word fixes: the replacement chosen for a word, the pending fix, and fixing one name or every name.
#include "rename_fixture.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

// Leaving out the suggestions gives an empty list, which is how the cases below reach the typed
// spelling, the chosen fix or no answer at all.
Misspelling misspelling(const char* word, QStringList suggestions = {})
{
    return Misspelling{.word = QString::fromUtf8(word), .suggestions = std::move(suggestions)};
}

} // namespace

TEST(WordFix, ReplacementPrefersTypedThenChosenThenFirstSuggestion)
{
    RenameFixture f;
    Scanner& s = *f.scanner;
    // For "Teh" the typed spelling, the chosen fix and the suggestion all differ ("The", "Ten",
    // "Tea"), so the answer shows which source won.
    s.setCustomSpelling({{QStringLiteral("Teh"), QStringLiteral(" The\t")},
                         {QStringLiteral("recieve"), QStringLiteral(" \t ")}});
    s.setChosenFix({{QStringLiteral("teh"), QStringLiteral("Ten")},
                    {QStringLiteral("recieve"), QStringLiteral("receive")}});

    struct Case
    {
        Misspelling word;
        // nullopt means that no source had an answer, as for "xqzt", which has no typed spelling,
        // no chosen fix and no suggestion.
        std::optional<QString> expected;
    };
    const Case cases[] = {
        // Typed, trimmed; found only under the word exactly as it stands in the name.
        {misspelling("Teh", {QStringLiteral("Tea")}), QStringLiteral("The")},
        // Lower-case "teh" has no typed spelling, but the chosen one is found whatever the case.
        {misspelling("teh", {QStringLiteral("tea")}), QStringLiteral("Ten")},
        {misspelling("TEH"), QStringLiteral("Ten")},
        // A typed spelling of only spaces counts as none.
        {misspelling("recieve", {QStringLiteral("relieve")}), QStringLiteral("receive")},
        {misspelling("adress", {QStringLiteral("address"), QStringLiteral("adrift")}),
         QStringLiteral("address")},
        {misspelling("xqzt"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.replacement(c.word), c.expected) << c.word.word.toStdString();
}

TEST(WordFix, RequestFixCountsTheNamesThatHoldTheWordInAnyCase)
{
    RenameFixture f;
    const Issue first = RenameFixture::issueAt(f.url("Teh cat.txt"), QStringLiteral("Teh"));
    // Three issues hold the word as "Teh", "teh" and "TEH" and the fourth holds another word, so
    // the expected count is 3, not 1 or 4.
    f.setIssues({first, RenameFixture::issueAt(f.url("teh dog.txt"), QStringLiteral("teh")),
                 RenameFixture::issueAt(f.url("TEH END"), QStringLiteral("TEH")),
                 RenameFixture::issueAt(f.url("other.txt"), QStringLiteral("othr"))});

    f.scanner->requestFix(first, QStringLiteral("Teh"), QStringLiteral("The"), true, true);

    // An assertion that stops the test, because the next line dereferences the optional.
    ASSERT_TRUE(f.scanner->pending());
    const PendingRename& pending = *f.scanner->pending();
    EXPECT_EQ(pending.example, first);
    EXPECT_EQ(pending.word, QStringLiteral("Teh"));
    EXPECT_EQ(pending.replacement, QStringLiteral("The"));
    EXPECT_EQ(pending.count, 3);
    EXPECT_TRUE(pending.allOnly);
    EXPECT_TRUE(pending.addToList);
}

TEST(WordFix, FixOneRenamesOnlyTheNameShownKeepingCapitalsAndExtension)
{
    RenameFixture f;
    f.spellChecker->addWords({QStringLiteral("the"), QStringLiteral("cat"), QStringLiteral("dog")});
    f.file("Teh cat.TXT");
    f.file("teh dog.txt");
    const Issue shown = RenameFixture::issueAt(f.url("Teh cat.TXT"), QStringLiteral("Teh"));
    f.setIssues({shown, RenameFixture::issueAt(f.url("teh dog.txt"), QStringLiteral("teh"))});

    // The word is passed in lower case though the name holds "Teh". The capital comes from the
    // name, so "Teh cat.TXT" becomes "The cat.TXT" with its extension untouched. The second name
    // holds the same word and must stay.
    f.scanner->fixOne(shown, QStringLiteral("teh"), QStringLiteral("the"));

    EXPECT_THAT(f.namesIn(), ElementsAre("The cat.TXT", "teh dog.txt"));
    // The status quotes the word and replacement as they were passed, not in the capitals of the
    // name.
    EXPECT_EQ(f.scanner->status(),
              QStringLiteral("Fix “teh” → “the”: renamed 1 item.  (Ctrl+Alt+Z to undo)"));
}

TEST(WordFix, FixAllRenamesEveryNameInOneBatchAndSkipsOnlyTheOneThatCannotBe)
{
    RenameFixture f;
    f.spellChecker->addWords(
        {QStringLiteral("the"), QStringLiteral("cat"), QStringLiteral("dog"), QStringLiteral("end")});
    f.file("teh cat.txt");
    f.file("Teh dog.txt");
    f.file("TEH END");
    // This file already has the name that "TEH END" would get. Its contents let the test tell a
    // skipped rename from an overwrite.
    f.file("THE END", "in the way");
    f.setIssues({RenameFixture::issueAt(f.url("teh cat.txt"), QStringLiteral("teh")),
                 RenameFixture::issueAt(f.url("Teh dog.txt"), QStringLiteral("Teh")),
                 RenameFixture::issueAt(f.url("TEH END"), QStringLiteral("TEH"))});

    f.scanner->fixAll(QStringLiteral("teh"), QStringLiteral("the"));

    // ElementsAre is strict about order, and capitals sort before small letters here: "TEH",
    // "THE", "The", "the". Each name keeps its own pattern of capitals.
    EXPECT_THAT(f.namesIn(), ElementsAre("TEH END", "THE END", "The dog.txt", "the cat.txt"));
    EXPECT_EQ(f.contents("THE END"), "in the way");
    EXPECT_EQ(f.scanner->status(),
              QStringLiteral("Fix “teh” → “the”: renamed 2 items. 1 skipped: "
                             "TEH END (“THE END” already exists)  (Ctrl+Alt+Z to undo)"));
    // Both renames share one history entry, so a single undo covers them. The skipped name isn't
    // counted in the undo title, which says 2 items.
    ASSERT_EQ(f.scanner->history().size(), 1);
    EXPECT_EQ(f.scanner->undoTitle(), QStringLiteral("Undo “Fix “teh” → “the”” (2 items)"));
}
