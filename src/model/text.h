#pragma once

// Unicode primitives for everything that works on names, on ICU.
//
// A "character" here is a user-perceived character (an extended grapheme cluster): "é" written as "e"
// plus a combining accent is one character. QString::size() counts UTF-16 units and QChar::isLetter()
// sees one unit, so neither is used where characters or letters are meant.
//
// Every function is safe to call from any thread; the ICU objects they need are kept per thread.

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>

namespace Text {

// --- Decoding ---------------------------------------------------------------------------------------

// Strict UTF-8: any ill-formed sequence (a stray byte, an overlong form, an encoded surrogate, a sequence
// cut off at the end) fails the whole text. A byte-order mark at the start is dropped.
std::optional<QString> fromUtf8Strictly(QByteArrayView bytes);

// --- Code points ----------------------------------------------------------------------------------

// The first code point of a text (0 for the empty text). An unpaired surrogate is returned as is.
char32_t firstCodePoint(QStringView text);
// How many code points (not UTF-16 units) a text holds.
qsizetype codePointCount(QStringView text);

bool isAlphabetic(char32_t c);   // Unicode property Alphabetic
bool isNumeric(char32_t c);      // any Unicode numeric type: decimal digits, but also "½" or "Ⅻ"
bool isDecimalDigit(char32_t c); // general category Nd
bool isUppercase(char32_t c);    // Unicode property Uppercase
bool isLowercase(char32_t c);    // Unicode property Lowercase
bool isLetterOrMark(char32_t c); // general categories L* and M*
// General category Cf: invisible characters that steer how text is shown, such as the bidirectional
// controls (U+202A–U+202E, U+2066–U+2069), the zero-width space and joiners, and the soft hyphen.
bool isFormatCharacter(char32_t c);
// Unicode property Extended_Pictographic: the pictographs that emoji sequences join.
bool isExtendedPictographic(char32_t c);
// Unicode property Emoji_Modifier: the five skin tones.
bool isEmojiModifier(char32_t c);

// --- User-perceived characters ----------------------------------------------------------------------

// Offsets (in UTF-16 units) where characters start, followed by text.size(): "" gives {0}.
QList<qsizetype> characterBoundaries(QStringView text);
// The characters of a text, in order.
QStringList characters(QStringView text);
qsizetype characterCount(QStringView text);

// --- Character classes (each takes one user-perceived character) ----------------------------------

// Its first code point is Alphabetic.
bool isLetter(QStringView character);
// Its first code point has a numeric type.
bool isNumber(QStringView character);
// One code point with the property Uppercase; or several that upper-casing leaves unchanged and
// lower-casing changes.
bool isCapital(QStringView character);
// One code point with the property Lowercase; or several that lower-casing leaves unchanged and
// upper-casing changes.
bool isLowerCaseLetter(QStringView character);

// --- Case mapping (full Unicode mappings, independent of any locale: "ß" upper-cases to "SS") -------

QString upper(QStringView text);
QString lower(QStringView text);
// The first character in title case (its full mapping, e.g. "ß" → "Ss"), the rest lower-cased.
QString titleWord(QStringView word);

// --- Canonical equivalence ----------------------------------------------------------------------------

QString nfc(QStringView text);
QString nfd(QStringView text);
// Equal once both are in the same normal form: "é" composed equals "e" plus U+0301.
bool canonicallyEqual(QStringView a, QStringView b);
// Whether the text is in NFC already.
bool isNfc(QStringView text);
// The form in which words meet wherever they are compared (ignored words, My Word List, learned and
// kept hyphenated words, word groups): the full lower case of the composed form, so "CAFÉ", "café"
// and "cafe" plus a combining accent give one key. Lists keep their words as the user wrote them.
QString wordKey(QStringView word);

// --- White space and line ends ------------------------------------------------------------------------

// Spaces and tabs: general category Zs and U+0009. No line ends.
bool isWhitespace(char32_t c);
// Line feed, vertical tab, form feed, carriage return, U+0085, U+2028 and U+2029.
bool isNewline(char32_t c);

enum class TrimSet {
    whitespace,            // isWhitespace: spaces and tabs, never line ends
    whitespaceAndNewlines, // isWhitespace, isNewline and the other separators (general category Z*)
    newlines,              // isNewline
};

bool isInTrimSet(char32_t c, TrimSet set);
// The text without the code points of the set at both ends.
QString trimmed(QStringView text, TrimSet set);
// The text without any of the code points of `characters` at both ends ("'’" or " \t-_").
QString trimmed(QStringView text, QStringView characters);

// --- Plain order --------------------------------------------------------------------------------------

// A byte string whose plain byte order (memcmp) is the plain order of texts: code point by code point of
// the composed form, so case counts ("BirthDay" before "apple") and digits are characters like any other
// ("file10" before "file9"). Canonically equal texts give the same key.
QByteArray plainSortKey(QStringView text);

// --- Whole characters ---------------------------------------------------------------------------------
// These act on user-perceived characters: a space, an underscore or a dash that carries a combining mark is
// a character of its own and is left as it is, so that no mark is ever cut from its base.

// Every character that is exactly the code point `from` replaced by `to`.
QString replacedCharacters(QStringView text, char16_t from, QStringView to);
// The text without the characters at both ends that are exactly one code point of the set.
QString trimmedCharacters(QStringView text, TrimSet set);
QString trimmedCharacters(QStringView text, QStringView characters);
// Each run of two or more characters that are each exactly a space or a tab, as one space.
QString collapsedSpaceRuns(QStringView text);

// --- Name collation -------------------------------------------------------------------------------------

// A collator for the order in which the file manager sorts names: case-insensitive at first (case only
// breaks ties), runs of digits compared by value ("file2" before "file10"), in the given locale.
// POSIX locale names are accepted ("de_DE.UTF-8"); "C", "POSIX" and unset fall back to the root
// order, since ICU's own "en_US_POSIX" rules would sort every capital before every lower-case letter.
class NameCollator
{
public:
    explicit NameCollator(const QString& posixLocale);
    ~NameCollator();
    NameCollator(const NameCollator&) = delete;
    NameCollator& operator=(const NameCollator&) = delete;

    // Negative, zero or positive. Zero only for canonically equivalent texts, so that sorting is
    // deterministic.
    int compare(QStringView a, QStringView b) const;
    // A byte string whose plain byte order (memcmp) is the order of compare(), for sorting long lists
    // without a collation per comparison.
    QByteArray sortKey(QStringView text) const;
    // The ICU locale in use ("root" for the fallback).
    QString localeName() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The collation locale of the process: LC_ALL, else LC_COLLATE, else LANG, read once on first use.
QString processCollationLocale();
// compare() of this thread's collator for processCollationLocale(); cheap to call repeatedly.
int standardCompare(QStringView a, QStringView b);
// sortKey() of this thread's collator for processCollationLocale().
QByteArray standardSortKey(QStringView text);

} // namespace Text
