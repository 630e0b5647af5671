// The result lists: the By Name rows, the word groups, the All Items rows, their labels and the date
// and folder texts. Every read works the lists out from `issues`, `allItems`, `searchText` and the two
// sort orders. What is costly to work out is kept in a ResultsCache and checked against its source: the
// word groups of `issues` and their names' collation keys (a scan's appends only add their new rows),
// and the All Items rows with their dates and, per column, each row's rank in that column's order (until
// `allItems` changes), so that sorting 100,000 rows costs comparisons of numbers.
#include "scanner/scanner.h"

#include "model/icu_bridge.h"
#include "model/text.h"
#include "platform/release.h"
#include "scanner/core/item_facts.h"
#include "scanner/core/results_state.h"
#include "scanner/core/walk_pipeline.h"

#include <QtGlobal>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <future>
#include <memory>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

namespace {

// --- search ---------------------------------------------------------------------------------------------

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// A text in the form the search compares: full Unicode case folding ("STRASSE" finds "Straße"), then
// composed, so that a name written with separate accents is found by a typed, composed needle.
QString searchForm(QStringView text)
{
    if (isAscii(text))
        return text.toString().toLower();
    icu::UnicodeString folded = Text::icuCopy(text);
    folded.foldCase(U_FOLD_CASE_DEFAULT);
    return Text::nfc(Text::viewOfIcu(folded));
}

// The search field's text as the three lists apply it. Only spaces and tabs are trimmed: a line break
// pasted into the field stays part of the needle.
class SearchFilter
{
public:
    explicit SearchFilter(const QString& searchText)
        : needle_(searchForm(Text::trimmed(searchText, Text::TrimSet::whitespace)))
    {
    }
    bool keepsEverything() const { return needle_.isEmpty(); }
    bool keeps(QStringView haystack) const
    {
        return needle_.isEmpty() || searchForm(haystack).contains(needle_);
    }

private:
    QString needle_;
};

// What the search looks at in a By Name row: the file name, then the flagged words. Joined by spaces,
// so a needle may run from the end of the name into the first word.
QString haystackOf(const Issue& issue)
{
    QString text = issue.name();
    text += QLatin1Char(' ');
    for (qsizetype i = 0; i < issue.misspellings.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(' ');
        text += issue.misspellings[i].word;
    }
    return text;
}

// Plain text order by Unicode scalar values (not UTF-16 units, not the locale), as ICU's u_strCompare in
// code point order has it, worked out inline: sorting tens of thousands of word groups makes a call per
// comparison too costly. UTF-16 units already compare in that order except where a unit from U+D800 up
// meets another: a surrogate pair then stands for a scalar past U+FFFF and goes last, while any other
// unit there (U+E000 and up, or a lone surrogate) is a scalar of the first plane.
int scalarCompare(QStringView a, QStringView b)
{
    const auto [left, right] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (left == a.end())
        return right == b.end() ? 0 : -1;
    if (right == b.end())
        return 1;
    char32_t x = left->unicode();
    char32_t y = right->unicode();
    if (x >= 0xD800 && y >= 0xD800) {
        // Units outside a pair are moved below the pairs' units.
        const auto inPair = [](QStringView text, const QChar* at) {
            return (at->isHighSurrogate() && at + 1 != text.end() && (at + 1)->isLowSurrogate()) ||
                   (at->isLowSurrogate() && at != text.begin() && (at - 1)->isHighSurrogate());
        };
        x -= inPair(a, left) ? 0 : 0x2800;
        y -= inPair(b, right) ? 0 : 0x2800;
    }
    return x < y ? -1 : 1;
}

// A By Name row as the sort sees it: its name, worked out once, and its place in the list.
struct IssueRow
{
    QString name;
    qsizetype index;
};

// The order of the By Name table: by the sort keys in turn, then in list order, which makes the sort
// stable and the order total.
struct IssueRowOrder
{
    const QList<IssueSortKey>& keys;

    bool operator()(const IssueRow& a, const IssueRow& b) const
    {
        for (const IssueSortKey& key : keys) {
            const ComparisonResult result = key.comparator.compare(a.name, b.name);
            if (result != ComparisonResult::same)
                return result == ComparisonResult::ascending;
        }
        return a.index < b.index;
    }
};

// A collation key with its first eight bytes as one number, which decides most comparisons.
struct SortKey
{
    quint64 prefix = 0;
    QByteArray bytes;

    SortKey() = default;
    explicit SortKey(QByteArray key) : prefix(prefixOf(key)), bytes(std::move(key)) {}
    // The first eight bytes as a number, in the order of the bytes.
    static quint64 prefixOf(QByteArrayView bytes)
    {
        quint64 prefix = 0;
        for (qsizetype i = 0; i < 8; ++i)
            prefix = (prefix << 8) | (i < bytes.size() ? uchar(bytes[i]) : 0u);
        return prefix;
    }
    int compare(const SortKey& other) const
    {
        if (prefix != other.prefix)
            return prefix < other.prefix ? -1 : 1;
        return bytes.compare(other.bytes);
    }
};

// Collation keys by text. Emptied when it holds far more texts than the list being sorted, so that keys
// of earlier scans do not pile up.
class SortKeyCache
{
public:
    explicit SortKeyCache(QByteArray (*make)(const QString&)) : make_(make) {}
    void fitFor(qsizetype texts)
    {
        if (keys_.size() > 2 * texts + 4096)
            keys_.clear();
    }
    SortKey key(const QString& text)
    {
        auto found = keys_.constFind(text);
        if (found == keys_.constEnd())
            found = keys_.insert(text, SortKey(make_(text)));
        return *found;
    }

private:
    QByteArray (*make_)(const QString&);
    QHash<QString, SortKey> keys_;
};

// A row of the sort of a whole list: its name's key is worked out once, so that sorting many thousands
// of names costs byte comparisons rather than a collation each.
struct KeyedIssueRow
{
    const SortKey* key;
    qsizetype index;
};

void addToGroups(const Issue& issue, QHash<QString, qsizetype>& indexOfKey, QList<WordGroup>& groups)
{
    for (const Misspelling& misspelling : issue.misspellings) {
        const QString key = Text::wordKey(misspelling.word);
        auto found = indexOfKey.constFind(key);
        if (found == indexOfKey.constEnd()) {
            found = indexOfKey.insert(key, groups.size());
            groups.append(WordGroup{.key = key,
                                    .word = misspelling.word,
                                    .suggestions = misspelling.suggestions,
                                    .suggestionsPending = misspelling.suggestionsPending,
                                    .issues = {}});
        }
        QList<Issue>& members = groups[*found].issues;
        // A name joins a group once, even if two of its flagged words differ only in case.
        if (members.isEmpty() || members.last().id != issue.id)
            members.append(issue);
    }
}

// The first four UTF-16 units of a key as one number that orders keys as scalarCompare() does wherever
// two numbers differ: a unit from U+D800 up is written as U+D800 and ends the number, so that keys
// which differ only there or past it tie and are compared in full.
quint64 orderPrefix(QStringView key)
{
    quint64 prefix = 0;
    for (qsizetype i = 0; i < 4; ++i) {
        const char16_t unit = i < key.size() ? std::min<char16_t>(key[i].unicode(), 0xD800) : 0;
        prefix = (prefix << 16) | unit;
        if (unit == 0xD800) {
            prefix <<= 16 * (3 - i);
            break;
        }
    }
    return prefix;
}

// The groups' places in table order: most names first, then by key (no two groups share one). The places
// are sorted by a number made of each key's first units where it can tell, so that sorting tens of
// thousands of groups neither calls out per comparison nor moves the groups themselves.
std::vector<qsizetype> tableOrder(const QList<WordGroup>& groups)
{
    struct Place
    {
        qsizetype count;
        quint64 prefix;
        QStringView key;
        qsizetype index;
    };
    std::vector<Place> places;
    places.reserve(size_t(groups.size()));
    for (qsizetype i = 0; i < groups.size(); ++i)
        places.push_back(Place{groups[i].count(), orderPrefix(groups[i].key), groups[i].key, i});
    std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
        if (a.count != b.count)
            return a.count > b.count;
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        return scalarCompare(a.key, b.key) < 0;
    });
    std::vector<qsizetype> order;
    order.reserve(places.size());
    for (const Place& place : places)
        order.push_back(place.index);
    return order;
}

// Puts the groups in table order, moving each once. Returns each group's new place by its old one.
std::vector<qsizetype> sortGroups(QList<WordGroup>& groups)
{
    const std::vector<qsizetype> order = tableOrder(groups);
    std::vector<qsizetype> newPlace(order.size());
    QList<WordGroup> sorted;
    sorted.reserve(groups.size());
    for (const qsizetype index : order) {
        newPlace[size_t(index)] = sorted.size();
        sorted.append(std::move(groups[index]));
    }
    groups = std::move(sorted);
    return newPlace;
}

// A copy of the groups in table order, leaving them as they are (for a thread that shares them).
QList<WordGroup> sortedCopy(const QList<WordGroup>& groups)
{
    QList<WordGroup> sorted;
    sorted.reserve(groups.size());
    for (const qsizetype index : tableOrder(groups))
        sorted.append(groups[index]);
    return sorted;
}

QList<WordGroup> filteredGroups(QList<WordGroup> all, const SearchFilter& filter)
{
    if (filter.keepsEverything())
        return all;
    QList<WordGroup> kept;
    for (WordGroup& group : all) {
        if (filter.keeps(group.word))
            kept.append(std::move(group));
    }
    return kept;
}

// --- dates ------------------------------------------------------------------------------------------------

// The locale of dates: LC_ALL, else LC_TIME, else LANG, without the encoding and modifier. The POSIX
// locale formats as American English.
icu::Locale dateLocale()
{
    QByteArray name;
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        name = qgetenv(variable);
        if (!name.isEmpty())
            break;
    }
    const qsizetype cut = name.indexOf('.') >= 0 ? name.indexOf('.') : name.indexOf('@');
    if (cut >= 0)
        name.truncate(cut);
    if (name.isEmpty() || name == "C" || name == "POSIX")
        name = "en_US";
    return icu::Locale(name.constData());
}

QString formatDate(const QDateTime& date, icu::DateFormat::EStyle dateStyle,
                   icu::DateFormat::EStyle timeStyle)
{
    // One formatter per thread and pair of styles; only two pairs are ever used.
    thread_local std::unique_ptr<icu::DateFormat> shortFormat, longFormat;
    std::unique_ptr<icu::DateFormat>& format = dateStyle == icu::DateFormat::kFull ? longFormat : shortFormat;
    if (!format)
        format.reset(icu::DateFormat::createDateTimeInstance(dateStyle, timeStyle, dateLocale()));
    if (!format)
        return date.toLocalTime().toString(Qt::ISODate);
    icu::UnicodeString text;
    format->format(UDate(date.toMSecsSinceEpoch()), text);
    return Text::fromIcu(text);
}

bool isUnknownDate(const QDateTime& date)
{
    return !date.isValid() || date <= distantPast();
}

// The All Items rows with their ranks by column (ItemSortKey::Column).
struct MadeItemRows
{
    std::shared_ptr<const std::vector<ItemRow>> items;
    std::array<std::vector<quint32>, 3> ranks;
};

} // namespace

struct Scanner::ResultsCache
{
    // The word groups of `issues`, made from its first `groupedIssues` rows: `groups` in order of first
    // appearance, or in table order as last sorted there with the groups met since after them; `sorted`
    // in table order once asked for. `groupsLayout` counts the times that `groups` was made anew or
    // reordered.
    bool groupsValid = false;
    qsizetype groupedIssues = 0;
    quint64 groupsLayout = 0;
    QHash<QString, qsizetype> indexOfKey;
    QList<WordGroup> groups;
    std::optional<QList<WordGroup>> sorted;
    // The groups of a scan's results being put in table order off the main thread, from the scan's end:
    // sorting many thousands of groups takes a while, which the first read of By Word should not wait
    // for. Taken when nothing changed the groups since it began.
    struct GroupsSortJob
    {
        qsizetype groupedIssues = 0;
        quint64 groupsLayout = 0;
        std::future<QList<WordGroup>> sorted;
        std::jthread thread; // declared last: joined before `sorted` goes
    };
    std::unique_ptr<GroupsSortJob> groupsSortJob;

    // The All Items rows of `allItems`, with their dates, shared with the views that show them.
    std::shared_ptr<const std::vector<ItemRow>> items;
    // By column (ItemSortKey::Column): each item's place in that column's order, equal items sharing
    // one. Worked out when a sort first asks, or off the main thread from what the scan's workers brought,
    // whose keys are then let go: ranks take 4 bytes an item, keys many times that.
    std::array<std::vector<quint32>, 3> ranks;
    // The rows and ranks being made off the main thread from the scan's findings of each item: making
    // them for a large list takes a while, which neither the end of a scan nor the first read of All
    // Items should wait for.
    struct ItemRowsJob
    {
        std::future<MadeItemRows> made;
        std::jthread thread; // declared last: joined before `made` goes
    };
    std::unique_ptr<ItemRowsJob> itemRowsJob;

    // The name keys of `issues` by position (appends only add to them), and of other lists by text.
    std::vector<SortKey> issueKeys;
    // The By Name rows of `issues` as places in it, made from its first `orderedIssues` rows; appends
    // merge their rows in. `revision` counts the changes that make it start again.
    std::vector<qsizetype> order;
    qsizetype orderedIssues = 0;
    quint64 revision = 0;
    SortKeyCache nameKeys{&NameOrder::sortKey};
};

namespace {

// Each item's place in an order (its index there, or that of the first item equal to it), from each
// item's first eight key bytes as a number and a comparison of the items that these leave equal.
template <typename Prefix, typename Tie>
std::vector<quint32> ranksOf(size_t count, const Prefix& prefixOf, const Tie& tie)
{
    // Sorted as 16-byte entries, so that most comparisons never leave them.
    struct Entry
    {
        quint64 prefix;
        quint32 index;
    };
    std::vector<Entry> order;
    order.reserve(count);
    for (size_t i = 0; i < count; ++i)
        order.push_back(Entry{prefixOf(i), quint32(i)});
    const auto compare = [&tie](const Entry& a, const Entry& b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix ? -1 : 1;
        return tie(a.index, b.index);
    };
    std::sort(order.begin(), order.end(), [&compare](const Entry& a, const Entry& b) {
        const int result = compare(a, b);
        return result != 0 ? result < 0 : a.index < b.index;
    });
    std::vector<quint32> ranks(count);
    for (size_t k = 0; k < order.size(); ++k) {
        const bool same = k > 0 && compare(order[k - 1], order[k]) == 0;
        ranks[order[k].index] = same ? ranks[order[k - 1].index] : quint32(k);
    }
    return ranks;
}

std::vector<quint32> keyRanks(const std::vector<SortKey>& keys)
{
    return ranksOf(
        keys.size(), [&keys](size_t i) { return keys[i].prefix; },
        [&keys](size_t a, size_t b) { return keys[a].compare(keys[b]); });
}

// The ranks of the items' names or folders, from keys worked out here (texts met twice, such as a
// folder's, once).
std::vector<quint32> textRanks(const std::vector<ItemRow>& items, ItemSortKey::Column column)
{
    const bool byName = column == ItemSortKey::Column::name;
    QHash<QString, SortKey> known;
    std::vector<SortKey> keys;
    keys.reserve(items.size());
    for (const ItemRow& item : items) {
        const QString text = byName ? item.name() : item.folder();
        auto found = known.constFind(text);
        if (found == known.constEnd())
            found = known.insert(text,
                                 SortKey(byName ? scanwalk::itemNameKey(text) : scanwalk::itemSortKey(text)));
        keys.push_back(*found);
    }
    return keyRanks(keys);
}

std::vector<quint32> dateRanks(const std::vector<ItemRow>& items)
{
    // Signed milliseconds in unsigned order.
    return ranksOf(
        items.size(),
        [&items](size_t i) { return quint64(items[i].modified.toMSecsSinceEpoch()) ^ (quint64(1) << 63); },
        [](size_t, size_t) { return 0; });
}

// Orders `order` by the ranks (each below `count`) of each column in turn, ties kept in the order
// they came: one stable counting pass per column, the last column first.
void sortByRanks(std::vector<quint32>& order, const std::vector<const std::vector<quint32>*>& ranks,
                 const std::vector<bool>& descending, size_t count)
{
    std::vector<quint32> sorted(order.size());
    std::vector<quint32> start(count + 1);
    for (size_t k = ranks.size(); k-- > 0;) {
        const std::vector<quint32>& rank = *ranks[k];
        std::fill(start.begin(), start.end(), 0);
        for (const quint32 i : order)
            ++start[descending[k] ? count - 1 - rank[i] : rank[i]];
        quint32 next = 0;
        for (quint32& slot : start)
            next += std::exchange(slot, next);
        for (const quint32 i : order)
            sorted[start[descending[k] ? count - 1 - rank[i] : rank[i]]++] = i;
        order.swap(sorted);
    }
}

// The ranks of one key of each item (its name's or its folder's), as keyRanks() gives them. Read where
// the scan left them: a copy beside the facts took some 60 MB more at the end of a million-item scan.
std::vector<quint32> factKeyRanks(const scanwalk::ItemFactList& facts,
                                  QByteArrayView (scanwalk::ItemFactList::*key)(size_t) const)
{
    return ranksOf(
        facts.size(), [&facts, key](size_t i) { return SortKey::prefixOf((facts.*key)(i)); },
        [&facts, key](size_t a, size_t b) { return (facts.*key)(a).compare((facts.*key)(b)); });
}

// The rows and ranks of `urls` from the scan's findings of each item; off the main thread. The keys go
// as soon as they are ranked, and the rows are made after them, so that the end of a large scan does not
// hold both at once.
MadeItemRows makeItemRows(const QList<QUrl>& urls, scanwalk::ItemFactList facts, const std::stop_token& stop)
{
    MadeItemRows made;
    for (qsizetype i = 0; i < urls.size() && !stop.stop_requested(); ++i) {
        if (!facts.hasKeys(size_t(i))) {
            const ItemRow row{.url = urls[i]};
            facts.setKeys(size_t(i), scanwalk::itemNameKey(row.name()), scanwalk::itemSortKey(row.folder()));
        }
    }
    if (stop.stop_requested())
        return made;
    made.ranks[size_t(ItemSortKey::Column::name)] = factKeyRanks(facts, &scanwalk::ItemFactList::nameKey);
    facts.releaseNameKeys();
    made.ranks[size_t(ItemSortKey::Column::folder)] = factKeyRanks(facts, &scanwalk::ItemFactList::folderKey);
    if (stop.stop_requested())
        return made;
    auto items = std::make_shared<std::vector<ItemRow>>();
    items->reserve(facts.size());
    for (qsizetype i = 0; i < urls.size(); ++i)
        items->push_back(ItemRow{.url = urls[i], .modified = facts.modified(size_t(i))});
    facts = {};
    made.ranks[size_t(ItemSortKey::Column::modified)] = dateRanks(*items);
    made.items = std::move(items);
    return made;
}

} // namespace

Scanner::ResultsCache& Scanner::resultsCache() const
{
    if (!resultsState_->resultsCache_)
        resultsState_->resultsCache_ = std::make_shared<ResultsCache>();
    return *resultsState_->resultsCache_;
}

void Scanner::watchResultsForCaches()
{
    // Connected first, so the caches are marked stale before any view reads the new lists.
    connect(
        this, &Scanner::issuesChanged, this,
        [this] {
            if (!resultsState_->appendingIssues_) {
                resultsCache().groupsValid = false;
                resultsCache().issueKeys.clear();
                forgetVisibleIssueOrder();
            }
        },
        Qt::DirectConnection);
    connect(this, &Scanner::searchTextChanged, this, &Scanner::forgetVisibleIssueOrder, Qt::DirectConnection);
    connect(this, &Scanner::issueSortChanged, this, &Scanner::forgetVisibleIssueOrder, Qt::DirectConnection);
    connect(this, &Scanner::allItemsChanged, this, &Scanner::forgetCachedItemRows, Qt::DirectConnection);
}

namespace {
// The name keys of the rows of `issues` that `keys` does not hold yet.
void appendIssueKeys(std::vector<SortKey>& keys, const QList<Issue>& issues)
{
    for (auto i = qsizetype(keys.size()); i < issues.size(); ++i)
        keys.emplace_back(NameOrder::sortKey(issues[i].name()));
}
} // namespace

// A delivery's rows at a time: all of them at the view's next refresh made that one turn long (ICU's sort
// keys, some 250 rows a turn during a scan, 4,000 at a refresh).
void Scanner::keepIssueKeysUp()
{
    ResultsCache& cache = resultsCache();
    if (issueSort_.isEmpty() || cache.issueKeys.empty())
        return; // not read yet, or made anew on the next read
    appendIssueKeys(cache.issueKeys, issues_);
}

void Scanner::forgetVisibleIssueOrder()
{
    ResultsCache& cache = resultsCache();
    cache.order.clear();
    cache.orderedIssues = 0;
    ++cache.revision;
}

void Scanner::forgetCachedItemRows()
{
    // Freed off the main thread: a large list's rows take a while. A job still making rows stops, and
    // the release thread waits for it.
    ResultsCache& cache = resultsCache();
    if (cache.items)
        platform::release::inBackground(std::exchange(cache.items, {}), std::exchange(cache.ranks, {}));
    if (cache.itemRowsJob) {
        cache.itemRowsJob->thread.request_stop();
        platform::release::inBackground(std::exchange(cache.itemRowsJob, {}));
    }
}

void Scanner::adoptItemFacts(scanwalk::ItemFactList facts)
{
    if (facts.size() != size_t(allItems_.size()) || facts.empty()) {
        platform::release::inBackground(std::move(facts));
        return;
    }
    auto job = std::make_unique<ResultsCache::ItemRowsJob>();
    std::promise<MadeItemRows> promise;
    job->made = promise.get_future();
    job->thread = std::jthread([urls = allItems_, facts = std::move(facts),
                                promise = std::move(promise)](const std::stop_token& stop) mutable {
        promise.set_value(makeItemRows(urls, std::move(facts), stop));
    });
    resultsCache().itemRowsJob = std::move(job);
}

void Scanner::takeItemRowsFromScannedFacts()
{
    ResultsCache& cache = resultsCache();
    MadeItemRows made = cache.itemRowsJob->made.get();
    platform::release::inBackground(std::exchange(cache.itemRowsJob, {}));
    if (made.items && made.items->size() == size_t(allItems_.size())) {
        cache.items = std::move(made.items);
        cache.ranks = std::move(made.ranks);
    }
}

// --- the lists
// ----------------------------------------------------------------------------------------------

QList<Issue> Scanner::visible(const QList<Issue>& list) const
{
    if (&list == &issues_) {
        const std::vector<qsizetype>& order = visibleIssueOrder();
        if (issueSort_.isEmpty() && order.size() == size_t(issues_.size()))
            return issues_;
        QList<Issue> rows;
        rows.reserve(qsizetype(order.size()));
        for (const qsizetype index : order)
            rows.append(issues_[index]);
        return rows;
    }
    const SearchFilter filter(searchText_);
    QList<Issue> kept;
    if (filter.keepsEverything()) {
        kept = list;
    } else {
        for (const Issue& issue : list) {
            if (filter.keeps(haystackOf(issue)))
                kept.append(issue);
        }
    }
    if (issueSort_.isEmpty() || kept.size() < 2)
        return kept;

    // Every sort key orders by name, so the first one decides; the others only repeat it.
    const bool reverse = issueSort_.first().comparator.order == Qt::DescendingOrder;
    SortKeyCache& keys = resultsCache().nameKeys;
    keys.fitFor(kept.size());
    std::vector<SortKey> keyOf;
    keyOf.reserve(size_t(kept.size()));
    for (qsizetype i = 0; i < kept.size(); ++i)
        keyOf.push_back(keys.key(std::as_const(kept)[i].name()));
    std::vector<KeyedIssueRow> order;
    order.reserve(size_t(kept.size()));
    for (qsizetype i = 0; i < kept.size(); ++i)
        order.push_back(KeyedIssueRow{&keyOf[size_t(i)], i});
    std::sort(order.begin(), order.end(), [reverse](const KeyedIssueRow& a, const KeyedIssueRow& b) {
        const int byName = a.key->compare(*b.key);
        if (byName != 0)
            return reverse ? byName > 0 : byName < 0;
        return a.index < b.index;
    });
    QList<Issue> sorted;
    sorted.reserve(kept.size());
    for (const KeyedIssueRow& row : order)
        sorted.append(std::as_const(kept)[row.index]);
    return sorted;
}

const std::vector<qsizetype>& Scanner::visibleIssueOrder(std::optional<qsizetype> through) const
{
    ResultsCache& cache = resultsCache();
    if (cache.orderedIssues > issues_.size()) {
        cache.order.clear();
        cache.orderedIssues = 0;
    }
    const qsizetype end = std::min(through.value_or(issues_.size()), issues_.size());
    if (cache.orderedIssues >= end)
        return cache.order;

    const SearchFilter filter(searchText_);
    std::vector<qsizetype> arrivals;
    arrivals.reserve(size_t(end - cache.orderedIssues));
    for (qsizetype i = cache.orderedIssues; i < end; ++i) {
        if (filter.keepsEverything() || filter.keeps(haystackOf(issues_[i])))
            arrivals.push_back(i);
    }
    cache.orderedIssues = end;
    if (issueSort_.isEmpty()) {
        cache.order.insert(cache.order.end(), arrivals.cbegin(), arrivals.cend());
        return cache.order;
    }

    // Every sort key orders by name, so the first one decides; equal names keep their list order.
    appendIssueKeys(cache.issueKeys, issues_);
    const bool reverse = issueSort_.first().comparator.order == Qt::DescendingOrder;
    const std::vector<SortKey>& keys = cache.issueKeys;
    const auto before = [&keys, reverse](qsizetype a, qsizetype b) {
        const int byName = keys[size_t(a)].compare(keys[size_t(b)]);
        if (byName != 0)
            return reverse ? byName > 0 : byName < 0;
        return a < b;
    };
    std::sort(arrivals.begin(), arrivals.end(), before);
    // Each arrival finds its place by a binary search; then the rows are merged in place from the end.
    std::vector<std::vector<qsizetype>::difference_type> places;
    places.reserve(arrivals.size());
    auto from = cache.order.cbegin();
    for (const qsizetype arrival : arrivals) {
        from = std::upper_bound(from, cache.order.cend(), arrival, before);
        places.push_back(from - cache.order.cbegin());
    }
    std::vector<qsizetype>& order = cache.order;
    auto read = std::ptrdiff_t(order.size());
    order.resize(order.size() + arrivals.size());
    auto write = std::ptrdiff_t(order.size());
    for (auto i = std::ptrdiff_t(arrivals.size()) - 1; i >= 0; --i) {
        while (read > places[size_t(i)])
            order[size_t(--write)] = order[size_t(--read)];
        order[size_t(--write)] = arrivals[size_t(i)];
    }
    return order;
}

std::optional<Scanner::IssueArrivals> Scanner::visibleIssuesSince(qsizetype from, qsizetype upTo,
                                                                  quint64 revision) const
{
    if (revision != resultsCache().revision || from > upTo || upTo > issues_.size())
        return std::nullopt;
    IssueArrivals arrivals;
    qsizetype before = 0;
    // Only the issues up to `upTo` are sorted in now: a scan may have appended many more.
    for (const qsizetype index : visibleIssueOrder(upTo)) {
        if (index < from) {
            ++before;
            continue;
        }
        if (index >= upTo)
            continue;
        arrivals.rows.append(issues_[index]);
        arrivals.places.append(before);
    }
    return arrivals;
}

quint64 Scanner::visibleIssuesRevision() const
{
    return resultsCache().revision;
}

std::optional<QUuid> Scanner::issueTakingThePlaceOf(const QList<Issue>& previous, const QSet<QUuid>& selected,
                                                    const QSet<QUuid>& present) const
{
    // visible(previous) would sort the whole old list; the neighbours of one row are found in two
    // linear passes under the same order instead.
    const SearchFilter filter(searchText_);
    const IssueRowOrder before{issueSort_};
    const auto shown = [&](const Issue& issue) { return filter.keeps(haystackOf(issue)); };

    std::optional<IssueRow> first; // the first selected row the table showed
    for (qsizetype i = 0; i < previous.size(); ++i) {
        if (!selected.contains(previous[i].id) || !shown(previous[i]))
            continue;
        const IssueRow row{previous[i].name(), i};
        if (!first || before(row, *first))
            first = row;
    }
    if (!first)
        return std::nullopt;

    std::optional<IssueRow> after;  // the first row still there after it
    std::optional<IssueRow> behind; // the last row still there before it
    for (qsizetype i = 0; i < previous.size(); ++i) {
        if (!present.contains(previous[i].id) || !shown(previous[i]))
            continue;
        const IssueRow row{previous[i].name(), i};
        if (before(*first, row)) {
            if (!after || before(row, *after))
                after = row;
        } else if (!behind || before(*behind, row)) {
            behind = row;
        }
    }
    if (after)
        return previous[after->index].id;
    if (behind)
        return previous[behind->index].id;
    return std::nullopt;
}

QList<Issue> Scanner::visibleIssues() const
{
    return visible(issues_);
}

QList<WordGroup> Scanner::groups(const QList<Issue>& list)
{
    QHash<QString, qsizetype> indexOfKey;
    QList<WordGroup> groups;
    for (const Issue& issue : list)
        addToGroups(issue, indexOfKey, groups);
    sortGroups(groups);
    return groups;
}

const QList<WordGroup>& Scanner::issueGroups() const
{
    ResultsCache& cache = groupedIssues();
    if (!cache.sorted && cache.groupsSortJob) {
        std::unique_ptr<ResultsCache::GroupsSortJob> job = std::exchange(cache.groupsSortJob, {});
        if (job->groupedIssues == cache.groupedIssues && job->groupsLayout == cache.groupsLayout) {
            cache.sorted = job->sorted.get();
            job->thread.join(); // its reads of the groups end before a later append writes to them
        } else {
            platform::release::inBackground(std::move(job));
        }
    }
    if (!cache.sorted) {
        // The groups are kept in table order (appends then add to them where they are), and their keys
        // told their new places.
        const std::vector<qsizetype> newPlace = sortGroups(cache.groups);
        for (qsizetype& place : cache.indexOfKey)
            place = newPlace[size_t(place)];
        ++cache.groupsLayout;
        cache.sorted = cache.groups;
    }
    return *cache.sorted;
}

void Scanner::sortWordGroupsSoon() const
{
    // Only groups that a view keeps reading: without one, the scan's end has no groups to make.
    if (!resultsCache().groupsValid || resultsCache().groupedIssues == 0)
        return;
    ResultsCache& cache = groupedIssues();
    if (cache.sorted || cache.groups.isEmpty())
        return;
    if (cache.groupsSortJob)
        platform::release::inBackground(std::exchange(cache.groupsSortJob, {}));
    auto job = std::make_unique<ResultsCache::GroupsSortJob>();
    job->groupedIssues = cache.groupedIssues;
    job->groupsLayout = cache.groupsLayout;
    std::promise<QList<WordGroup>> promise;
    job->sorted = promise.get_future();
    job->thread = std::jthread([groups = cache.groups, promise = std::move(promise)]() mutable {
        promise.set_value(sortedCopy(groups));
    });
    cache.groupsSortJob = std::move(job);
}

void Scanner::patchWordGroups(const QHash<QUuid, Issue>& filled, const QSet<QString>& keys)
{
    ResultsCache& cache = resultsCache();
    // Groups not made yet are made from `issues` as it is now.
    if (!cache.groupsValid)
        return;
    // A sort under way copied the groups as they were: it starts again over the patched ones.
    const bool wasSorting = cache.groupsSortJob != nullptr;
    if (wasSorting)
        platform::release::inBackground(std::exchange(cache.groupsSortJob, {}));
    // Every group that holds a filled-in name keeps a copy of it; those of `keys` also take their word's
    // suggestions from their first name, as addToGroups() does.
    QSet<QString> holding = keys;
    for (const Issue& issue : filled) {
        for (const Misspelling& misspelling : issue.misspellings)
            holding.insert(wordKey(misspelling.word));
    }
    const auto patch = [&](WordGroup& group) {
        for (Issue& member : group.issues) {
            if (const auto found = filled.constFind(member.id); found != filled.cend())
                member = *found;
        }
        if (!keys.contains(group.key) || group.issues.isEmpty())
            return;
        for (const Misspelling& misspelling : group.issues.first().misspellings) {
            if (wordKey(misspelling.word) == group.key) {
                group.suggestions = misspelling.suggestions;
                group.suggestionsPending = misspelling.suggestionsPending;
                break;
            }
        }
    };
    for (const QString& key : std::as_const(holding)) {
        if (const auto found = cache.indexOfKey.constFind(key);
            found != cache.indexOfKey.cend() && *found < cache.groups.size())
            patch(cache.groups[*found]);
    }
    if (cache.sorted) {
        for (WordGroup& group : *cache.sorted) {
            if (holding.contains(group.key))
                patch(group);
        }
    }
    if (wasSorting)
        sortWordGroupsSoon();
}

Scanner::ResultsCache& Scanner::groupedIssues() const
{
    ResultsCache& cache = resultsCache();
    if (!cache.groupsValid || cache.groupedIssues > issues_.size()) {
        cache.groupsValid = true;
        cache.groupedIssues = 0;
        ++cache.groupsLayout;
        cache.indexOfKey.clear();
        cache.groups.clear();
        cache.sorted.reset();
    }
    if (cache.groupedIssues < issues_.size()) {
        // A sort under way reads the groups that these appends may change in place: it is stale now, and
        // waited for, so that its reads end before the writes.
        if (cache.groupsSortJob) {
            cache.groupsSortJob->thread.join();
            cache.groupsSortJob.reset();
        }
        for (qsizetype i = cache.groupedIssues; i < issues_.size(); ++i)
            addToGroups(issues_[i], cache.indexOfKey, cache.groups);
        cache.groupedIssues = issues_.size();
        cache.sorted.reset();
    }
    return cache;
}

Scanner::WordGroupsAsMet Scanner::wordGroupsAsMet() const
{
    const ResultsCache& cache = groupedIssues();
    return WordGroupsAsMet{.groups = cache.groups, .layout = cache.groupsLayout};
}

QList<WordGroup> Scanner::wordGroups() const
{
    return issueGroups();
}

QString Scanner::wordKey(const QString& word)
{
    return Text::wordKey(word);
}

QList<WordGroup> Scanner::visibleWordGroups() const
{
    return filteredGroups(issueGroups(), SearchFilter(searchText_));
}

QList<WordGroup> Scanner::visibleGroups(const QList<Issue>& list) const
{
    return filteredGroups(groups(list), SearchFilter(searchText_));
}

QList<ItemRow> Scanner::visibleItemRows()
{
    const ItemRowView view = visibleItemRowView();
    QList<ItemRow> rows;
    rows.reserve(view.size());
    for (qsizetype i = 0; i < view.size(); ++i)
        rows.append(view[i]);
    return rows;
}

bool Scanner::itemRowsReady() const
{
    const ResultsCache& cache = resultsCache();
    return cache.items || !cache.itemRowsJob ||
           cache.itemRowsJob->made.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

Scanner::ItemRowView Scanner::visibleItemRowView()
{
    ResultsCache& cache = resultsCache();
    if (!cache.items && cache.itemRowsJob)
        takeItemRowsFromScannedFacts();
    if (!cache.items) {
        auto items = std::make_shared<std::vector<ItemRow>>();
        items->reserve(size_t(allItems_.size()));
        for (const QUrl& url : std::as_const(allItems_)) // dates read once, then cached
            items->push_back(ItemRow{.url = url, .modified = modifiedDate(url)});
        cache.items = std::move(items);
    }
    const std::vector<ItemRow>& items = *cache.items;

    ItemRowView view{.rows = cache.items, .order = {}};
    const SearchFilter filter(searchText_);
    view.order.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        if (filter.keepsEverything() || filter.keeps(items[i].name()))
            view.order.push_back(quint32(i));
    }
    if (!itemSort_.isEmpty() && view.order.size() > 1) {
        // Each column's order is worked out once per list, as a rank per item; a sort then only counts.
        std::vector<const std::vector<quint32>*> ranks;
        std::vector<bool> descending;
        for (const ItemSortKey& key : std::as_const(itemSort_)) {
            std::vector<quint32>& rank = cache.ranks[size_t(key.column)];
            if (rank.size() != items.size())
                rank = key.column == ItemSortKey::Column::modified ? dateRanks(items)
                                                                   : textRanks(items, key.column);
            ranks.push_back(&rank);
            descending.push_back(key.order == Qt::DescendingOrder);
        }
        sortByRanks(view.order, ranks, descending, items.size());
    }
    return view;
}

// --- labels and texts
// -----------------------------------------------------------------------------------------

QString Scanner::label(ResultsMode mode) const
{
    qsizetype count = 0;
    switch (mode) {
    case ResultsMode::byName:
        count = issues_.size();
        break;
    case ResultsMode::byWord:
        count = groupedIssues().groups.size();
        break;
    case ResultsMode::everything:
        count = allItems_.size();
        break;
    }
    return mode.rawValue() + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')');
}

QString Scanner::dateText(const QDateTime& date)
{
    if (isUnknownDate(date))
        return QStringLiteral("—");
    return formatDate(date, icu::DateFormat::kMedium, icu::DateFormat::kShort);
}

QString Scanner::fullDateText(const QDateTime& date)
{
    if (isUnknownDate(date))
        return QStringLiteral("Unknown");
    return formatDate(date, icu::DateFormat::kFull, icu::DateFormat::kMedium);
}

QString Scanner::relativeFolder(const QUrl& url) const
{
    const QString folder = parentPath(url);
    if (!root_)
        return folder;
    const QString rootPath = filePath(*root_);
    if (folder == rootPath)
        return QStringLiteral("(top level)");
    // The root folder "/" already ends in the separator.
    const QString prefix = rootPath.endsWith(QLatin1Char('/')) ? rootPath : rootPath + QLatin1Char('/');
    if (folder.startsWith(prefix))
        return folder.mid(prefix.size());
    return folder;
}
