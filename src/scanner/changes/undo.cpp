// Undo: the newest batch of renames or moves to the Trash reversed, through the same no-replace moves.
#include "model/nametools.h"
#include "scanner/changes/rename_log.h"
#include "scanner/changes/rename_session.h"
#include "scanner/scanner.h"

#include <QHash>

#include <cerrno>

namespace {

QString plural(qsizetype n)
{
    return n == 1 ? QString() : QStringLiteral("s");
}

QString alreadyThere(const QString& name)
{
    return QStringLiteral("%1 (an item with that name is already there)").arg(name);
}

QString differentItemThere(const QString& name)
{
    return QStringLiteral("%1 (a different item has that name now)").arg(name);
}

// "Undid “{title}”: restored {n} names. {k} couldn't be restored: a; b; c" (three at most, no ellipsis).
QString undoMessage(const RenameBatch& batch, qsizetype restored, const QStringList& skipped)
{
    const QString pattern = batch.kind == BatchKind::trash
                                ? QStringLiteral("Undid “%1”: put back %2 item%3 from the Trash.")
                                : QStringLiteral("Undid “%1”: restored %2 name%3.");
    QString message = pattern.arg(batch.title, QString::number(restored), plural(restored));
    if (!skipped.isEmpty())
        message += QStringLiteral(" %1 couldn't be restored: ").arg(skipped.size()) +
                   skipped.mid(0, 3).join(QStringLiteral("; "));
    return message;
}

// Why an item that is not at its recorded place cannot come back: its folder has gone (moved, renamed
// or removed from outside), or the item alone has.
template <typename IsFolder> QString notThere(const QString& path, const IsFolder& isFolder)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash <= 0 ? QStringLiteral("/") : path.left(slash);
    const QString folderName = folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1);
    if (folder != QLatin1String("/") && !isFolder(folder))
        return QStringLiteral("its folder “%1” is no longer there").arg(folderName);
    return QStringLiteral("it is no longer in “%1”").arg(folderName);
}

} // namespace

QString Scanner::undoTitle() const
{
    if (history_.isEmpty())
        return QStringLiteral("Undo Last Rename");
    const RenameBatch& newest = history_.last();
    const qsizetype n = newest.records.size();
    // One arg() call: the title may hold "%1" itself.
    return QStringLiteral("Undo “%1” (%2 item%3)").arg(newest.title, QString::number(n), plural(n));
}

void Scanner::undoLast()
{
    if (history_.isEmpty())
        return;
    // The batch leaves the history whatever happens below: what cannot be restored is not tried again.
    QList<RenameBatch> remaining = history_;
    const RenameBatch batch = remaining.takeLast();
    setHistory(std::move(remaining));

    RenameLogWriter log(fileSystem(), filePath(logURL()), QStringLiteral("Undo: ") + batch.title,
                        clock().now());
    qsizetype restored = 0;
    QStringList skipped;
    if (batch.kind == BatchKind::trash) {
        // Newest first, as a batch through the Trash service; each skipped entry keeps its record's place.
        // An old place that is taken needs no test beforehand: the no-replace move refuses it.
        QStringList skippedAt(batch.records.size());
        QList<platform::TrashedItem> items;
        QList<qsizetype> itemRecord;
        items.reserve(batch.records.size());
        itemRecord.reserve(batch.records.size());
        for (qsizetype i = batch.records.size() - 1; i >= 0; --i) {
            const RenameRecord& record = batch.records[i];
            // A record without an identity (0 and 0) takes whatever is at its place in the Trash.
            items.append({.trashedPath = filePath(record.to),
                          .originalPath = filePath(record.from),
                          .identity = {.device = record.device,
                                       .inode = record.inode,
                                       .birthNanoseconds = record.birth}});
            itemRecord.append(i);
        }
        QList<platform::FileError> errors;
        const auto logRestore = [&](qsizetype index, const QString&) {
            log.append(items[index].trashedPath, items[index].originalPath);
            ++restored;
        };
        if (services_.trash)
            errors = trash().restore(items, logRestore, batch.base);
        for (qsizetype k = 0; k < items.size(); ++k) {
            const platform::FileError error = errors.value(k, platform::FileError::fromErrno(ENOENT));
            if (error.ok())
                continue;
            const QString name = lastPathComponent(batch.records[itemRecord[k]].from);
            if (error.code == EEXIST)
                skippedAt[itemRecord[k]] = alreadyThere(name);
            else if (error.code == platform::TrashService::differentItem)
                skippedAt[itemRecord[k]] = differentItemThere(name);
            else if (error.code == ENOENT)
                skippedAt[itemRecord[k]] = QStringLiteral("%1 (no longer in the Trash)").arg(name);
            else // still in the Trash, and the Trash says what kept it there
                skippedAt[itemRecord[k]] = QStringLiteral("%1 (%2)").arg(name, error.message);
        }
        for (qsizetype i = batch.records.size() - 1; i >= 0; --i) {
            if (!skippedAt[i].isEmpty())
                skipped.append(skippedAt[i]);
        }
    } else {
        RenameSession session(*this);
        session.setBase(batch.base);
        // The folder is scanned again right after (as scan() does unless it refuses a protected place):
        // checking the names now would be thrown away.
        if (root_ && !(skipProtected_ && NameTools::isProtectedLocation(*root_)))
            session.rescanFollows();
        // A folder that stays under its new name takes its contents with it: their recorded places
        // (inside the folder's old name) are empty, and "No such file or directory" would not say why.
        QHash<QString, QString> foldersNotBack; // old path → name it still has
        const auto folderNotBack = [&](const QString& path) -> const QString* {
            for (qsizetype slash = path.lastIndexOf(QLatin1Char('/')); slash > 0;
                 slash = path.lastIndexOf(QLatin1Char('/'), slash - 1)) {
                const auto found = foldersNotBack.constFind(path.left(slash));
                if (found != foldersNotBack.cend())
                    return &found.value();
            }
            return nullptr;
        };
        for (auto record = batch.records.crbegin(); record != batch.records.crend(); ++record) {
            const QString toPath = filePath(record->to);
            if (!foldersNotBack.isEmpty()) {
                if (const QString* folder = folderNotBack(toPath)) {
                    skipped.append(QStringLiteral("%1 (its folder “%2” couldn't be restored)")
                                       .arg(lastPathComponent(record->to), *folder));
                    continue;
                }
            }
            const auto notBack = [&] {
                foldersNotBack.insert(filePath(record->from), lastPathComponent(record->to));
            };
            if (record->inode != 0) {
                const platform::FileFacts now = session.facts(toPath);
                if (now.error.code == ENOENT) {
                    skipped.append(QStringLiteral("%1 (%2)").arg(
                        lastPathComponent(record->to), notThere(toPath, [&session](const QString& folder) {
                            return session.facts(folder).isDirectory();
                        })));
                    notBack();
                    continue;
                }
                const bool bornAgain =
                    record->birth != 0 && now.birthNanoseconds != 0 && now.birthNanoseconds != record->birth;
                if (now.exists() &&
                    (now.device != record->device || now.inode != record->inode || bornAgain)) {
                    skipped.append(differentItemThere(lastPathComponent(record->to)));
                    notBack();
                    continue;
                }
            }
            QUrl stranded;
            const RenameOutcome outcome =
                moveItem(toPath, lastPathComponent(record->from), session, &stranded);
            switch (outcome.kind()) {
            case RenameOutcome::Kind::renamed:
                log.append(session.moves().back().from, session.moves().back().to);
                ++restored;
                break;
            case RenameOutcome::Kind::failed:
                skipped.append(
                    QStringLiteral("%1 (%2)").arg(lastPathComponent(record->to), outcome.reason()));
                if (!stranded.isEmpty())
                    log.append(session.moves().back().from, session.moves().back().to);
                notBack();
                break;
            case RenameOutcome::Kind::unchanged:
                break;
            }
        }
        session.apply();
    }

    const QString message = undoMessage(batch, restored, skipped) + log.refusal();

    // An undo started from the Home page leaves the Home page shown, also across the rescan.
    const bool homeShown = showHome_;
    if (root_)
        scan(message);
    else
        setStatus(message);
    setShowHome(homeShown);
}
