#pragma once

// The rename log: a CSV file that records every move the application performs on disk, for the user.
// The application only appends to it and never reads it back.

#include "model/types.h"
#include "platform/filesystem.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

namespace renamelog {

// "Date","Action","Old Path","New Path"
QString headerLine();
// UTC to the second with a trailing Z: 2024-05-01T09:30:00Z.
QString dateText(const QDateTime& date);

} // namespace renamelog

// Appends the rows of one call (one action, one date) to the log. Each row is one write on the file,
// opened for appending once per call, so that a crash part-way through a batch still leaves the record of
// every move made before it. Failures are swallowed: a log that cannot be written never stops a rename.
// Only a regular file is written (a link or a named pipe at the log's place is refused, and that refusal
// is the one failure the caller shows); a row cut off by a full disk is taken back by the file system,
// and one left by a crash is closed (an open quote, a missing line feed) before the next row.
class RenameLogWriter
{
public:
    RenameLogWriter(platform::FileSystem& fileSystem, QString logPath, const QString& action,
                    const QDateTime& date);

    void append(const RenameRecord& record);
    // The same row from the paths themselves.
    void append(const QString& fromPath, const QString& toPath);
    void append(const QList<RenameRecord>& records);
    // " The rename log wasn't written: …" when something other than a file holds its place; empty
    // otherwise.
    QString refusal() const { return refusal_; }

private:
    void write(QByteArray rows);
    // What goes before the first row so that it starts a line of its own outside any quoted field.
    QByteArray closingOfCutRow(qint64 size);
    QByteArray row(const QString& from, const QString& to) const;

    platform::FileSystem& fileSystem_;
    QString path_;
    std::unique_ptr<platform::FileSystem::Appender> file_; // opened on the first row
    QByteArray rowStart_; // the date and action fields, the same on every row of the call
    // Whether the file is known to end with a whole line. False at first and after a failed write,
    // which may have left part of a line behind.
    bool endKnown_ = false;
    QString refusal_;
};
