#pragma once

// The word-list text file that My Word List is exported to and imported from: two comment lines, then one
// word per line. The import is lenient: any text file with one word per line, or with words separated by
// commas, tabs or semicolons, in UTF-8, UTF-16 or UTF-32 with a byte-order mark, or else Windows-1252
// (ISO Latin-1 with printable characters at 0x80–0x9F).
//
// A word goes on My Word List only when the file can carry it back whole (refusal()), so an exported list
// always imports as the same words.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace WordListFile {

// The longest word, in user-perceived characters of its composed form (NFC), that the import takes; and
// its most code points, so that one letter under thousands of combining marks is not one character.
inline constexpr qsizetype maxWordLength = 100;
inline constexpr qsizetype maxWordCodePoints = 4 * maxWordLength;
// The largest file the import reads; a word list of ours is far smaller.
inline constexpr qint64 maxFileBytes = 8'000'000;

// Why a word (already trimmed of spaces and tabs) cannot go on My Word List because the file would not
// give it back as it is ("it holds a comma"), or because it is not plain visible text (an unpaired
// surrogate, a format character that hides letters or turns them around), or nothing when it can.
std::optional<QString> refusal(const QString& word);

// A word's length as the list's limit counts it: user-perceived characters of its composed form.
qsizetype wordLength(const QString& word);

// A word as a message names it: shortened to its first 40 characters and "…".
QString shownWord(const QString& word);

// The end of a result line that names words left out: " 2 skipped: “a,b” (it holds a comma); …." with at
// most three entries ("“{word}” ({reason})"); empty when none was skipped.
class SkippedWords
{
public:
    void add(const QString& word, const QString& reason);
    qsizetype count() const { return count_; }
    QString note() const;

private:
    qsizetype count_ = 0;
    QStringList shown_;
};

// The file as the export writes it; `dateText` is the moment of the export as the user reads dates.
QByteArray exportText(const QStringList& words, const QString& dateText);

// What a Windows-1252 file's undefined bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) are read as: the
// replacement character, so that a message naming the word shows where the byte was.
inline constexpr char16_t undefinedByteMark = 0xFFFD;

struct DecodedText
{
    QString text;
    // Read as Windows-1252 with undefined bytes in it, each now an undefinedByteMark.
    bool holdsUndefinedBytes = false;
};

// The file's text: by its byte-order mark (UTF-8, UTF-16, UTF-32), else strict UTF-8, else Windows-1252.
// Nothing when the bytes do not decode, or give control characters other than tabs and line breaks (a
// binary file, or UTF-16 without a mark read as bytes).
std::optional<DecodedText> decode(const QByteArray& bytes);

// Why a piece of the decoded file cannot go on My Word List: it holds one of the file's undefined bytes,
// or refusal() says why; nothing when it can.
std::optional<QString> importRefusal(const QString& piece, const DecodedText& decoded);

// The candidate words of the text, in file order: lines that are neither empty nor comments ("#" first),
// split at commas, tabs and semicolons, each piece trimmed of white space and straight double quotes.
QStringList pieces(const QString& text);

} // namespace WordListFile
