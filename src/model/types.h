#pragma once

// The plain value records and option enumerations that every layer passes around.
//
// Records are aggregates: make them with designated initialisers in field order, e.g.
//   Issue{.url = url, .isDirectory = false, .misspellings = found}
// Fields with a default (ids, dates, optional texts, empty lists) may be left out. Copies share nothing.
//
// Enumerations are small value classes: `ItemFilter f = ItemFilter::images;` works, as do `switch (f)`,
// `f == ItemFilter::all`, `f.rawValue()`, `ItemFilter::fromRaw(text)` and `ItemFilter::allCases()`.

#include <QDateTime>
#include <QHashFunctions>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <optional>

// --- File URLs -------------------------------------------------------------------------------------

// The local path of a file URL, without a trailing "/" (except for "/" itself). Never percent-encoded.
QString filePath(const QUrl& url);
// The last path component: "My Photos" for /Users/a/My Photos; "/" for the root folder.
QString lastPathComponent(const QUrl& url);
// The path of the folder that holds the item: /Users/a for /Users/a/My Photos; "/" for /a and for "/".
QString parentPath(const QUrl& url);

// The date that stands for "could not be read": 1 January of the year 1, 00:00 UTC.
QDateTime distantPast();

// --- Option enumerations -----------------------------------------------------------------------------

// The clean-ups that the name check proposes. The raw value is an internal key, not shown to users.
class CleanupKind
{
public:
    enum class Value { spaces, dashes };
    using enum Value;
    constexpr CleanupKind(Value value = spaces) : value_(value) {}
    constexpr operator Value() const { return value_; }
    constexpr Value value() const { return value_; }

    QString rawValue() const;
    QString title() const;
    QString symbol() const;
    QString explanation() const;
    static std::optional<CleanupKind> fromRaw(const QString& raw);
    static const QList<CleanupKind>& allCases();

private:
    Value value_;
};

// What an undo batch did. No raw value and no text.
class BatchKind
{
public:
    enum class Value { rename, trash };
    using enum Value;
    constexpr BatchKind(Value value = rename) : value_(value) {}
    constexpr operator Value() const { return value_; }
    constexpr Value value() const { return value_; }

    static const QList<BatchKind>& allCases();

private:
    Value value_;
};

// The styles of the Change Case tool. The raw value is the display text.
class CaseStyle
{
public:
    enum class Value { title, proper, sentence, upper, lower };
    using enum Value;
    constexpr CaseStyle(Value value = title) : value_(value) {}
    constexpr operator Value() const { return value_; }
    constexpr Value value() const { return value_; }

    QString rawValue() const;
    QString id() const { return rawValue(); }
    // The sample "the end of the year report" written in this style. Defined with the rename
    // text operations (nametools_rename.cpp).
    QString example() const;
    static std::optional<CaseStyle> fromRaw(const QString& raw);
    static const QList<CaseStyle>& allCases();

private:
    Value value_;
};

// The four Rename Tools.
class BatchTool
{
public:
    enum class Value { findReplace, tidy, changeCase, numberDate };
    using enum Value;
    constexpr BatchTool(Value value = findReplace) : value_(value) {}
    constexpr operator Value() const { return value_; }
    constexpr Value value() const { return value_; }

    QString rawValue() const;
    QString id() const { return rawValue(); }
    QString symbol() const;
    static std::optional<BatchTool> fromRaw(const QString& raw);
    static const QList<BatchTool>& allCases();

private:
    Value value_;
};

// Which items the Rename Tools work on.
class ItemScope
{
public:
    enum class Value { all, files, folders, selected };
    using enum Value;
    constexpr ItemScope(Value value = all) : value_(value) {}
    constexpr operator Value() const { return value_; }
    constexpr Value value() const { return value_; }

    QString rawValue() const;
    QString id() const { return rawValue(); }
    static std::optional<ItemScope> fromRaw(const QString& raw);
    static const QList<ItemScope>& allCases();

private:
    Value value_;
};

// The three result lists.
class ResultsMode
{
public:
    enum class Value { byName, byWord, everything };
    using enum Value;
    constexpr ResultsMode(Value value = byName) : value_(value) {}
    constexpr operator Value() const { return value_; }
    constexpr Value value() const { return value_; }

    QString rawValue() const;
    QString id() const { return rawValue(); }
    static std::optional<ResultsMode> fromRaw(const QString& raw);
    static const QList<ResultsMode>& allCases();

private:
    Value value_;
};

// Which items a scan checks. The raw value is also the stored setting.
class ItemFilter
{
public:
    enum class Value { all, files, folders, images, documents, audio, video };
    using enum Value;
    constexpr ItemFilter(Value value = all) : value_(value) {}
    constexpr operator Value() const { return value_; }
    constexpr Value value() const { return value_; }

    QString rawValue() const;
    QString id() const { return rawValue(); }
    static std::optional<ItemFilter> fromRaw(const QString& raw);
    static const QList<ItemFilter>& allCases();

private:
    Value value_;
};

// Where Number & Date puts its number or date.
class AffixPosition
{
public:
    enum class Value { prefix, suffix };
    using enum Value;
    constexpr AffixPosition(Value value = prefix) : value_(value) {}
    constexpr operator Value() const { return value_; }
    constexpr Value value() const { return value_; }

    QString rawValue() const;
    QString id() const { return rawValue(); }
    static std::optional<AffixPosition> fromRaw(const QString& raw);
    static const QList<AffixPosition>& allCases();

private:
    Value value_;
};

// Which file date Number & Date uses.
class DateSource
{
public:
    enum class Value { created, modified };
    using enum Value;
    constexpr DateSource(Value value = created) : value_(value) {}
    constexpr operator Value() const { return value_; }
    constexpr Value value() const { return value_; }

    QString rawValue() const;
    QString id() const { return rawValue(); }
    static std::optional<DateSource> fromRaw(const QString& raw);
    static const QList<DateSource>& allCases();

private:
    Value value_;
};

// The tabs of the Home page.
class HomeTab
{
public:
    enum class Value { open, changes, recent };
    using enum Value;
    constexpr HomeTab(Value value = open) : value_(value) {}
    constexpr operator Value() const { return value_; }
    constexpr Value value() const { return value_; }

    QString rawValue() const;
    QString id() const { return rawValue(); }
    static std::optional<HomeTab> fromRaw(const QString& raw);
    static const QList<HomeTab>& allCases();

private:
    Value value_;
};

// The language in which names are checked. The raw value is the two-letter code.
class SpellLanguage
{
public:
    enum class Value { english, spanish, french, german };
    using enum Value;
    constexpr SpellLanguage(Value value = english) : value_(value) {}
    constexpr operator Value() const { return value_; }
    constexpr Value value() const { return value_; }

    // Any code text: its first two characters, lower-cased, matched against the raw values;
    // English when none matches ("EN_us" and "" give English, "de-AT" German).
    static SpellLanguage fromCode(const QString& code);

    QString rawValue() const;
    QString id() const { return rawValue(); }
    QString title() const;
    QString englishName() const;
    static std::optional<SpellLanguage> fromRaw(const QString& raw);
    static const QList<SpellLanguage>& allCases();

private:
    Value value_;
};

size_t qHash(CleanupKind value, size_t seed = 0) noexcept;
size_t qHash(BatchKind value, size_t seed = 0) noexcept;
size_t qHash(CaseStyle value, size_t seed = 0) noexcept;
size_t qHash(BatchTool value, size_t seed = 0) noexcept;
size_t qHash(ItemScope value, size_t seed = 0) noexcept;
size_t qHash(ResultsMode value, size_t seed = 0) noexcept;
size_t qHash(ItemFilter value, size_t seed = 0) noexcept;
size_t qHash(AffixPosition value, size_t seed = 0) noexcept;
size_t qHash(DateSource value, size_t seed = 0) noexcept;
size_t qHash(HomeTab value, size_t seed = 0) noexcept;
size_t qHash(SpellLanguage value, size_t seed = 0) noexcept;

// --- Name order --------------------------------------------------------------------------------------

enum class ComparisonResult { ascending = -1, same = 0, descending = 1 };

// The order of the By Name list: symbols and everything else first, then digits, then letters; within a
// group the file manager's order (case-insensitive, runs of digits by value). Reverse mirrors it whole.
struct NameOrder
{
    Qt::SortOrder order = Qt::AscendingOrder;

    ComparisonResult compare(const QString& a, const QString& b) const;
    // A key whose byte order is compare() in forward order: sort long lists by keys worked out once.
    static QByteArray sortKey(const QString& name);
    // For std::sort and friends: a comes before b.
    bool operator()(const QString& a, const QString& b) const
    {
        return compare(a, b) == ComparisonResult::ascending;
    }
    bool operator==(const NameOrder&) const = default;
};

size_t qHash(const NameOrder& value, size_t seed = 0) noexcept;

// --- Records -----------------------------------------------------------------------------------------

// The two reason texts of a flagged word.
namespace FlagReason {
inline const QString capitals = QStringLiteral("Unusual capitals");
inline const QString spaces = QStringLiteral("Missing spaces");
} // namespace FlagReason

// One flagged word of a name.
struct Misspelling
{
    QString word{};
    QStringList suggestions{};
    std::optional<QString> reason{}; // absent for a plain misspelling, else a FlagReason text
    // The dictionary is still searching for this word's guesses: `suggestions` is empty until they come
    // (Scanner::suggestionsFilledIn), and nothing may take its first suggestion as the fix meanwhile.
    bool suggestionsPending = false;

    bool operator==(const Misspelling&) const = default;
};

// One proposed clean-up of a name.
struct NameCleanup
{
    CleanupKind kind{};
    QString newName{}; // the whole name, extension included

    bool operator==(const NameCleanup& other) const
    {
        return kind.value() == other.kind.value() && newName == other.newName;
    }
};

// One checked item (file or folder) that has something to show.
struct Issue
{
    QUuid id = QUuid::createUuid();
    QUrl url{};
    bool isDirectory = false;
    QList<Misspelling> misspellings{};
    QDateTime modified = distantPast();
    QList<NameCleanup> cleanups{};

    QString name() const { return lastPathComponent(url); }
    QString folder() const { return parentPath(url); }
    // The flagged words in order, joined with ", ".
    QString wordsText() const;

    bool operator==(const Issue&) const = default;
};
// Every member can be moved in memory as it is: a long list of issues grows in place, without moving
// each one.
Q_DECLARE_TYPEINFO(Issue, Q_RELOCATABLE_TYPE);

// One word replacement.
struct WordFix
{
    QString word{};
    QString replacement{};

    bool operator==(const WordFix&) const = default;
};

// One row of the By Word list. Identity is the key.
struct WordGroup
{
    QString key{}; // the lower-cased misspelled word
    QString word{};
    QStringList suggestions{};
    bool suggestionsPending = false; // those of `word`'s misspelling (Misspelling::suggestionsPending)
    QList<Issue> issues{};

    const QString& id() const { return key; }
    qsizetype count() const { return issues.size(); }
};

// A one-word fix waiting for the user's confirmation.
struct PendingRename
{
    QUuid id = QUuid::createUuid(); // always new: leave it out when making one
    Issue example{};
    QString word{};
    QString replacement{};
    qsizetype count = 0;
    bool allOnly = false;
    bool addToList = false;

    // The name `example` would get with this one fix. Defined with the rename text operations
    // (nametools_rename.cpp).
    QString exampleNewName() const;
};

// A fix of several words at once waiting for confirmation.
struct PendingMulti
{
    QUuid id = QUuid::createUuid(); // always new: leave it out when making one
    QList<Issue> issues{};
    QList<WordFix> fixes{};
    bool everywhere = false;
    qsizetype targetCount = 0;
};

// One planned rename.
struct RenamePlanItem
{
    QUrl url{};
    QString newName{}; // the whole new name, extension included
};

// One move that was done.
struct RenameRecord
{
    QUrl from{};
    QUrl to{}; // for a move to the Trash, the item's place in the Trash
    // The moved item's device and inode, read right after a rename (0 and 0: not known). Undo moves
    // back only that item, never another one that has taken its name since.
    quint64 device = 0;
    quint64 inode = 0;
    // Its birth time in nanoseconds since the epoch, 0 where the file system records none: a freed
    // inode number goes straight to the next new file on some file systems (ext4).
    qint64 birth = 0;
};

// One undoable batch. Identity is the id.
struct RenameBatch
{
    QUuid id = QUuid::createUuid(); // always new: leave it out when making one
    QString title{};
    QDateTime date{};
    QList<RenameRecord> records{};
    BatchKind kind = BatchKind::rename;
    // The folder the batch worked in: undo reaches the items from there without following a link.
    // Empty: each item's own folder.
    QString base{};
};

// The result of renaming one item.
class RenameOutcome
{
public:
    enum class Kind { renamed, failed, unchanged };

    static RenameOutcome renamed(const QUrl& newUrl) { return RenameOutcome(Kind::renamed, newUrl, {}); }
    static RenameOutcome failed(const QString& reason) { return RenameOutcome(Kind::failed, {}, reason); }
    static RenameOutcome unchanged() { return RenameOutcome(Kind::unchanged, {}, {}); }

    Kind kind() const { return kind_; }
    // Where the item now lives (renamed only).
    const QUrl& url() const { return url_; }
    // Why it was not renamed (failed only).
    const QString& reason() const { return reason_; }

private:
    RenameOutcome(Kind kind, QUrl url, QString reason)
        : kind_(kind), url_(std::move(url)), reason_(std::move(reason))
    {
    }
    Kind kind_{};
    QUrl url_{};
    QString reason_{};
};

// One row of the Rename Tools preview. Identity is the id, new for every row made.
struct BatchPreviewItem
{
    QUuid id = QUuid::createUuid(); // always new: leave it out when making one
    QUrl url{};
    QString newName{};
    std::optional<QString> problem{}; // absent when ready; otherwise why the row will be skipped
};

// One row of the All Items list. Identity is the path.
struct ItemRow
{
    QUrl url{};
    QDateTime modified = distantPast();

    QString id() const { return filePath(url); }
    QString name() const { return lastPathComponent(url); }
    QString folder() const { return parentPath(url); }

    bool operator==(const ItemRow&) const = default;
};

// The saved results of one folder. Identity is the folder's path.
struct OpenCheck
{
    QUrl root{};
    QList<Issue> issues{};
    QList<QUrl> allItems{};
    qsizetype scanned = 0;
    std::optional<QDateTime> lastScanDate{};
    QString status{};
    ResultsMode resultsMode = ResultsMode::byName;
    QSet<QString> markedForTrash{}; // paths

    QString id() const { return filePath(root); }
    QString name() const { return lastPathComponent(root); }
};

size_t qHash(const Misspelling& value, size_t seed = 0) noexcept;
size_t qHash(const NameCleanup& value, size_t seed = 0) noexcept;
size_t qHash(const Issue& value, size_t seed = 0) noexcept;
size_t qHash(const WordFix& value, size_t seed = 0) noexcept;
size_t qHash(const ItemRow& value, size_t seed = 0) noexcept;
