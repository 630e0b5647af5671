/*
 * Turns file URLs into paths, gives the option enumerations their texts and case lists, orders
 * names and hashes the records. Each enumeration with raw texts has one table in the anonymous
 * namespace, and its rawValue(), fromRaw() and allCases() read that table through the shared
 * templates. A new case therefore needs a table row and, where a switch supplies further text, a
 * branch there too. lastPathComponent() and parentPath() both start from filePath(), so they see
 * the same trimmed path. The hashes of larger records build on those of their parts.
 */
#include "model/types.h"

#include "model/text.h"

#include <QTimeZone>

#include <array>
#include <utility>

namespace {

// Enumeration tables: one row per case in declaration order, so that allCases() and fromRaw() follow
// the table and cannot drift from it.
template <typename E, std::size_t N>
QList<E> casesOf(const std::array<std::pair<typename E::Value, const char16_t*>, N>& table)
{
    QList<E> cases;
    cases.reserve(qsizetype(N));
    for (const auto& row : table)
        cases.append(E(row.first));
    return cases;
}

// The first row with this value wins. A value without a row gives a null string, not an error, so
// a forgotten row shows up as missing text.
template <typename E, std::size_t N>
QString rawOf(const std::array<std::pair<typename E::Value, const char16_t*>, N>& table, E value)
{
    for (const auto& row : table) {
        if (row.first == value.value())
            return QString::fromUtf16(row.second);
    }
    return {};
}

// Compares the whole text, case included: with the item filters "Files only" gives files, while
// "files only" and "" give no value. E cannot be deduced from these parameters, so callers must
// name it.
template <typename E, std::size_t N>
std::optional<E> fromRawOf(const std::array<std::pair<typename E::Value, const char16_t*>, N>& table,
                           const QString& raw)
{
    for (const auto& row : table) {
        if (raw == QStringView(row.second))
            return E(row.first);
    }
    return std::nullopt;
}

// The cast to int selects Qt's own integer hash. Passing the wrapper itself would select the qHash
// overloads below, which call this function, and the recursion would not end.
template <typename E> size_t hashOf(E value, size_t seed) noexcept
{
    return ::qHash(static_cast<int>(value.value()), seed);
}

using CK = CleanupKind::Value;
// The count must equal the number of rows. A larger one would add a zero row with a null text:
// allCases() would list spaces twice and fromRaw("") would return spaces.
constexpr std::array<std::pair<CK, const char16_t*>, 2> cleanupKinds{{
    {CK::spaces, u"spaces"},
    {CK::dashes, u"dashes"},
}};

using CS = CaseStyle::Value;
// These texts serve as both label and lookup key, so rewording one makes fromRaw() reject the old
// wording. The same holds for the tables below.
constexpr std::array<std::pair<CS, const char16_t*>, 5> caseStyles{{
    {CS::title, u"Title Case"},
    {CS::proper, u"Proper Case"},
    {CS::sentence, u"Sentence case"},
    {CS::upper, u"UPPER CASE"},
    {CS::lower, u"lower case"},
}};

using BT = BatchTool::Value;
constexpr std::array<std::pair<BT, const char16_t*>, 4> batchTools{{
    {BT::findReplace, u"Find & Replace"},
    {BT::tidy, u"Tidy Up"},
    {BT::changeCase, u"Change Case"},
    {BT::numberDate, u"Number & Date"},
}};

using IS = ItemScope::Value;
constexpr std::array<std::pair<IS, const char16_t*>, 4> itemScopes{{
    {IS::all, u"All files and folders"},
    {IS::files, u"Files only"},
    {IS::folders, u"Folders only"},
    {IS::selected, u"Selected items"},
}};

using RM = ResultsMode::Value;
constexpr std::array<std::pair<RM, const char16_t*>, 3> resultsModes{{
    {RM::byName, u"By Name"},
    {RM::byWord, u"By Word"},
    {RM::everything, u"All Items"},
}};

using IF = ItemFilter::Value;
// "Files only" and "Folders only" also stand in the item scopes. That is no conflict, since a
// lookup reads one table; texts need to be unique only within their own table.
constexpr std::array<std::pair<IF, const char16_t*>, 7> itemFilters{{
    {IF::all, u"All items"},
    {IF::files, u"Files only"},
    {IF::folders, u"Folders only"},
    {IF::images, u"Images"},
    {IF::documents, u"Documents"},
    {IF::audio, u"Audio"},
    {IF::video, u"Video"},
}};

using AP = AffixPosition::Value;
constexpr std::array<std::pair<AP, const char16_t*>, 2> affixPositions{{
    {AP::prefix, u"Before name"},
    {AP::suffix, u"After name"},
}};

using DS = DateSource::Value;
constexpr std::array<std::pair<DS, const char16_t*>, 2> dateSources{{
    {DS::created, u"Date created"},
    {DS::modified, u"Date modified"},
}};

using HT = HomeTab::Value;
constexpr std::array<std::pair<HT, const char16_t*>, 3> homeTabs{{
    {HT::open, u"Open Checks"},
    {HT::changes, u"Name Changes"},
    {HT::recent, u"Recent Folders"},
}};

using SL = SpellLanguage::Value;
// Raw values must stay two lower-case characters: fromCode() cuts its input to two and lower-cases
// it before the lookup, so a longer or capitalised row could not be reached from there.
constexpr std::array<std::pair<SL, const char16_t*>, 4> spellLanguages{{
    {SL::english, u"en"},
    {SL::spanish, u"es"},
    {SL::french, u"fr"},
    {SL::german, u"de"},
}};

} // namespace

// --- File URLs -------------------------------------------------------------------------------------

QString filePath(const QUrl& url)
{
    // toLocalFile() decodes everything ("%" in a name stays "%"); path() would leave "%25" behind. For a
    // local URL without a host the fully decoded path is what toLocalFile() gives, at a fraction of its
    // cost (the lists and the rename road convert hundreds of thousands of URLs).
    QString path = url.host().isEmpty() && url.scheme() == QLatin1String("file")
                       ? url.path(QUrl::FullyDecoded)
                       : url.toLocalFile();
    // A loop, because several slashes may follow each other: "/a//" becomes "/a". The size check
    // keeps the root "/" from becoming empty.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // Empty for a URL that is not a file URL, because toLocalFile() returns an empty string for
    // those.
    return path;
}

// For /Users/a/My Photos the last slash is at index 8, so the name starts at 9. A path without a
// slash gives -1 + 1 = 0 and is returned whole; an empty path thus gives an empty name.
QString lastPathComponent(const QUrl& url)
{
    const QString path = filePath(url);
    if (path == QLatin1String("/"))
        return path;
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString parentPath(const QUrl& url)
{
    const QString path = filePath(url);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // The index is 0 for "/a" and "/", and -1 for an empty path. Without this case left() would
    // return an empty string for the first two instead of the root.
    if (slash <= 0)
        return QStringLiteral("/");
    return path.left(slash);
}

// The explicit UTC zone makes this the same instant whatever the machine's time zone, so records
// left at this default date compare equal in that field.
QDateTime distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc());
}

// --- Enumerations ----------------------------------------------------------------------------------

QString CleanupKind::rawValue() const
{
    return rawOf(cleanupKinds, *this);
}

QString CleanupKind::title() const
{
    // There is no default branch, so compilers that check enum switches can warn when a new case
    // lacks a text. The return after the switch covers a value outside the enumeration.
    switch (value_) {
    case spaces:
        return QStringLiteral("Extra spaces");
    case dashes:
        return QStringLiteral("Dash between words");
    }
    return {};
}

QString CleanupKind::symbol() const
{
    switch (value_) {
    case spaces:
        return QStringLiteral("space");
    case dashes:
        return QStringLiteral("minus.rectangle");
    }
    return {};
}

QString CleanupKind::explanation() const
{
    switch (value_) {
    case spaces:
        // The escape is a middle dot, which makes the otherwise invisible spaces countable.
        return QStringLiteral(
            "This name has spaces at the start or end, or two or more spaces in a row (shown as \u00B7).");
    case dashes:
        return QStringLiteral(
            "A dash joins two words. A spaced dash is easier to read, like house-car \u2192 House - Car.");
    }
    return {};
}

std::optional<CleanupKind> CleanupKind::fromRaw(const QString& raw)
{
    return fromRawOf<CleanupKind>(cleanupKinds, raw);
}

// The list is built on the first call and shared by later ones. Initialisation of a local static
// is thread-safe, and the returned reference stays valid until static objects are destroyed at
// exit.
const QList<CleanupKind>& CleanupKind::allCases()
{
    static const QList<CleanupKind> cases = casesOf<CleanupKind>(cleanupKinds);
    return cases;
}

const QList<BatchKind>& BatchKind::allCases()
{
    // This enumeration has no table, so a new case must be added to this list by hand.
    static const QList<BatchKind> cases{BatchKind::rename, BatchKind::trash};
    return cases;
}

QString CaseStyle::rawValue() const
{
    return rawOf(caseStyles, *this);
}
std::optional<CaseStyle> CaseStyle::fromRaw(const QString& raw)
{
    return fromRawOf<CaseStyle>(caseStyles, raw);
}
const QList<CaseStyle>& CaseStyle::allCases()
{
    static const QList<CaseStyle> cases = casesOf<CaseStyle>(caseStyles);
    return cases;
}

QString BatchTool::rawValue() const
{
    return rawOf(batchTools, *this);
}
std::optional<BatchTool> BatchTool::fromRaw(const QString& raw)
{
    return fromRawOf<BatchTool>(batchTools, raw);
}
const QList<BatchTool>& BatchTool::allCases()
{
    static const QList<BatchTool> cases = casesOf<BatchTool>(batchTools);
    return cases;
}

QString BatchTool::symbol() const
{
    switch (value_) {
    case findReplace:
        return QStringLiteral("magnifyingglass");
    case tidy:
        return QStringLiteral("sparkles");
    case changeCase:
        return QStringLiteral("textformat");
    case numberDate:
        return QStringLiteral("number");
    }
    return {};
}

QString ItemScope::rawValue() const
{
    return rawOf(itemScopes, *this);
}
std::optional<ItemScope> ItemScope::fromRaw(const QString& raw)
{
    return fromRawOf<ItemScope>(itemScopes, raw);
}
const QList<ItemScope>& ItemScope::allCases()
{
    static const QList<ItemScope> cases = casesOf<ItemScope>(itemScopes);
    return cases;
}

QString ResultsMode::rawValue() const
{
    return rawOf(resultsModes, *this);
}
std::optional<ResultsMode> ResultsMode::fromRaw(const QString& raw)
{
    return fromRawOf<ResultsMode>(resultsModes, raw);
}
const QList<ResultsMode>& ResultsMode::allCases()
{
    static const QList<ResultsMode> cases = casesOf<ResultsMode>(resultsModes);
    return cases;
}

QString ItemFilter::rawValue() const
{
    return rawOf(itemFilters, *this);
}
std::optional<ItemFilter> ItemFilter::fromRaw(const QString& raw)
{
    return fromRawOf<ItemFilter>(itemFilters, raw);
}
const QList<ItemFilter>& ItemFilter::allCases()
{
    static const QList<ItemFilter> cases = casesOf<ItemFilter>(itemFilters);
    return cases;
}

QString AffixPosition::rawValue() const
{
    return rawOf(affixPositions, *this);
}
std::optional<AffixPosition> AffixPosition::fromRaw(const QString& raw)
{
    return fromRawOf<AffixPosition>(affixPositions, raw);
}
const QList<AffixPosition>& AffixPosition::allCases()
{
    static const QList<AffixPosition> cases = casesOf<AffixPosition>(affixPositions);
    return cases;
}

QString DateSource::rawValue() const
{
    return rawOf(dateSources, *this);
}
std::optional<DateSource> DateSource::fromRaw(const QString& raw)
{
    return fromRawOf<DateSource>(dateSources, raw);
}
const QList<DateSource>& DateSource::allCases()
{
    static const QList<DateSource> cases = casesOf<DateSource>(dateSources);
    return cases;
}

QString HomeTab::rawValue() const
{
    return rawOf(homeTabs, *this);
}
std::optional<HomeTab> HomeTab::fromRaw(const QString& raw)
{
    return fromRawOf<HomeTab>(homeTabs, raw);
}
const QList<HomeTab>& HomeTab::allCases()
{
    static const QList<HomeTab> cases = casesOf<HomeTab>(homeTabs);
    return cases;
}

QString SpellLanguage::rawValue() const
{
    return rawOf(spellLanguages, *this);
}
std::optional<SpellLanguage> SpellLanguage::fromRaw(const QString& raw)
{
    return fromRawOf<SpellLanguage>(spellLanguages, raw);
}
const QList<SpellLanguage>& SpellLanguage::allCases()
{
    static const QList<SpellLanguage> cases = casesOf<SpellLanguage>(spellLanguages);
    return cases;
}

// For "fr_CA" the loop collects "f" and "r", and the lookup finds French. A single character such
// as "d" matches no row and falls back to English, as does an empty code, for which the loop does
// not run.
SpellLanguage SpellLanguage::fromCode(const QString& code)
{
    // "First two characters" are user-perceived characters, so a code that starts with a decomposed
    // letter is not cut inside it.
    const QStringList characters = Text::characters(code);
    QString start;
    for (qsizetype i = 0; i < characters.size() && i < 2; ++i)
        start += characters.at(i);
    // Lower-casing has to come before the lookup, because fromRaw() is case-sensitive.
    return fromRaw(Text::lower(start)).value_or(english);
}

// The language's own name comes first, with the English name in brackets; englishName() gives the
// latter alone.
QString SpellLanguage::title() const
{
    switch (value_) {
    case english:
        return QStringLiteral("English");
    case spanish:
        return QStringLiteral("Espa\u00F1ol (Spanish)");
    case french:
        return QStringLiteral("Fran\u00E7ais (French)");
    case german:
        return QStringLiteral("Deutsch (German)");
    }
    return {};
}

QString SpellLanguage::englishName() const
{
    switch (value_) {
    case english:
        return QStringLiteral("English");
    case spanish:
        return QStringLiteral("Spanish");
    case french:
        return QStringLiteral("French");
    case german:
        return QStringLiteral("German");
    }
    return {};
}

// Two wrappers with equal values get equal hashes for the same seed, as QHash and QSet require.
// Cases at the same position in different enumerations also share a hash, which does no harm, as a
// container holds a single key type.
size_t qHash(CleanupKind value, size_t seed) noexcept
{
    return hashOf(value, seed);
}
size_t qHash(BatchKind value, size_t seed) noexcept
{
    return hashOf(value, seed);
}
size_t qHash(CaseStyle value, size_t seed) noexcept
{
    return hashOf(value, seed);
}
size_t qHash(BatchTool value, size_t seed) noexcept
{
    return hashOf(value, seed);
}
size_t qHash(ItemScope value, size_t seed) noexcept
{
    return hashOf(value, seed);
}
size_t qHash(ResultsMode value, size_t seed) noexcept
{
    return hashOf(value, seed);
}
size_t qHash(ItemFilter value, size_t seed) noexcept
{
    return hashOf(value, seed);
}
size_t qHash(AffixPosition value, size_t seed) noexcept
{
    return hashOf(value, seed);
}
size_t qHash(DateSource value, size_t seed) noexcept
{
    return hashOf(value, seed);
}
size_t qHash(HomeTab value, size_t seed) noexcept
{
    return hashOf(value, seed);
}
size_t qHash(SpellLanguage value, size_t seed) noexcept
{
    return hashOf(value, seed);
}

// --- Name order ------------------------------------------------------------------------------------

namespace {

// 0: symbols, punctuation, spaces and the empty text; 1: decimal digits; 2: letters and marks.
int nameGroup(const QString& name)
{
    // This check comes first because an empty name has no first code point to classify.
    if (name.isEmpty())
        return 0;
    // Only the first code point decides, read as a whole so that a surrogate pair is not split:
    // "_a1" is in group 0, "1a" in group 1 and "a1" in group 2.
    const char32_t first = Text::firstCodePoint(name);
    if (Text::isLetterOrMark(first))
        return 2;
    if (Text::isDecimalDigit(first))
        return 1;
    return 0;
}

} // namespace

// The group outranks the text comparison: "_z" comes before "1a", and "1a" before "a", whatever
// standardCompare() would say. That function is asked only when both names are in the same group.
ComparisonResult NameOrder::compare(const QString& a, const QString& b) const
{
    const int groupA = nameGroup(a);
    const int groupB = nameGroup(b);
    int result = 0;
    if (groupA != groupB)
        result = groupA < groupB ? -1 : 1;
    else
        result = Text::standardCompare(a, b);
    // Negating after both steps reverses the groups as well as the names within them, so letters
    // come first in descending order. A tie stays 0.
    if (order == Qt::DescendingOrder)
        result = -result;
    // Only the sign counts, so standardCompare() may return any positive or negative number.
    return result < 0 ? ComparisonResult::ascending
                      : (result > 0 ? ComparisonResult::descending : ComparisonResult::same);
}

// The leading byte is '0', '1' or '2', so a bytewise comparison settles the group before it
// reaches the text key. The key for "Apple" starts with '2'. The method is static and ignores
// `order`: a descending list must reverse the comparison of keys itself. Any change to the
// grouping in compare() has to be made here too.
QByteArray NameOrder::sortKey(const QString& name)
{
    return char('0' + nameGroup(name)) + Text::standardSortKey(name);
}

size_t qHash(const NameOrder& value, size_t seed) noexcept
{
    return ::qHash(static_cast<int>(value.order), seed);
}

// --- Records ---------------------------------------------------------------------------------------

QString Issue::wordsText() const
{
    // Words keep their order and repeats; an empty list gives an empty string.
    QStringList words;
    words.reserve(misspellings.size());
    for (const Misspelling& misspelling : misspellings)
        words.append(misspelling.word);
    return words.join(QStringLiteral(", "));
}

// Hashing has_value() as well keeps an absent reason distinct from an empty one.
// suggestionsPending is compared by == but not hashed: equal values still hash equally, and two
// that differ only in that flag are told apart by ==.
size_t qHash(const Misspelling& value, size_t seed) noexcept
{
    return qHashMulti(seed, value.word, value.suggestions, value.reason.has_value(),
                      value.reason.value_or(QString()));
}

size_t qHash(const NameCleanup& value, size_t seed) noexcept
{
    return qHashMulti(seed, value.kind, value.newName);
}

// The id takes part, and it is new by default, so two issues made separately for the same URL are
// different keys. The lists are hashed through the overloads for Misspelling and NameCleanup
// above.
size_t qHash(const Issue& value, size_t seed) noexcept
{
    return qHashMulti(seed, value.id, value.url, value.isDirectory, value.misspellings, value.modified,
                      value.cleanups);
}

size_t qHash(const WordFix& value, size_t seed) noexcept
{
    return qHashMulti(seed, value.word, value.replacement);
}

// Covers the same two fields as ==, so a row whose date has changed no longer matches its earlier
// entry in a hash container, even though id() is still the same path.
size_t qHash(const ItemRow& value, size_t seed) noexcept
{
    return qHashMulti(seed, value.url, value.modified);
}
