#pragma once

// The walk of a scan over a folder tree, on our own readdir listings (FileSystem::readFolderBeneath): Qt's
// folder iterators skip names that are not valid UTF-8 and take an unreadable folder for an empty one.
//
// Items come in walk order: depth first, each folder before its contents, the entries of a folder in the
// byte order of their names (readdir's own order differs from disk to disk). A folder of more than 4,096
// entries is read and walked a part of 4,096 at a time, each part in byte order: its first items do not
// wait for the whole of a folder of a million entries to be read and sorted. The root itself is never an
// item. Passed over without a word, and never counted: hidden items unless asked for, folders with a
// skipped name, protected folders when they are skipped, names that are not valid UTF-8 and whatever
// cannot be read. Packages are items (files, in fact) whose contents are never visited.

#include "platform/filesystem.h"

#include <QSet>
#include <QString>

#include <functional>

namespace scanwalk {

struct WalkOptions
{
    bool recursive = true;
    bool includeHidden = false;
    bool skipProtected = true;
    QSet<QString> skipNames; // folder names by their word key (lower-cased, composed), matched whole
};

// What the walk tells its visitor. Both are called on the walking thread.
struct WalkVisitor
{
    // A counted item. `isFolder` is true for a directory that is not a package. `movesSeen` counts the
    // moves (see `whereNow`) already in `path`.
    std::function<void(const QString& path, bool isFolder, qsizetype movesSeen)> item;
    // A visited folder that looked empty when it was listed (only invisible clutter in it). The walk
    // cannot know what will be there at the end, so this is a candidate, to be confirmed then.
    std::function<void(const QString& path)> emptyFolderCandidate;
    // Called before each folder listing, which may take a while on a slow disk.
    std::function<void()> beforeListing;
    // Where the folder listed as `path` is now, when items were moved (renamed) while the walk runs: asked
    // before each listing and each later part of a large folder, so that a folder renamed after its parent
    // was listed is listed at its new place. `movesSeen` counts the moves already in `path`, and is brought
    // up to date. Without it, folders are listed where they were found.
    std::function<QString(const QString& path, qsizetype& movesSeen)> whereNow;
};

// The skipped folder names of a setting text: split at commas, each piece trimmed of spaces and tabs and
// keyed by Text::wordKey (lower-cased and composed), empty pieces dropped.
QSet<QString> skipNames(const QString& setting);

// Walks the folder at `root`. Stops early, between two entries, once `cancelled` says so. False when the
// root itself cannot be listed.
bool walkFolder(const QString& root, const WalkOptions& options, const platform::FileSystem& fileSystem,
                const std::function<bool()>& cancelled, const WalkVisitor& visitor);

} // namespace scanwalk
