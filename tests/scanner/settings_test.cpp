// The settings: registered defaults, reading at start with its fallbacks, writing through on every
// assignment, and the steps that follow an assignment.
#include "scanner_fixture.h"

#include <QDir>
#include <QFile>

#include <gmock/gmock.h>

#include <functional>
#include <limits>

using platform::DefaultsValue;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

// Creates `count` directories on disk, "recent 0", "recent 1" and so on under the fixture's
// folder, and returns their paths in that order. They have to exist because a starting scanner
// drops stored recent folders that it can't find. A count of 0 creates nothing and returns an
// empty list.
QStringList makeFolders(const ScannerFixture& fixture, int count)
{
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        paths.append(fixture.folder + QStringLiteral("/recent %1").arg(i));
        QDir().mkpath(paths.last());
    }
    return paths;
}

} // namespace

// Separates a registered default from a stored value: building a scanner and reading its settings
// must work from the first kind alone, leaving both the store's keys and the settings file
// untouched.
TEST(ScannerSettings, FreshAccountHasTheRegisteredDefaultsAndWritesNothing)
{
    ScannerFixture fixture;
    auto scanner = fixture.makeScanner();

    EXPECT_TRUE(scanner->recursive());
    EXPECT_FALSE(scanner->includeHidden());
    EXPECT_TRUE(scanner->skipAllCaps());
    EXPECT_TRUE(scanner->checkOddCapitals());
    EXPECT_TRUE(scanner->findMissingSpaces());
    EXPECT_TRUE(scanner->findExtraSpaces());
    EXPECT_TRUE(scanner->suggestSpacedDashes());
    EXPECT_TRUE(scanner->findEmptyFolders());
    EXPECT_EQ(scanner->minLength(), 3);
    EXPECT_EQ(scanner->itemFilter(), ItemFilter::all);
    EXPECT_TRUE(scanner->skipProtected());
    EXPECT_EQ(scanner->skipFolderNames(), QString());
    EXPECT_EQ(scanner->spellLanguage(), SpellLanguage::english);
    EXPECT_TRUE(scanner->rememberLastFolder());
    EXPECT_FALSE(scanner->scanLastFolderAtStartup());
    EXPECT_TRUE(scanner->personalWords().isEmpty());
    EXPECT_TRUE(scanner->fixEverywhere());
    EXPECT_TRUE(scanner->showDefinitions());
    // True here even though this key has no registered default, as checked further down, so the
    // value comes from how the scanner reads an absent key.
    EXPECT_TRUE(scanner->copyNameOnSelect());
    EXPECT_TRUE(scanner->recentFolders().isEmpty());

    // Registered (so other readers of the store, such as a backup, see them) but not stored.
    for (const auto& [key, value] : Scanner::registeredSettingDefaults())
        EXPECT_EQ(fixture.defaults->registeredDefault(key), value) << key.toStdString();
    // These two keys stay out of the registered set, so a reader of the store can tell that they
    // were never written: none means absent, not false or empty.
    EXPECT_TRUE(fixture.defaults->registeredDefault(SettingKey::copyNameOnSelect).isNone());
    EXPECT_TRUE(fixture.defaults->registeredDefault(SettingKey::lastFolder).isNone());
    EXPECT_TRUE(fixture.defaults->storedKeys().isEmpty());
    EXPECT_FALSE(QFile::exists(fixture.settingsFile));
}

// Every setting, changed from its default, comes back at the next launch through a new store.
TEST(ScannerSettings, EverySettingRoundTripsThroughANewStore)
{
    // One run of the round trip: the word list to assign and the number of recent folders to
    // create. The lists vary in length because an empty list, a single entry and several entries
    // could each be stored differently.
    struct ListCase
    {
        const char* label;
        QStringList words;
        int folders;
    };
    // The words with a non-ASCII letter and an apostrophe check that text survives being written
    // to the file and read back.
    const QList<ListCase> cases = {
        {"no words", {}, 0},
        {"one word", {QStringLiteral("Acme")}, 1},
        {"many words", {QStringLiteral("Acme"), QStringLiteral("naïve"), QStringLiteral("O'Neil")}, 3},
    };
    for (const ListCase& listCase : cases) {
        SCOPED_TRACE(listCase.label);
        // A new fixture for each case gives it its own settings, so values saved by the previous
        // case can't make this one pass.
        ScannerFixture fixture;
        const QStringList folders = makeFolders(fixture, listCase.folders);
        auto scanner = fixture.makeScanner();

        // Each flag, number and choice below is set to something other than its default. A setter
        // that failed to store would then show up after the relaunch as the default coming back.
        scanner->setRecursive(false);
        scanner->setIncludeHidden(true);
        scanner->setSkipAllCaps(false);
        scanner->setCheckOddCapitals(false);
        scanner->setFindMissingSpaces(false);
        scanner->setFindExtraSpaces(false);
        scanner->setSuggestSpacedDashes(false);
        scanner->setFindEmptyFolders(false);
        scanner->setMinLength(5);
        scanner->setItemFilter(ItemFilter::images);
        scanner->setSkipProtected(false);
        // The leading space is deliberate: the text must come back exactly as assigned, neither
        // trimmed nor split into names.
        scanner->setSkipFolderNames(QStringLiteral(" node_modules, build"));
        scanner->setSpellLanguage(SpellLanguage::german);
        scanner->setRememberLastFolder(false);
        scanner->setScanLastFolderAtStartup(true);
        scanner->setPersonalWords(listCase.words);
        scanner->setFixEverywhere(false);
        scanner->setShowDefinitions(false);
        scanner->setCopyNameOnSelect(false);
        scanner->setRecentFolders(folders);

        // Destroys the old scanner and its store before opening a new store on the same file, so
        // the values below can only have come from disk. Afterwards `scanner` is null and
        // `fixture.defaults` is the new store, which the checks of stored kinds read.
        auto next = fixture.relaunch(scanner);
        EXPECT_FALSE(next->recursive());
        EXPECT_TRUE(next->includeHidden());
        EXPECT_FALSE(next->skipAllCaps());
        EXPECT_FALSE(next->checkOddCapitals());
        EXPECT_FALSE(next->findMissingSpaces());
        EXPECT_FALSE(next->findExtraSpaces());
        EXPECT_FALSE(next->suggestSpacedDashes());
        EXPECT_FALSE(next->findEmptyFolders());
        EXPECT_EQ(next->minLength(), 5);
        EXPECT_EQ(next->itemFilter(), ItemFilter::images);
        EXPECT_FALSE(next->skipProtected());
        EXPECT_EQ(next->skipFolderNames(), QStringLiteral(" node_modules, build"));
        EXPECT_EQ(next->spellLanguage(), SpellLanguage::german);
        EXPECT_FALSE(next->rememberLastFolder());
        EXPECT_TRUE(next->scanLastFolderAtStartup());
        EXPECT_EQ(next->personalWords(), listCase.words);
        EXPECT_FALSE(next->fixEverywhere());
        EXPECT_FALSE(next->showDefinitions());
        EXPECT_FALSE(next->copyNameOnSelect());
        EXPECT_EQ(next->recentFolders(), folders);

        // Stored as the documented kinds: raw texts and codes, real lists.
        EXPECT_EQ(fixture.defaults->storedValue(SettingKey::itemFilter), DefaultsValue("Images"));
        EXPECT_EQ(fixture.defaults->storedValue(SettingKey::spellLanguage), DefaultsValue("de"));
        // Holds in the "no words" case too: an assigned empty list is stored as a list rather than
        // left out. The getter alone couldn't show this, since an absent key also reads as empty.
        EXPECT_TRUE(fixture.defaults->storedValue(SettingKey::personalWords).isTextList());
        EXPECT_TRUE(fixture.defaults->storedValue(SettingKey::recentFolders).isTextList());
    }
}

// What start-up makes of stored values that are out of range or of another kind.
TEST(ScannerSettings, StoredValuesFallBackWhenOutOfRangeOrOfAnotherKind)
{
    // `stored` is put under `key` before the scanner is built, and `expect` then checks the one
    // getter concerned on the finished scanner.
    struct Case
    {
        const char* label;
        QLatin1StringView key;
        DefaultsValue stored;
        std::function<void(const Scanner&)> expect;
    };
    // Numbers are converted, then brought into range: "7" reads as 7, and 0 and -2 are raised to
    // 1. 2^40 must stop at the largest int; cutting it to 32 bits would give 0, which would then
    // be raised to 1. The shift needs qint64 because 40 exceeds the width of an int. Language
    // codes ignore case and region, so "fr_CA" gives French. Lists and single texts are not
    // converted into each other. The text "no" turns `recursive` off but leaves copy-on-select on,
    // which accepts only a real flag.
    const QList<Case> cases = {
        {"minLength 0", SettingKey::minLength, 0, [](const Scanner& s) { EXPECT_EQ(s.minLength(), 1); }},
        {"minLength -2", SettingKey::minLength, -2, [](const Scanner& s) { EXPECT_EQ(s.minLength(), 1); }},
        {"minLength as text", SettingKey::minLength, "7",
         [](const Scanner& s) { EXPECT_EQ(s.minLength(), 7); }},
        {"minLength beyond int", SettingKey::minLength, qint64(1) << 40,
         [](const Scanner& s) { EXPECT_EQ(s.minLength(), std::numeric_limits<int>::max()); }},
        {"itemFilter of another case", SettingKey::itemFilter, "All Items",
         [](const Scanner& s) { EXPECT_EQ(s.itemFilter(), ItemFilter::all); }},
        {"itemFilter by raw value", SettingKey::itemFilter, "Images",
         [](const Scanner& s) { EXPECT_EQ(s.itemFilter(), ItemFilter::images); }},
        {"itemFilter as a number", SettingKey::itemFilter, 3,
         [](const Scanner& s) { EXPECT_EQ(s.itemFilter(), ItemFilter::all); }},
        {"language in capitals", SettingKey::spellLanguage, "DE",
         [](const Scanner& s) { EXPECT_EQ(s.spellLanguage(), SpellLanguage::german); }},
        {"language with region", SettingKey::spellLanguage, "fr_CA",
         [](const Scanner& s) { EXPECT_EQ(s.spellLanguage(), SpellLanguage::french); }},
        {"language not offered", SettingKey::spellLanguage, "it",
         [](const Scanner& s) { EXPECT_EQ(s.spellLanguage(), SpellLanguage::english); }},
        {"language as a list", SettingKey::spellLanguage, QStringList{QStringLiteral("de")},
         [](const Scanner& s) { EXPECT_EQ(s.spellLanguage(), SpellLanguage::english); }},
        {"flag as text", SettingKey::recursive, "no", [](const Scanner& s) { EXPECT_FALSE(s.recursive()); }},
        {"copy-on-select only trusts a flag", SettingKey::copyNameOnSelect, "no",
         [](const Scanner& s) { EXPECT_TRUE(s.copyNameOnSelect()); }},
        {"copy-on-select stored off", SettingKey::copyNameOnSelect, false,
         [](const Scanner& s) { EXPECT_FALSE(s.copyNameOnSelect()); }},
        {"folder names as a number", SettingKey::skipFolderNames, 5,
         [](const Scanner& s) { EXPECT_EQ(s.skipFolderNames(), QStringLiteral("5")); }},
        {"folder names as a list", SettingKey::skipFolderNames, QStringList{QStringLiteral("build")},
         [](const Scanner& s) { EXPECT_EQ(s.skipFolderNames(), QString()); }},
        {"recent folders as text", SettingKey::recentFolders, "/",
         [](const Scanner& s) { EXPECT_TRUE(s.recentFolders().isEmpty()); }},
        {"word list as text", SettingKey::personalWords, "Acme",
         [](const Scanner& s) { EXPECT_TRUE(s.personalWords().isEmpty()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScannerFixture fixture;
        // Must come before makeScanner(), because the scanner takes its settings from the store
        // while it is being built.
        fixture.defaults->setValue(c.key, c.stored);
        auto scanner = fixture.makeScanner();
        c.expect(*scanner);
        // Reading never writes back.
        EXPECT_EQ(fixture.defaults->storedValue(c.key), c.stored);
    }
}

// The filter applies to the list in memory only. The stored list keeps its dropped entries, so
// merely starting up doesn't lose them.
TEST(ScannerSettings, RecentFoldersKeepOnlyExistingAbsolutePathsWithoutRewritingTheStore)
{
    ScannerFixture fixture;
    const QStringList existing = makeFolders(fixture, 2);
    // Of these four entries the second doesn't exist and the third is a relative path, although it
    // bears the name of a real folder. The first and last remain, in their stored order.
    const QStringList stored = {existing[0], fixture.folder + QStringLiteral("/deleted"),
                                QStringLiteral("recent 1"), existing[1]};
    fixture.defaults->setTextList(SettingKey::recentFolders, stored);

    auto scanner = fixture.makeScanner();
    EXPECT_EQ(scanner->recentFolders(), existing);
    EXPECT_EQ(fixture.defaults->textList(SettingKey::recentFolders), stored);
}

// An assignment is an event: the setter stores, notifies, then runs the setting's steps, also when the
// value does not change.
TEST(ScannerSettings, EqualAssignmentNotifiesThenRunsItsSteps)
{
    ScannerFixture fixture;
    fixture.defaults->setFlag(SettingKey::rememberLastFolder, false);
    auto scanner = fixture.makeScanner();
    ASSERT_FALSE(scanner->rememberLastFolder());
    // Stored only after the scanner exists, so its removal below must come from the setter and not
    // from start-up.
    fixture.defaults->setText(SettingKey::lastFolder, fixture.folder);

    QList<Scanner::Property> generic;
    QObject::connect(scanner.get(), &Scanner::changed, [&](Scanner::Property p) { generic.append(p); });
    int ownSignals = 0;
    // Starts as false so that the check below also fails if the signal never arrives.
    bool lastFolderStillThereWhenNotified = false;
    QObject::connect(scanner.get(), &Scanner::rememberLastFolderChanged, [&] {
        ++ownSignals;
        EXPECT_TRUE(generic.isEmpty()); // the property's own signal comes first
        // Looks at the store from inside the handler. The key is still there at this moment and
        // gone once the setter returns, which proves that the removal runs after the notification.
        lastFolderStillThereWhenNotified = fixture.defaults->isStored(SettingKey::lastFolder);
    });

    // False to false: the value doesn't change, yet both signals and the removal of the last
    // folder are expected.
    scanner->setRememberLastFolder(false);
    EXPECT_EQ(ownSignals, 1);
    EXPECT_THAT(generic, ElementsAre(Scanner::Property::rememberLastFolder));
    EXPECT_TRUE(lastFolderStillThereWhenNotified);
    EXPECT_FALSE(fixture.defaults->isStored(SettingKey::lastFolder));

    // A plain save happens on an equal value too: nothing was stored for this key before.
    ASSERT_FALSE(fixture.defaults->isStored(SettingKey::recursive));
    // Assigns the value the getter already returns, true from the registered default. Afterwards
    // the key is stored explicitly.
    scanner->setRecursive(scanner->recursive());
    EXPECT_EQ(fixture.defaults->storedValue(SettingKey::recursive), DefaultsValue(true));
}

// Follows the stored last folder through changes of both the root and the setting. Neither folder
// is created on disk, since assigning a root stores its path without needing the folder to exist.
TEST(ScannerSettings, RootIsRememberedOnlyWhileRememberLastFolderIsOn)
{
    ScannerFixture fixture;
    auto scanner = fixture.makeScanner();
    const QString first = fixture.folder + QStringLiteral("/Photos");
    const QString second = fixture.folder + QStringLiteral("/Tax 2021");
    // Reads the store anew at each call, so every check sees the state after the step just before
    // it.
    auto lastFolder = [&] { return fixture.defaults->storedValue(SettingKey::lastFolder); };

    ScannerTestAccess::assignRoot(*scanner, QUrl::fromLocalFile(first));
    EXPECT_EQ(lastFolder(), DefaultsValue(first));
    // Clearing the root removes the key instead of storing an empty path.
    ScannerTestAccess::assignRoot(*scanner, std::nullopt);
    EXPECT_TRUE(lastFolder().isNone());

    ScannerTestAccess::assignRoot(*scanner, QUrl::fromLocalFile(first));
    // Switching the setting off forgets the stored folder at once, without waiting for the next
    // root.
    scanner->setRememberLastFolder(false);
    EXPECT_TRUE(lastFolder().isNone());
    ScannerTestAccess::assignRoot(*scanner, QUrl::fromLocalFile(second));
    EXPECT_TRUE(lastFolder().isNone());

    // Turning it back on writes nothing until the folder changes.
    scanner->setRememberLastFolder(true);
    EXPECT_TRUE(lastFolder().isNone());
    // The root is already `second`, assigned while the setting was off. Assigning it again is
    // enough to store it, because the step follows the assignment and not a difference in value.
    ScannerTestAccess::assignRoot(*scanner, QUrl::fromLocalFile(second));
    EXPECT_EQ(lastFolder(), DefaultsValue(second));
}

// The lower limit of 1 belongs to reading at start, not to the setter. A 0 therefore stays 0 in
// the running scanner and in the store, and becomes 1 only at the next launch.
TEST(ScannerSettings, MinLengthIsStoredAsAssignedAndRaisedOnlyWhenRead)
{
    ScannerFixture fixture;
    auto scanner = fixture.makeScanner();
    scanner->setMinLength(0);
    EXPECT_EQ(scanner->minLength(), 0);
    EXPECT_EQ(fixture.defaults->storedValue(SettingKey::minLength), DefaultsValue(0));
    EXPECT_EQ(fixture.relaunch(scanner)->minLength(), 1);
}

TEST(ScannerSettings, LanguageChangeSavesTheCodeAndEmptiesTheSuggestionCache)
{
    ScannerFixture fixture;
    auto scanner = fixture.makeScanner();
    // Plants an entry directly, so the test needs no lookup to fill the cache. The key is the bare
    // word without a language, so an entry kept across a language change would offer the old
    // language's suggestions.
    ScannerTestAccess::cache(*scanner).insert(QStringLiteral("teh"), QStringList{QStringLiteral("the")});

    scanner->setSpellLanguage(SpellLanguage::french);
    EXPECT_EQ(fixture.defaults->storedValue(SettingKey::spellLanguage), DefaultsValue("fr"));
    EXPECT_TRUE(ScannerTestAccess::cache(*scanner).isEmpty());
}

// The list keeps the user's spelling for display and storage, while the set holds lower-case
// forms. The set has to be rebuilt both at start and on every assignment, or the two would
// disagree.
TEST(ScannerSettings, WordListIsSavedAndMirroredInLowerCase)
{
    ScannerFixture fixture;
    fixture.defaults->setTextList(SettingKey::personalWords, {QStringLiteral("Zed")});
    auto scanner = fixture.makeScanner();
    EXPECT_THAT(ScannerTestAccess::personalSet(*scanner), UnorderedElementsAre(QStringLiteral("zed")));

    // "ÉCOLE" needs Unicode lower-casing, not just A to Z, and the "ß" must stay as it is rather
    // than turn into "ss".
    const QStringList words = {QStringLiteral("Acme"), QStringLiteral("ÉCOLE"), QStringLiteral("Straße")};
    scanner->setPersonalWords(words);
    EXPECT_EQ(fixture.defaults->storedValue(SettingKey::personalWords), DefaultsValue(words));
    // "zed" must be gone: an assignment replaces the set and doesn't add to it. The matcher
    // ignores order because a QSet has none.
    EXPECT_THAT(
        ScannerTestAccess::personalSet(*scanner),
        UnorderedElementsAre(QStringLiteral("acme"), QStringLiteral("école"), QStringLiteral("straße")));
}
