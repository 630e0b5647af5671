#include "scanner/core/walk_folder.h"

#include "model/nametools.h"
#include "model/text.h"

#include <QList>
#include <QUrl>

#include <algorithm>

namespace scanwalk {

namespace {

using platform::FolderEntry;
using platform::FolderListing;

QString childPath(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

bool isPackageName(const QString& name)
{
    const QString ext = NameTools::pathExtension(name);
    return !ext.isEmpty() && NameTools::packageExtensions().contains(Text::lower(ext));
}

// Nothing but invisible clutter, and everything could be read.
bool looksEmpty(const FolderListing& listing)
{
    if (listing.error.failed() || listing.hasUndecodableNames())
        return false;
    const QSet<QString>& clutter = NameTools::invisibleClutter();
    return std::all_of(listing.entries.begin(), listing.entries.end(),
                       [&](const FolderEntry& entry) { return clutter.contains(entry.name); });
}

struct Frame
{
    QString path;
    QList<FolderEntry> entries;
    qsizetype next = 0;
};

Frame frameFor(const QString& path, FolderListing listing)
{
    std::sort(listing.entries.begin(), listing.entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.rawName < b.rawName; });
    return Frame{.path = path, .entries = std::move(listing.entries), .next = 0};
}

} // namespace

QSet<QString> skipNames(const QString& setting)
{
    QSet<QString> names;
    for (const QString& piece : setting.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = Text::lower(Text::trimmed(piece, Text::TrimSet::whitespace));
        if (!name.isEmpty())
            names.insert(name);
    }
    return names;
}

bool walkFolder(const QString& root, const WalkOptions& options, const platform::FileSystem& fileSystem,
                const std::function<bool()>& cancelled, const WalkVisitor& visitor)
{
    // Every folder below the root is opened from the root without following a link: a folder swapped
    // for a link while the one above it is listed is passed over, never entered.
    const auto list = [&](const QString& path) {
        if (visitor.beforeListing)
            visitor.beforeListing();
        return path == root ? fileSystem.listFolder(path) : fileSystem.listFolderBeneath(root, path);
    };

    FolderListing rootListing = list(root);
    // An error with nothing listed: the folder could not be opened at all. An error later on leaves what
    // could be read, which is walked.
    if (rootListing.error.failed() && rootListing.entries.isEmpty() && !rootListing.hasUndecodableNames())
        return false;

    QList<Frame> stack;
    stack.append(frameFor(root, std::move(rootListing)));
    while (!stack.isEmpty()) {
        if (cancelled())
            return true;
        Frame& frame = stack.last();
        if (frame.next >= frame.entries.size()) {
            stack.removeLast();
            continue;
        }
        // A copy: the stack, and with it `frame`, may move when a folder is entered below.
        const FolderEntry entry = frame.entries.at(frame.next++);
        if (!options.includeHidden && entry.name.startsWith(QLatin1Char('.')))
            continue;
        const QString path = childPath(frame.path, entry.name);
        const bool isFolder = entry.kind == platform::EntryKind::Directory && !isPackageName(entry.name);
        if (isFolder) {
            if (options.skipNames.contains(Text::lower(entry.name)))
                continue;
            if (options.skipProtected && NameTools::isProtectedFolder(QUrl::fromLocalFile(path)))
                continue;
        }
        visitor.item(path, isFolder);
        if (!isFolder)
            continue;

        FolderListing listing = list(path);
        if (looksEmpty(listing) && visitor.emptyFolderCandidate)
            visitor.emptyFolderCandidate(path);
        if (options.recursive)
            stack.append(frameFor(path, std::move(listing)));
    }
    return true;
}

} // namespace scanwalk
