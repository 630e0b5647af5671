#include "model/text.h"

#include "model/icu_bridge.h"

#include <QtGlobal>

#include <algorithm>

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <limits>

namespace Text {
namespace {

// Code point at i, and the number of UTF-16 units it takes. An unpaired surrogate stands for itself.
char32_t codePointAt(QStringView text, qsizetype i, int* units = nullptr)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        if (units)
            *units = 2;
        return QChar::surrogateToUcs4(c, text[i + 1]);
    }
    if (units)
        *units = 1;
    return c.unicode();
}

// Code point that ends just before position end.
char32_t codePointBefore(QStringView text, qsizetype end, int* units)
{
    const QChar c = text[end - 1];
    if (c.isLowSurrogate() && end >= 2 && text[end - 2].isHighSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(text[end - 2], c);
    }
    *units = 1;
    return c.unicode();
}

icu::BreakIterator* characterIterator()
{
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            made.reset();
        return made;
    }();
    return iterator.get();
}

const icu::Normalizer2* sharedNormalizer(const icu::Normalizer2* (*get)(UErrorCode&))
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* instance = get(status);
    return U_SUCCESS(status) ? instance : nullptr;
}

// ICU's shared instances, asked for once. ICU makes them on first use under its own lazy initialisation,
// whose ordering the thread sanitizer cannot see in a library built without it; a C++ static makes the
// first asking thread's ordering visible to every other.
const icu::Normalizer2* normalizer(bool composed)
{
    static const icu::Normalizer2* const composer = sharedNormalizer(&icu::Normalizer2::getNFCInstance);
    static const icu::Normalizer2* const decomposer = sharedNormalizer(&icu::Normalizer2::getNFDInstance);
    return composed ? composer : decomposer;
}

QString normalized(QStringView text, bool composed)
{
    const icu::Normalizer2* n = normalizer(composed);
    if (!n)
        return text.toString();
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString source = icuView(text);
    if (n->isNormalized(source, status) && U_SUCCESS(status))
        return text.toString();
    status = U_ZERO_ERROR;
    const icu::UnicodeString result = n->normalize(source, status);
    return U_SUCCESS(status) ? fromIcu(result) : text.toString();
}

} // namespace

icu::Locale collationLocaleFor(const QString& posixLocale)
{
    QString name = posixLocale;
    const qsizetype codeset = name.indexOf(QLatin1Char('.'));
    if (codeset >= 0)
        name.truncate(codeset);
    const qsizetype modifier = name.indexOf(QLatin1Char('@'));
    if (modifier >= 0)
        name.truncate(modifier);
    if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX"))
        return icu::Locale::getRoot();
    icu::Locale locale(name.toLatin1().constData());
    if (locale.isBogus() || QByteArray(locale.getLanguage()).isEmpty())
        return icu::Locale::getRoot();
    return locale;
}

// --- Code points ------------------------------------------------------------------------------------

char32_t firstCodePoint(QStringView text)
{
    return text.isEmpty() ? 0 : codePointAt(text, 0);
}

qsizetype codePointCount(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size();) {
        int units = 1;
        codePointAt(text, i, &units);
        i += units;
        ++count;
    }
    return count;
}

bool isAlphabetic(char32_t c)
{
    return u_hasBinaryProperty(UChar32(c), UCHAR_ALPHABETIC);
}

bool isNumeric(char32_t c)
{
    return u_getIntPropertyValue(UChar32(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isDecimalDigit(char32_t c)
{
    return u_charType(UChar32(c)) == U_DECIMAL_DIGIT_NUMBER;
}

bool isUppercase(char32_t c)
{
    return u_hasBinaryProperty(UChar32(c), UCHAR_UPPERCASE);
}

bool isLowercase(char32_t c)
{
    return u_hasBinaryProperty(UChar32(c), UCHAR_LOWERCASE);
}

bool isLetterOrMark(char32_t c)
{
    return (U_GET_GC_MASK(UChar32(c)) & (U_GC_L_MASK | U_GC_M_MASK)) != 0;
}

bool isFormatCharacter(char32_t c)
{
    return (U_GET_GC_MASK(UChar32(c)) & U_GC_CF_MASK) != 0;
}

bool isExtendedPictographic(char32_t c)
{
    return u_hasBinaryProperty(UChar32(c), UCHAR_EXTENDED_PICTOGRAPHIC);
}

bool isEmojiModifier(char32_t c)
{
    return u_hasBinaryProperty(UChar32(c), UCHAR_EMOJI_MODIFIER);
}

// --- User-perceived characters ------------------------------------------------------------------------

QList<qsizetype> characterBoundaries(QStringView text)
{
    QList<qsizetype> boundaries;
    boundaries.reserve(text.size() + 1);
    // Below U+0300 no character joins its neighbours but CR before LF: every one is a character of its own
    // (Latin, the controls and the soft hyphen break on both sides). Most names are such text, and ICU's
    // iterator costs far more than this.
    const bool simple = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x300; });
    if (simple) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (i == 0 || text[i] != u'\n' || text[i - 1] != u'\r')
                boundaries.append(i);
        }
        boundaries.append(text.size());
        return boundaries;
    }
    icu::BreakIterator* iterator = characterIterator();
    if (!iterator) {
        // Without ICU's break data, fall back to code points rather than cutting surrogate pairs.
        for (qsizetype i = 0; i < text.size();) {
            boundaries.append(i);
            int units = 1;
            codePointAt(text, i, &units);
            i += units;
        }
        boundaries.append(text.size());
        return boundaries;
    }
    const icu::UnicodeString source = icuView(text);
    iterator->setText(source);
    for (int32_t at = iterator->first(); at != icu::BreakIterator::DONE; at = iterator->next())
        boundaries.append(at);
    if (boundaries.isEmpty() || boundaries.last() != text.size())
        boundaries.append(text.size());
    // Leave no reference to the local string behind.
    iterator->setText(icu::UnicodeString());
    return boundaries;
}

QStringList characters(QStringView text)
{
    const QList<qsizetype> boundaries = characterBoundaries(text);
    QStringList result;
    result.reserve(boundaries.size() - 1);
    for (qsizetype i = 0; i + 1 < boundaries.size(); ++i)
        result.append(text.mid(boundaries[i], boundaries[i + 1] - boundaries[i]).toString());
    return result;
}

qsizetype characterCount(QStringView text)
{
    return characterBoundaries(text).size() - 1;
}

// --- Character classes ------------------------------------------------------------------------------

bool isLetter(QStringView character)
{
    return !character.isEmpty() && isAlphabetic(firstCodePoint(character));
}

bool isNumber(QStringView character)
{
    return !character.isEmpty() && isNumeric(firstCodePoint(character));
}

bool isCapital(QStringView character)
{
    if (character.isEmpty())
        return false;
    int units = 1;
    const char32_t first = codePointAt(character, 0, &units);
    if (units == character.size())
        return isUppercase(first);
    return canonicallyEqual(upper(character), character) && !canonicallyEqual(lower(character), character);
}

bool isLowerCaseLetter(QStringView character)
{
    if (character.isEmpty())
        return false;
    int units = 1;
    const char32_t first = codePointAt(character, 0, &units);
    if (units == character.size())
        return isLowercase(first);
    return canonicallyEqual(lower(character), character) && !canonicallyEqual(upper(character), character);
}

// --- Case mapping -------------------------------------------------------------------------------------

namespace {
bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}
} // namespace

// The root locale: no Turkish dotless i, no Lithuanian dots, whatever the user's language. ASCII letters
// map to ASCII letters alone in every case mapping of the root locale; most names are ASCII, and ICU's
// copies cost far more than this.
QString upper(QStringView text)
{
    if (isAscii(text))
        return text.toString().toUpper();
    icu::UnicodeString s = icuCopy(text);
    return fromIcu(s.toUpper(icu::Locale::getRoot()));
}

QString lower(QStringView text)
{
    if (isAscii(text))
        return text.toString().toLower();
    icu::UnicodeString s = icuCopy(text);
    return fromIcu(s.toLower(icu::Locale::getRoot()));
}

QString titleWord(QStringView word)
{
    icu::UnicodeString s = icuCopy(word);
    // The whole text is one segment, and its very first character is the one title-cased.
    s.toTitle(nullptr, icu::Locale::getRoot(), U_TITLECASE_WHOLE_STRING | U_TITLECASE_NO_BREAK_ADJUSTMENT);
    return fromIcu(s);
}

// --- Canonical equivalence -------------------------------------------------------------------------------

QString nfc(QStringView text)
{
    return normalized(text, true);
}

QString nfd(QStringView text)
{
    return normalized(text, false);
}

namespace {
// Below U+0300 nothing combines or decomposes into something else's place: such a text is in NFC.
bool composedByItsUnits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x300; });
}
} // namespace

bool canonicallyEqual(QStringView a, QStringView b)
{
    if (a == b)
        return true;
    // Two different composed texts are never equivalent.
    if (composedByItsUnits(a) && composedByItsUnits(b))
        return false;
    return nfd(a) == nfd(b);
}

bool isNfc(QStringView text)
{
    if (composedByItsUnits(text))
        return true;
    const icu::Normalizer2* n = normalizer(true);
    if (!n)
        return true;
    UErrorCode status = U_ZERO_ERROR;
    const bool normalized = n->isNormalized(icuView(text), status);
    return U_FAILURE(status) || normalized;
}

QString wordKey(QStringView word)
{
    // Most words are ASCII, and the word groups are keyed anew on every read: spare them ICU.
    if (isAscii(word))
        return word.toString().toLower();
    // Composed again after lower-casing, which may leave a mark out of its composed place.
    return nfc(lower(nfc(word)));
}

// --- White space and line ends ---------------------------------------------------------------------------

bool isWhitespace(char32_t c)
{
    return c == U'\t' || u_charType(UChar32(c)) == U_SPACE_SEPARATOR;
}

bool isNewline(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isInTrimSet(char32_t c, TrimSet set)
{
    switch (set) {
    case TrimSet::whitespace:
        return isWhitespace(c);
    case TrimSet::whitespaceAndNewlines:
        return isWhitespace(c) || isNewline(c) || (U_GET_GC_MASK(UChar32(c)) & U_GC_Z_MASK) != 0;
    case TrimSet::newlines:
        return isNewline(c);
    }
    return false;
}

namespace {

bool holdsCodePoint(QStringView characters, char32_t c)
{
    for (qsizetype i = 0; i < characters.size();) {
        int units = 1;
        if (codePointAt(characters, i, &units) == c)
            return true;
        i += units;
    }
    return false;
}

template <typename Predicate> QString trimmedBy(QStringView text, Predicate inSet)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end) {
        int units = 1;
        if (!inSet(codePointAt(text, start, &units)))
            break;
        start += units;
    }
    while (end > start) {
        int units = 1;
        if (!inSet(codePointBefore(text, end, &units)))
            break;
        end -= units;
    }
    return text.mid(start, end - start).toString();
}

} // namespace

QString trimmed(QStringView text, TrimSet set)
{
    return trimmedBy(text, [set](char32_t c) { return isInTrimSet(c, set); });
}

QString trimmed(QStringView text, QStringView characters)
{
    return trimmedBy(text, [characters](char32_t c) { return holdsCodePoint(characters, c); });
}

// --- Whole characters -----------------------------------------------------------------------------------

namespace {

// The characters of `text` from both ends that are exactly one code point for which `inSet` holds.
template <typename Predicate> QString trimmedCharactersBy(QStringView text, Predicate inSet)
{
    if (text.isEmpty())
        return QString();
    int units = 1;
    // Nothing to trim unless a code point of the set stands at an end: most texts are spared the walk.
    if (!inSet(codePointAt(text, 0, &units)) && !inSet(codePointBefore(text, text.size(), &units)))
        return text.toString();
    const QList<qsizetype> bounds = characterBoundaries(text);
    const auto trimmable = [&](qsizetype k) {
        const QStringView character = text.mid(bounds[k], bounds[k + 1] - bounds[k]);
        int length = 1;
        const char32_t c = codePointAt(character, 0, &length);
        return length == character.size() && inSet(c);
    };
    qsizetype first = 0;
    qsizetype end = bounds.size() - 1;
    while (first < end && trimmable(first))
        ++first;
    while (end > first && trimmable(end - 1))
        --end;
    return text.mid(bounds[first], bounds[end] - bounds[first]).toString();
}

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

QString replacedCharacters(QStringView text, char16_t from, QStringView to)
{
    if (!text.contains(QChar(from)))
        return text.toString();
    const QList<qsizetype> bounds = characterBoundaries(text);
    QString result;
    result.reserve(text.size());
    for (qsizetype k = 0; k + 1 < bounds.size(); ++k) {
        const QStringView character = text.mid(bounds[k], bounds[k + 1] - bounds[k]);
        if (character.size() == 1 && character[0] == QChar(from))
            result += to;
        else
            result += character;
    }
    return result;
}

QString trimmedCharacters(QStringView text, TrimSet set)
{
    return trimmedCharactersBy(text, [set](char32_t c) { return isInTrimSet(c, set); });
}

QString trimmedCharacters(QStringView text, QStringView characters)
{
    return trimmedCharactersBy(text, [characters](char32_t c) { return holdsCodePoint(characters, c); });
}

QString collapsedSpaceRuns(QStringView text)
{
    bool anyRun = false;
    for (qsizetype i = 0; i + 1 < text.size() && !anyRun; ++i)
        anyRun = isSpaceOrTab(text[i]) && isSpaceOrTab(text[i + 1]);
    if (!anyRun)
        return text.toString();
    const QList<qsizetype> bounds = characterBoundaries(text);
    QString result;
    result.reserve(text.size());
    qsizetype run = 0; // plain spaces and tabs seen in a row, not yet written
    qsizetype runStart = 0;
    for (qsizetype k = 0; k + 1 < bounds.size(); ++k) {
        const QStringView character = text.mid(bounds[k], bounds[k + 1] - bounds[k]);
        if (character.size() == 1 && isSpaceOrTab(character[0])) {
            if (run++ == 0)
                runStart = bounds[k];
            continue;
        }
        if (run == 1)
            result += text.mid(runStart, 1);
        else if (run > 1)
            result += u' ';
        run = 0;
        result += character;
    }
    if (run == 1)
        result += text.mid(runStart, 1);
    else if (run > 1)
        result += u' ';
    return result;
}

// --- Plain order --------------------------------------------------------------------------------------

QByteArray plainSortKey(QStringView text)
{
    // UTF-8 keeps the order of code points, which UTF-16 does not (above U+FFFF).
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    return ascii ? text.toUtf8() : nfc(text).toUtf8();
}

// --- Name collation -------------------------------------------------------------------------------------

struct NameCollator::Impl
{
    std::unique_ptr<icu::Collator> collator;
    QString localeName;
};

NameCollator::NameCollator(const QString& posixLocale) : impl_(std::make_unique<Impl>())
{
    const icu::Locale locale = collationLocaleFor(posixLocale);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status) || !collator) {
        status = U_ZERO_ERROR;
        collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    if (U_SUCCESS(status) && collator) {
        // Tertiary strength: letters and accents decide first, case only when nothing else differs.
        collator->setStrength(icu::Collator::TERTIARY);
        collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        collator->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
    }
    if (U_SUCCESS(status) && collator) {
        impl_->collator = std::move(collator);
        const char* name = locale.getName();
        impl_->localeName = (name && *name) ? QString::fromLatin1(name) : QStringLiteral("root");
    } else {
        impl_->localeName = QStringLiteral("root");
    }
}

NameCollator::~NameCollator() = default;

int NameCollator::compare(QStringView a, QStringView b) const
{
    if (a == b)
        return 0;
    if (impl_->collator) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult result = impl_->collator->compare(icuView(a), icuView(b), status);
        if (U_SUCCESS(status) && result != UCOL_EQUAL)
            return result == UCOL_LESS ? -1 : 1;
    }
    // Equal to the collator (or no collator): order by the decomposed code units, so that only
    // canonically equivalent texts compare the same and the order stays total.
    const int binary = QStringView(nfd(a)).compare(QStringView(nfd(b)));
    return binary < 0 ? -1 : (binary > 0 ? 1 : 0);
}

QByteArray NameCollator::sortKey(QStringView text) const
{
    QByteArray key;
    if (impl_->collator) {
        const icu::UnicodeString source = icuView(text);
        key.resize(64 + 4 * text.size());
        int length =
            impl_->collator->getSortKey(source, reinterpret_cast<uint8_t*>(key.data()), int(key.size()));
        if (length > key.size()) {
            key.resize(length);
            length =
                impl_->collator->getSortKey(source, reinterpret_cast<uint8_t*>(key.data()), int(key.size()));
        }
        // The key ends with its own zero byte, so a shorter key still sorts first.
        key.resize(qMax(length, 0));
    }
    if (key.isEmpty() || !key.endsWith('\0'))
        key.append('\0');
    // The tie-break of compare(): the decomposed code units, most significant byte first.
    const QString decomposed = nfd(text);
    for (const QChar unit : decomposed) {
        key.append(char(unit.unicode() >> 8));
        key.append(char(unit.unicode() & 0xFF));
    }
    return key;
}

QString NameCollator::localeName() const
{
    return impl_->localeName;
}

QString processCollationLocale()
{
    static const QString locale = [] {
        for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
            const QString value = qEnvironmentVariable(variable);
            if (!value.isEmpty())
                return value;
        }
        return QString();
    }();
    return locale;
}

namespace {
const NameCollator& threadCollator()
{
    thread_local const NameCollator collator(processCollationLocale());
    return collator;
}
} // namespace

int standardCompare(QStringView a, QStringView b)
{
    return threadCollator().compare(a, b);
}

QByteArray standardSortKey(QStringView text)
{
    return threadCollator().sortKey(text);
}

std::optional<QString> fromUtf8Strictly(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    if (bytes.isEmpty())
        return QString();
    if (bytes.size() > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    const auto length = int32_t(bytes.size());
    // UTF-16 never needs more units than UTF-8 has bytes.
    QString text(bytes.size(), Qt::Uninitialized);
    int32_t written = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(reinterpret_cast<UChar*>(text.data()), int32_t(text.size()), &written, bytes.data(), length,
                  &status);
    if (U_FAILURE(status))
        return std::nullopt;
    text.truncate(written);
    return text;
}

} // namespace Text
