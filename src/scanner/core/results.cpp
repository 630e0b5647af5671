// The result lists: the By Name rows, the word groups, the All Items rows, their labels and the date
// and folder texts. Nothing here is stored: every read works the lists out again from `issues`,
// `allItems`, `searchText` and the two sort orders, so they can never disagree with the results.
#include "scanner/scanner.h"

#include "model/icu_bridge.h"
#include "model/text.h"

#include <QtGlobal>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <memory>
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

// Plain text order by Unicode scalar values (not UTF-16 units, not the locale).
bool scalarLess(const QString& a, const QString& b)
{
    return u_strCompare(Text::icuChars(a), int32_t(a.size()), Text::icuChars(b), int32_t(b.size()), true) < 0;
}

// A By Name row as the sort sees it: its name, worked out once, and its place in the list.
struct IssueRow
{
    QString name;
    qsizetype index;
};

// A row of the sort of a whole list: its name's key is worked out once, so that sorting many thousands
// of names costs byte comparisons rather than a collation each.
struct KeyedIssueRow
{
    QByteArray key;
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

int compareDates(const QDateTime& a, const QDateTime& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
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

} // namespace

// --- the lists
// ----------------------------------------------------------------------------------------------

QList<Issue> Scanner::visible(const QList<Issue>& list) const
{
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
    std::vector<KeyedIssueRow> order;
    order.reserve(size_t(kept.size()));
    for (qsizetype i = 0; i < kept.size(); ++i)
        order.push_back(KeyedIssueRow{NameOrder::sortKey(kept[i].name()), i});
    std::sort(order.begin(), order.end(), [reverse](const KeyedIssueRow& a, const KeyedIssueRow& b) {
        const int byName = a.key.compare(b.key);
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
    for (const Issue& issue : list) {
        for (const Misspelling& misspelling : issue.misspellings) {
            const QString key = wordKey(misspelling.word);
            auto found = indexOfKey.constFind(key);
            if (found == indexOfKey.constEnd()) {
                found = indexOfKey.insert(key, groups.size());
                groups.append(WordGroup{.key = key,
                                        .word = misspelling.word,
                                        .suggestions = misspelling.suggestions,
                                        .issues = {}});
            }
            QList<Issue>& members = groups[*found].issues;
            // A name joins a group once, even if two of its flagged words differ only in case.
            if (members.isEmpty() || members.last().id != issue.id)
                members.append(issue);
        }
    }
    std::stable_sort(groups.begin(), groups.end(), [](const WordGroup& a, const WordGroup& b) {
        if (a.count() != b.count())
            return a.count() > b.count();
        return scalarLess(a.key, b.key);
    });
    return groups;
}

QList<WordGroup> Scanner::wordGroups() const
{
    return groups(issues_);
}

QString Scanner::wordKey(const QString& word)
{
    return Text::wordKey(word);
}

QList<WordGroup> Scanner::visibleWordGroups() const
{
    return visibleGroups(issues_);
}

QList<WordGroup> Scanner::visibleGroups(const QList<Issue>& list) const
{
    QList<WordGroup> all = groups(list);
    const SearchFilter filter(searchText_);
    if (filter.keepsEverything())
        return all;
    QList<WordGroup> kept;
    for (WordGroup& group : all) {
        if (filter.keeps(group.word))
            kept.append(std::move(group));
    }
    return kept;
}

QList<ItemRow> Scanner::visibleItemRows()
{
    const SearchFilter filter(searchText_);
    QList<ItemRow> rows;
    rows.reserve(allItems_.size());
    for (const QUrl& url : std::as_const(allItems_)) {
        if (filter.keeps(lastPathComponent(url)))
            rows.append(ItemRow{.url = url, .modified = modifiedDate(url)}); // read once, then cached
    }
    if (itemSort_.isEmpty() || rows.size() < 2)
        return rows;

    struct Keyed
    {
        QString name;
        QString folder;
        qsizetype index;
    };
    std::vector<Keyed> order;
    order.reserve(size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i)
        order.push_back(Keyed{rows[i].name(), rows[i].folder(), i});
    std::stable_sort(order.begin(), order.end(), [this, &rows](const Keyed& a, const Keyed& b) {
        for (const ItemSortKey& key : itemSort_) {
            int result = 0;
            switch (key.column) {
            case ItemSortKey::Column::name:
                result = Text::standardCompare(a.name, b.name);
                break;
            case ItemSortKey::Column::modified:
                result = compareDates(rows[a.index].modified, rows[b.index].modified);
                break;
            case ItemSortKey::Column::folder:
                result = Text::standardCompare(a.folder, b.folder);
                break;
            }
            if (key.order == Qt::DescendingOrder)
                result = -result;
            if (result != 0)
                return result < 0;
        }
        return false;
    });
    QList<ItemRow> sorted;
    sorted.reserve(rows.size());
    for (const Keyed& entry : order)
        sorted.append(std::move(rows[entry.index]));
    return sorted;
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
    case ResultsMode::byWord: {
        QSet<QString> keys;
        for (const Issue& issue : issues_) {
            for (const Misspelling& misspelling : issue.misspellings)
                keys.insert(wordKey(misspelling.word));
        }
        count = keys.size();
        break;
    }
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
