// Rename text operations, and the computed members of the records that are made of them.
#include "model/nametools_rename.h"

#include "model/icu_bridge.h"
#include "model/nametools.h"
#include "model/nametools_spacing.h"
#include "model/text.h"

#include <optional>

#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace NameTools {
namespace {

// Computes new names from old ones as pure text and never touches the disk. Texts are cut into
// user-perceived characters, and positions everywhere count those characters, not UTF-16 units.
// Searching runs in two stages: occurrences finds candidates by normalised keys, then rebuilt asks
// its caller's rule whether each is replaced or kept. replaceWord and findReplace differ in that
// rule, and newName chains replaceWord over the stem. Tidying and case conversion work on the
// whole text they are given, so a caller that wants the extension kept passes the stem alone.
QString caseFolded(const QString& text)
{
    icu::UnicodeString s = Text::icuCopy(text);
    s.foldCase(U_FOLD_CASE_DEFAULT);
    return Text::fromIcu(s);
}

// The form in which texts are searched: canonically equivalent texts (and, ignoring case, texts that
// differ only in case) get the same key.
QString searchKey(const QString& text, bool ignoreCase)
{
    // Decomposing before folding gives equivalent spellings the same input, and decomposing again
    // puts the folded result in normal form. "É", written as one code point or two, ends as "e"
    // plus U+0301, just like "é".
    return ignoreCase ? Text::nfd(caseFolded(Text::nfd(text))) : Text::nfd(text);
}

// An occurrence, as character positions [start, end).
struct Occurrence
{
    qsizetype start = 0;
    qsizetype end = 0;
};

// Every occurrence of `needle` that starts and ends on character boundaries, left to right, not
// overlapping. Matching by keys of whole characters lets "ß" match "SS" when case is ignored.
QList<Occurrence> occurrences(const QStringList& characters, const QString& needle, bool ignoreCase)
{
    QList<Occurrence> found;
    const QString needleKey = searchKey(needle, ignoreCase);
    // An empty needle matches nowhere.
    if (needleKey.isEmpty())
        return found;
    // One key for each character keeps both lists on the same index, so a match in the keys is
    // directly a range of characters.
    QStringList keys;
    keys.reserve(characters.size());
    for (const QString& character : characters)
        keys.append(searchKey(character, ignoreCase));

    const qsizetype count = characters.size();
    qsizetype i = 0;
    while (i < count) {
        QString accumulated;
        qsizetype end = -1;
        for (qsizetype j = i; j < count; ++j) {
            accumulated += keys[j];
            // Keys are joined until they reach the needle's length. Searching "ß" (key "ss") in
            // "MASSE" ignoring case, i = 2 collects "s", then "ss", and records [2, 4).
            if (accumulated.size() >= needleKey.size()) {
                // A longer key may overshoot: searching "s" in "ß" collects "ss", which is not
                // equal, so half a character never matches.
                if (accumulated == needleKey)
                    end = j + 1;
                break;
            }
            if (!needleKey.startsWith(accumulated))
                break;
        }
        if (end < 0) {
            ++i;
            continue;
        }
        found.append(Occurrence{i, end});
        // Resuming after the match prevents overlaps: "aa" in "aaa" is found once, at [0, 2).
        i = end;
    }
    return found;
}

QString joined(const QStringList& characters, qsizetype start, qsizetype end)
{
    QString result;
    for (qsizetype k = start; k < end; ++k)
        result += characters[k];
    return result;
}

// Rebuilds the text with each occurrence either replaced (a value) or kept (nullopt).
template <typename Decide>
QString rebuilt(const QStringList& characters, const QList<Occurrence>& found, Decide decide)
{
    QString result;
    // The end of what has been written so far. It relies on occurrences that are sorted and do not
    // overlap, as the function occurrences returns them.
    qsizetype copied = 0;
    for (const Occurrence& occurrence : found) {
        result += joined(characters, copied, occurrence.start);
        const std::optional<QString> replacement = decide(occurrence);
        // An empty replacement still counts as a value and deletes the occurrence; only nullopt
        // keeps the original characters.
        result += replacement ? *replacement : joined(characters, occurrence.start, occurrence.end);
        copied = occurrence.end;
    }
    result += joined(characters, copied, characters.size());
    return result;
}

bool isLetterOrNumber(const QString& character)
{
    return Text::isLetter(character) || Text::isNumber(character);
}

bool isWordCharacter(const QString& character)
{
    const char32_t first = Text::firstCodePoint(character);
    // Both apostrophe forms count as part of a word, so convertCase sees "don't" as one word and
    // does not capitalise the "t".
    return first == U'\'' || first == U'\u2019' || isLetterOrNumber(character);
}

bool hasCapital(const QStringList& characters, qsizetype from)
{
    // A start beyond the end finds nothing. Callers pass 1 to ask for a capital after the first
    // character.
    for (qsizetype k = from; k < characters.size(); ++k) {
        if (Text::isCapital(characters[k]))
            return true;
    }
    return false;
}

// The letters of a text taken together.
QString lettersOf(const QStringList& characters)
{
    QString letters;
    for (const QString& character : characters) {
        if (Text::isLetter(character))
            letters += character;
    }
    return letters;
}

// What a text tool makes of a composed text is composed too: upper-casing "İ" gives "I" plus U+0307, and a
// name written back in that form would only look the same.
QString composedLike(const QString& input, const QString& result)
{
    // A text that came in uncomposed is left as the tool made it, so an operation does not
    // recompose a name as a side effect.
    return Text::isNfc(result) || !Text::isNfc(input) ? result : Text::nfc(result);
}

} // namespace

const QSet<QString>& minorWords()
{
    // Entries must be lower case and composed, the form in which convertCase looks them up.
    static const QSet<QString> words{
        QStringLiteral("a"),    QStringLiteral("an"),   QStringLiteral("the"),  QStringLiteral("and"),
        QStringLiteral("but"),  QStringLiteral("or"),   QStringLiteral("nor"),  QStringLiteral("for"),
        QStringLiteral("so"),   QStringLiteral("yet"),  QStringLiteral("as"),   QStringLiteral("at"),
        QStringLiteral("by"),   QStringLiteral("in"),   QStringLiteral("of"),   QStringLiteral("off"),
        QStringLiteral("on"),   QStringLiteral("per"),  QStringLiteral("to"),   QStringLiteral("up"),
        QStringLiteral("via"),  QStringLiteral("vs"),   QStringLiteral("from"), QStringLiteral("into"),
        QStringLiteral("onto"), QStringLiteral("with"), QStringLiteral("over"),
    };
    return words;
}

const QStringList& copyMarkerPatterns()
{
    // The order matters: for "Report - Copy" the " copy" pattern alone would leave "Report -", so
    // the dashed form goes first. The anchors restrict matches to the start or the end of the
    // text.
    static const QStringList patterns{
        QStringLiteral("(?i)^copy of\\s+"), QStringLiteral("(?i)\\s+-\\s+copy(\\s*\\(\\d+\\))?$"),
        QStringLiteral("(?i)\\s+copy(\\s+\\d+)?$"),
        QStringLiteral("\\s*\\(\\d{1,3}\\)$"), // "(2)", but never a year: "Holiday (2019)"
    };
    return patterns;
}

QString matchCase(const QString& replacement, const QString& found)
{
    // When only the case differs, the case is the correction itself: "iPhone" for "IPHONE" goes in
    // as given.
    if (Text::canonicallyEqual(Text::lower(replacement), Text::lower(found)))
        return replacement;
    const QStringList characters = Text::characters(replacement);
    // A capital past the first character, as in "iPhone" or "USB", shows deliberate spelling that
    // must not be altered.
    if (hasCapital(characters, 1))
        return replacement;
    // Found "TEH" turns "the" into "THE", but a replacement with its own capital, such as "Paris",
    // stays as it is. A single character is excluded because it cannot tell all capitals from a
    // capitalised word.
    if (Text::characterCount(found) > 1 && Text::canonicallyEqual(found, Text::upper(found)))
        return hasCapital(characters, 0) ? replacement : Text::upper(replacement);
    const QStringList foundCharacters = Text::characters(found);
    // Found "Teh" turns "the" into "The"; found "teh" falls through and gives "the".
    if (!foundCharacters.isEmpty() && Text::isCapital(foundCharacters.first()) && !characters.isEmpty())
        return Text::upper(characters.first()) + joined(characters, 1, characters.size());
    return replacement;
}

QString replaceWord(const QString& text, const QString& word, const QString& replacement)
{
    if (word.isEmpty())
        return text;
    const QStringList characters = Text::characters(text);
    const qsizetype count = characters.size();
    return composedLike(text, rebuilt(characters, occurrences(characters, word, true),
                                      [&](const Occurrence& at) -> std::optional<QString> {
                                          // A capital also starts a word, which handles camel
                                          // case. Replacing "foto" with "photo" in "myFotoAlbum"
                                          // finds [2, 6): the "F" opens it, the "A" after it
                                          // closes it, and matchCase makes the result
                                          // "myPhotoAlbum". In "myFotos" the "s" blocks the end,
                                          // so the text is kept.
                                          const bool startsWord = at.start == 0 ||
                                                                  !Text::isLetter(characters[at.start - 1]) ||
                                                                  Text::isCapital(characters[at.start]);
                                          const bool endsWord = at.end == count ||
                                                                !Text::isLetter(characters[at.end]) ||
                                                                Text::isCapital(characters[at.end]);
                                          if (!startsWord || !endsWord)
                                              return std::nullopt;
                                          // The found characters, not the searched word, set the
                                          // case, so each occurrence keeps its own style.
                                          return matchCase(replacement, joined(characters, at.start, at.end));
                                      }));
}

QString newName(const QUrl& url, const QList<WordFix>& fixes)
{
    const NameParts parts = splitName(url);
    QString stem = parts.stem;
    // Each fix works on the result of the one before, so order counts: a to b followed by b to c
    // turns "a" into "c".
    for (const WordFix& fix : fixes)
        stem = replaceWord(stem, fix.word, fix.replacement);
    return joinName(stem, parts.ext);
}

QString findReplace(const QString& text, const QString& find, const QString& replace, bool matchCase,
                    bool wholeWords)
{
    if (find.isEmpty())
        return text;
    const QStringList characters = Text::characters(text);
    const qsizetype count = characters.size();
    // The parameter matchCase hides the function of that name here. The replacement goes in
    // exactly as typed, without adapting to the case of what was found.
    return composedLike(text, rebuilt(characters, occurrences(characters, find, !matchCase),
                                      [&](const Occurrence& at) -> std::optional<QString> {
                                          // Stricter than replaceWord: digits block a match too,
                                          // and a capital does not open a word. "foto" is
                                          // therefore not replaced in "foto2" or "myFoto".
                                          if (wholeWords &&
                                              ((at.start > 0 && isLetterOrNumber(characters[at.start - 1])) ||
                                               (at.end < count && isLetterOrNumber(characters[at.end]))))
                                              return std::nullopt;
                                          return replace;
                                      }));
}

QString tidy(const QString& text, const TidyOptions& options)
{
    QString result = text;
    // Separators become spaces first, because the later steps look for spaces: "Report_copy_2"
    // must read "Report copy 2" before the copy marker can be found.
    if (options.underscores)
        result = Text::replacedCharacters(result, u'_', u" ");
    // Replaces every dot, including one before an extension.
    if (options.dots)
        result = Text::replacedCharacters(result, u'.', u" ");
    if (options.copyMarkers)
        result = removeCopyMarkers(result);
    if (options.dashWords || options.dashNumbers)
        result = spaceOutDashes(result, options.dashWords, options.dashNumbers);
    if (options.repeatedWords)
        result = removeRepeatedWords(result);
    // Comes last to clear the spaces that the steps above leave behind, along with dashes and
    // underscores at either end.
    if (options.spaces) {
        result = Text::collapsedSpaceRuns(result);
        result = Text::trimmedCharacters(result, u" \t-_");
    }
    // A text with nothing left is returned unchanged: "___" with underscores and spaces switched
    // on comes back as "___", not as an empty name.
    return result.isEmpty() ? text : composedLike(text, result);
}

QString removeCopyMarkers(const QString& text)
{
    QString current = text;
    bool changed = true;
    // Removing one marker can expose another. "Report copy (2)" first loses "(2)", and only the
    // second pass finds " copy" at the end. The loop ends because each accepted change shortens
    // the text.
    while (changed) {
        changed = false;
        for (const QString& pattern : copyMarkerPatterns()) {
            const QString candidate = detail::replaceAllMatches(current, pattern, QString());
            // A removal that would leave only blanks is refused, so a text that is just "(2)"
            // survives.
            if (candidate != current &&
                !Text::trimmed(candidate, Text::TrimSet::whitespaceAndNewlines).isEmpty()) {
                current = candidate;
                changed = true;
            }
        }
    }
    return current;
}

QString removeRepeatedWords(const QString& text)
{
    // Empty parts are kept so that runs of spaces come back unchanged from the join.
    const QStringList pieces = text.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    QStringList kept;
    QString lastWord; // the lower case of the last non-empty piece kept
    for (const QString& piece : pieces) {
        const QString lowered = Text::nfc(Text::lower(piece));
        bool hasLetter = false;
        for (const QString& character : Text::characters(piece)) {
            if (Text::isLetter(character)) {
                hasLetter = true;
                break;
            }
        }
        // The first spelling wins: "the The end" gives "the end". Pieces without a letter are
        // exempt, so "10 10" stays. Punctuation belongs to its piece, so "the, the" is no repeat.
        if (hasLetter && !kept.isEmpty() && lowered == lastWord)
            continue;
        kept.append(piece);
        // Empty pieces leave lastWord alone, so a repeat is still noticed across a double space.
        if (!piece.isEmpty())
            lastWord = lowered;
    }
    return kept.join(QLatin1Char(' '));
}

QString convertCase(const QString& text, CaseStyle style, bool keepAcronyms)
{
    switch (style) {
    case CaseStyle::lower:
        // These two styles convert the whole text, so keepAcronyms has no effect on them.
        return composedLike(text, Text::lower(text));
    case CaseStyle::upper:
        return composedLike(text, Text::upper(text));
    case CaseStyle::title:
    case CaseStyle::proper:
    case CaseStyle::sentence:
        break;
    }

    const QStringList characters = Text::characters(text);
    struct Token
    {
        QString text;
        bool isWord = false;
    };
    QList<Token> tokens;
    for (qsizetype k = 0; k < characters.size();) {
        const bool wordRun = isWordCharacter(characters[k]);
        Token token;
        bool hasLetter = false;
        // Collects a run of characters of one kind. The first always matches wordRun, so k
        // advances and the outer loop ends.
        for (; k < characters.size() && isWordCharacter(characters[k]) == wordRun; ++k) {
            token.text += characters[k];
            hasLetter = hasLetter || Text::isLetter(characters[k]);
        }
        // A run without a letter, such as "2019", is copied unchanged and takes no word position.
        token.isWord = wordRun && hasLetter;
        tokens.append(token);
    }

    const QString letters = lettersOf(characters);
    // The comparison with the lower case excludes scripts without case, where upper and lower
    // forms are equal.
    const bool allCapitals = !letters.isEmpty() && Text::canonicallyEqual(letters, Text::upper(letters)) &&
                             !Text::canonicallyEqual(letters, Text::lower(letters));
    qsizetype wordCount = 0;
    for (const Token& token : tokens)
        wordCount += token.isWord ? 1 : 0;

    QString result;
    qsizetype index = 0;
    for (const Token& token : tokens) {
        if (!token.isWord) {
            result += token.text;
            continue;
        }
        // Counts before the acronym test, so a kept acronym still uses its position: in sentence
        // style the word after a leading "USA" is not capitalised.
        const qsizetype position = index++;
        // In a text all in capitals every word would look like an acronym and nothing would
        // change, so the exception is dropped there.
        if (keepAcronyms && !allCapitals && isAcronymOrMixedCase(token.text)) {
            result += token.text;
            continue;
        }
        const QString lowered = Text::lower(token.text);
        // The first and last words are not inner, so title style capitalises them even when they
        // are minor words.
        const bool inner = position != 0 && position != wordCount - 1;
        switch (style) {
        case CaseStyle::title:
            result += inner && minorWords().contains(Text::nfc(lowered)) ? lowered : capitalizeFirst(lowered);
            break;
        case CaseStyle::proper:
            result += capitalizeFirst(lowered);
            break;
        // Only sentence style gets here, since lower and upper have already returned.
        default: // sentence
            result += position == 0 ? capitalizeFirst(lowered) : lowered;
            break;
        }
    }
    return composedLike(text, result);
}

QString properCase(const QString& text)
{
    QStringList pieces = text.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    for (QString& piece : pieces) {
        // Pieces with a capital after their first character, such as "iPhone" or "USA", stay
        // untouched. Only spaces separate pieces, so a hyphen starts no new word here, unlike in
        // convertCase.
        if (!hasCapital(Text::characters(piece), 1))
            piece = capitalizeFirst(Text::lower(piece));
    }
    return composedLike(text, pieces.join(QLatin1Char(' ')));
}

QString capitalizedWord(const QString& word)
{
    const QStringList characters = Text::characters(word);
    QString result;
    result.reserve(word.size());
    // Treats the whole input as one word: only the first character is raised, even if spaces
    // follow.
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const QString& character = characters[i];
        if (i > 0) {
            // The full lower case of "İ" is "i" followed by a combining dot above: a second dot on an i.
            result +=
                Text::canonicallyEqual(character, u"\u0130") ? QStringLiteral("i") : Text::lower(character);
            continue;
        }
        const QString lowered = Text::lower(character);
        const QString raised = capitalizeFirst(lowered);
        // Guards against capitals that expand into several characters. Apart from "ß", such a
        // first character is kept as it was.
        if (Text::characterCount(raised) == 1)
            result += raised;
        else // "ß" upper-cases to "SS": two letters for one, where the capital "ẞ" is one
            result += lowered == u"\u00DF" ? QStringLiteral("\u1E9E") : character;
    }
    return composedLike(word, result);
}

QString padded(long long n, int digits)
{
    const QString number = QString::number(n);
    // A number that is already wide enough is never cut: 1234 with 3 digits stays "1234", while 7
    // becomes "007".
    if (number.size() >= digits)
        return number;
    return QString(digits - number.size(), QLatin1Char('0')) + number;
}

} // namespace NameTools

// --- Computed members of the records -------------------------------------------------------------------

QString CaseStyle::example() const
{
    // The sample has minor words at the start and in the middle, so title style shows both rules:
    // "The End of the Year Report".
    return NameTools::convertCase(QStringLiteral("the end of the year report"), *this, true);
}

QString PendingRename::exampleNewName() const
{
    // Goes through newName, so the preview follows the same word boundary and case rules and keeps
    // the extension.
    return NameTools::newName(example.url, {WordFix{word, replacement}});
}
