// The Rename Tools preview. A rebuild follows every keystroke in the find field, over scopes of a
// hundred thousand items, so the work per item (splitting the name, which asks the disk whether it is a
// folder; the tool's text operation; the test whether the new name is taken) is spread over a few
// threads, while everything that depends on the order (numbers, duplicate names) runs in one pass after
// the sort. The result is the same as a single pass in preview order.
#include "scanner/changes/batch_preview.h"

#include "model/icu_bridge.h"
#include "model/nametools.h"
#include "model/text.h"

#include <unicode/smpdtfmt.h>

#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace batchpreview {

namespace {

// Runs body(begin, end) over [0, count) in a few chunks at once; small counts stay on this thread.
template <typename Body> void inParallel(qsizetype count, const Body& body, qsizetype chunkAtLeast = 2048)
{
    const qsizetype cores = qsizetype(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    const qsizetype chunks = std::clamp(count / chunkAtLeast, qsizetype(1), cores);
    if (chunks == 1) {
        body(qsizetype(0), count);
        return;
    }
    std::vector<std::thread> threads;
    threads.reserve(size_t(chunks - 1));
    const qsizetype step = (count + chunks - 1) / chunks;
    for (qsizetype c = 1; c < chunks; ++c) {
        const qsizetype begin = std::min(count, c * step);
        const qsizetype end = std::min(count, begin + step);
        threads.emplace_back([&body, begin, end] { body(begin, end); });
    }
    body(qsizetype(0), std::min(count, step));
    for (std::thread& thread : threads)
        thread.join();
}

QString childPath(const QString& folder, const QString& name)
{
    return folder == QLatin1String("/") ? folder + name : folder + QLatin1Char('/') + name;
}

bool isPrintableAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

// The lower-case form that new names are compared in; the same as Text::lower, quicker for ASCII.
QString lowered(const QString& text)
{
    return isPrintableAscii(text) ? text.toLower() : Text::lower(text);
}

bool isAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// The first occurrence of the needle from `from` on, both printable ASCII. (QString's search without case
// folds every character through the Unicode tables, which a rebuild per keystroke over a hundred thousand
// names would feel.)
qsizetype asciiIndexOf(QStringView text, QStringView needle, qsizetype from, bool matchCase)
{
    const qsizetype last = text.size() - needle.size();
    for (qsizetype i = from; i <= last; ++i) {
        qsizetype k = 0;
        if (matchCase) {
            while (k < needle.size() && text[i + k] == needle[k])
                ++k;
        } else {
            while (k < needle.size() && asciiLower(text[i + k].unicode()) == asciiLower(needle[k].unicode()))
                ++k;
        }
        if (k == needle.size())
            return i;
    }
    return -1;
}

// Fresh random identifiers (version 4), all drawn at once: QUuid::createUuid asks the system for every
// one, which a preview of a hundred thousand rows would feel.
std::vector<QUuid> rowIds(size_t count)
{
    std::vector<quint32> bits(count * 4);
    QRandomGenerator::global()->fillRange(bits.data(), qsizetype(bits.size()));
    std::vector<QUuid> ids;
    ids.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const quint32* b = bits.data() + i * 4;
        ids.emplace_back(b[0], ushort(b[1]), ushort((b[1] >> 16 & 0x0FFF) | 0x4000),
                         uchar((b[2] & 0x3F) | 0x80), uchar(b[2] >> 8), uchar(b[2] >> 16), uchar(b[2] >> 24),
                         uchar(b[3]), uchar(b[3] >> 8), uchar(b[3] >> 16), uchar(b[3] >> 24));
    }
    return ids;
}

} // namespace

// One item of the scope, as read when the sheet opened.
struct Item
{
    QUrl url;
    QString path;
    QString name;   // the last path component
    QString parent; // the folder's path ("/" at the top)
    NameTools::NameParts parts;
};

// The names in one folder of the scope, as listed when the sheet opened: exact, and lower-cased (on a
// case-insensitive mount a name that differs only in case is taken too, which only asking tells).
struct FolderNames
{
    bool listed = false; // false: the folder could not be listed whole; each new name is asked for
    QSet<QString> names;
    QSet<QString> lowerNames;
};

struct Prepared
{
    QList<QUrl> items; // as given
    ItemScope scope;
    std::vector<Item> ordered;           // in preview order, only those of the scope
    QHash<QString, FolderNames> folders; // by the folder's path
};

namespace {

// One changing row on its way through a rebuild.
struct Row
{
    const Item* item = nullptr;
    QString newStem;
    QString newName;
    QString key{};      // parent, "/", lower-cased new name
    bool valid = true;  // the new name can be given in its folder
    bool taken = false; // another item holds the new name already
};

// Whether the rows' new names are valid and free, for the rows of one folder.
void judgeFolder(std::vector<Row>::iterator begin, std::vector<Row>::iterator end, const FolderNames& listing,
                 const platform::FileSystem& files, const FolderNameCheck& refusedInFolder)
{
    const QString& folder = begin->item->parent;
    for (auto row = begin; row != end; ++row) {
        const Item& item = *row->item;
        const QString lower = lowered(row->newName);
        row->key = folder + QLatin1Char('/') + lower;
        // A stem that comes out empty would make a hidden ".ext" that the next scan no longer lists.
        row->valid = NameTools::isValidName(row->newName) && !row->newStem.isEmpty() &&
                     !(refusedInFolder && refusedInFolder(folder, row->newName));
        if (!row->valid)
            continue;
        const QString target = childPath(folder, row->newName);
        // Linux file systems tell case apart: a case-only new name is taken only when it belongs to a
        // different item (on a case-insensitive mount it finds the item itself, which no listing can show
        // beside the new spelling).
        const bool caseOnly = lower == lowered(item.name);
        if (!listing.listed)
            row->taken = caseOnly ? files.facts(target).exists() && !files.sameItem(item.path, target)
                                  : files.facts(target).exists();
        else if (listing.names.contains(row->newName))
            row->taken = true;
        else
            row->taken = !caseOnly && listing.lowerNames.contains(lower) && files.facts(target).exists();
    }
}

QString numbered(const QString& stem, const Options& options, int number)
{
    const QString text = NameTools::padded(number, options.numberDigits);
    return options.numberPosition == AffixPosition::prefix ? text + options.affixSeparator + stem
                                                           : stem + options.affixSeparator + text;
}

// The tools whose new stem depends on the item alone.
QString newStemAlone(const Options& options, const QString& findKey, const QString& stem)
{
    switch (options.tool) {
    case BatchTool::findReplace:
        return findReplace(stem, options.findText, options.replaceText, options.findMatchCase,
                           options.findWholeWords, findKey);
    case BatchTool::tidy:
        return NameTools::tidy(stem, options.tidy);
    case BatchTool::changeCase:
        return NameTools::convertCase(stem, options.caseStyle, options.keepAcronyms);
    case BatchTool::numberDate:
        break;
    }
    return stem;
}

// One formatter for a rebuild; ICU formatters are not shared across threads, so dates are formatted in
// the ordered pass.
class DateFormatter
{
public:
    explicit DateFormatter(const QString& pattern)
    {
        UErrorCode status = U_ZERO_ERROR;
        format_ = std::make_unique<icu::SimpleDateFormat>(Text::icuCopy(pattern), icu::Locale::getDefault(),
                                                          status);
        if (U_FAILURE(status))
            format_.reset();
    }
    std::optional<QString> text(const QDateTime& date) const
    {
        if (!format_)
            return std::nullopt;
        icu::UnicodeString out;
        format_->format(UDate(date.toMSecsSinceEpoch()), out);
        return Text::fromIcu(out);
    }

private:
    std::unique_ptr<icu::SimpleDateFormat> format_;
};

} // namespace

// What Find & Replace compares: canonical decomposition, with full case folding when case is ignored.
QString searchKey(const QString& text, bool ignoreCase)
{
    if (!ignoreCase)
        return Text::nfd(text);
    icu::UnicodeString folded = Text::icuCopy(Text::nfd(text));
    folded.foldCase(U_FOLD_CASE_DEFAULT);
    return Text::nfd(Text::fromIcu(folded));
}

int compareCodePoints(QStringView a, QStringView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x == y)
            continue;
        // Surrogates (D800–DFFF) stand for code points above FFFF: move them past E000–FFFF.
        const auto fixUp = [](char16_t c) {
            return c < 0xD800 ? c : char16_t(c >= 0xE000 ? c - 0x800 : c + 0x2000);
        };
        x = fixUp(x);
        y = fixUp(y);
        return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::optional<QDateTime> dateOf(const platform::FileSystem& files, const QString& path, DateSource source)
{
    const platform::FileFacts facts = files.facts(path);
    if (!facts.exists())
        return std::nullopt;
    const QDateTime& date = source == DateSource::created ? facts.created : facts.modified;
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QString> formatDate(const QDateTime& date, const QString& pattern)
{
    return DateFormatter(pattern).text(date);
}

QString findReplace(const QString& text, const QString& find, const QString& replace, bool matchCase,
                    bool wholeWords)
{
    return findReplace(text, find, replace, matchCase, wholeWords, searchKey(find, !matchCase));
}

QString findReplace(const QString& text, const QString& find, const QString& replace, bool matchCase,
                    bool wholeWords, const QString& findKey)
{
    if (find.isEmpty())
        return text;
    if (!isPrintableAscii(text) || !isPrintableAscii(find)) {
        // Keys are made character by character, so an occurrence is also one in the key of the whole
        // text: where that has none, nothing matches, and the character-by-character search is spared.
        if (!searchKey(text, !matchCase).contains(findKey))
            return text;
        return NameTools::findReplace(text, find, replace, matchCase, wholeWords);
    }
    // Here every character is one code unit, full case folding is ASCII's, and a word boundary is a
    // neighbour that is not an ASCII letter or digit: the same occurrences, left to right, not overlapping.
    qsizetype at = asciiIndexOf(text, find, 0, matchCase);
    if (at < 0)
        return text;
    QString result;
    qsizetype copied = 0;
    while (at >= 0) {
        const qsizetype end = at + find.size();
        const bool whole = (at == 0 || !isAsciiLetterOrDigit(text[at - 1])) &&
                           (end == text.size() || !isAsciiLetterOrDigit(text[end]));
        if (!wholeWords || whole) {
            result += QStringView(text).mid(copied, at - copied);
            result += replace;
            copied = end;
        }
        at = asciiIndexOf(text, find, end, matchCase);
    }
    result += QStringView(text).mid(copied);
    return result;
}

std::shared_ptr<const Prepared> prepare(const QList<QUrl>& items, ItemScope scope,
                                        const platform::FileSystem& files)
{
    auto prepared = std::make_shared<Prepared>();
    prepared->items = items;
    prepared->scope = scope;
    std::vector<Item> all(size_t(items.size()));
    std::vector<char> inScope(all.size(), 0);
    std::vector<QByteArray> sortKeys(all.size());
    inParallel(items.size(), [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i) {
            Item& item = all[size_t(i)];
            item.url = items[i];
            item.path = filePath(item.url);
            const qsizetype slash = item.path.lastIndexOf(QLatin1Char('/'));
            item.name = item.path.mid(slash + 1);
            item.parent = slash <= 0 ? QStringLiteral("/") : item.path.left(slash);
            item.parts = NameTools::splitName(item.url);
            inScope[size_t(i)] = scope == ItemScope::files     ? !item.parts.isFolder
                                 : scope == ItemScope::folders ? item.parts.isFolder
                                                               : true;
            if (inScope[size_t(i)])
                sortKeys[size_t(i)] = Text::standardSortKey(item.name);
        }
    });

    // Folders by their paths' code points, then names in the file manager's order (a stable sort).
    QHash<QString, int> ranks;
    for (size_t i = 0; i < all.size(); ++i) {
        if (inScope[i])
            ranks.insert(all[i].parent, 0);
    }
    QStringList parents = ranks.keys();
    std::sort(parents.begin(), parents.end(),
              [](const QString& a, const QString& b) { return compareCodePoints(a, b) < 0; });
    for (qsizetype i = 0; i < parents.size(); ++i)
        ranks[parents[i]] = int(i);
    std::vector<std::pair<int, size_t>> order; // parent's rank, index
    order.reserve(all.size());
    for (size_t i = 0; i < all.size(); ++i) {
        if (inScope[i])
            order.emplace_back(ranks.value(all[i].parent), i);
    }
    std::stable_sort(order.begin(), order.end(), [&sortKeys](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        const QByteArray& x = sortKeys[a.second];
        const QByteArray& y = sortKeys[b.second];
        const int byKey = std::memcmp(x.constData(), y.constData(), size_t(std::min(x.size(), y.size())));
        return byKey != 0 ? byKey < 0 : x.size() < y.size();
    });
    prepared->ordered.reserve(order.size());
    for (const auto& [rank, index] : order)
        prepared->ordered.push_back(std::move(all[index]));

    // Each folder is listed once here rather than asked for every new name on every keystroke. The
    // rename road never replaces anything, so a name taken since is still refused there.
    std::vector<FolderNames> listings(size_t(parents.size()));
    inParallel(
        parents.size(),
        [&](qsizetype begin, qsizetype end) {
            for (qsizetype i = begin; i < end; ++i) {
                const platform::FolderListing listing = files.listFolder(parents[i]);
                FolderNames& names = listings[size_t(i)];
                names.listed = listing.error.ok() && !listing.hasUndecodableNames();
                names.names.reserve(listing.entries.size());
                names.lowerNames.reserve(listing.entries.size());
                for (const platform::FolderEntry& entry : listing.entries) {
                    names.names.insert(entry.name);
                    names.lowerNames.insert(lowered(entry.name));
                }
            }
        },
        64);
    prepared->folders.reserve(parents.size());
    for (qsizetype i = 0; i < parents.size(); ++i)
        prepared->folders.insert(parents[i], std::move(listings[size_t(i)]));
    return prepared;
}

bool preparedFrom(const Prepared& prepared, const QList<QUrl>& items, ItemScope scope)
{
    return prepared.scope == scope && prepared.items == items;
}

QList<BatchPreviewItem> build(const Options& options, const QList<QUrl>& items,
                              const platform::FileSystem& files, const FolderNameCheck& refusedInFolder)
{
    return build(options, *prepare(items, options.scope, files), files, refusedInFolder);
}

QList<BatchPreviewItem> build(const Options& options, const Prepared& prepared,
                              const platform::FileSystem& files, const FolderNameCheck& refusedInFolder)
{
    const bool numberDate = options.tool == BatchTool::numberDate;
    if (numberDate && !options.addNumber && !options.addDate)
        return {};
    if (options.tool == BatchTool::findReplace && options.findText.isEmpty())
        return {};
    const std::vector<Item>& ordered = prepared.ordered;
    const qsizetype count = qsizetype(ordered.size());

    // 1. The new stems. Number & Date counts in preview order: every item takes a number, also one whose
    // row gets a problem; the other tools look at each item alone.
    std::vector<QString> stems(ordered.size());
    if (numberDate) {
        std::vector<std::optional<QDateTime>> dates(ordered.size());
        if (options.addDate) {
            inParallel(count, [&](qsizetype begin, qsizetype end) {
                for (qsizetype i = begin; i < end; ++i)
                    dates[size_t(i)] = dateOf(files, ordered[size_t(i)].path, options.dateSource);
            });
        }
        const DateFormatter formatter(options.dateFormat);
        QHash<QString, int> nextInFolder;
        int running = options.numberStart;
        for (size_t i = 0; i < ordered.size(); ++i) {
            const Item& item = ordered[i];
            QString stem = item.parts.stem;
            if (options.addNumber) {
                int number = running++;
                if (options.numberPerFolder) {
                    const auto found = nextInFolder.constFind(item.parent);
                    number = found == nextInFolder.cend() ? options.numberStart : *found;
                    nextInFolder.insert(item.parent, number + 1);
                }
                stem = numbered(stem, options, number);
            }
            if (dates[i]) {
                const std::optional<QString> text = formatter.text(*dates[i]);
                if (text && !stem.contains(*text)) {
                    stem = options.datePosition == AffixPosition::prefix
                               ? *text + options.affixSeparator + stem
                               : stem + options.affixSeparator + *text;
                }
            }
            stems[i] = std::move(stem);
        }
    } else {
        const QString findKey = searchKey(options.findText, !options.findMatchCase);
        inParallel(count, [&](qsizetype begin, qsizetype end) {
            for (qsizetype i = begin; i < end; ++i)
                stems[size_t(i)] = newStemAlone(options, findKey, ordered[size_t(i)].parts.stem);
        });
    }

    // 2. The rows that change, each with what its problem would be on its own.
    std::vector<Row> rows;
    rows.reserve(ordered.size());
    for (size_t i = 0; i < ordered.size(); ++i) {
        // The extension stays, so the name changes exactly when the stem does.
        if (stems[i] == ordered[i].parts.stem)
            continue;
        QString newName = NameTools::joinName(stems[i], ordered[i].parts.ext);
        if (newName != ordered[i].name)
            rows.push_back(Row{.item = &ordered[i],
                               .newStem = std::move(stems[i]),
                               .newName = std::move(newName),
                               .key = {},
                               .valid = true,
                               .taken = false});
    }
    // The rows of one folder are next to each other, and are judged against its listing.
    std::vector<std::pair<size_t, size_t>> folders; // [begin, end) of rows
    for (size_t i = 0; i < rows.size();) {
        size_t end = i + 1;
        while (end < rows.size() && rows[end].item->parent == rows[i].item->parent)
            ++end;
        folders.emplace_back(i, end);
        i = end;
    }
    const FolderNames unlisted;
    inParallel(
        qsizetype(folders.size()),
        [&](qsizetype begin, qsizetype end) {
            for (qsizetype f = begin; f < end; ++f) {
                const auto first = rows.begin() + qsizetype(folders[size_t(f)].first);
                const auto listing = prepared.folders.constFind(first->item->parent);
                judgeFolder(first, rows.begin() + qsizetype(folders[size_t(f)].second),
                            listing == prepared.folders.cend() ? unlisted : *listing, files, refusedInFolder);
            }
        },
        1);

    // 3. The problems in preview order; a later row that repeats a new name is the one flagged.
    QList<BatchPreviewItem> preview;
    preview.reserve(qsizetype(rows.size()));
    QSet<QString> keys;
    keys.reserve(qsizetype(rows.size()));
    const std::vector<QUuid> ids = rowIds(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        Row& row = rows[i];
        std::optional<QString> problem;
        if (!row.valid)
            problem = notValid;
        else if (keys.contains(row.key))
            problem = sameAsAnother;
        else if (row.taken)
            problem = inUse;
        keys.insert(std::move(row.key));
        preview.append(BatchPreviewItem{.id = ids[i],
                                        .url = row.item->url,
                                        .newName = std::move(row.newName),
                                        .problem = std::move(problem)});
    }
    return preview;
}

} // namespace batchpreview
