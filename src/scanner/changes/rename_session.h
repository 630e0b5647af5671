#pragma once

// The moves of one rename call (a batch or an undo), and the lists carried over to the new paths.
//
// Each move changes the path of the moved item and of everything inside it. Rebuilding `issues`,
// `allItems`, the deletion marks and the All Items selection after every single move would cost the
// length of the lists per move, and a batch of n renames over n results would go quadratic. So the
// session only notes the moves while the call makes them; when the call is done, apply() walks each
// list once. A path that no move touched (none of its folders, nor itself, was moved) is found with a
// hash of each of its folder prefixes and is kept as it is; the few that were touched go into a map
// ordered by path, in which the moves are replayed: the items inside a folder ("P/…") form one
// contiguous range there, so each move re-keys only what it moved. Then every list is assigned once, and
// the selection upkeep runs once, against the list the user saw before the call.
//
// The call is synchronous on the main thread, so nothing can look at the lists between the moves; when
// it returns, the lists match the disk.

#include "scanner/changes/rename_checks.h"
#include "scanner/scanner.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <map>
#include <memory>
#include <vector>

class Scanner::RenameSession
{
public:
    explicit RenameSession(Scanner& scanner) : scanner_(scanner) {}

    // The folder the moves start from: each item's folder is opened from there without following a link
    // (FileSystem::moveNoReplaceBeneath). An item outside it, or with no base set, starts from its own
    // folder.
    void setBase(QString base) { base_ = std::move(base); }
    const QString& base() const { return base_; }
    QString baseFor(const QString& path) const;

    // The moves of the call go through one mover: the base is opened once for the call, and the folder of
    // a run of items once for the run, each without following a link (FileSystem::Mover).
    platform::FileError move(const QString& base, const QString& from, const QString& to);
    // The facts of the item at `path` as a move from there would find it: looked up in the folder that the
    // mover keeps open (reached from the path's base without following a link), not along the whole path.
    platform::FileFacts facts(const QString& path);
    // Whether the folder lies on a FAT-family volume, asked of the file system once per folder and call.
    bool onFatFamilyVolume(const QString& folder);
    // The facts of each moved item are read right after its move, once, in the folder it was moved into:
    // its identity for the batch's record, its date for the check of its new name. Undo, which records no
    // identity, leaves this off.
    void readFactsAfterMoves() { readsFacts_ = true; }
    bool readsFactsAfterMoves() const { return readsFacts_; }
    // The facts read after the last successful move (when readFactsAfterMoves() is on).
    const platform::FileFacts& lastMovedFacts() const { return lastMovedFacts_; }

    // For a large plan: the renamed names are checked on worker threads as soon as their paths are final
    // (no folder around them is in the plan), while the batch goes on moving. `depths` are the numbers of
    // path components of the plan's items.
    void checkEarly(const QList<RenamePlanItem>& plan, const std::vector<qsizetype>& depths);
    // After each successful move of the item at `fromPath` to `toPath` (whose URL is `toUrl`); `facts` are
    // the item's at its new place when they were read.
    void noteMove(const QString& fromPath, const QString& toPath, const QUrl& toUrl,
                  const platform::FileFacts* facts = nullptr);
    bool hasMoves() const { return !moves_.empty(); }
    // Set before the moves when a scan of the open folder follows the call at once (an undo): that scan
    // replaces the lists, the selection and the dates, so apply() carries only the deletion marks over
    // (the scan keeps the marks that exist) and the moves leave the dates of their old paths to it.
    void rescanFollows() { rescanFollows_ = true; }
    bool rescanFollowsMoves() const { return rescanFollows_; }
    // Rebuilds and assigns the lists, and checks the renamed names again; does nothing when no move was
    // made.
    void apply();

    // The path of a file URL as the lists compare it: filePath(), computed the fast way for the plain
    // local URLs that the model makes. Public for tests.
    static QString listPath(const QUrl& url);

    struct Move
    {
        QString from;
        QString to;
    };
    const std::vector<Move>& moves() const { return moves_; }
    // Carries `urls` over the moves, in their order; gives the positions of the URLs that changed.
    static std::vector<qsizetype> carry(Scanner& scanner, const std::vector<Move>& moves, QList<QUrl>& urls);

private:
    struct Entry
    {
        QString original;     // the path the lists hold; empty for an item the lists do not hold
        QString current;      // where the item is after the moves replayed so far
        bool renamed = false; // the item itself was moved (not only a folder around it)
        bool hasIssue = false;
        QUrl url{};        // of `current`, once made (every list that holds the item shares it)
        int lastMove = -1; // the move that last moved the item itself
    };

    platform::FileSystem::Mover& mover(); // opened on first use
    renamecheck::CheckContext checkContext() const;
    // Checks the names on the main thread, or for many of them on the pool's threads.
    void checkNow(std::deque<renamecheck::Job>& jobs);
    // The entry of a path of the lists that a move touched (the path or a folder around it was moved),
    // made on first use; -1 for an untouched path.
    int entryFor(const QString& path);
    // `toUrl`: the URL of the move's target, or none; `index`: the move's place in moves_.
    void replay(const Move& move, const QUrl& toUrl = QUrl(), int index = -1);
    QUrl urlOf(int entry);
    // Puts an entry under a path. An entry already there is stale (the disk said the place was free),
    // so it keeps its path and leaves the map.
    void place(const QString& path, int entry);
    // Adds the moves' sources to `byPath_` (with no entry yet), and tells whether any move can carry other
    // paths with it.
    void noteSources();
    // Whether a folder around `path` is one of the moves' sources (asked before the moves are replayed).
    // The answer for the path's folder is kept for the next path: the lists and the moves hold the items
    // of a folder one after another.
    bool insideMoved(const QString& path);

    Scanner& scanner_;
    QString base_;
    std::unique_ptr<platform::FileSystem::Mover> mover_; // opened on the first move
    QHash<QString, bool> fatFamily_;                     // by folder
    QString lastFatFolder_;                              // the folder asked about last, and its answer
    bool lastFatFamily_ = false;
    bool readsFacts_ = false;
    bool rescanFollows_ = false;
    platform::FileFacts lastMovedFacts_;
    std::vector<Move> moves_;
    std::vector<QUrl> movedTo_; // the URL of each move's `to`, as the call made it
    QString lastFolder_;        // insideMoved()'s last folder, and its answer
    bool lastFolderMoved_ = false;
    std::vector<Entry> entries_;
    // Current path -> entry, touched paths only; -1 for the source of a move that no entry is at yet (a
    // path of the lists is looked up once, whether it is a move's source or not). The ordered copy, which
    // finds everything inside a moved folder as one range, is kept only when a move can carry other paths
    // with it (a moved folder holds a listed or moved path): a batch of files skips its costly comparisons.
    QHash<QString, int> byPath_;
    std::map<QString, int> byPathInOrder_;
    bool movesCarryOthers_ = false;
    std::vector<int> renamedOrder_; // entries moved, in the order of their first move

    std::unique_ptr<renamecheck::CheckPool> early_; // checks started while moving
    std::vector<int> earlyJobOfMove_;               // by move: its place in early_->jobs(), or -1
    int earlyJobs_ = 0;
    renamecheck::PathPrefixes planned_; // the paths of the plan that may hold others
};
