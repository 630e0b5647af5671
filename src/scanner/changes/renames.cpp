// The rename road: every rename the application performs on disk goes through runRenames and moveItem.
//
// No rename ever replaces an item: every move is the file system's no-replace move, which refuses a
// taken name by itself (there is no existence test before it that a race could slip past). On Linux two names
// that differ only in letter case are two items, so a case-only rename onto a name that is taken by a
// different item is refused like any other; the detour through a hidden temporary name is taken only
// when the taken name is the item itself (a case-insensitive mount). Every move starts from the open folder
// and follows no link on the way to the item's folder.
#include "model/nametools.h"
#include "model/shortcuts.h"
#include "model/text.h"
#include "scanner/changes/batch_preview.h"
#include "scanner/changes/rename_log.h"
#include "scanner/changes/rename_session.h"
#include "scanner/core/results_state.h"
#include "scanner/scanner.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <numeric>
#include <vector>

// The rename road's private steps (the road keeps no state of its own).
struct Scanner::RenameSteps
{
    // After each successful move (paths as filePath() gives them, `toUrl` the URL of `toPath`): the
    // session carries the lists over.
    static void updateAfterRename(Scanner& model, const QString& fromPath, const QString& toPath,
                                  const QUrl& toUrl, RenameSession& session);
};

namespace {

QString alreadyExists(const QString& name)
{
    return QStringLiteral("“%1” already exists").arg(name);
}

// The reason shown for a failed move: a taken target in our words, anything else in the system's.
QString moveFailure(const platform::FileError& error, const QString& newName)
{
    if (error.code == EEXIST || error.code == ENOTEMPTY)
        return alreadyExists(newName);
    return error.message;
}

QString childPath(const QString& folder, const QString& name)
{
    return folder == QLatin1String("/") ? folder + name : folder + QLatin1Char('/') + name;
}

// Whether two names differ in more than letter case. Most names are plain ASCII, for which the full
// Unicode lower case is the ASCII one; the others are compared by it.
bool differBeyondCase(const QString& a, const QString& b)
{
    const auto ascii = [](const QString& text) {
        return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    };
    if (ascii(a) && ascii(b))
        return a.compare(b, Qt::CaseInsensitive) != 0;
    return Text::lower(a) != Text::lower(b);
}

// The order in which the road renames a plan: deepest first, keeping the plan's order among equals, so
// that a folder's contents are renamed before the folder and every planned path is still valid when its
// turn comes.
std::vector<qsizetype> roadOrder(const std::vector<qsizetype>& depths)
{
    std::vector<qsizetype> order(depths.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return depths[size_t(a)] > depths[size_t(b)]; });
    return order;
}

// Whether a name that differs from the item's own in letter case alone, and that `taken` answers to, is
// another item. Some case-insensitive drivers (FUSE FAT, exFAT) give each spelling of a name its own
// inode number: a taken name that the folder does not list as such is the item itself.
bool caseOnlyNameIsAnother(const platform::FileFacts& self, const platform::FileFacts& taken,
                           const std::function<platform::FolderListing()>& listFolder, const QString& newName)
{
    if (!self.exists())
        return true;
    if (self.device == taken.device && self.inode == taken.inode)
        return false;
    const platform::FolderListing listing = listFolder();
    return listing.error.failed() ||
           std::any_of(listing.entries.cbegin(), listing.entries.cend(),
                       [&](const platform::FolderEntry& entry) { return entry.name == newName; });
}

// "{title}: renamed {n} items. {k} skipped: a; b; c…  (Ctrl+Alt+Z to undo)"
QString batchOutcomeText(const QString& title, qsizetype renamed, const QStringList& skipped, bool undoable)
{
    // One arg() call for all three: a title may hold "%1" itself (a find text of the Rename Tools).
    QString text = QStringLiteral("%1: renamed %2 item%3.")
                       .arg(title, QString::number(renamed), renamed == 1 ? QString() : QStringLiteral("s"));
    if (!skipped.isEmpty()) {
        text += QStringLiteral(" %1 skipped: ").arg(skipped.size()) +
                skipped.mid(0, 3).join(QStringLiteral("; "));
        if (skipped.size() > 3)
            text += QChar(0x2026);
    }
    if (undoable)
        text += QStringLiteral("  (%1 to undo)").arg(Shortcuts::text(Shortcuts::Command::undo));
    return text;
}

} // namespace

int Scanner::runRenames(const QString& title, const QList<RenamePlanItem>& plan)
{
    if (plan.isEmpty())
        return 0;

    std::vector<QString> paths(size_t(plan.size()));
    std::vector<qsizetype> depths(size_t(plan.size()));
    for (qsizetype i = 0; i < plan.size(); ++i) {
        paths[size_t(i)] = filePath(plan[i].url);
        depths[size_t(i)] = paths[size_t(i)].count(QLatin1Char('/'));
    }
    const std::vector<qsizetype> order = roadOrder(depths);

    const QDateTime date = clock().now();
    RenameLogWriter log(fileSystem(), filePath(logURL()), title, date);
    RenameSession session(*this);
    session.checkEarly(plan, depths);
    QList<RenameRecord> done;
    QStringList skipped;
    int renamed = 0;
    session.setBase(root_ ? filePath(*root_) : QString());
    session.readFactsAfterMoves();
    // The identity read right after the move (updateAfterRename), once for the record and the check.
    const auto record = [&session](const QUrl& from, const QUrl& to) {
        const platform::FileFacts& moved = session.lastMovedFacts();
        return RenameRecord{.from = from,
                            .to = to,
                            .device = moved.device,
                            .inode = moved.inode,
                            .birth = moved.birthNanoseconds};
    };
    for (const qsizetype index : order) {
        const RenamePlanItem& item = plan[index];
        QUrl stranded;
        const RenameOutcome outcome = moveItem(paths[size_t(index)], item.newName, session, &stranded);
        switch (outcome.kind()) {
        case RenameOutcome::Kind::renamed:
            done.append(record(item.url, outcome.url()));
            log.append(session.moves().back().from, session.moves().back().to);
            ++renamed;
            break;
        case RenameOutcome::Kind::failed:
            skipped.append(QStringLiteral("%1 (%2)").arg(lastPathComponent(item.url), outcome.reason()));
            // Left under its temporary name: logged, and kept in the batch so that undo can bring it back.
            if (!stranded.isEmpty()) {
                done.append(record(item.url, stranded));
                log.append(session.moves().back().from, session.moves().back().to);
            }
            break;
        case RenameOutcome::Kind::unchanged:
            break;
        }
    }
    session.apply();

    if (!done.isEmpty()) {
        QList<RenameBatch> batches = history_;
        batches.append(RenameBatch{.title = title,
                                   .date = date,
                                   .records = done,
                                   .kind = BatchKind::rename,
                                   .base = session.base()});
        setHistory(std::move(batches));
    }
    setStatus(batchOutcomeText(title, renamed, skipped, !done.isEmpty()) + log.refusal());
    return renamed;
}

QList<BatchPreviewItem> Scanner::renameClashes(const QList<RenamePlanItem>& plan) const
{
    std::vector<qsizetype> depths(size_t(plan.size()));
    for (qsizetype i = 0; i < plan.size(); ++i)
        depths[size_t(i)] = filePath(plan[i].url).count(QLatin1Char('/'));
    const platform::FileSystem& files = fileSystem();
    // Per folder: the new names given so far, and the names those renames left free.
    QHash<QString, QSet<QString>> given;
    QHash<QString, QSet<QString>> freed;
    QHash<QString, bool> fatFamily;
    QList<BatchPreviewItem> clashes;
    for (const qsizetype index : roadOrder(depths)) {
        const RenamePlanItem& item = plan[index];
        const QString path = filePath(item.url);
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        const QString currentName = path.mid(slash + 1);
        const QString& newName = item.newName;
        if (slash < 0 || Text::canonicallyEqual(newName, currentName))
            continue;
        const QString folder = slash == 0 ? QStringLiteral("/") : path.left(slash);
        const auto onFat = [&] {
            auto known = fatFamily.constFind(folder);
            if (known == fatFamily.cend())
                known = fatFamily.insert(folder, files.isFatFamilyVolume(folder));
            return *known;
        };
        const auto takenByAnother = [&] {
            if (freed.value(folder).contains(newName))
                return false;
            const platform::FileFacts taken = files.facts(childPath(folder, newName));
            if (!taken.exists())
                return false;
            return differBeyondCase(newName, currentName) ||
                   caseOnlyNameIsAnother(
                       files.facts(path), taken, [&] { return files.listFolder(folder); }, newName);
        };
        const QString* problem = nullptr;
        if (!NameTools::isValidName(newName) || (onFat() && !NameTools::fatCanHold(newName)))
            problem = &batchpreview::notValid;
        else if (given.value(folder).contains(newName))
            problem = &batchpreview::sameAsAnother;
        else if (takenByAnother())
            problem = &batchpreview::inUse;
        if (problem) {
            clashes.append(BatchPreviewItem{.url = item.url, .newName = newName, .problem = *problem});
            continue;
        }
        given[folder].insert(newName);
        freed[folder].insert(currentName);
    }
    return clashes;
}

RenameOutcome Scanner::moveItem(const QString& fromPath, const QString& newName, RenameSession& session,
                                QUrl* strandedAt)
{
    // Name and folder are cut from the path (a batch moves thousands of items).
    const qsizetype slash = fromPath.lastIndexOf(QLatin1Char('/'));
    const QString currentName = fromPath == QLatin1String("/") ? fromPath : fromPath.mid(slash + 1);
    // A name that only looks the same (another normal form of it) is no rename: writing it would change
    // the name's bytes and nothing a user can see.
    if (Text::canonicallyEqual(newName, currentName))
        return RenameOutcome::unchanged();
    if (!NameTools::isValidName(newName))
        return RenameOutcome::failed(QStringLiteral("“%1” isn't a valid name").arg(newName));

    platform::FileSystem& files = fileSystem();
    const QString folder = slash <= 0 ? QStringLiteral("/") : fromPath.left(slash);
    const QString targetPath = childPath(folder, newName);
    if (session.onFatFamilyVolume(folder) && !NameTools::fatCanHold(newName))
        return RenameOutcome::failed(QStringLiteral("“%1” isn't a valid name on this drive").arg(newName));

    // Every move starts from the checked folder and follows no link on the way down to the item's folder:
    // a folder swapped for a link since the scan stops the move instead of renaming something elsewhere.
    const QString base = session.baseFor(fromPath);
    const auto move = [&](const QString& from, const QString& to) { return session.move(base, from, to); };

    // One no-replace move: it refuses a taken name by itself, with no gap between a test and the move.
    const auto moveDirectly = [&] {
        const platform::FileError error = move(fromPath, targetPath);
        if (error.failed())
            return RenameOutcome::failed(moveFailure(error, newName));
        const QUrl target = QUrl::fromLocalFile(targetPath);
        RenameSteps::updateAfterRename(*this, fromPath, targetPath, target, session);
        return RenameOutcome::renamed(target);
    };
    if (differBeyondCase(newName, currentName))
        return moveDirectly();

    // Only the case changes. A free name (a case-sensitive file system) is an ordinary move; a name
    // that is taken by another item is refused like any other.
    const platform::FileFacts taken = files.facts(targetPath);
    if (!taken.exists())
        return moveDirectly();
    if (caseOnlyNameIsAnother(
            files.facts(fromPath), taken, [&] { return files.listFolderBeneath(base, folder); }, newName))
        return RenameOutcome::failed(alreadyExists(newName));

    // Only the case changes and the new name already names this very item: the file system ignores
    // case here, so the rename goes through a hidden name in the same folder.
    const QString temporaryName =
        QStringLiteral(".quillvane-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString temporaryPath = childPath(folder, temporaryName);
    const platform::FileError first = move(fromPath, temporaryPath);
    if (first.failed())
        return RenameOutcome::failed(first.message);
    const platform::FileError second = move(temporaryPath, targetPath);
    if (second.ok()) {
        const QUrl target = QUrl::fromLocalFile(targetPath);
        RenameSteps::updateAfterRename(*this, fromPath, targetPath, target, session);
        return RenameOutcome::renamed(target);
    }
    const QString reason = moveFailure(second, newName);
    if (move(temporaryPath, fromPath).ok())
        return RenameOutcome::failed(reason);
    // Neither forward nor back: say where the item is rather than leave it hidden without a word.
    const QUrl stranded = QUrl::fromLocalFile(temporaryPath);
    RenameSteps::updateAfterRename(*this, fromPath, temporaryPath, stranded, session);
    if (strandedAt)
        *strandedAt = stranded;
    return RenameOutcome::failed(
        QStringLiteral("%1; it was left as the hidden item “%2” in its folder").arg(reason, temporaryName));
}

void Scanner::RenameSteps::updateAfterRename(Scanner& model, const QString& fromPath, const QString& toPath,
                                             const QUrl& toUrl, RenameSession& session)
{
    // A date read for the old path belongs to whatever is there next (a rescan that follows drops them all).
    if (!session.rescanFollowsMoves())
        model.resultsState_->dateCache_.remove(fromPath);
    if (!session.readsFactsAfterMoves()) {
        session.noteMove(fromPath, toPath, toUrl);
        return;
    }
    // The last successful move is the one to `toPath` (also for an item stranded under a hidden name).
    session.noteMove(fromPath, toPath, toUrl, &session.lastMovedFacts());
}
