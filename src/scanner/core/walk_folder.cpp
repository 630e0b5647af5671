#include "scanner/core/walk_folder.h"

#include "model/nametools.h"
#include "model/text.h"

#include <QList>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <vector>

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

// A folder is read this many entries at a time. One that holds more is walked a part at a time, so
// that its first items are checked (and shown) long before a folder of a million entries is read whole.
constexpr qsizetype listingPart = 4096;

QList<FolderEntry> sorted(QList<FolderEntry> entries)
{
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.rawName < b.rawName; });
    return entries;
}

struct Frame
{
    QString path;
    qsizetype movesSeen = 0;    // in `path`
    QList<FolderEntry> entries; // the part being walked
    qsizetype next = 0;
    // The rest of a folder larger than one part; null once it has been read.
    std::unique_ptr<platform::FileSystem::FolderReader> rest;
};

} // namespace

QSet<QString> skipNames(const QString& setting)
{
    QSet<QString> names;
    for (const QString& piece : setting.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = Text::wordKey(Text::trimmed(piece, Text::TrimSet::whitespace));
        if (!name.isEmpty())
            names.insert(name);
    }
    return names;
}

bool walkFolder(const QString& root, const WalkOptions& options, const platform::FileSystem& fileSystem,
                const std::function<bool()>& cancelled, const WalkVisitor& visitor)
{
    const auto beforeListing = [&] {
        if (visitor.beforeListing)
            visitor.beforeListing();
    };
    // Every folder below the root is opened from the root without following a link: a folder swapped
    // for a link while the one above it is listed is passed over, never entered. The entries of a folder
    // come in byte order; those of a folder larger than one part, in byte order within each part.
    struct Opened
    {
        Frame frame;
        bool looksEmpty = false;
        // An error with nothing listed: the folder could not be opened at all. An error later on leaves
        // what could be read, which is walked.
        bool unreadable = false;
    };
    const auto open = [&](const QString& path, qsizetype movesSeen) {
        beforeListing();
        Opened opened{.frame = {.path = path, .movesSeen = movesSeen, .entries = {}, .next = 0, .rest = {}}};
        Frame& frame = opened.frame;
        FolderListing first;
        // A move made between the look-up and the listing shows as a failed listing: looked up again.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const qsizetype seenBefore = frame.movesSeen;
            if (visitor.whereNow)
                frame.path = visitor.whereNow(frame.path, frame.movesSeen);
            frame.rest = fileSystem.readFolderBeneath(root, frame.path);
            first = frame.rest->read(listingPart);
            if (!first.error.failed() || !first.entries.isEmpty() || !visitor.whereNow)
                break;
            qsizetype seenNow = frame.movesSeen;
            if (visitor.whereNow(frame.path, seenNow) == frame.path && seenNow == seenBefore)
                break;
        }
        if (frame.rest->atEnd())
            frame.rest.reset();
        opened.looksEmpty = !frame.rest && looksEmpty(first);
        opened.unreadable = first.error.failed() && first.entries.isEmpty() && !first.hasUndecodableNames();
        frame.entries = sorted(std::move(first.entries));
        return opened;
    };

    Opened rootOpened = open(root, 0);
    if (rootOpened.unreadable)
        return false;

    std::vector<Frame> stack;
    stack.push_back(std::move(rootOpened.frame));
    while (!stack.empty()) {
        if (cancelled())
            return true;
        Frame& frame = stack.back();
        if (frame.next >= frame.entries.size()) {
            if (!frame.rest) {
                stack.pop_back();
                continue;
            }
            beforeListing();
            // The next part holds the names as they are now: its items carry the moves made until now.
            if (visitor.whereNow)
                frame.path = visitor.whereNow(frame.path, frame.movesSeen);
            frame.entries = sorted(frame.rest->read(listingPart).entries);
            frame.next = 0;
            if (frame.rest->atEnd())
                frame.rest.reset();
            continue;
        }
        // A copy: the stack, and with it `frame`, may move when a folder is entered below.
        const FolderEntry entry = frame.entries.at(frame.next++);
        if (!options.includeHidden && entry.name.startsWith(QLatin1Char('.')))
            continue;
        const QString path = childPath(frame.path, entry.name);
        const bool isFolder = entry.kind == platform::EntryKind::Directory && !isPackageName(entry.name);
        if (isFolder) {
            if (options.skipNames.contains(Text::wordKey(entry.name)))
                continue;
            if (options.skipProtected && NameTools::isProtectedFolder(QUrl::fromLocalFile(path)))
                continue;
        }
        visitor.item(path, isFolder, frame.movesSeen);
        if (!isFolder)
            continue;

        Opened child = open(path, frame.movesSeen);
        if (child.looksEmpty && visitor.emptyFolderCandidate)
            visitor.emptyFolderCandidate(child.frame.path);
        if (options.recursive)
            stack.push_back(std::move(child.frame));
    }
    return true;
}

} // namespace scanwalk
