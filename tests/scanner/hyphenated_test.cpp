// Keeping hyphenated words whole: which words are offered, the messages, and the names checked again.
#include "scanner_fixture.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

struct HyphenFixture : ScannerFixture
{
    std::unique_ptr<Scanner> scanner;

    HyphenFixture()
    {
        spellChecker->addWords({QStringLiteral("check"), QStringLiteral("form"), QStringLiteral("list"),
                                QStringLiteral("notes"), QStringLiteral("mail"), QStringLiteral("report")});
        spellChecker->setGuesses(QStringLiteral("teh"), {QStringLiteral("the")});
        scanner = makeScanner();
    }
    // The issue of a real file of that name, as the scan would find it.
    Issue issue(const QString& name)
    {
        const QUrl url = QUrl::fromLocalFile(testenv::writeFile(folder + QStringLiteral("/items/") + name));
        return scanner->check(url, QUuid::createUuid()).value_or(Issue{.url = url});
    }
};

} // namespace

TEST(HyphenatedWords, OfferedOncePerWordFromTheStemsOnly)
{
    HyphenFixture f;
    f.scanner->setPersonalWords({QStringLiteral("E-Mail")});
    f.scanner->ignore(QStringLiteral("x-ray"));
    const QList<Issue> issues{
        f.issue(QStringLiteral("Check-In Form.pdf")), f.issue(QStringLiteral("check-in list.txt")),
        f.issue(QStringLiteral("e-mail x-ray up-to-date.txt")), f.issue(QStringLiteral("report.tar-gz"))};
    EXPECT_THAT(f.scanner->hyphenatedWords(issues), ElementsAre("Check-In", "up-to-date"));
}

TEST(HyphenatedWords, KeepingReportsTheWordsGivenAndChecksTheirNamesAgain)
{
    HyphenFixture f;
    const Issue onlyTheDash = f.issue(QStringLiteral("check-in.txt"));
    const Issue alsoAMisspelling = f.issue(QStringLiteral("check-in teh.txt"));
    const Issue untouched = f.issue(QStringLiteral("teh notes.txt"));
    ASSERT_THAT(onlyTheDash.cleanups, ::testing::Not(IsEmpty()));
    ScannerTestAccess::setIssues(*f.scanner, {onlyTheDash, alsoAMisspelling, untouched});
    f.scanner->setSelection({onlyTheDash.id});

    const QString before = f.scanner->status();
    f.scanner->keepHyphenated({});
    EXPECT_EQ(f.scanner->status(), before);
    EXPECT_EQ(f.scanner->issues().size(), 3);

    f.scanner->keepHyphenated({QStringLiteral("Check-In")});
    EXPECT_EQ(f.scanner->status(),
              QStringLiteral("“Check-In” is on My Word List, so it won't be flagged or spaced out."));
    EXPECT_THAT(f.scanner->personalWords(), ElementsAre("Check-In"));
    // The name whose only finding was the dash leaves; the other keeps its identifier and its misspelling.
    ASSERT_EQ(f.scanner->issues().size(), 2);
    const Issue& kept = f.scanner->issues().first();
    EXPECT_EQ(kept.id, alsoAMisspelling.id);
    EXPECT_THAT(kept.cleanups, IsEmpty());
    ASSERT_EQ(kept.misspellings.size(), 1);
    EXPECT_EQ(kept.misspellings.first().word, QStringLiteral("teh"));
    EXPECT_EQ(f.scanner->issues().last(), untouched);
    // The selection upkeep ran: the dropped row gave its place to one still present.
    ASSERT_EQ(f.scanner->selection().size(), 1);
    EXPECT_FALSE(f.scanner->selection().contains(onlyTheDash.id));

    // The same message when the word was on the list already; the count of the words given for several.
    f.scanner->keepHyphenated({QStringLiteral("Check-In")});
    EXPECT_EQ(f.scanner->status(),
              QStringLiteral("“Check-In” is on My Word List, so it won't be flagged or spaced out."));
    f.scanner->keepHyphenated({QStringLiteral("Check-In"), QStringLiteral("x-ray"), QStringLiteral("co-op")});
    EXPECT_EQ(f.scanner->status(), QStringLiteral("3 hyphenated words added to My Word List."));
    EXPECT_THAT(f.scanner->personalWords(), ElementsAre("Check-In", "co-op", "x-ray"));
}

// Keeping a word re-checks every name that holds it, whichever normal form the word and the name are
// written in: a fresh check of each finds nothing left.
TEST(HyphenatedWords, KeepingReChecksTheNamesInEveryNormalForm)
{
    struct Case
    {
        const char* kept;
        const char* name;
    };
    const Case cases[] = {
        {"caf\u00E9-bar", "cafe\u0301-bar notes.txt"}, // composed word, decomposed name
        {"cafe\u0301-bar", "caf\u00E9-bar notes.txt"}, // decomposed word, composed name
        {"Caf\u00E9-Bar", "CAFE\u0301-BAR notes.txt"}, // case and form both differ
        {"\u00C5ngstr\u00F6m-scale", "A\u030Angstro\u0308m-scale notes.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HyphenFixture f;
        const Issue held = f.issue(QString::fromUtf8(c.name));
        ASSERT_THAT(held.cleanups, ::testing::Not(IsEmpty())); // the dash, and the parts but in capitals
        ScannerTestAccess::setIssues(*f.scanner, {held});

        f.scanner->keepHyphenated({QString::fromUtf8(c.kept)});

        EXPECT_THAT(f.scanner->issues(), IsEmpty());
        EXPECT_FALSE(f.scanner->check(held.url, held.id).has_value());
    }
}
