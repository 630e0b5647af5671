#pragma once

// NameTools: spacing, dashes and hyphenated words.

#include "model/nametools.h"
#include "model/types.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <utility>

namespace NameTools {

// Runs of two or more spaces and tabs become one space; spaces, tabs and the other space separators
// are trimmed from both ends.
QString fixSpacing(const QString& text);

// The item's whole new name (extension included) after the given clean-ups of its stem: `spaces` fixes
// the spacing (and trims the extension), `dashes` spaces out dashes between words ("house-car" →
// "House - Car") except in the hyphenated words of `keepHyphenated` (lower case). A stem that the
// clean-ups would leave empty stays as it was.
QString cleanedName(const QUrl& url, const QSet<CleanupKind>& kinds,
                    const QSet<QString>& keepHyphenated = {});
// The same for a name already split (splitName), without asking the disk whether the item is a folder.
QString cleanedName(const NameParts& parts, const QSet<CleanupKind>& kinds,
                    const QSet<QString>& keepHyphenated = {});

// Runs of letters joined by "-" or "–" ("e-mail", "up-to-date"), every occurrence in order.
QStringList hyphenatedWords(const QString& text);
// Where the hyphenated words whose key (Text::wordKey) is in `keep` stand whole: no letter or
// combining mark touches them on either side, so a kept "co-op" is not found in "co-operative", nor
// "e-mail" in "fee-mail". Offsets in UTF-16 units, [first, second), in order.
QList<std::pair<qsizetype, qsizetype>> keptHyphenatedSpans(const QString& text, const QSet<QString>& keep);
// The dashes of the hyphenated words of keptHyphenatedSpans replaced by stand-ins (U+2011 for "-",
// U+2012 for "–") that spaceOutDashes leaves alone.
QString protectHyphenated(const QString& text, const QSet<QString>& keep);
// Every U+2011 back to "-" and every U+2012 back to "–".
QString restoreHyphens(const QString& text);

// A dash between two letters (when `words`) becomes " - " and the first letters of the two words
// become capitals; a dash between two numbers (when `numbers`) becomes " - ".
QString spaceOutDashes(const QString& text, bool words, bool numbers);

// Every space shown as a middle dot "·", so that extra spaces can be seen.
QString showingSpaces(const QString& text);

namespace detail {
// ICU regular expressions, compiled once per process. A pattern that does not compile leaves the text
// unchanged and matches nothing.
QString replaceAllMatches(const QString& text, const QString& pattern, const QString& replacement);
QStringList allMatches(const QString& text, const QString& pattern);
// Where the matches stand: [first, second) in UTF-16 units.
QList<std::pair<qsizetype, qsizetype>> allMatchSpans(const QString& text, const QString& pattern);
} // namespace detail

} // namespace NameTools
