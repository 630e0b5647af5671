#pragma once

#include "platform/defaults.h"

#include <QHash>

namespace platform {

// User defaults held in memory, for tests. "Saving" can be made to fail: the value is then kept in
// memory but not in savedValues(), as with a real store whose file cannot be written.
class MemoryUserDefaults : public UserDefaults
{
public:
    DefaultsValue storedValue(const QString& key) const override;
    QStringList storedKeys() const override;
    bool setValue(const QString& key, const DefaultsValue& value) override;
    bool remove(const QString& key) override;
    bool isReadOnly() const override { return readOnly_; }
    QString lastError() const override { return lastError_; }

    // Puts a value in place as if it had been read from disk; not counted as a write.
    void seed(const QString& key, const DefaultsValue& value);
    void setReadOnly(bool readOnly);
    // While set, every save fails with this message.
    void setWriteFailure(const QString& message);
    void clearWriteFailure() { writeFailure_.clear(); }

    // Successful saves and removals so far.
    int writeCount() const { return writeCount_; }
    // What a new store would read back.
    QHash<QString, DefaultsValue> savedValues() const { return saved_; }

private:
    bool save();

    QHash<QString, DefaultsValue> values_;
    QHash<QString, DefaultsValue> saved_;
    bool readOnly_ = false;
    QString writeFailure_;
    QString lastError_;
    int writeCount_ = 0;
};

} // namespace platform
