#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <variant>

namespace platform {

// The largest settings file, and the largest safety copy of My Word List, that is read or written: a
// change that would make either larger is refused, so that no later start is locked out by a file it
// will not read.
inline constexpr qint64 kMaxSettingsFileBytes = 16 * 1024 * 1024;

// One value of the user defaults: a flag, an integer, a text, a list of texts or a date (UTC).
// The kind is kept exactly, so a list of one word stays a list and a date stays a date.
class DefaultsValue
{
public:
    enum class Type { None, Flag, Integer, Text, TextList, Date };

    DefaultsValue() = default;
    DefaultsValue(bool flag) : value_(flag) {}
    DefaultsValue(int integer) : value_(qint64(integer)) {}
    DefaultsValue(qint64 integer) : value_(integer) {}
    DefaultsValue(const char* text) : value_(QString::fromUtf8(text)) {}
    DefaultsValue(const QString& text) : value_(text) {}
    DefaultsValue(const QStringList& texts) : value_(texts) {}
    DefaultsValue(const QDateTime& date) : value_(date.toUTC()) {}

    Type type() const { return static_cast<Type>(value_.index()); }
    bool isNone() const { return type() == Type::None; }
    bool isFlag() const { return type() == Type::Flag; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isText() const { return type() == Type::Text; }
    bool isTextList() const { return type() == Type::TextList; }
    bool isDate() const { return type() == Type::Date; }

    // Conversions in the manner of a property-list store: a flag reads as 0/1, a text "true"/"yes"/a
    // non-zero number reads as true, a text with a leading integer reads as that integer, a number reads
    // as its text. A kind that has no sensible conversion gives the empty value of the asked kind.
    bool toFlag() const;
    qint64 toInteger() const;
    QString toText() const;         // null QString for a list, a date text (ISO 8601) for a date
    QStringList toTextList() const; // empty unless the value is a list of texts
    QDateTime toDate() const;       // invalid unless the value is a date

    bool operator==(const DefaultsValue& other) const = default;

private:
    std::variant<std::monostate, bool, qint64, QString, QStringList, QDateTime> value_;
};

// The user defaults: a registration domain held in memory (never saved) under a persistent, typed store.
// Each getter gives the stored value when there is one, otherwise the registered default, converted to
// the asked kind. Setters keep the new value in memory even when it cannot be saved; they return false
// then, and lastError() tells why. Main thread only.
class UserDefaults
{
public:
    virtual ~UserDefaults() = default;

    // Adds (or replaces) registered defaults. Registration is not saved.
    void registerDefaults(const QList<std::pair<QString, DefaultsValue>>& defaults);
    DefaultsValue registeredDefault(const QString& key) const;

    // The stored value only (None when the key is not stored), without any fallback or conversion.
    virtual DefaultsValue storedValue(const QString& key) const = 0;
    virtual QStringList storedKeys() const = 0;
    bool isStored(const QString& key) const { return !storedValue(key).isNone(); }

    // The stored value, else the registered default, else None.
    DefaultsValue value(const QString& key) const;

    bool flag(const QString& key) const { return value(key).toFlag(); }
    qint64 integer(const QString& key) const { return value(key).toInteger(); }
    QString text(const QString& key) const { return value(key).toText(); }
    QStringList textList(const QString& key) const { return value(key).toTextList(); }
    QDateTime date(const QString& key) const { return value(key).toDate(); }

    // Storing None is the same as remove(key).
    virtual bool setValue(const QString& key, const DefaultsValue& value) = 0;
    virtual bool remove(const QString& key) = 0;

    bool setFlag(const QString& key, bool flag) { return setValue(key, DefaultsValue(flag)); }
    bool setInteger(const QString& key, qint64 integer) { return setValue(key, DefaultsValue(integer)); }
    bool setText(const QString& key, const QString& text) { return setValue(key, DefaultsValue(text)); }
    bool setTextList(const QString& key, const QStringList& texts)
    {
        return setValue(key, DefaultsValue(texts));
    }
    bool setDate(const QString& key, const QDateTime& date) { return setValue(key, DefaultsValue(date)); }

    // How many of `more`, in their order, could be saved with the list of texts stored under `key`: all
    // of them unless the store has a size limit that they would pass. A change that could not be saved
    // is refused by asking first, since a store keeps an unsaved value in memory and every later save
    // would fail with it.
    virtual qsizetype textsThatFit(const QString& key, const QStringList& more) const
    {
        Q_UNUSED(key);
        return more.size();
    }

    // True when changes are kept for this session only (for example another instance owns the file).
    virtual bool isReadOnly() const = 0;
    // The latest problem in plain words, or empty when the last operation went well and the store is
    // writable. Stays set while the store is read-only.
    virtual QString lastError() const = 0;
    // When the stored settings were last written (the file's date), invalid when not known.
    virtual QDateTime lastWritten() const { return {}; }

private:
    QHash<QString, DefaultsValue> registered_;
};

class FileSystem;

// The user defaults kept in a typed JSON document, by default $XDG_CONFIG_HOME/Quillvane/settings.json,
// rewritten whole and atomically on every change. A lock beside the file (never in the runtime folder,
// which two sessions of one user need not share) makes sure that only one store writes the file: a store that
// finds the lock held by a live process reads the file but keeps its changes in memory (isReadOnly()). A file
// that is not a valid settings document is moved aside to "settings.json.corrupt-<date>" before the first
// write; a file that exists but cannot be read makes the store read-only, so it is never replaced unread.
class JsonUserDefaults final : public UserDefaults
{
public:
    // The standard place, on the real file system.
    JsonUserDefaults();
    // fileSystem must outlive the store. An empty lockFolder means beside the file.
    JsonUserDefaults(FileSystem& fileSystem, const QString& filePath, const QString& lockFolder = {});
    ~JsonUserDefaults() override;

    JsonUserDefaults(const JsonUserDefaults&) = delete;
    JsonUserDefaults& operator=(const JsonUserDefaults&) = delete;

    static QString standardFilePath();
    QString filePath() const;

    DefaultsValue storedValue(const QString& key) const override;
    QStringList storedKeys() const override;
    bool setValue(const QString& key, const DefaultsValue& value) override;
    bool remove(const QString& key) override;
    // Counted against kMaxSettingsFileBytes, in the bytes that the file would take.
    qsizetype textsThatFit(const QString& key, const QStringList& more) const override;
    bool isReadOnly() const override;
    QString lastError() const override;
    QDateTime lastWritten() const override;

    // Lets go of the file at the end of the program: the lock is removed, so that it is not left behind,
    // and any later change stays in memory.
    void close();

private:
    struct State;
    std::unique_ptr<State> d_;
};

} // namespace platform
