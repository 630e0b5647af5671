#pragma once

// NameTools: the text operations that compute new names from old ones. None of them touches the disk
// apart from newName, which asks whether the item is a folder to find its extension.

#include "model/types.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace NameTools {

// The switches of Tidy Up, applied in a fixed order (see tidy). `TidyOptions{}` gives the defaults;
// all seven flags may also be given in field order.
struct TidyOptions
{
    bool underscores = true;   // "_" becomes a space
    bool dots = false;         // "." becomes a space
    bool copyMarkers = true;   // "Copy of …", "… - copy (2)", "… copy 2", "… (1)" removed
    bool repeatedWords = true; // a word repeated right after itself removed
    bool spaces = true;    // runs of spaces and tabs collapsed; spaces, tabs, "-" and "_" trimmed at the ends
    bool dashWords = true; // dashes between words spaced out
    bool dashNumbers = false; // dashes between numbers spaced out

    bool operator==(const TidyOptions&) const = default;
};

// Lower-case words that Title Case keeps lower case inside a name.
const QSet<QString>& minorWords();
// The copy-marker patterns (ICU syntax), in the order they are tried.
const QStringList& copyMarkerPatterns();

// The replacement shaped after the capitals of the text it replaces: kept as given when it differs
// from `found` only in case or has capitals of its own after its first character; upper-cased for an
// all-capitals `found`; with a capital first character when `found` starts with one.
QString matchCase(const QString& replacement, const QString& found);
// Each whole-word occurrence of `word` (found ignoring case, also inside camel-case names such as
// "myTehFile") replaced by matchCase(replacement, occurrence).
QString replaceWord(const QString& text, const QString& word, const QString& replacement);
// The item's whole new name: the fixes applied in order to its stem, the extension kept.
QString newName(const QUrl& url, const QList<WordFix>& fixes);

// Plain-text find and replace (never a pattern). Case is ignored unless `matchCase`; with
// `wholeWords`, only occurrences with no letter or number on either side count.
QString findReplace(const QString& text, const QString& find, const QString& replace, bool matchCase,
                    bool wholeWords);

// The stem tidied by the switched-on steps; the text itself when tidying would leave nothing.
QString tidy(const QString& text, const TidyOptions& options = {});
// The copy markers removed, pass after pass; a text that is nothing but a marker stays.
QString removeCopyMarkers(const QString& text);
// A word that repeats the word before it (ignoring case) removed; runs of spaces survive.
QString removeRepeatedWords(const QString& text);

// The text in the style. With `keepAcronyms`, acronyms and mixed-case words stay as they are, unless
// the whole text is in capitals.
QString convertCase(const QString& text, CaseStyle style, bool keepAcronyms);
// Each space-separated word with a capital first letter and the rest lower case; words with capitals
// after their first character stay.
QString properCase(const QString& text);
// The word as names are listed in a dictionary: its first letter a capital and the rest lower case ("PARIS"
// gives "Paris"), as capitalizeFirst of its lower case, but letter for letter: "ẞ" stays one capital rather
// than "SS", and "İ" lowers to "i" rather than to "i" with a combining dot above.
QString capitalizedWord(const QString& word);

// The decimal form of n, left-padded with "0" to `digits` characters, never cut ("0-5" for -5 and 3).
QString padded(long long n, int digits);

} // namespace NameTools
