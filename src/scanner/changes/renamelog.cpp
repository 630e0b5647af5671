// The rename log: its place, its rows, and showing it in the file manager.
#include "scanner/changes/rename_log.h"

#include "model/nametools_display.h"
#include "platform/locations.h"
#include "scanner/scanner.h"

#include <QFileInfo>

#include <cerrno>

namespace renamelog {

QString headerLine()
{
    return NameTools::csv({QStringLiteral("Date"), QStringLiteral("Action"), QStringLiteral("Old Path"),
                           QStringLiteral("New Path")});
}

QString dateText(const QDateTime& date)
{
    return date.toUTC().toString(Qt::ISODate);
}

} // namespace renamelog

RenameLogWriter::RenameLogWriter(platform::FileSystem& fileSystem, QString logPath, const QString& action,
                                 const QDateTime& date)
    : fileSystem_(fileSystem), path_(std::move(logPath)),
      rowStart_(NameTools::csv({renamelog::dateText(date), action}).toUtf8() + ',')
{
}

void RenameLogWriter::append(const RenameRecord& record)
{
    write(row(filePath(record.from), filePath(record.to)));
}

void RenameLogWriter::append(const QString& fromPath, const QString& toPath)
{
    write(row(fromPath, toPath));
}

void RenameLogWriter::append(const QList<RenameRecord>& records)
{
    if (records.isEmpty())
        return;
    QByteArray rows;
    for (const RenameRecord& record : records)
        rows += row(filePath(record.from), filePath(record.to));
    write(std::move(rows));
}

namespace {

// One field as NameTools::csv writes it, appended in place as UTF-8: a batch writes thousands of rows.
void appendQuoted(QByteArray& out, const QString& field)
{
    out += '"';
    const QByteArray bytes = field.toUtf8();
    if (bytes.contains('"'))
        out += QByteArray(bytes).replace('"', "\"\"");
    else
        out += bytes;
    out += '"';
}

} // namespace

QByteArray RenameLogWriter::row(const QString& from, const QString& to) const
{
    QByteArray line;
    line.reserve(rowStart_.size() + (from.size() + to.size()) * 3 + 6);
    line += rowStart_;
    appendQuoted(line, from);
    line += ',';
    appendQuoted(line, to);
    line += '\n';
    return line;
}

QByteArray RenameLogWriter::closingOfCutRow(qint64 size)
{
    // Every quote toggles the quoted state (a doubled one twice), so the file's count of them says
    // whether it ends inside a field. Past a size read back only the part after the last row's end.
    constexpr qint64 wholeFileLimit = 256 * 1024 * 1024;
    const platform::FileSystem::Tail end = file_->tail(qMin(size, wholeFileLimit));
    if (end.error.failed() || end.bytes.isEmpty())
        return "\n";
    QByteArrayView open(end.bytes);
    if (size > wholeFileLimit) {
        const qsizetype rowEnd = open.lastIndexOf(QByteArrayView("\"\n"));
        open = open.sliced(rowEnd < 0 ? 0 : rowEnd + 2);
    }
    const bool insideQuotes = open.count('"') % 2 == 1;
    if (insideQuotes)
        return "\"\n";
    return end.bytes.endsWith('\n') ? QByteArray() : QByteArray("\n");
}

void RenameLogWriter::write(QByteArray rows)
{
    if (!file_) {
        fileSystem_.createDirectory(QFileInfo(path_).path());
        file_ = fileSystem_.openForAppending(path_);
    }
    if (!endKnown_) {
        // Only the first write of a call (or the one after a failure) looks at the file. Every row, and
        // the header, ends with a quote and a line feed.
        const platform::FileSystem::Tail end = file_->tail(2);
        if (end.error.failed()) {
            if (end.error.code == ELOOP || end.error.code == EINVAL)
                refusal_ =
                    QStringLiteral(" The rename log wasn't written: “%1” is a link or not a regular file.")
                        .arg(path_);
            return;
        }
        if (end.size == 0)
            rows.prepend(renamelog::headerLine().toUtf8() + '\n');
        else if (end.bytes != "\"\n")
            rows.prepend(closingOfCutRow(end.size));
    }
    endKnown_ = file_->append(rows).ok();
}

// --- the model's side ------------------------------------------------------------------------------

QUrl Scanner::logURL() const
{
    return QUrl::fromLocalFile(platform::locations::appStateFolder() + QStringLiteral("/rename-log.csv"));
}

void Scanner::writeLog(const QString& action, const QList<RenameRecord>& records)
{
    if (records.isEmpty())
        return;
    RenameLogWriter(fileSystem(), filePath(logURL()), action, clock().now()).append(records);
}

void Scanner::showLog()
{
    const QString path = filePath(logURL());
    if (!fileSystem().exists(path)) {
        setStatus(QStringLiteral("Nothing has been renamed yet, so there's no log."));
        return;
    }
    // A Linux desktop may have no file manager at all: a button that does nothing would look broken.
    if (!desktop().revealInFileManager({path}))
        setStatus(QStringLiteral("No file manager could show the rename log. It is at “%1”.").arg(path));
}
