/*
 * Keeps two maps: reads and changes use values_, and a successful save() copies it whole into
 * saved_. A change whose save fails therefore stays readable, and the next successful save carries
 * it over too. Seeding fills both maps directly and skips save().
 */
#include "platform/fakes/memory_user_defaults.h"

namespace platform {

DefaultsValue MemoryUserDefaults::storedValue(const QString& key) const
{
    return values_.value(key);
}

QStringList MemoryUserDefaults::storedKeys() const
{
    QStringList keys = values_.keys();
    // QHash has no fixed order, so sorting gives callers a stable list.
    keys.sort();
    return keys;
}

bool MemoryUserDefaults::setValue(const QString& key, const DefaultsValue& value)
{
    if (value.isNone())
        return remove(key);
    values_.insert(key, value);
    return save();
}

bool MemoryUserDefaults::remove(const QString& key)
{
    // Removing an absent key saves nothing, so the write count and last error stay as they were.
    if (!values_.remove(key))
        return !readOnly_;
    return save();
}

void MemoryUserDefaults::seed(const QString& key, const DefaultsValue& value)
{
    if (value.isNone()) {
        values_.remove(key);
        saved_.remove(key);
    } else {
        values_.insert(key, value);
        saved_.insert(key, value);
    }
}

void MemoryUserDefaults::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    lastError_ = readOnly
                     ? QStringLiteral("Another Quillvane is running; settings are not saved by this one.")
                     : QString();
}

void MemoryUserDefaults::setWriteFailure(const QString& message)
{
    // save() takes an empty text as no failure, so an empty message is replaced.
    writeFailure_ = message.isEmpty() ? QStringLiteral("Quillvane couldn't save its settings.") : message;
}

bool MemoryUserDefaults::save()
{
    // Tested first, so lastError_ keeps its present text even when a write failure is set too.
    if (readOnly_)
        return false;
    if (!writeFailure_.isEmpty()) {
        lastError_ = writeFailure_;
        return false;
    }
    saved_ = values_;
    lastError_.clear();
    ++writeCount_;
    return true;
}

} // namespace platform
