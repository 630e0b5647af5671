#pragma once

// NameTools: static operations on names. This header holds taking names apart (stem and extension,
// words, capitals) and judging names and items on disk (validity, protected places, filters, empty
// folders). Further operations of the same namespace live in their own headers beside this one.
// Nothing here fails or throws: bad input gives the input back, an empty list or false.

#include "model/types.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace NameTools {

// --- Stem and extension ------------------------------------------------------------------------------

struct NameParts
{
    QString stem{}; // the part that may change: a folder's whole name, else the name less its extension
    QString ext{};  // the extension without its dot; empty for folders and names without one
    bool isFolder = false; // a directory that is not a package

    bool operator==(const NameParts&) const = default;
};

// Reads the item (links are not followed): a directory that is not a package keeps its whole name;
// anything else, also an item that cannot be read, is split at its extension.
NameParts splitName(const QUrl& url);
// The same for an item whose kind is known (read right after it was moved): the disk is not asked.
NameParts splitName(const QUrl& url, bool isDirectory);
// The stem alone when the extension is empty, else stem + "." + extension.
QString joinName(const QString& stem, const QString& ext);

// The extension of a name: the text after its last dot. None when that dot is the first character
// (".gitignore"), the last one ("notes."), or when the text after it holds white space inside ("Trip 1.5
// photos") or a line end. Spaces and tabs at its ends do not stop it ("photo.jpg "): it is returned as
// written, and the spaces clean-up trims it.
QString pathExtension(const QString& name);
// The name less its extension and the dot before it; the whole name when it has none.
QString deletingPathExtension(const QString& name);

// Folders with these extensions are packages: bundles that the file manager shows as one item.
// A fixed list (case-insensitive), since Linux has no package registry.
const QSet<QString>& packageExtensions();
// A directory (not a link to one) whose extension is a package extension.
bool isPackage(const QString& path);

// --- Words ---------------------------------------------------------------------------------------------

// The words of a text: runs of letters and apostrophes (' and ’), split before a capital that follows a
// lower-case letter, or that ends a run of capitals and starts a lower-case word ("XMLParser" → XML,
// Parser). Apostrophes at the ends of a word are dropped.
QStringList words(const QString& text);
// The runs of letters and apostrophes, trimmed of apostrophes, not split at inner capitals.
QStringList letterChunks(const QString& text);

// Mixes a lower-case letter with a capital after its first letter (iPhone, McDonald, eBay).
bool hasInnerCapitals(const QString& word);
// At least one letter, and all its letters are capitals (NASA, A).
bool isAllCaps(const QString& word);
// Whether Change Case leaves the word alone when acronyms are kept.
bool isAcronymOrMixedCase(const QString& word);
// The first character upper-cased (its full mapping: ß → SS) when it is a letter.
QString capitalizeFirst(const QString& text);

// Lower-case words whose inner capitals are normal (brands, products, family names).
const QSet<QString>& knownMixedCase();

// --- Names on disk -------------------------------------------------------------------------------------

// Not empty, not "." or "..", no "/", ":" or U+0000, valid UTF-16, and under 256 bytes in UTF-8.
bool isValidName(const QString& name);
// Whether a FAT-family drive (vfat, exFAT, NTFS) can hold the name: none of ? * < > | \ " : nor a
// control character, and no dot or space at the end. Some drivers lose an item whose rename to such a
// name fails half-way, so these names are refused before any move.
bool fatCanHold(const QString& name);

// The paths under which nothing is ever scanned or touched (see realHomeDirectory for the home places).
const QStringList& protectedPrefixes();
// Places under the protected prefixes that hold user data (removable drives, home folders kept under
// /var): not protected. Network and portal mounts under /run/user/<uid> are not protected either.
const QStringList& userDataPlaces();
// The folders inside the home folder that are protected in the same way.
const QStringList& protectedHomeFolders();
// Folder names the scan never enters (compared exactly). Trash folders of other users (".Trash-1001")
// are recognised by their shape as well.
const QSet<QString>& protectedFolderNames();
// File names that do not keep a folder from being empty.
const QSet<QString>& invisibleClutter();
const QSet<QString>& imageExts();
const QSet<QString>& documentExts();
const QSet<QString>& audioExts();
const QSet<QString>& videoExts();

// The current user's home folder as the user database records it (not $HOME), worked out once.
QString realHomeDirectory();

// "/" itself, or a path in or under a protected prefix or protected home folder. ".." is resolved first.
// A path in the home folder is judged by the protected home folders alone.
// The overloads with `home` judge against that home folder instead of realHomeDirectory().
bool isProtectedLocation(const QUrl& url);
bool isProtectedLocation(const QUrl& url, const QString& home);
// The same for a local path.
bool isProtectedPath(const QString& path);
bool isProtectedPath(const QString& path, const QString& home);
// A protected folder name, a folder with a ".git" item directly inside, or a protected location.
bool isProtectedFolder(const QUrl& url);
bool isProtectedFolder(const QUrl& url, const QString& home);
// Whether the item passes the scan's item filter (extensions compared lower-cased).
bool matches(ItemFilter filter, const QUrl& url, bool isFolder);
// A readable folder (not a link) whose entries are all invisible clutter. A protected location, an
// unreadable folder, or any entry whose name is not valid UTF-8 makes it not empty.
bool isEmptyFolder(const QUrl& url);
bool isEmptyFolder(const QUrl& url, const QString& home);

} // namespace NameTools
