// Spacing, dashes and hyphenated words.
#include "model/nametools_spacing.h"

#include "model/icu_bridge.h"
#include "model/nametools.h"
#include "model/text.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <QHash>

#include <memory>
#include <vector>

namespace NameTools {
namespace detail {
namespace {

// Compiled patterns are immutable, but matchers are not shared across threads: keep one cache per
// thread. Null when the pattern does not compile.
const icu::RegexPattern* compiled(const QString& pattern)
{
    thread_local QHash<QString, std::shared_ptr<icu::RegexPattern>> cache;
    auto found = cache.constFind(pattern);
    if (found == cache.cend()) {
        UParseError parseError;
        UErrorCode status = U_ZERO_ERROR;
        std::shared_ptr<icu::RegexPattern> made(
            icu::RegexPattern::compile(Text::icuCopy(pattern), 0, parseError, status));
        if (U_FAILURE(status))
            made.reset();
        found = cache.insert(pattern, made);
    }
    return found->get();
}

} // namespace

QString replaceAllMatches(const QString& text, const QString& pattern, const QString& replacement)
{
    const icu::RegexPattern* regex = compiled(pattern);
    if (!regex)
        return text;
    const icu::UnicodeString input = Text::icuCopy(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(regex->matcher(input, status));
    if (U_FAILURE(status) || !matcher)
        return text;
    // "$" and "\" are special in ICU replacement texts; the replacement is meant literally.
    QString literal = replacement;
    literal.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('$'), QLatin1String("\\$"));
    const icu::UnicodeString result = matcher->replaceAll(Text::icuCopy(literal), status);
    return U_SUCCESS(status) ? Text::fromIcu(result) : text;
}

QStringList allMatches(const QString& text, const QString& pattern)
{
    QStringList result;
    for (const auto& [start, end] : allMatchSpans(text, pattern))
        result.append(text.mid(start, end - start));
    return result;
}

QList<std::pair<qsizetype, qsizetype>> allMatchSpans(const QString& text, const QString& pattern)
{
    QList<std::pair<qsizetype, qsizetype>> result;
    const icu::RegexPattern* regex = compiled(pattern);
    if (!regex)
        return result;
    const icu::UnicodeString input = Text::icuCopy(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(regex->matcher(input, status));
    if (U_FAILURE(status) || !matcher)
        return result;
    while (matcher->find(status) && U_SUCCESS(status)) {
        const int32_t start = matcher->start(status);
        const int32_t end = matcher->end(status);
        if (U_FAILURE(status))
            break;
        result.append({start, end});
    }
    return result;
}

} // namespace detail

namespace {

constexpr char16_t hyphenMinus = u'-';
constexpr char16_t enDash = u'\u2013';
constexpr char16_t shieldedHyphen = u'\u2011'; // non-breaking hyphen
constexpr char16_t shieldedEnDash = u'\u2012'; // figure dash

// Letters may carry combining marks, so that a word written in decomposed form (or in a script whose
// vowel signs are marks) is found whole.
const QString hyphenatedWordPattern =
    QStringLiteral("\\p{L}[\\p{L}\\p{M}]*(?:[-\\u2013]\\p{L}[\\p{L}\\p{M}]*)+");

bool isDash(const QString& character)
{
    return character.size() == 1 && (character[0] == hyphenMinus || character[0] == enDash);
}

// The upper-case form of one character when that form is one character too ("ß" stays "ß").
QString upperSingle(const QString& character)
{
    const QString upper = Text::upper(character);
    return Text::characterCount(upper) == 1 ? upper : character;
}

// spaceOutDashes over characters; a locked character never counts as a dash.
QString spaceOut(QStringList characters, std::vector<bool> locked, bool words, bool numbers)
{
    if (characters.size() < 3)
        return characters.join(QString());
    const QStringList spacedDash{QStringLiteral(" "), QStringLiteral("-"), QStringLiteral(" ")};
    qsizetype i = 1;
    while (i < characters.size() - 1) {
        const QString& c = characters[i];
        const bool dash = !locked[size_t(i)] && isDash(c);
        const QString& previous = characters[i - 1];
        const QString& next = characters[i + 1];
        bool spaced = false;
        if (dash && words && Text::isLetter(previous) && Text::isLetter(next)) {
            qsizetype start = i - 1;
            while (start > 0 && Text::isLetter(characters[start - 1]))
                --start;
            characters[start] = upperSingle(characters[start]);
            characters[i + 1] = upperSingle(characters[i + 1]);
            spaced = true;
        } else if (dash && numbers && Text::isNumber(previous) && Text::isNumber(next)) {
            spaced = true;
        }
        if (!spaced) {
            ++i;
            continue;
        }
        characters.remove(i);
        locked.erase(locked.begin() + i);
        for (qsizetype k = 0; k < spacedDash.size(); ++k) {
            characters.insert(i + k, spacedDash[k]);
            locked.insert(locked.begin() + i + k, false);
        }
        i += 3;
    }
    return characters.join(QString());
}

} // namespace

QString fixSpacing(const QString& text)
{
    return Text::trimmedCharacters(Text::collapsedSpaceRuns(text), Text::TrimSet::whitespace);
}

QString cleanedName(const QUrl& url, const QSet<CleanupKind>& kinds, const QSet<QString>& keepHyphenated)
{
    return cleanedName(splitName(url), kinds, keepHyphenated);
}

QString cleanedName(const NameParts& parts, const QSet<CleanupKind>& kinds,
                    const QSet<QString>& keepHyphenated)
{
    QString stem = parts.stem;
    QString ext = parts.ext;
    if (kinds.contains(CleanupKind::spaces)) {
        stem = fixSpacing(stem);
        ext = Text::trimmedCharacters(ext, Text::TrimSet::whitespace);
    }
    if (kinds.contains(CleanupKind::dashes)) {
        // The shielding works on a copy only: the dashes it would replace are locked in place, and the
        // name's own U+2011 and U+2012 characters (which a plain restore would turn into dashes) stay.
        const QString shielded = protectHyphenated(stem, keepHyphenated);
        const QList<qsizetype> bounds = Text::characterBoundaries(stem);
        QStringList characters;
        std::vector<bool> locked;
        for (qsizetype k = 0; k + 1 < bounds.size(); ++k) {
            const qsizetype from = bounds[k];
            const qsizetype length = bounds[k + 1] - from;
            characters.append(stem.mid(from, length));
            // Shielding swaps single UTF-16 units, so both texts line up unit for unit.
            locked.push_back(shielded.size() == stem.size() &&
                             QStringView(shielded).mid(from, length) != QStringView(stem).mid(from, length));
        }
        const QString spaced = spaceOut(characters, locked, true, false);
        // A name's own non-breaking hyphens and figure dashes stay where other dashes are spaced out; when
        // there is nothing else to do, they are what the clean-up mends: they become "-" and "–".
        stem = spaced != stem ? spaced : restoreHyphens(stem);
        // A capital made here may decompose ("i" plus U+0307 becomes "I" plus U+0307, not "İ"): a composed
        // name comes out composed.
        if (!Text::isNfc(stem) && Text::isNfc(parts.stem))
            stem = Text::nfc(stem);
    }
    // A name made only of spaces would lose its stem: "   .txt" must not become the hidden ".txt".
    if (stem.isEmpty())
        stem = parts.stem;
    return joinName(stem, ext);
}

QStringList hyphenatedWords(const QString& text)
{
    return detail::allMatches(text, hyphenatedWordPattern);
}

QList<std::pair<qsizetype, qsizetype>> keptHyphenatedSpans(const QString& text, const QSet<QString>& keep)
{
    QList<std::pair<qsizetype, qsizetype>> kept;
    if (keep.isEmpty())
        return kept;
    const auto touchesWord = [&](char32_t c) { return Text::isLetterOrMark(c); };
    for (const auto& [start, end] : detail::allMatchSpans(text, hyphenatedWordPattern)) {
        if (start > 0) {
            // The code point just before: the low half of a pair belongs to the one before it.
            qsizetype before = start - 1;
            if (before > 0 && text[before].isLowSurrogate() && text[before - 1].isHighSurrogate())
                --before;
            if (touchesWord(Text::firstCodePoint(QStringView(text).sliced(before))))
                continue;
        }
        if (end < text.size() && touchesWord(Text::firstCodePoint(QStringView(text).sliced(end))))
            continue;
        if (keep.contains(Text::wordKey(QStringView(text).sliced(start, end - start))))
            kept.append({start, end});
    }
    return kept;
}

QString protectHyphenated(const QString& text, const QSet<QString>& keep)
{
    QString result = text;
    for (const auto& [start, end] : keptHyphenatedSpans(text, keep)) {
        for (qsizetype i = start; i < end; ++i) {
            if (result[i] == hyphenMinus)
                result[i] = QChar(shieldedHyphen);
            else if (result[i] == enDash)
                result[i] = QChar(shieldedEnDash);
        }
    }
    return result;
}

QString restoreHyphens(const QString& text)
{
    return Text::replacedCharacters(Text::replacedCharacters(text, shieldedHyphen, u"-"), shieldedEnDash,
                                    u"\u2013");
}

QString spaceOutDashes(const QString& text, bool words, bool numbers)
{
    const QStringList characters = Text::characters(text);
    return spaceOut(characters, std::vector<bool>(size_t(characters.size()), false), words, numbers);
}

QString showingSpaces(const QString& text)
{
    return Text::replacedCharacters(text, u' ', u"\u00B7");
}

} // namespace NameTools
