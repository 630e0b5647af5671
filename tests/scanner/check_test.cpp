// The name check: what is reported for one name, the suggestion cache, and the spell checker's language.
#include "scan_driver.h"
#include "scanner_fixture.h"

#include "platform/spellchecker.h"

#include <gmock/gmock.h>

// GoogleTest finds this overload by argument-dependent lookup, so it has to sit in the global
// namespace, where QString is declared. Without it a failed comparison would list a QString
// character by character, as a container.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

#include <QDir>

#include <functional>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

const std::optional<QString> noReason;

// Builds an expected entry. Without a third argument the reason is empty, which the rows below use
// for a plain misspelling, as opposed to a run-together word or one with odd capitals.
Misspelling flagged(const char* word, QStringList suggestions, std::optional<QString> reason = std::nullopt)
{
    return Misspelling{
        .word = QString::fromUtf8(word), .suggestions = std::move(suggestions), .reason = reason};
}

// One row of the table. The test fills the dictionary from words and guesses, lets setUp change
// the scanner, checks a file called name and compares the misspellings with expected.
struct CheckCase
{
    // Becomes part of the test's name, so it must be unique: the two "catsat.txt" rows are told
    // apart by it alone.
    const char* label;
    const char* name;  // a file in the test folder
    QStringList words; // spelled right
    // Each word is keyed in the form in which its guesses are asked for. "HOUSR" has its guesses
    // under "housr", while "Teh" has them under "Teh".
    QList<std::pair<QString, QStringList>> guesses;
    // Runs after the scanner is made and before the check. Empty means that the row keeps the
    // settings the test starts with.
    std::function<void(Scanner&)> setUp;
    // The expected entries, in the order of the words in the name. Empty passes both when there is
    // no issue and when the issue holds clean-ups alone.
    QList<Misspelling> expected;
};

class NameCheckCases : public ::testing::TestWithParam<CheckCase>
{
};

// Every row gets its own fixture and scanner, so no word, guess or kept split can pass from one
// row to the next, even where rows share a file name.
TEST_P(NameCheckCases, ReportsTheFlaggedWordsWithTheirSuggestions)
{
    const CheckCase& c = GetParam();
    ScannerFixture f;
    f.spellChecker->addWords(c.words);
    for (const auto& [word, guesses] : c.guesses)
        f.spellChecker->setGuesses(word, guesses);
    auto scanner = f.makeScanner();
    // Set before setUp, so that a row can still override it.
    scanner->setSuggestSpacedDashes(false);
    // Calling an empty std::function throws std::bad_function_call, and most rows have no setUp.
    if (c.setUp)
        c.setUp(*scanner);
    const QUrl url =
        QUrl::fromLocalFile(testenv::writeFile(f.folder + QLatin1Char('/') + QString::fromUtf8(c.name)));

    // The result is empty when there is nothing to report about the name, so it must be tested
    // before it is read.
    const std::optional<Issue> issue = scanner->check(url, QUuid::createUuid());

    // A missing issue counts as an empty list, which lets one comparison serve clean and flagged
    // names alike. Clean-ups are not looked at in this test.
    const QList<Misspelling> found = issue ? issue->misspellings : QList<Misspelling>();
    EXPECT_EQ(found, c.expected);
}

// Five guesses, each offered in capitals and capitalised, would make ten suggestions. The limit of
// eight cuts the list after "HORSE" and "Horse", so "hose" does not appear in the row that uses
// this.
const QStringList houseGuesses{QStringLiteral("house"), QStringLiteral("hour"), QStringLiteral("hours"),
                               QStringLiteral("horse"), QStringLiteral("hose")};

// The rows fix the order of suggestions as well as their text. For "thecatsat" both splits precede
// the guess "thereat", and the reason is spaces. For "wonderfull" the close guess "wonderful"
// leads, the splits follow and there is no reason. In "FBII" the guess "FBI" is already in
// capitals and gives one suggestion, while "fib" gives two, "FIB" and "Fib". "NASA" yields nothing
// by default but is flagged, without suggestions, once capitals are no longer skipped.
INSTANTIATE_TEST_SUITE_P(
    Words, NameCheckCases,
    ::testing::Values(
        // Run-together words: the split texts come first, with the reason, unless a guess is close.
        CheckCase{"thecatsat",
                  "thecatsat.txt",
                  {"the", "cat", "sat"},
                  {{"thecatsat", {"thereat"}}},
                  {},
                  {flagged("thecatsat", {"the cat sat", "The Cat Sat", "thereat"}, FlagReason::spaces)}},
        CheckCase{"summerholiday",
                  "summerholiday.txt",
                  {"summer", "holiday"},
                  {{"summerholiday", {"summer holiday", "summerhouse"}}},
                  {},
                  {flagged("summerholiday", {"summer holiday", "Summer Holiday", "summerhouse"},
                           FlagReason::spaces)}},
        CheckCase{"close guess first",
                  "wonderfull.txt",
                  {"wonder", "full", "wonderful"},
                  {{"wonderfull", {"wonderful", "wonder full"}}},
                  {},
                  {flagged("wonderfull", {"wonderful", "wonder full", "Wonder Full"})}},
        CheckCase{"short word without guesses is split",
                  "catsat.txt",
                  {"cat", "sat"},
                  {},
                  {},
                  {flagged("catsat", {"cat sat", "Cat Sat"}, FlagReason::spaces)}},
        CheckCase{"short word with guesses is never split",
                  "catsat.txt",
                  {"cat", "sat"},
                  {{"catsat", {"cast"}}},
                  {},
                  {flagged("catsat", {"cast"})}},
        // Capitals inside a word that is spelled right.
        CheckCase{"DeskTop",
                  "DeskTop.txt",
                  {"desktop"},
                  {},
                  {},
                  {flagged("DeskTop", {"Desktop"}, FlagReason::capitals)}},
        CheckCase{"misspelled chunk is checked word by word",
                  "FooBaz.txt",
                  {"foo"},
                  {{"Baz", {"Bar"}}},
                  {},
                  {flagged("Baz", {"Bar"})}},
        CheckCase{"known mixed case", "iPhone.txt", {}, {}, {}, {}},
        CheckCase{"odd capitals off",
                  "DeskTop.txt",
                  {"desktop", "desk", "top"},
                  {},
                  [](Scanner& s) { s.setCheckOddCapitals(false); },
                  {}},
        // All capitals.
        CheckCase{"acronym skipped", "NASA.txt", {}, {}, {}, {}},
        CheckCase{"acronym checked when not skipped",
                  "NASA.txt",
                  {},
                  {},
                  [](Scanner& s) { s.setSkipAllCaps(false); },
                  {flagged("NASA", {})}},
        CheckCase{"capitals in pairs, at most eight",
                  "HOUSR.txt",
                  {},
                  {{"housr", houseGuesses}},
                  {},
                  {flagged("HOUSR", {"HOUSE", "House", "HOUR", "Hour", "HOURS", "Hours", "HORSE", "Horse"})}},
        CheckCase{"guesses listed in capitals stay in capitals",
                  "FBII NATOO UNESKO.txt",
                  {},
                  {{"fbii", {"FBI", "fib"}}, {"natoo", {"NATO"}}, {"unesko", {"UNESCO"}}},
                  [](Scanner& s) { s.setSkipAllCaps(false); },
                  {flagged("FBII", {"FBI", "FIB", "Fib"}), flagged("NATOO", {"NATO"}),
                   flagged("UNESKO", {"UNESCO"})}},
        CheckCase{"three capitals",
                  "DSC.txt",
                  {},
                  {{"dsc", {"DC", "SC", "disc"}}},
                  [](Scanner& s) { s.setSkipAllCaps(false); },
                  {flagged("DSC", {"DC", "SC", "DISC", "Disc"})}},
        CheckCase{"capitalised name in capitals", "PARIS LONDON.txt", {"Paris", "London"}, {}, {}, {}},
        CheckCase{"capitals refused in every form",
                  "REPROT.txt",
                  {"Report"},
                  {{"reprot", {"report"}}},
                  {},
                  {flagged("REPROT", {"REPORT", "Report"})}},
        // Once per name, stem only, short words.
        CheckCase{"a word twice is reported once",
                  "Teh and teh.txt",
                  {"and"},
                  {{"Teh", {"The"}}},
                  {},
                  {flagged("Teh", {"The"})}},
        CheckCase{"the extension is never checked", "notes.tset", {"notes"}, {}, {}, {}},
        CheckCase{"two-letter words", "my ox.txt", {}, {}, {}, {}},
        // Hyphenated words.
        CheckCase{"hyphenated word on the list is kept whole",
                  "hocus-pocus.txt",
                  {},
                  {},
                  [](Scanner& s) { s.setPersonalWords({QStringLiteral("Hocus-Pocus")}); },
                  {}},
        CheckCase{"hyphenated word not on the list is checked in parts",
                  "hocus-pocus.txt",
                  {},
                  {},
                  {},
                  {flagged("hocus", {}), flagged("pocus", {})}}),
    [](const ::testing::TestParamInfo<CheckCase>& info) {
        // GoogleTest accepts letters, digits and underscores in a parameter name and refuses
        // duplicates. "capitals in pairs, at most eight" becomes
        // "capitals_in_pairs__at_most_eight", so labels that differ in punctuation alone would
        // clash.
        QString label = QString::fromUtf8(info.param.label);
        for (QChar& c : label) {
            if (!c.isLetterOrNumber())
                c = QLatin1Char('_');
        }
        return label.toStdString();
    });

// One scanner serves all the checks here, and their order matters: "house-car.txt" is checked
// first with spaced dashes suggested, as they are by default, and again after that is switched
// off.
TEST(NameCheck, CleanUpsAndTheIssueItself)
{
    ScannerFixture f;
    // With these words known, the names below have no misspelling except "Teh". The lower-case
    // entry "trip" also covers "Trip".
    f.spellChecker->addWords({QStringLiteral("trip"), QStringLiteral("notes"), QStringLiteral("house"),
                              QStringLiteral("car"), QStringLiteral("folder")});
    f.spellChecker->setGuesses(QStringLiteral("Teh"), {QStringLiteral("The")});
    auto scanner = f.makeScanner();
    const auto check = [&](const QString& name) {
        return scanner->check(QUrl::fromLocalFile(testenv::writeFile(f.folder + QLatin1Char('/') + name)),
                              QUuid::createUuid());
    };

    // Two spaces in the name become one in the suggestion. That is the only finding, so the issue
    // exists for the sake of the clean-up.
    const std::optional<Issue> spaces = check(QStringLiteral("Trip  notes.txt"));
    ASSERT_TRUE(spaces);
    EXPECT_THAT(spaces->misspellings, IsEmpty());
    EXPECT_THAT(spaces->cleanups, ElementsAre(NameCleanup{.kind = CleanupKind::spaces,
                                                          .newName = QStringLiteral("Trip notes.txt")}));

    // Spacing out the hyphen also capitalises the words on both sides: "house-car" becomes "House
    // - Car", and the extension stays as it was.
    const std::optional<Issue> dashes = check(QStringLiteral("house-car.txt"));
    ASSERT_TRUE(dashes);
    EXPECT_THAT(dashes->cleanups, ElementsAre(NameCleanup{.kind = CleanupKind::dashes,
                                                          .newName = QStringLiteral("House - Car.txt")}));

    // A name without letters can still be tidied; a name without findings gives nothing.
    ASSERT_TRUE(check(QStringLiteral("2024  01.txt")));
    // "notes" is known and the name needs no tidying, so there is no issue at all rather than an
    // empty one.
    EXPECT_FALSE(check(QStringLiteral("notes.txt")));
    scanner->setSuggestSpacedDashes(false);
    EXPECT_FALSE(check(QStringLiteral("house-car.txt")));

    // The issue carries the caller's identifier, the folder flag and the item's date.
    const QString folder = f.folder + QStringLiteral("/Teh folder");
    // The folder has to exist before the check, since the issue reports what the item is and when
    // it was modified.
    QDir().mkpath(folder);
    const QUuid id = QUuid::createUuid();
    const std::optional<Issue> issue = scanner->check(QUrl::fromLocalFile(folder), id);
    ASSERT_TRUE(issue);
    EXPECT_EQ(issue->id, id);
    EXPECT_TRUE(issue->isDirectory);
    // The date is compared with what the fixture's file system says of the folder, because a
    // folder made during the test has no date known beforehand.
    EXPECT_EQ(issue->modified, f.fileSystem->facts(folder).modified);
    EXPECT_EQ(issue->misspellings, QList<Misspelling>{flagged("Teh", {"The"})});
}

// Clean-ups of names that the extension rule and the dash rule once passed by: a stray space at an end of
// the extension, and a name's own non-breaking hyphen or figure dash.
TEST(NameCheck, CleanUpsOfStraySpacesInTheExtensionAndOfOddHyphens)
{
    struct Case
    {
        const char* name;
        QList<NameCleanup> cleanups; // nothing reported when empty
    };
    const Case cases[] = {
        {"notes. txt", {{CleanupKind::spaces, QStringLiteral("notes.txt")}}},
        {"photo.jpg ", {{CleanupKind::spaces, QStringLiteral("photo.jpg")}}},
        {"Trip 1.5 photos", {}},
        {"Dr. Smith notes", {}},
        {"well\u2011known.txt", {{CleanupKind::dashes, QStringLiteral("well-known.txt")}}},
        {"foo\u2012bar.txt", {{CleanupKind::dashes, QString::fromUtf8("foo\u2013bar.txt")}}},
        // Dashes are spaced out only between letters, whatever their script.
        {"caf\u00e9-noir.txt", {{CleanupKind::dashes, QString::fromUtf8("Caf\u00e9 - Noir.txt")}}},
        {"notes - Paris.txt", {}},
        {"2024-01 notes-.txt", {}},
    };
    ScannerFixture f;
    // Holds every word of three or more letters in the stems, so that clean-ups are the only
    // possible findings. "Dr" can be left out because two-letter words are not reported.
    f.spellChecker->addWords({QStringLiteral("notes"), QStringLiteral("photo"), QStringLiteral("trip"),
                              QStringLiteral("photos"), QStringLiteral("Smith"), QStringLiteral("well"),
                              QStringLiteral("known"), QStringLiteral("foo"), QStringLiteral("bar"),
                              QString::fromUtf8("caf\u00e9"), QStringLiteral("noir"),
                              QStringLiteral("Paris")});
    auto scanner = f.makeScanner();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Issue> issue = scanner->check(
            QUrl::fromLocalFile(testenv::writeFile(f.folder + QLatin1Char('/') + QString::fromUtf8(c.name))),
            QUuid::createUuid());
        // An empty list asks for more than no clean-ups: the name must give no issue at all. The
        // loop then moves on, as there is nothing to dereference.
        if (c.cleanups.isEmpty()) {
            EXPECT_FALSE(issue);
            continue;
        }
        ASSERT_TRUE(issue);
        EXPECT_THAT(issue->misspellings, IsEmpty()); // "txt" and "jpg" are extensions, never checked
        EXPECT_EQ(issue->cleanups, c.cleanups);
    }
}

// An extension left in the stem ("readme.txt.gz") is no word, for files and folders alike; the system's MIME
// database tells which ones are extensions.
TEST(NameCheck, ExtensionsInsideTheStemAreNotChecked)
{
    struct Case
    {
        const char* name;
        // Decides whether a folder or a file is made. A file loses its own extension before the
        // rest is looked at, whereas a folder's whole name is looked at.
        bool folder;
        QStringList flagged;
    };
    // Extensions are dropped as a run at the end of the name. "backup.tar.gz.part" loses "part",
    // "gz" and "tar" and leaves "backup". In the folder "notes.txt.recieve" the last piece is no
    // extension, so the run ends at once and "txt" is checked as a word too. In "notes.txt
    // recieve.pdf" what follows the dot is "txt recieve", which is no extension either, so both
    // words are flagged.
    const Case cases[] = {
        {"readme.txt.gz", false, {}},
        {"notes.txt.bak", false, {}},
        {"backup.tar.zst", false, {}},
        {"Photo.JPG.part", false, {}},
        {"backup.tar.gz.part", false, {}},
        {"Thesis.bak", true, {}},
        {"recieve.txt.gz", false, {"recieve"}},
        {"notes.recieve.pdf", false, {"recieve"}},
        {"notes.txt recieve.pdf", false, {"txt", "recieve"}},
        {"notes.txtt.gz", false, {"txtt"}},
        {"notes.txt.recieve", true, {"txt", "recieve"}},
    };
    ScannerFixture f;
    f.spellChecker->addWords({QStringLiteral("readme"), QStringLiteral("notes"), QStringLiteral("backup"),
                              QStringLiteral("photo"), QStringLiteral("thesis")});
    auto scanner = f.makeScanner();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = f.folder + QLatin1Char('/') + QString::fromUtf8(c.name);
        if (c.folder)
            ASSERT_TRUE(QDir().mkpath(path));
        else
            testenv::writeFile(path);
        const std::optional<Issue> issue = scanner->check(QUrl::fromLocalFile(path), QUuid::createUuid());
        // Collects the words in the order reported. Without an issue the list stays empty and
        // matches the rows that expect nothing.
        QStringList words;
        for (const Misspelling& misspelling : issue ? issue->misspellings : QList<Misspelling>())
            words.append(misspelling.word);
        EXPECT_EQ(words, c.flagged);
    }
}

namespace {

// A dictionary that accepts each of its words exactly as written, in no other case form.
class ExactCaseChecker : public platform::SpellChecker
{
public:
    explicit ExactCaseChecker(QSet<QString> words) : words_(std::move(words)) {}
    QStringList availableLanguages() const override { return {QStringLiteral("en_US")}; }
    QString language() const override { return QStringLiteral("en_US"); }
    // There is one language and no state to change: its own tag succeeds and any other is refused.
    bool setLanguage(const QString& tag) override { return tag == language(); }
    // Every space-separated part must be listed for the text to be correct. A text that
    // spellCheckerText cannot turn into anything becomes empty, has no parts and so counts as
    // correct.
    platform::SpellResult check(const QString& word) override
    {
        // Composed first, as the system checker takes every text.
        const QString text = platform::spellCheckerText(word).value_or(QString());
        for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // The lookup is case-sensitive: with "Paris" listed, "PARIS" is misspelled here. The
            // scanner has to ask for the other forms itself.
            if (!words_.contains(part))
                return platform::SpellResult::Misspelled;
        }
        return platform::SpellResult::Correct;
    }
    // Reported words therefore come without guesses, which is enough for a test that asks only
    // whether there is an issue.
    QStringList guesses(const QString&) override { return {}; }
    bool learn(const QString&) override { return false; }
    bool unlearn(const QString&) override { return false; }
    bool isLearned(const QString&) override { return false; }
    // The copied set shares its data until one side changes it, and nothing here changes it after
    // construction, so a clone gives the same answers as its source.
    std::unique_ptr<platform::SpellChecker> clone() const override
    {
        return std::make_unique<ExactCaseChecker>(words_);
    }

private:
    // Entries must be in composed form, because check() composes the text before the lookup. A
    // decomposed entry would not be found.
    QSet<QString> words_;
};

} // namespace

// A word in capitals is right when the dictionary knows it in lower case, as written, or capitalised as
// names are listed: "PARIS" is asked as "Paris".
TEST(NameCheck, AllCapitalWordsAreAskedInEachFormTheDictionaryMayList)
{
    const std::pair<const char*, bool> cases[] = {
        {"PARIS", false},
        {"LONDON", false},
        {"NASDAQ", false},
        {"REPORT", false},
        {"\u00C9COLE", false},
        {"E\u0301COLE", false},
        {"REPROT", true},
        // Asked letter for letter: "İzmir", not "İzmi" with a second dot on its last i.
        {"\u0130ZM\u0130R", false},
    };
    ScannerFixture f;
    ScannerServices services = f.services();
    // The factory is replaced before the scanner is built from these services, and it returns a
    // new checker on each call.
    services.spellCheckers = [] {
        return std::make_unique<ExactCaseChecker>(
            QSet<QString>{QStringLiteral("Paris"), QStringLiteral("London"), QStringLiteral("NASDAQ"),
                          QStringLiteral("report"), QString::fromUtf8("\u00C9cole"),
                          QString::fromUtf8("\u0130zmir"), QStringLiteral("notes")});
    };
    Scanner scanner(services);
    for (const auto& [word, reported] : cases) {
        SCOPED_TRACE(word);
        // "notes" is in the dictionary, so an issue can come only from the word in capitals.
        const QString name = QString::fromUtf8(word) + QStringLiteral(" notes.txt");
        const std::optional<Issue> issue = scanner.check(
            QUrl::fromLocalFile(testenv::writeFile(f.folder + QLatin1Char('/') + name)), QUuid::createUuid());
        EXPECT_EQ(issue.has_value(), reported);
    }
}

// Counts the calls that reach the checker during whole scans, to show that the answers are shared
// between items and workers.
TEST(NameCheck, EveryTextReachesTheCheckerOncePerScanAndOnlyReportedWordsAreGuessed)
{
    ScannerFixture f;
    f.spellChecker->addWords({QStringLiteral("summer"), QStringLiteral("holiday"), QStringLiteral("notes"),
                              QStringLiteral("photo")});
    f.spellChecker->setGuesses(QStringLiteral("teh"), {QStringLiteral("the")});
    // Enough items for every worker to see the same words at the same time.
    const QString root = f.folder + QStringLiteral("/scan");
    // Makes 400 files with a misspelled word each, and 200 folders named "Photo 0" to "Photo 199"
    // that are spelled right. This is where the 400 expected issues come from.
    for (int i = 0; i < 200; ++i) {
        testenv::writeFile(root + QStringLiteral("/teh summerholiday notes %1.txt").arg(i));
        testenv::writeFile(root + QStringLiteral("/Photo %1/Teh photo.txt").arg(i));
    }
    auto scanner = f.makeScanner();
    ScannerTestAccess::assignRoot(*scanner, QUrl::fromLocalFile(root));
    // Reset after the setup, so that the counts below cover the scan alone.
    f.spellChecker->resetCounters();

    scanner->scan();
    // The counts and issues are read only once the scan has ended. The assertion stops the test if
    // it has not.
    ASSERT_TRUE(scandriver::finishScan(*scanner, *f.clock));

    EXPECT_EQ(scanner->issues().size(), 400);
    // Equal numbers mean that no text was asked twice, even when several workers met the same word
    // at once.
    EXPECT_EQ(f.spellChecker->checkCalls(), f.spellChecker->distinctCheckedTexts());
    EXPECT_EQ(f.spellChecker->checkCalls(QStringLiteral("summerholiday")), 1);
    // The split tried many pieces, and asked for none of their guesses.
    EXPECT_GT(f.spellChecker->distinctCheckedTexts(), 20);
    // The three are "teh", "Teh" and "summerholiday". Texts that differ in case are asked for
    // separately.
    EXPECT_EQ(f.spellChecker->guessesCalls(), 3);
    for (const char* word : {"teh", "Teh", "summerholiday"})
        EXPECT_EQ(f.spellChecker->guessesCalls(QString::fromUtf8(word)), 1) << word;

    // The next scan asks again.
    scanner->scan();
    ASSERT_TRUE(scandriver::finishScan(*scanner, *f.clock));
    // The counters were not reset between the scans, so two means one call in each: answers are
    // not carried over into the next scan.
    EXPECT_EQ(f.spellChecker->checkCalls(QStringLiteral("summerholiday")), 2);
}

// The split of a misspelled word is kept for the names that share the word, until a taught word may change
// it: a piece taught to the dictionary counts at once.
TEST(NameCheck, ASplitKeptForAWordFollowsAPieceTaughtSinceIt)
{
    ScannerFixture f;
    // "cat" is left out on purpose. Without it "thecatsat" cannot be split into known words, and
    // the first two checks find no suggestion.
    f.spellChecker->addWords({QStringLiteral("the"), QStringLiteral("sat"), QStringLiteral("notes")});
    auto scanner = f.makeScanner();
    scanner->setSuggestSpacedDashes(false);
    const auto check = [&](const char* name) {
        const QUrl url =
            QUrl::fromLocalFile(testenv::writeFile(f.folder + QLatin1Char('/') + QString::fromUtf8(name)));
        const std::optional<Issue> issue = scanner->check(url, QUuid::createUuid());
        return issue ? issue->misspellings : QList<Misspelling>();
    };
    EXPECT_EQ(check("thecatsat.txt"), QList<Misspelling>{flagged("thecatsat", {})});
    // A second name with the same word gets the same result from the split kept for it.
    EXPECT_EQ(check("thecatsat notes.txt"), QList<Misspelling>{flagged("thecatsat", {})});

    // Taught through the scanner, so that it learns of the change. The split kept without "cat"
    // must no longer be used from here on.
    scanner->learn(QStringLiteral("cat"));
    EXPECT_EQ(check("thecatsat 2.txt"),
              QList<Misspelling>{flagged("thecatsat", {"the cat sat", "The Cat Sat"}, FlagReason::spaces)});
}

TEST(NameCheck, CheckerLanguageFollowsTheChosenLanguage)
{
    ScannerFixture f;
    // Set before the scanner is made, since it chooses a language from the start. "de_AT" precedes
    // "de_DE", and "en" and "en_GB" precede "en_US", so taking the first match would fail the
    // expectations below. French is present without a region and must be accepted that way.
    f.spellChecker->setAvailableLanguages({QStringLiteral("de_AT"), QStringLiteral("de_DE"),
                                           QStringLiteral("en"), QStringLiteral("en_GB"),
                                           QStringLiteral("en_US"), QStringLiteral("fr")});
    auto scanner = f.makeScanner();
    // No language has been chosen yet, so this is the default.
    EXPECT_EQ(scanner->checkerLanguage(), QStringLiteral("en_US"));
    scanner->setSpellLanguage(SpellLanguage::german);
    EXPECT_EQ(scanner->checkerLanguage(), QStringLiteral("de_DE"));
    scanner->setSpellLanguage(SpellLanguage::french);
    EXPECT_EQ(scanner->checkerLanguage(), QStringLiteral("fr"));
    EXPECT_TRUE(scanner->spellLanguageInstalled());

    // A language without a dictionary: none, and the checker keeps the one it had.
    scanner->setSpellLanguage(SpellLanguage::spanish);
    EXPECT_EQ(scanner->checkerLanguage(), std::nullopt);
    EXPECT_FALSE(scanner->spellLanguageInstalled());
}

// The system's own dictionaries, through Enchant (the tests' ENCHANT_CONFIG_DIR is a temporary folder).
TEST(NameCheckOnEnchant, MisspelledEnglishWordGetsGuessesFromTheAmericanDictionary)
{
    ScannerFixture f;
    ScannerServices services = f.services();
    services.spellCheckers = platform::systemSpellCheckerFactory();
    Scanner scanner(services);
    // The rest relies on an American English dictionary being installed. Without one the test ends
    // here instead of failing on a misleading expectation.
    ASSERT_EQ(scanner.checkerLanguage(), QStringLiteral("en_US"));

    const QUrl url =
        QUrl::fromLocalFile(testenv::writeFile(f.folder + QStringLiteral("/recieve the photos.txt")));
    const std::optional<Issue> issue = scanner.check(url, QUuid::createUuid());

    ASSERT_TRUE(issue);
    // Makes sure there is an entry before it is indexed, and that "the" and "photos" are not
    // reported as well.
    ASSERT_EQ(issue->misspellings.size(), 1);
    EXPECT_EQ(issue->misspellings[0].word, QStringLiteral("recieve"));
    // Looks for the word anywhere in the list, as the order and number of guesses depend on the
    // installed dictionary.
    EXPECT_THAT(issue->misspellings[0].suggestions, Contains(QStringLiteral("receive")));
}

// All capitals on the real English dictionary: names listed capitalised are right in capitals too.
TEST(NameCheckOnEnchant, AllCapitalWordsAreRightInAnyFormTheDictionaryKnows)
{
    ScannerFixture f;
    ScannerServices services = f.services();
    services.spellCheckers = platform::systemSpellCheckerFactory();
    Scanner scanner(services);
    ASSERT_EQ(scanner.checkerLanguage(), QStringLiteral("en_US"));
    const auto check = [&](const char* name) {
        return scanner.check(QUrl::fromLocalFile(testenv::writeFile(f.folder + QLatin1Char('/') + name)),
                             QUuid::createUuid());
    };

    // The digits and extensions in these names add nothing to check, and the lower-case words are
    // ordinary English, so an issue would point to the word in capitals.
    for (const char* name : {"PARIS photos.jpg", "UNESCO report.pdf", "LONDON 2012.mov", "NASDAQ notes.txt"})
        EXPECT_FALSE(check(name)) << name;
    const std::optional<Issue> issue = check("REPROT 2024.pdf");
    ASSERT_TRUE(issue);
    ASSERT_EQ(issue->misspellings.size(), 1);
    EXPECT_EQ(issue->misspellings[0].word, QStringLiteral("REPROT"));
    // Only the first pair is fixed, the best guess in capitals and then capitalised, since later
    // guesses vary with the dictionary. With fewer than two suggestions mid() returns a shorter
    // list and the matcher fails, with no index out of range.
    EXPECT_THAT(issue->misspellings[0].suggestions.mid(0, 2), ElementsAre("REPORT", "Report"));
}

} // namespace
