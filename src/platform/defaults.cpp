/*
 * Turns stored setting values into flags, integers, texts, lists and dates, and keeps them in a
 * JSON file that one process at a time may write. A lookup takes the stored value first and falls
 * back on the registered default. The store takes its lock before it loads, because loading may
 * move a damaged file, which only the holder of the lock may do. From then on reads are served
 * from memory, and each change rewrites the whole document. Once the store is read-only, changes
 * still reach memory but not the disk, and the last error says why.
 */
#include "platform/defaults.h"

#include "platform/filesystem.h"
#include "platform/locations.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>

#include <cerrno>
#include <cmath>
#include <limits>

namespace platform {
namespace {

// Skips white space and an optional sign; returns the position of the first digit (or of whatever is there).
qsizetype afterSign(const QString& text, bool* negative)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    *negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        *negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    return i;
}

// Only 0 to 9 count, unlike QChar::isDigit(), because leadingInteger() gets a digit's value by
// subtracting '0'.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The leading decimal integer of a text ("12 apples" gives 12), 0 when there is none; saturates.
qint64 leadingInteger(const QString& text)
{
    bool negative = false;
    qsizetype i = afterSign(text, &negative);
    qint64 value = 0;
    for (; i < text.size() && isAsciiDigit(text.at(i)); ++i) {
        const int digit = text.at(i).unicode() - '0';
        // Tested before multiplying, so that the sum never overflows. With 922337203685477580 so
        // far, a next digit of 7 just fits and gives the largest qint64; an 8 saturates. A
        // negative text saturates at the minimum, which is also the right answer for
        // "-9223372036854775808".
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

// "yes", "true" (by their first letter, in either case) and texts that start with a non-zero number are true.
bool textAsFlag(const QString& text)
{
    bool negative = false;
    qsizetype i = afterSign(text, &negative);
    if (i >= text.size())
        return false;
    const QChar first = text.at(i).toLower();
    // A minus sign rules out the words but not the numbers: "-yes" is false, "-1" is true.
    if (!negative && (first == QLatin1Char('y') || first == QLatin1Char('t')))
        return true;
    // Leading zeros are skipped so that the first digit left, if there is one, is not zero: "007"
    // is true, while "0", "000" and "0.5" are false.
    while (i < text.size() && text.at(i) == QLatin1Char('0'))
        ++i;
    return i < text.size() && isAsciiDigit(text.at(i));
}

} // namespace

bool DefaultsValue::toFlag() const
{
    switch (type()) {
    case Type::Flag:
        return std::get<bool>(value_);
    case Type::Integer:
        return std::get<qint64>(value_) != 0;
    case Type::Text:
        return textAsFlag(std::get<QString>(value_));
    // Lists, dates and None have no meaning as a flag and count as false.
    default:
        return false;
    }
}

qint64 DefaultsValue::toInteger() const
{
    switch (type()) {
    case Type::Flag:
        return std::get<bool>(value_) ? 1 : 0;
    case Type::Integer:
        return std::get<qint64>(value_);
    case Type::Text:
        return leadingInteger(std::get<QString>(value_));
    default:
        return 0;
    }
}

QString DefaultsValue::toText() const
{
    switch (type()) {
    case Type::Flag:
        return std::get<bool>(value_) ? QStringLiteral("1") : QStringLiteral("0");
    case Type::Integer:
        return QString::number(std::get<qint64>(value_));
    case Type::Text:
        return std::get<QString>(value_);
    case Type::Date:
        // This form drops the milliseconds; encodeEntry() formats dates itself to keep them.
        return std::get<QDateTime>(value_).toString(Qt::ISODate);
    default:
        return {};
    }
}

QStringList DefaultsValue::toTextList() const
{
    // No conversion from other types: a single text gives an empty list, not a list of one.
    return isTextList() ? std::get<QStringList>(value_) : QStringList();
}

QDateTime DefaultsValue::toDate() const
{
    return isDate() ? std::get<QDateTime>(value_) : QDateTime();
}

void UserDefaults::registerDefaults(const QList<std::pair<QString, DefaultsValue>>& defaults)
{
    for (const auto& [key, value] : defaults)
        registered_.insert(key, value);
}

DefaultsValue UserDefaults::registeredDefault(const QString& key) const
{
    return registered_.value(key);
}

// None stands for "not stored", so removing a key brings its registered default back into view.
DefaultsValue UserDefaults::value(const QString& key) const
{
    const DefaultsValue stored = storedValue(key);
    return stored.isNone() ? registeredDefault(key) : stored;
}

// ----------------------------------------------------------------------------------------------------------
// The JSON store

namespace {

const QString kFormatName = QStringLiteral("quillvane-settings");
constexpr int kFormatVersion = 1;
// Integers beyond this lose digits as JSON numbers (doubles), so they are written as texts.
constexpr qint64 kLargestExactDouble = qint64(1) << 53;

// These names are part of the file format: decodeEntry() compares against the same literals, so a
// renamed one would turn the entries of existing files into foreign ones.
QString typeName(DefaultsValue::Type type)
{
    switch (type) {
    case DefaultsValue::Type::Flag:
        return QStringLiteral("flag");
    case DefaultsValue::Type::Integer:
        return QStringLiteral("integer");
    case DefaultsValue::Type::Text:
        return QStringLiteral("text");
    case DefaultsValue::Type::TextList:
        return QStringLiteral("list");
    case DefaultsValue::Type::Date:
        return QStringLiteral("date");
    case DefaultsValue::Type::None:
        break;
    }
    return {};
}

QJsonObject encodeEntry(const DefaultsValue& value)
{
    QJsonObject entry;
    entry.insert(QStringLiteral("type"), typeName(value.type()));
    switch (value.type()) {
    case DefaultsValue::Type::Flag:
        entry.insert(QStringLiteral("value"), value.toFlag());
        break;
    case DefaultsValue::Type::Integer: {
        const qint64 number = value.toInteger();
        // Both bounds are exclusive: 9007199254740991 is written as a number, 9007199254740992 (2
        // to the power 53) as a text. decodeEntry() accepts either form under the type "integer".
        if (number > -kLargestExactDouble && number < kLargestExactDouble)
            entry.insert(QStringLiteral("value"), double(number));
        else
            entry.insert(QStringLiteral("value"), QString::number(number));
        break;
    }
    case DefaultsValue::Type::Text:
        entry.insert(QStringLiteral("value"), value.toText());
        break;
    case DefaultsValue::Type::TextList:
        entry.insert(QStringLiteral("value"), QJsonArray::fromStringList(value.toTextList()));
        break;
    case DefaultsValue::Type::Date:
        // Milliseconds are written because decodeEntry() parses with the same format, so a date
        // comes back as precise as it was.
        entry.insert(QStringLiteral("value"), value.toDate().toString(Qt::ISODateWithMs));
        break;
    case DefaultsValue::Type::None:
        break;
    }
    return entry;
}

// None when the entry is not one that this version understands.
DefaultsValue decodeEntry(const QJsonValue& json)
{
    if (!json.isObject())
        return {};
    const QJsonObject entry = json.toObject();
    const QString type = entry.value(QStringLiteral("type")).toString();
    const QJsonValue value = entry.value(QStringLiteral("value"));
    if (type == QLatin1String("flag") && value.isBool())
        return DefaultsValue(value.toBool());
    if (type == QLatin1String("integer")) {
        if (value.isDouble()) {
            const double number = value.toDouble();
            // The cast to qint64 is undefined for doubles out of its range, which ends near
            // 9.22e18, so the limit stays a little below. Fractions are refused rather than
            // rounded: 3.0 is read as 3, 3.5 gives None.
            if (std::isfinite(number) && std::floor(number) == number && std::fabs(number) < 9.2e18)
                return DefaultsValue(qint64(number));
            return {};
        }
        if (value.isString()) {
            bool ok = false;
            const qint64 number = value.toString().toLongLong(&ok);
            return ok ? DefaultsValue(number) : DefaultsValue();
        }
        return {};
    }
    if (type == QLatin1String("text") && value.isString())
        return DefaultsValue(value.toString());
    if (type == QLatin1String("list") && value.isArray()) {
        QStringList texts;
        for (const QJsonValue item : value.toArray()) {
            // One item that is not a text rejects the whole list, so load() keeps the entry as it
            // was instead of a shortened list that the next save would make permanent.
            if (!item.isString())
                return {};
            texts.append(item.toString());
        }
        return DefaultsValue(texts);
    }
    if (type == QLatin1String("date") && value.isString()) {
        QDateTime date = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
        return date.isValid() ? DefaultsValue(date) : DefaultsValue();
    }
    return {};
}

QString parentFolder(const QString& path)
{
    return QFileInfo(path).path();
}

QString fileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

} // namespace

struct JsonUserDefaults::State
{
    std::unique_ptr<PosixFileSystem> ownFileSystem;
    // Points either to ownFileSystem or to one that the caller owns and must keep alive as long as
    // the store.
    FileSystem* fileSystem = nullptr;
    QString path;
    // Held as long as the store may write; destroying the QLockFile releases it.
    std::unique_ptr<QLockFile> lock;

    // A key is in here or in foreignEntries, not in both: load() sorts each entry into one of
    // them, and setValue() takes the key out of the other.
    QHash<QString, DefaultsValue> values;
    // Entries this version cannot read (a newer kind, say): written back untouched.
    QJsonObject foreignEntries;
    bool readOnly = false;
    QString lastError;

    void takeLock(const QString& lockFolder);
    void load();
    void moveDamagedFileAside();
    QByteArray documentText(const QHash<QString, DefaultsValue>& entries) const;
    bool save();
};

// Tries the lock folder first, when there is one, then a place beside the settings file. It ends
// with the lock held or with the store read-only and lastError set.
void JsonUserDefaults::State::takeLock(const QString& lockFolder)
{
    QStringList candidates;
    if (!lockFolder.isEmpty()) {
        // One lock per settings file, so that stores of different files never block each other.
        const QByteArray digest = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex();
        candidates.append(lockFolder + QStringLiteral("/quillvane-settings-") +
                          QString::fromLatin1(digest.left(16)) + QStringLiteral(".lock"));
    }
    candidates.append(path + QStringLiteral(".lock"));

    for (const QString& candidate : candidates) {
        // Only the folder of the last candidate, the settings file's own, is created; a lock
        // folder that does not exist just makes its attempt fail, and the next place is tried.
        if (candidate == candidates.last())
            fileSystem->createDirectory(parentFolder(candidate));
        auto attempt = std::make_unique<QLockFile>(candidate);
        // Only a lock whose process has died is stale, however old it is.
        attempt->setStaleLockTime(0);
        // A wait of 0 means one attempt, so a start is not held up by another process that has the
        // lock.
        if (attempt->tryLock(0)) {
            lock = std::move(attempt);
            return;
        }
        // Somebody else holds this lock, so the search must stop: going on to the next place could
        // succeed there and leave two processes writing the same file.
        if (attempt->error() == QLockFile::LockFailedError) {
            readOnly = true;
            lastError = QStringLiteral("Another Quillvane is running; settings are not saved by this one.");
            return;
        }
        // The lock could not be made here at all (no permission, say): try the next place.
    }
    readOnly = true;
    lastError = QStringLiteral("Quillvane couldn't lock its settings file, so settings are not saved.");
}

void JsonUserDefaults::State::load()
{
    const FileFacts facts = fileSystem->facts(path);
    // No file yet is the normal first start: the store stays empty and writable, and the first
    // save creates the file. Any other error goes on to the branch for unreadable files.
    if (facts.error.code == ENOENT)
        return;
    FileContents contents;
    if (facts.exists())
        contents = fileSystem->readFile(path, kMaxSettingsFileBytes);
    else
        contents.error = facts.error;
    if (contents.error.failed()) {
        // Never replace a file that could not be read: it may hold good settings.
        readOnly = true;
        lastError =
            QStringLiteral("Quillvane couldn't read its settings file (%1), so settings are not saved.")
                .arg(contents.error.message);
        return;
    }

    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(contents.bytes, &parseError);
    const QJsonObject root = document.object();
    const QJsonValue entries = root.value(QStringLiteral("values"));
    // A valid JSON file with another format name, or without an object under "values", is treated
    // like broken JSON. An empty file ends here too, since it does not parse.
    if (parseError.error != QJsonParseError::NoError || !document.isObject() ||
        root.value(QStringLiteral("format")).toString() != kFormatName || !entries.isObject()) {
        moveDamagedFileAside();
        return;
    }
    const QJsonObject object = entries.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const DefaultsValue value = decodeEntry(it.value());
        if (value.isNone())
            foreignEntries.insert(it.key(), it.value());
        else
            values.insert(it.key(), value);
    }
}

void JsonUserDefaults::State::moveDamagedFileAside()
{
    // Without the lock the file belongs to another process, so it is left where it is.
    if (readOnly) {
        lastError = QStringLiteral("The settings file is damaged; Quillvane uses the default settings.");
        return;
    }
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = path + QStringLiteral(".corrupt-") + stamp;
    FileError error;
    QString aside;
    // Two damaged files in the same second would get the same name, so a taken name is followed by
    // "-2", "-3" and so on up to "-100". Any error but EEXIST ends the loop at once, since another
    // name would not help. If all the names are taken, EEXIST is still in `error` and the store
    // becomes read-only below.
    for (int attempt = 1; attempt <= 100; ++attempt) {
        aside = attempt == 1 ? base : base + QLatin1Char('-') + QString::number(attempt);
        error = fileSystem->moveNoReplace(path, aside);
        if (error.code != EEXIST)
            break;
    }
    if (error.ok()) {
        // The store stays writable here: the path is free now, so the next save starts a new file.
        lastError = QStringLiteral("The settings file was damaged, so Quillvane started with the default "
                                   "settings. The damaged file is kept as “%1”.")
                        .arg(fileName(aside));
    } else {
        readOnly = true;
        lastError = QStringLiteral("The settings file is damaged and couldn't be set aside (%1), so settings "
                                   "are not saved.")
                        .arg(error.message);
    }
}

QByteArray JsonUserDefaults::State::documentText(const QHash<QString, DefaultsValue>& entries) const
{
    // Starts from the foreign entries and puts the known ones over them, so a known value wins if
    // a key is in both.
    QJsonObject encoded = foreignEntries;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        encoded.insert(it.key(), encodeEntry(it.value()));
    QJsonObject root;
    root.insert(QStringLiteral("format"), kFormatName);
    root.insert(QStringLiteral("version"), kFormatVersion);
    root.insert(QStringLiteral("values"), encoded);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool JsonUserDefaults::State::save()
{
    // lastError is left alone, so it goes on giving the reason why the store became read-only.
    if (readOnly)
        return false;
    const QByteArray text = documentText(values);
    // load() reads with the same limit, so a larger file would be refused at the next start and
    // the store would become read-only. The file on disk keeps its earlier content, while `values`
    // in memory keeps the change.
    if (text.size() > kMaxSettingsFileBytes) {
        lastError =
            QStringLiteral("Quillvane couldn't save its settings: they would pass %1 MB, more than it "
                           "reads back.")
                .arg(kMaxSettingsFileBytes / (1024 * 1024));
        return false;
    }
    FileError error = fileSystem->createDirectory(parentFolder(path));
    if (error.ok())
        // A settings file that is a link (a dotfile manager's) stays one: its target takes the text.
        error = fileSystem->writeFileTheNameStandsFor(path, text, FileSystem::LinkTarget::ownRegularFile);
    if (error.failed()) {
        lastError = QStringLiteral("Quillvane couldn't save its settings: %1").arg(error.message);
        return false;
    }
    lastError.clear();
    return true;
}

namespace {

// The bytes a text takes inside a JSON string as Qt writes it: UTF-8, with the quote, the backslash and
// the control characters escaped.
qint64 jsonStringBytes(const QString& text)
{
    qint64 bytes = text.toUtf8().size();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\' || u == u'\b' || u == u'\f' || u == u'\n' || u == u'\r' || u == u'\t')
            bytes += 1;
        else if (u < 0x20)
            bytes += 5;
    }
    return bytes;
}

} // namespace

// Tells how many texts from the front of `more` can be added to the list under `key` before save()
// would refuse the document. Nothing is changed: the sizes come from copies of the entries.
qsizetype JsonUserDefaults::textsThatFit(const QString& key, const QStringList& more) const
{
    // A read-only store writes nothing, so the file's limit does not hold anything back.
    if (more.isEmpty() || d_->readOnly)
        return more.size();
    const QStringList current = d_->values.value(key).toTextList();
    const auto sizeWith = [&](const QStringList& texts) {
        QHash<QString, DefaultsValue> entries = d_->values;
        entries.insert(key, texts);
        return qint64(d_->documentText(entries).size());
    };
    // The whole list is measured as it would be written; only a list that does not fit is counted text
    // by text, from what one more text costs in the file beside its own bytes (indentation, quotes, comma).
    const qint64 withFirst = sizeWith(current + more.mid(0, 1));
    if (withFirst > kMaxSettingsFileBytes)
        return 0;
    if (sizeWith(current + more) <= kMaxSettingsFileBytes)
        return more.size();
    // Adding the first text a second time shows what one more item costs in a list that already
    // has one. If the document grows by 30 bytes and the text's own bytes are 10, the other 20 are
    // the cost of each item. The first item can't serve for this, as it may also bring in the
    // entry itself.
    const qint64 perText =
        sizeWith(current + more.mid(0, 1) + more.mid(0, 1)) - withFirst - jsonStringBytes(more.first());
    qint64 size = withFirst;
    // The first text is already part of withFirst, so counting goes on from the second, at index
    // 1.
    qsizetype fit = 1;
    while (fit < more.size()) {
        size += perText + jsonStringBytes(more.at(fit));
        if (size > kMaxSettingsFileBytes)
            break;
        // Counting stops at the first text that does not fit, even if a shorter one follows, so
        // the result is a length from the front of `more`.
        ++fit;
    }
    return fit;
}

JsonUserDefaults::JsonUserDefaults() : d_(std::make_unique<State>())
{
    d_->ownFileSystem = std::make_unique<PosixFileSystem>();
    d_->fileSystem = d_->ownFileSystem.get();
    d_->path = standardFilePath();
    // With no lock folder, the only candidate is the lock beside the settings file.
    d_->takeLock({});
    d_->load();
}

// The file system is kept by address, not copied, so it must outlive this object.
JsonUserDefaults::JsonUserDefaults(FileSystem& fileSystem, const QString& filePath, const QString& lockFolder)
    : d_(std::make_unique<State>())
{
    d_->fileSystem = &fileSystem;
    d_->path = filePath;
    d_->takeLock(lockFolder);
    d_->load();
}

JsonUserDefaults::~JsonUserDefaults() = default;

void JsonUserDefaults::close()
{
    // Without the lock another Quillvane may take the file at any moment: nothing more is written.
    d_->lock.reset();
    // A store that was read-only before keeps its earlier, more telling error. Values can still be
    // read after closing.
    if (!d_->readOnly) {
        d_->readOnly = true;
        d_->lastError = QStringLiteral("Quillvane is quitting, so settings are no longer saved.");
    }
}

QString JsonUserDefaults::standardFilePath()
{
    return locations::appConfigFolder() + QStringLiteral("/settings.json");
}

QString JsonUserDefaults::filePath() const
{
    return d_->path;
}

DefaultsValue JsonUserDefaults::storedValue(const QString& key) const
{
    return d_->values.value(key);
}

QStringList JsonUserDefaults::storedKeys() const
{
    // QHash gives its keys in no fixed order, so they are sorted for a stable result. Keys of
    // foreign entries are not listed.
    QStringList keys = d_->values.keys();
    keys.sort();
    return keys;
}

// The value is in effect for later reads even when this returns false; the result only tells
// whether it reached the file. Storing None is the same as removing the key.
bool JsonUserDefaults::setValue(const QString& key, const DefaultsValue& value)
{
    if (value.isNone())
        return remove(key);
    d_->values.insert(key, value);
    d_->foreignEntries.remove(key);
    return d_->save();
}

bool JsonUserDefaults::remove(const QString& key)
{
    // A foreign entry is invisible to storedValue() but is still in the file, so removing it needs
    // a save as well.
    const bool wasStored = d_->foreignEntries.contains(key);
    d_->foreignEntries.remove(key);
    // Nothing was stored under the key, so the file is not rewritten; the result is true unless
    // the store is read-only.
    if (!d_->values.remove(key) && !wasStored)
        return !d_->readOnly;
    return d_->save();
}

bool JsonUserDefaults::isReadOnly() const
{
    return d_->readOnly;
}

QString JsonUserDefaults::lastError() const
{
    return d_->lastError;
}

// Asks the file system on each call, so a change made to the file by another program shows too.
// The date is invalid while there is no file.
QDateTime JsonUserDefaults::lastWritten() const
{
    const FileFacts facts = d_->fileSystem->facts(d_->path);
    return facts.exists() ? facts.modified : QDateTime();
}

} // namespace platform
