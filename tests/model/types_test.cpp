// Records, enumerations and the name order.
#include "model/types.h"

#include "model/text.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>

using ::testing::ElementsAre;

namespace {

// The name order must not depend on the machine's locale: the whole program runs under the locale
// that a minimal Linux session has. Set before main() so that no collator exists yet.
const bool cLocale = [] {
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_COLLATE");
    ::setenv("LANG", "C.UTF-8", 1);
    // LC_ALL and LC_COLLATE outrank LANG when a locale is looked up, so both have to be gone
    // before LANG can decide the collation. The value returned only gives the constant something
    // to hold; the name order tests assert it.
    return true;
}();

// Takes a plain path, not URL text: fromLocalFile treats "%", "#" and "?" as ordinary characters
// of the name, which the path cases below depend on.
QUrl file(const char* path)
{
    return QUrl::fromLocalFile(QString::fromUtf8(path));
}

} // namespace

// --- Records ---------------------------------------------------------------------------------------

TEST(Records, IssueEqualityIncludesIdentity)
{
    // No id is given here, so the member's default makes one.
    const Issue first{.url = file("/a/teh.txt"), .isDirectory = false, .misspellings = {{"teh", {"the"}}}};
    Issue sameContentsOtherId = first;
    // The copy had the same id until now. With only the id changed, the inequality below shows
    // that the id takes part in the comparison.
    sameContentsOtherId.id = QUuid::createUuid();
    EXPECT_NE(first, sameContentsOtherId);

    const Issue copy = first;
    EXPECT_EQ(first, copy);
    // Equal issues must hash alike, or a lookup in a QSet or QHash would miss an equal entry.
    EXPECT_EQ(qHash(first), qHash(copy));

    // This copy keeps the id of the first issue, so the added cleanup is the only difference.
    Issue otherCleanups = first;
    otherCleanups.cleanups.append({CleanupKind::spaces, QStringLiteral("teh.txt")});
    EXPECT_NE(first, otherCleanups);
}

TEST(Records, IssueDefaults)
{
    // Both issues come from the same initialisers, so differing ids mean that each object gets a
    // fresh one and not a shared default.
    const Issue a{.url = file("/a/b"), .isDirectory = true, .misspellings = {}};
    const Issue b{.url = file("/a/b"), .isDirectory = true, .misspellings = {}};
    EXPECT_NE(a.id, b.id);
    EXPECT_FALSE(a.id.isNull());
    EXPECT_EQ(a.modified, distantPast());
    EXPECT_EQ(distantPast().date(), QDate(1, 1, 1));
    EXPECT_EQ(distantPast().toUTC().time(), QTime(0, 0));
    EXPECT_TRUE(a.cleanups.isEmpty());
}

TEST(Records, IssueComputedMembers)
{
    Issue issue{.url = file("/Users/a/My Photos"), .isDirectory = true, .misspellings = {}};
    EXPECT_EQ(issue.name(), QStringLiteral("My Photos"));
    EXPECT_EQ(issue.folder(), QStringLiteral("/Users/a"));
    // With no misspellings the text is empty. QString's comparison treats null and empty as equal,
    // so either would pass here.
    EXPECT_EQ(issue.wordsText(), QString());

    // The words are joined with ", " in list order. Suggestions play no part: "teh" has none here
    // and is still listed. The text follows the new list at once because it is worked out on each
    // call.
    issue.misspellings = {{"teh", {}}, {"recieve", {"receive"}}};
    EXPECT_EQ(issue.wordsText(), QStringLiteral("teh, recieve"));
}

// Names and folders come from the decoded path, never from the percent-encoded form of the URL.
TEST(Records, PathMembersAreDecodedAndPlain)
{
    struct Case
    {
        const char* path;
        const char* name;
        const char* folder;
    };
    // "%41 b" would turn into "A b" if the path were decoded once too often. A trailing slash is
    // dropped before the split, so "/a/b/" gives "b" in "/a", while the root has no parent and
    // serves as both its own name and its own folder.
    const Case cases[] = {
        {"/a/100% done #1?.txt", "100% done #1?.txt", "/a"},
        {"/a/%41 b", "%41 b", "/a"},
        {"/top", "top", "/"},
        {"/", "/", "/"},
        {"/a/b/", "b", "/a"},
    };
    for (const Case& c : cases) {
        const ItemRow row{.url = file(c.path)};
        EXPECT_EQ(row.name(), QString::fromUtf8(c.name)) << c.path;
        EXPECT_EQ(row.folder(), QString::fromUtf8(c.folder)) << c.path;
    }
    // The row's id is the plain path as well; an encoded one would read "/a/100%25.txt".
    EXPECT_EQ(ItemRow{.url = file("/a/100%.txt")}.id(), QStringLiteral("/a/100%.txt"));
}

TEST(Records, MisspellingEqualityCoversReason)
{
    // The reason is left at its default here, and that default must differ from
    // FlagReason::spaces.
    const Misspelling plain{"thecat", {"the cat"}};
    Misspelling spaced = plain;
    spaced.reason = FlagReason::spaces;
    EXPECT_NE(plain, spaced);
    // The extra parentheses are needed because the preprocessor splits macro arguments at commas
    // inside braces.
    EXPECT_EQ(spaced, (Misspelling{"thecat", {"the cat"}, FlagReason::spaces}));
    // A reason given as its literal text must hash like the FlagReason constant.
    EXPECT_EQ(qHash(spaced), qHash(Misspelling{"thecat", {"the cat"}, QStringLiteral("Missing spaces")}));
    EXPECT_NE(plain, (Misspelling{"thecat", {"cat the"}}));
    // The order of the suggestions counts, not just which ones there are.
    EXPECT_NE((Misspelling{"thecat", {"a", "b"}}), (Misspelling{"thecat", {"b", "a"}}));
}

TEST(Records, ValueEqualityOfSmallRecords)
{
    EXPECT_EQ((WordFix{"teh", "the"}), (WordFix{"teh", "the"}));
    EXPECT_NE((WordFix{"teh", "the"}), (WordFix{"teh", "The"}));
    EXPECT_EQ((NameCleanup{CleanupKind::dashes, "a - b"}), (NameCleanup{CleanupKind::dashes, "a - b"}));
    EXPECT_NE((NameCleanup{CleanupKind::dashes, "a - b"}), (NameCleanup{CleanupKind::spaces, "a - b"}));
    // Read once and shared, since two readings of the clock could differ by a millisecond and make
    // equal rows unequal.
    const QDateTime when = QDateTime::currentDateTimeUtc();
    EXPECT_EQ((ItemRow{file("/a/b"), when}), (ItemRow{file("/a/b"), when}));
    // The second row falls back to its default date, so the date is part of a row's value.
    EXPECT_NE((ItemRow{file("/a/b"), when}), (ItemRow{file("/a/b")}));
    EXPECT_EQ(qHash(ItemRow{file("/a/b"), when}), qHash(ItemRow{file("/a/b"), when}));
}

TEST(Records, IdentitiesOfOpenChecksAndNewRows)
{
    const OpenCheck first{.root = file("/Users/a/Photos")};
    OpenCheck second{.root = file("/Users/a/Photos")};
    // Progress must not change the identity: two checks of one folder share an id however far each
    // has got.
    second.scanned = 12;
    EXPECT_EQ(first.id(), second.id());
    EXPECT_EQ(first.name(), QStringLiteral("Photos"));
    EXPECT_EQ(first.resultsMode, ResultsMode::byName);
    EXPECT_FALSE(first.lastScanDate.has_value());

    // Unlike an open check, whose id follows from its root, these records get a new id each time
    // one is made, so even two default ones differ.
    EXPECT_NE(PendingRename{}.id, PendingRename{}.id);
    EXPECT_NE(PendingMulti{}.id, PendingMulti{}.id);
    EXPECT_NE(RenameBatch{}.id, RenameBatch{}.id);
    EXPECT_NE(BatchPreviewItem{}.id, BatchPreviewItem{}.id);
    EXPECT_EQ(RenameBatch{}.kind, BatchKind::rename);
    EXPECT_FALSE(PendingRename{}.addToList);
}

TEST(Records, RenameOutcomeCarriesItsValue)
{
    // Outcomes are made by named functions, and the kind tells which value can be read: url()
    // after a rename, reason() after a failure.
    const RenameOutcome renamed = RenameOutcome::renamed(file("/a/new.txt"));
    EXPECT_EQ(renamed.kind(), RenameOutcome::Kind::renamed);
    EXPECT_EQ(renamed.url(), file("/a/new.txt"));
    const RenameOutcome failed = RenameOutcome::failed(QStringLiteral("Permission denied"));
    EXPECT_EQ(failed.kind(), RenameOutcome::Kind::failed);
    EXPECT_EQ(failed.reason(), QStringLiteral("Permission denied"));
    EXPECT_EQ(RenameOutcome::unchanged().kind(), RenameOutcome::Kind::unchanged);
}

// --- Enumerations ----------------------------------------------------------------------------------

namespace {

// Every case's raw value makes the case again, and raw values are distinct.
template <typename E> void expectRawValuesRoundTrip()
{
    // Raw values met so far. Each is looked up before it is inserted, so a hit means that two
    // cases share a text.
    QSet<QString> seen;
    for (E value : E::allCases()) {
        const QString raw = value.rawValue();
        EXPECT_FALSE(raw.isEmpty());
        EXPECT_FALSE(seen.contains(raw)) << raw.toStdString();
        seen.insert(raw);
        const std::optional<E> made = E::fromRaw(raw);
        // An assertion, because the next line dereferences the optional. It leaves only this
        // helper, so the enumerations after a failing one are still tried.
        ASSERT_TRUE(made.has_value()) << raw.toStdString();
        EXPECT_EQ(*made, value);
    }
}

} // namespace

TEST(Enumerations, RawValuesRoundTrip)
{
    expectRawValuesRoundTrip<CleanupKind>();
    expectRawValuesRoundTrip<CaseStyle>();
    expectRawValuesRoundTrip<BatchTool>();
    expectRawValuesRoundTrip<ItemScope>();
    expectRawValuesRoundTrip<ResultsMode>();
    expectRawValuesRoundTrip<ItemFilter>();
    expectRawValuesRoundTrip<AffixPosition>();
    expectRawValuesRoundTrip<DateSource>();
    expectRawValuesRoundTrip<HomeTab>();
    expectRawValuesRoundTrip<SpellLanguage>();
}

TEST(Enumerations, MakingFromRawIsExact)
{
    EXPECT_EQ(ItemFilter::fromRaw(QStringLiteral("All items")), ItemFilter::all);
    EXPECT_FALSE(ItemFilter::fromRaw(QStringLiteral("All Items")));
    EXPECT_FALSE(ItemFilter::fromRaw(QStringLiteral(" All items")));
    // "All Items" belongs to ResultsMode and "All items" to ItemFilter. One capital tells them
    // apart, so a lookup that ignored case would accept the text of the wrong enumeration.
    EXPECT_EQ(ResultsMode::fromRaw(QStringLiteral("All Items")), ResultsMode::everything);
    EXPECT_FALSE(ResultsMode::fromRaw(QStringLiteral("By name")));
    EXPECT_FALSE(CaseStyle::fromRaw(QString()));
    EXPECT_EQ(CleanupKind::fromRaw(QStringLiteral("dashes")), CleanupKind::dashes);
    EXPECT_FALSE(CleanupKind::fromRaw(QStringLiteral("Dash between words")));
    // fromRaw accepts the exact raw value only; fromCode, tested further down, is the lenient way
    // in.
    EXPECT_FALSE(SpellLanguage::fromRaw(QStringLiteral("EN")));
}

TEST(Enumerations, CasesInDeclarationOrderWithTheirTexts)
{
    // Gathered into a list so that ElementsAre checks texts, order and number together; a case
    // added or moved fails here.
    QStringList filters;
    for (ItemFilter f : ItemFilter::allCases())
        filters.append(f.rawValue());
    EXPECT_THAT(filters, ElementsAre("All items", "Files only", "Folders only", "Images", "Documents",
                                     "Audio", "Video"));
    QStringList styles;
    for (CaseStyle s : CaseStyle::allCases())
        styles.append(s.id());
    EXPECT_THAT(styles,
                ElementsAre("Title Case", "Proper Case", "Sentence case", "UPPER CASE", "lower case"));
    EXPECT_THAT(BatchKind::allCases(), ElementsAre(BatchKind::rename, BatchKind::trash));

    // CleanupKind::dashes alone is a bare enumerator without methods, so it is wrapped in its
    // class before explanation() can be called. The same goes for the lines below.
    EXPECT_EQ(CleanupKind(CleanupKind::dashes).explanation(),
              QStringLiteral("A dash joins two words. A spaced dash is easier to read, like house-car "
                             "\u2192 House - Car."));
    EXPECT_EQ(BatchTool(BatchTool::findReplace).rawValue(), QStringLiteral("Find & Replace"));
    EXPECT_EQ(SpellLanguage(SpellLanguage::spanish).title(), QStringLiteral("Espa\u00F1ol (Spanish)"));
    EXPECT_EQ(SpellLanguage(SpellLanguage::german).englishName(), QStringLiteral("German"));
}

TEST(Enumerations, SpellLanguageFromAnyCode)
{
    // The first two letters decide, in either case, and whatever follows is ignored: "de-AT" gives
    // German and "es_MX" Spanish. Unsupported, empty and too short codes fall back to English. So
    // does an "e" with a combining accent before the "s", which must not be read as "es".
    const std::pair<const char*, SpellLanguage> cases[] = {
        {"EN_us", SpellLanguage::english}, {"de-AT", SpellLanguage::german},
        {"it", SpellLanguage::english},    {"", SpellLanguage::english},
        {"d", SpellLanguage::english},     {"FR", SpellLanguage::french},
        {"es_MX", SpellLanguage::spanish}, {"e\u0301s", SpellLanguage::english},
    };
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(SpellLanguage::fromCode(QString::fromUtf8(code)), expected) << code;
}

TEST(Enumerations, UsableAsHashKeys)
{
    // Three values go in, two of them equal, and two remain, which takes a hash and an equality
    // that agree.
    QSet<ItemFilter> filters{ItemFilter::images, ItemFilter::images, ItemFilter::audio};
    EXPECT_EQ(filters.size(), 2);
    EXPECT_TRUE(filters.contains(ItemFilter::audio));
}

// --- Name order ------------------------------------------------------------------------------------

namespace {

// Takes the list by value and sorts that copy, so a caller can sort the same names in both
// directions.
QStringList sorted(QStringList names, Qt::SortOrder order)
{
    std::sort(names.begin(), names.end(), NameOrder{order});
    return names;
}

} // namespace

TEST(NameOrderTest, SymbolsThenDigitsThenLettersUnderCLocale)
{
    ASSERT_TRUE(cLocale);
    // The order expected below holds for this locale, so the test stops here if the environment
    // set at the top did not take effect.
    ASSERT_EQ(Text::processCollationLocale(), QStringLiteral("C.UTF-8"));

    const QStringList names{"apple", "_notes", "10 plan", "9 plan", "Zebra", ""};
    // The empty name comes first, then the symbol, then numbers by value (9 before 10), then
    // letters regardless of case, although "Z" has a lower character code than "a".
    const QStringList forward{"", "_notes", "9 plan", "10 plan", "apple", "Zebra"};
    EXPECT_EQ(sorted(names, Qt::AscendingOrder), forward);

    QStringList mirrored = forward;
    // No two of these names tie, so descending order has to be the exact reverse, with the empty
    // name last.
    std::reverse(mirrored.begin(), mirrored.end());
    EXPECT_EQ(sorted(names, Qt::DescendingOrder), mirrored);
}

TEST(NameOrderTest, NumbersByValueAndCaseInsensitive)
{
    // Compared as plain text, "file10" would come before "file2".
    EXPECT_EQ(sorted({"file10", "File1", "file2", "banana", "Apple", "cherry"}, Qt::AscendingOrder),
              (QStringList{"Apple", "banana", "cherry", "File1", "file2", "file10"}));
}

TEST(NameOrderTest, Groups)
{
    const NameOrder order;
    // Letters (with accents), then digits, then everything else, whatever the collation says.
    EXPECT_EQ(order.compare(QStringLiteral("½ cup"), QStringLiteral("1 cup")), ComparisonResult::ascending);
    // ComparisonResult::ascending means that the first argument is placed first: here a symbol
    // before a digit.
    EXPECT_EQ(order.compare(QStringLiteral("(copy)"), QStringLiteral("0")), ComparisonResult::ascending);
    EXPECT_EQ(order.compare(QStringLiteral("99"), QStringLiteral("\u00C9clair")),
              ComparisonResult::ascending);
    EXPECT_EQ(order.compare(QStringLiteral("9"), QStringLiteral("\u00F1and\u00FA")),
              ComparisonResult::ascending);
    // The accented letter sorts with "E", although its code point lies beyond "Z".
    EXPECT_EQ(order.compare(QStringLiteral("\u00C9clair"), QStringLiteral("Zebra")),
              ComparisonResult::ascending);
    EXPECT_EQ(order.compare(QStringLiteral("same"), QStringLiteral("same")), ComparisonResult::same);
    // Canonically equivalent names are the same name.
    EXPECT_EQ(order.compare(QStringLiteral("caf\u00E9"), QStringLiteral("cafe\u0301")),
              ComparisonResult::same);
    // Turning the direction round must leave a tie a tie.
    EXPECT_EQ(NameOrder{Qt::DescendingOrder}.compare(QStringLiteral("a"), QStringLiteral("a")),
              ComparisonResult::same);
    // Descending order reverses the groups too, so the letter is placed before the digit. The
    // result describes placement in the list, not alphabetical rank.
    EXPECT_EQ(NameOrder{Qt::DescendingOrder}.compare(QStringLiteral("a"), QStringLiteral("1")),
              ComparisonResult::ascending);
    EXPECT_NE(NameOrder{}, NameOrder{Qt::DescendingOrder});
}
