// The Rename Tools preview. A rebuild follows every keystroke in the find field, over scopes of a
// hundred thousand items. What does not change between keystrokes is worked out once per opening of the
// sheet (prepare: the split names, which ask the disk whether an item is a folder; the order; the search
// keys of the names). A rebuild then runs the tool and judges the new names folder by folder, groups of
// whole folders on a few threads: a row's problem depends only on its folder's earlier rows, and a number
// only on the item's position. The result is the same as a single pass in preview order. Whether a new
// name is taken is asked of the disk at every rebuild, relative to its folder opened once per rebuild.
#include "scanner/changes/batch_preview.h"
#include "platform/in_parallel.h"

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

using platform::inParallel;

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

// What Find & Replace compares: canonical decomposition, with full case folding when case is ignored.
QString searchKey(const QString& text, bool ignoreCase)
{
    if (!ignoreCase)
        return Text::nfd(text);
    icu::UnicodeString folded = Text::icuCopy(Text::nfd(text));
    folded.foldCase(U_FOLD_CASE_DEFAULT);
    return Text::nfd(Text::fromIcu(folded));
}

// Find & Replace where text and find text are printable ASCII: every character is one code unit, full
// case folding is ASCII's, and a word boundary is a neighbour that is not an ASCII letter or digit. The
// same occurrences as NameTools::findReplace, left to right, not overlapping.
QString asciiFindReplace(const QString& text, const QString& find, const QString& replace, bool matchCase,
                         bool wholeWords)
{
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

// The search key of a stem beyond printable ASCII, worked out once per opening of the sheet.
struct StemKeys
{
    QString exact;
    QString folded;
};

} // namespace

// One item of the scope, as read when the sheet opened, with what every rebuild asks of its name.
struct Item
{
    QUrl url;
    QString path;
    QString name;      // the last path component
    QString lowerName; // lowered(name)
    NameTools::NameParts parts;
    bool asciiStem = false;               // the stem is printable ASCII
    std::shared_ptr<StemKeys> stemKeys{}; // otherwise its search keys
};

// One folder of the scope: its items are next to each other in preview order.
struct Folder
{
    QString path;
    size_t begin = 0; // [begin, end) in Prepared::ordered
    size_t end = 0;
    bool fatFamily = false; // on a drive that cannot hold some names Linux can
};

struct Prepared
{
    QList<QUrl> items; // as given
    ItemScope scope;
    std::vector<Item> ordered;   // in preview order, only those of the scope
    std::vector<Folder> folders; // in preview order
};

namespace {

// One changing row on its way through a rebuild.
struct Row
{
    const Item* item = nullptr;
    QString newName;
    const QString* problem = nullptr;
};

// What a rebuild of Find & Replace works out once.
struct FindPlan
{
    const Options& options;
    bool asciiFind;
    QString key; // the search key of the find text
};

QString findReplaceIn(const Item& item, const FindPlan& plan)
{
    const Options& o = plan.options;
    const QString& stem = item.parts.stem;
    if (item.asciiStem && plan.asciiFind)
        return asciiFindReplace(stem, o.findText, o.replaceText, o.findMatchCase, o.findWholeWords);
    // Keys are made character by character, so an occurrence is also one in the key of the whole text:
    // where that has none, nothing matches, and the character-by-character search is spared.
    const bool found =
        item.stemKeys ? (o.findMatchCase ? item.stemKeys->exact : item.stemKeys->folded).contains(plan.key)
                      : searchKey(stem, !o.findMatchCase).contains(plan.key);
    if (!found)
        return stem;
    return NameTools::findReplace(stem, o.findText, o.replaceText, o.findMatchCase, o.findWholeWords);
}

QString numbered(const QString& stem, const Options& options, long long number)
{
    const QString text = NameTools::padded(number, options.numberDigits);
    return options.numberPosition == AffixPosition::prefix ? text + options.affixSeparator + stem
                                                           : stem + options.affixSeparator + text;
}

// One formatter per thread of a rebuild: ICU formatters are not shared across threads.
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

// Number & Date for the item at `index` of the preview order, the `inFolder`th of its folder. Every item
// takes a number, also one whose row gets a problem, so the number follows from the position alone.
QString numberDateStem(const Options& options, const Item& item, size_t index, size_t inFolder,
                       const platform::FileSystem& files, const std::optional<DateFormatter>& formatter)
{
    QString stem = item.parts.stem;
    if (options.addNumber) {
        const auto offset = static_cast<long long>(options.numberPerFolder ? inFolder : index);
        stem = numbered(stem, options, options.numberStart + offset);
    }
    if (!formatter)
        return stem;
    const std::optional<QDateTime> date = dateOf(files, item.path, options.dateSource);
    const std::optional<QString> text = date ? formatter->text(*date) : std::nullopt;
    if (!text || stem.contains(*text))
        return stem;
    return options.datePosition == AffixPosition::prefix ? *text + options.affixSeparator + stem
                                                         : stem + options.affixSeparator + *text;
}

// One folder as a rebuild finds it on the disk now: a name created or removed while the sheet is open
// counts at the next rebuild. Opened at the first new name that needs asking.
class FolderOnDisk
{
public:
    FolderOnDisk(const Folder& folder, const platform::FileSystem& files) : folder_(folder), files_(files) {}

    std::optional<platform::DeviceInode> entry(const QString& name)
    {
        if (!lookup_)
            lookup_ = files_.lookUpIn(folder_.path);
        return lookup_->entry(name);
    }
    // Whether the folder lists exactly this name (true when it cannot be listed).
    bool lists(const QString& name)
    {
        if (!listing_) {
            const platform::FolderListing listing = files_.listFolder(folder_.path);
            listing_.emplace();
            listingFailed_ = listing.error.failed();
            listing_->reserve(listing.entries.size());
            for (const platform::FolderEntry& entry : listing.entries)
                listing_->insert(entry.name);
        }
        return listingFailed_ || listing_->contains(name);
    }

private:
    const Folder& folder_;
    const platform::FileSystem& files_;
    std::unique_ptr<platform::FileSystem::FolderLookup> lookup_;
    std::optional<QSet<QString>> listing_;
    bool listingFailed_ = false;
};

// Whether a new name is taken in its folder. Linux file systems tell case apart: a case-only new name is
// taken only by a different item. On a case-insensitive mount it finds the item itself, under another
// inode number with some drivers (FUSE FAT, exFAT), where only the listing tells the two apart.
bool isTaken(const Item& item, const QString& newName, bool caseOnly, FolderOnDisk& onDisk)
{
    const std::optional<platform::DeviceInode> found = onDisk.entry(newName);
    if (!found)
        return false;
    if (!caseOnly)
        return true;
    const std::optional<platform::DeviceInode> self = onDisk.entry(item.name);
    if (!self)
        return true;
    return *self != *found && onDisk.lists(newName);
}

// The problem of a new name in its folder, the first that applies; `keys` holds the lower-cased new
// names of the folder's earlier rows and takes this one's.
const QString* problemOf(const Row& row, const QString& newStem, const Folder& folder, QSet<QString>& keys,
                         FolderOnDisk& onDisk)
{
    const Item& item = *row.item;
    const QString lower = lowered(row.newName);
    const bool repeated = keys.contains(lower);
    if (!repeated)
        keys.insert(lower);
    // A stem that comes out empty would make a hidden ".ext" that the next scan no longer lists.
    if (!NameTools::isValidName(row.newName) || newStem.isEmpty() ||
        (folder.fatFamily && !NameTools::fatCanHold(row.newName)))
        return &notValid;
    if (repeated)
        return &sameAsAnother;
    return isTaken(item, row.newName, lower == item.lowerName, onDisk) ? &inUse : nullptr;
}

// Groups of whole folders [first, end) of about equal item counts, one per thread.
std::vector<std::pair<size_t, size_t>> folderGroups(const Prepared& prepared)
{
    const size_t cores = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    const size_t count = prepared.ordered.size();
    const size_t wanted = std::clamp(count / 2048, size_t(1), cores);
    const size_t per = (count + wanted - 1) / std::max(wanted, size_t(1));
    std::vector<std::pair<size_t, size_t>> groups;
    size_t first = 0;
    for (size_t f = 0; f < prepared.folders.size(); ++f) {
        if (prepared.folders[f].end >= per * (groups.size() + 1) || f + 1 == prepared.folders.size()) {
            groups.emplace_back(first, f + 1);
            first = f + 1;
        }
    }
    return groups;
}

} // namespace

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
    if (find.isEmpty())
        return text;
    if (isPrintableAscii(text) && isPrintableAscii(find))
        return asciiFindReplace(text, find, replace, matchCase, wholeWords);
    if (!searchKey(text, !matchCase).contains(searchKey(find, !matchCase)))
        return text;
    return NameTools::findReplace(text, find, replace, matchCase, wholeWords);
}

std::shared_ptr<const Prepared> prepare(const QList<QUrl>& items, ItemScope scope,
                                        const platform::FileSystem& files, const std::atomic<bool>* stop)
{
    const auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    auto prepared = std::make_shared<Prepared>();
    prepared->items = items;
    prepared->scope = scope;
    std::vector<Item> all(size_t(items.size()));
    std::vector<QString> parentOf(all.size());
    std::vector<char> inScope(all.size(), 0);
    std::vector<QByteArray> sortKeys(all.size());
    inParallel(items.size(), [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end && !((i - begin) % 256 == 255 && stopped()); ++i) {
            Item& item = all[size_t(i)];
            item.url = items[i];
            item.path = filePath(item.url);
            const qsizetype slash = item.path.lastIndexOf(QLatin1Char('/'));
            item.name = item.path.mid(slash + 1);
            parentOf[size_t(i)] = slash <= 0 ? QStringLiteral("/") : item.path.left(slash);
            item.parts = NameTools::splitName(item.url);
            inScope[size_t(i)] = scope == ItemScope::files     ? !item.parts.isFolder
                                 : scope == ItemScope::folders ? item.parts.isFolder
                                                               : true;
            if (!inScope[size_t(i)])
                continue;
            sortKeys[size_t(i)] = Text::standardSortKey(item.name);
            item.lowerName = lowered(item.name);
            item.asciiStem = isPrintableAscii(item.parts.stem);
            if (!item.asciiStem) {
                item.stemKeys = std::make_shared<StemKeys>(
                    StemKeys{searchKey(item.parts.stem, false), searchKey(item.parts.stem, true)});
            }
        }
    });

    if (stopped())
        return nullptr;
    // Folders by their paths' code points, then names in the file manager's order (a stable sort).
    QHash<QString, int> ranks;
    for (size_t i = 0; i < all.size(); ++i) {
        if (inScope[i])
            ranks.insert(parentOf[i], 0);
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
            order.emplace_back(ranks.value(parentOf[i]), i);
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
    prepared->folders.resize(size_t(parents.size()));
    for (size_t i = 0; i < order.size(); ++i) {
        Folder& folder = prepared->folders[size_t(order[i].first)];
        if (folder.path.isNull()) {
            folder.path = parents[order[i].first];
            folder.begin = i;
        }
        folder.end = i + 1;
        prepared->ordered.push_back(std::move(all[order[i].second]));
    }

    inParallel(
        qsizetype(prepared->folders.size()),
        [&](qsizetype begin, qsizetype end) {
            for (qsizetype i = begin; i < end && !stopped(); ++i) {
                Folder& folder = prepared->folders[size_t(i)];
                folder.fatFamily = files.isFatFamilyVolume(folder.path);
            }
        },
        64);
    if (stopped())
        return nullptr;
    return prepared;
}

bool preparedFrom(const Prepared& prepared, const QList<QUrl>& items, ItemScope scope)
{
    return prepared.scope == scope && prepared.items == items;
}

qsizetype itemCount(const Prepared& prepared)
{
    return qsizetype(prepared.ordered.size());
}

QList<BatchPreviewItem> build(const Options& options, const QList<QUrl>& items,
                              const platform::FileSystem& files)
{
    return build(options, *prepare(items, options.scope, files), files);
}

QList<BatchPreviewItem> build(const Options& options, const Prepared& prepared,
                              const platform::FileSystem& files, const std::atomic<bool>* stop)
{
    const bool numberDate = options.tool == BatchTool::numberDate;
    if (numberDate && !options.addNumber && !options.addDate)
        return {};
    if (options.tool == BatchTool::findReplace && options.findText.isEmpty())
        return {};
    const FindPlan find{.options = options,
                        .asciiFind = isPrintableAscii(options.findText),
                        .key = searchKey(options.findText, !options.findMatchCase)};
    const auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };

    // Every step for one item depends on the item and on the earlier rows of its folder alone (a number
    // follows from the position), so whole folders are worked on at once, each group on its own thread.
    const std::vector<std::pair<size_t, size_t>> groups = folderGroups(prepared);
    std::vector<std::vector<Row>> rowsOf(groups.size());
    inParallel(
        qsizetype(groups.size()),
        [&](qsizetype firstGroup, qsizetype endGroup) {
            std::optional<DateFormatter> formatter;
            if (numberDate && options.addDate)
                formatter.emplace(options.dateFormat);
            QSet<QString> keys;
            for (qsizetype g = firstGroup; g < endGroup; ++g) {
                std::vector<Row>& rows = rowsOf[size_t(g)];
                for (size_t f = groups[size_t(g)].first; f < groups[size_t(g)].second && !stopped(); ++f) {
                    const Folder& folder = prepared.folders[f];
                    FolderOnDisk onDisk(folder, files);
                    keys.clear();
                    for (size_t i = folder.begin; i < folder.end; ++i) {
                        if ((i - folder.begin) % 512 == 511 && stopped())
                            break;
                        const Item& item = prepared.ordered[i];
                        QString stem;
                        switch (options.tool) {
                        case BatchTool::findReplace:
                            stem = findReplaceIn(item, find);
                            break;
                        case BatchTool::tidy:
                            stem = NameTools::tidy(item.parts.stem, options.tidy);
                            break;
                        case BatchTool::changeCase:
                            stem = NameTools::convertCase(item.parts.stem, options.caseStyle,
                                                          options.keepAcronyms);
                            break;
                        case BatchTool::numberDate:
                            stem = numberDateStem(options, item, i, i - folder.begin, files, formatter);
                            break;
                        }
                        // The extension stays, so the name changes exactly when the stem does. A stem
                        // that only looks the same (another normal form) is no change either.
                        if (Text::canonicallyEqual(stem, item.parts.stem))
                            continue;
                        Row row{.item = &item, .newName = NameTools::joinName(stem, item.parts.ext)};
                        if (Text::canonicallyEqual(row.newName, item.name))
                            continue;
                        row.problem = problemOf(row, stem, folder, keys, onDisk);
                        rows.push_back(std::move(row));
                    }
                }
            }
        },
        1);
    if (stopped())
        return {};

    size_t total = 0;
    for (const std::vector<Row>& rows : rowsOf)
        total += rows.size();
    QList<BatchPreviewItem> preview;
    preview.reserve(qsizetype(total));
    const std::vector<QUuid> ids = rowIds(total);
    for (std::vector<Row>& rows : rowsOf) {
        for (Row& row : rows) {
            preview.append(BatchPreviewItem{.id = ids[size_t(preview.size())],
                                            .url = row.item->url,
                                            .newName = std::move(row.newName),
                                            .problem = row.problem ? std::optional<QString>(*row.problem)
                                                                   : std::nullopt});
        }
    }
    return preview;
}

} // namespace batchpreview
