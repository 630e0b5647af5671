#pragma once

// The safety copy of My Word List: a plain UTF-8 text file, one word per line, kept apart from the
// settings so that the list can be put back when the stored list has gone. It is rewritten whole, through
// a temporary file, on every change of the list, and read only at start-up.

#include "platform/defaults.h"
#include "platform/filesystem.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace WordListSafetyCopy {

// The standard place: $XDG_DATA_HOME/Quillvane/Backup/My Word List.txt (~/.local/share when unset).
QString standardPath();
// The file inside a given application data folder (the standard one is $XDG_DATA_HOME/Quillvane).
QString path(const QString& appDataFolder);
QUrl url(const QString& appDataFolder);

// The largest copy that is read or written (the settings' own cap: the copy stands in for the list).
inline constexpr qint64 kMaxBytes = platform::kMaxSettingsFileBytes;

struct ReadResult
{
    enum class State { missing, unreadable, read };

    State state = State::missing;
    QStringList words;         // in file order, trimmed, without empty lines
    platform::FileError error; // why it could not be read (unreadable only)
    bool isUnreadable() const { return state == State::unreadable; }
};

// Reads the copy. Bytes that are not valid UTF-8 make the whole file unreadable, never words with
// replacement characters. Lines are split at every line break (also CR LF and the Unicode separators),
// trimmed of spaces and tabs, and empty lines are dropped; order and duplicates are kept.
ReadResult read(const platform::FileSystem& fileSystem, const QString& path);

// The file's text: one word per line, each line ending in a line feed (an empty list is one line feed).
QByteArray encode(const QStringList& words);

// Writes the whole list atomically, creating the folder first. The old file stays as it was when this
// fails, or when the copy would pass kMaxBytes.
platform::FileError write(platform::FileSystem& fileSystem, const QString& path, const QStringList& words);

// Moves an unreadable copy out of the way under a name that no other item has, beside it, so that it can
// never be overwritten. Gives the new path, or the error (the copy is then still in place).
struct SetAsideResult
{
    platform::FileError error;
    QString newPath;
};
SetAsideResult setAside(platform::FileSystem& fileSystem, const QString& path, const QDateTime& now);

} // namespace WordListSafetyCopy
