// Taking names apart: stem and extension, words, and the capital tests.
#include "model/nametools.h"

#include "model/text.h"

#include <QFile>

#include <optional>

#include <sys/stat.h>

#include <vector>

namespace NameTools {
namespace {

constexpr char16_t apostrophe = u'\'';
constexpr char16_t rightSingleQuote = u'\u2019';

// One user-perceived character of a text with the classes the word walk needs.
struct CharacterClass
{
    qsizetype start = 0;
    qsizetype length = 0;
    bool wordCharacter = false;
    bool apostrophe = false; // "'" or "’", with any marks it carries
    bool capital = false;
    bool lowerCase = false;
};

// Walks the text once and records one entry per character, in order, so that splitIntoWords() can
// look at the neighbours on both sides by index. Without `withCase` both case flags stay false and
// the Unicode case tests are skipped.
std::vector<CharacterClass> classify(QStringView text, bool withCase)
{
    const QList<qsizetype> boundaries = Text::characterBoundaries(text);
    std::vector<CharacterClass> result;
    result.reserve(size_t(boundaries.size()));
    for (qsizetype i = 0; i + 1 < boundaries.size(); ++i) {
        CharacterClass c;
        c.start = boundaries[i];
        c.length = boundaries[i + 1] - boundaries[i];
        const QStringView character = text.mid(c.start, c.length);
        // An ASCII letter followed by a combining mark has a length of 2 or more and takes the
        // slower way below.
        if (c.length == 1 && character[0].unicode() < 0x80) {
            // An ASCII character: a letter is a capital or a lower-case letter, no ICU needed.
            const QChar ascii = character[0];
            c.apostrophe = ascii == QChar(apostrophe);
            c.capital = ascii >= u'A' && ascii <= u'Z';
            c.lowerCase = ascii >= u'a' && ascii <= u'z';
            c.wordCharacter = c.apostrophe || c.capital || c.lowerCase;
            // Cleared after wordCharacter has been worked out from them, not before, or letters
            // would stop counting as part of a word.
            if (!withCase) {
                c.capital = false;
                c.lowerCase = false;
            }
            result.push_back(c);
            continue;
        }
        const char32_t first = Text::firstCodePoint(character);
        c.apostrophe = first == apostrophe || first == rightSingleQuote;
        c.wordCharacter = c.apostrophe || Text::isLetter(character);
        if (withCase && c.wordCharacter) {
            c.capital = Text::isCapital(character);
            c.lowerCase = !c.capital && Text::isLowerCaseLetter(character);
        }
        result.push_back(c);
    }
    return result;
}

// Closes the word of the characters [first, end): trimmed of apostrophes at both ends (each a whole
// character, so an apostrophe carrying a combining mark goes with its mark), kept when anything remains.
void closeWord(QStringView text, const std::vector<CharacterClass>& chars, size_t first, size_t end,
               QStringList& result)
{
    // "'tis'" gives "tis", while the apostrophe in "don't" stays; a run of apostrophes alone adds
    // nothing.
    while (first < end && chars[first].apostrophe)
        ++first;
    while (end > first && chars[end - 1].apostrophe)
        --end;
    if (end <= first)
        return;
    const qsizetype from = chars[first].start;
    const qsizetype to = chars[end - 1].start + chars[end - 1].length;
    result.append(text.mid(from, to - from).toString());
}

// Scans once from left to right and hands each finished run to closeWord(), which trims it and may
// drop it. "XMLParser" is cut at index 3: "P" follows the capital "L" and the "a" after it is
// lower case, so "XML" is closed and a new word starts at "P".
QStringList splitIntoWords(const QString& text, bool atInnerCapitals)
{
    QStringList result;
    const std::vector<CharacterClass> chars = classify(text, atInnerCapitals);
    const size_t count = chars.size();
    qsizetype wordStart = -1; // index of the word's first character; -1: the current word is empty
    for (size_t i = 0; i < count; ++i) {
        const CharacterClass& c = chars[i];
        if (!c.wordCharacter) {
            if (wordStart >= 0)
                closeWord(text, chars, size_t(wordStart), i, result);
            wordStart = -1;
            continue;
        }
        // The current word already has a character before this one, so index i - 1 is in range.
        // After an apostrophe neither test holds, which keeps "O'Brien" in one piece.
        if (atInnerCapitals && wordStart >= 0 && c.capital) {
            const CharacterClass& previous = chars[i - 1];
            const bool afterLower = previous.lowerCase;
            // Without a lower-case letter behind it the capital belongs to the run: "iOS" gives
            // "i" and "OS".
            const bool endsCapitalRun = previous.capital && i + 1 < count && chars[i + 1].lowerCase;
            if (afterLower || endsCapitalRun) {
                closeWord(text, chars, size_t(wordStart), i, result);
                wordStart = -1;
            }
        }
        if (wordStart < 0)
            wordStart = qsizetype(i);
    }
    if (wordStart >= 0)
        closeWord(text, chars, size_t(wordStart), count, result);
    return result;
}

// The letters of a word, every other character dropped: views into `word`, which must outlive them.
QList<QStringView> lettersOf(const QString& word)
{
    const QList<qsizetype> bounds = Text::characterBoundaries(word);
    QList<QStringView> letters;
    letters.reserve(bounds.size());
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i) {
        const QStringView character = QStringView(word).mid(bounds[i], bounds[i + 1] - bounds[i]);
        if (Text::isLetter(character))
            letters.append(character);
    }
    return letters;
}

// The case of an ASCII word's letters, worked out without ICU: an ASCII letter is a capital or a
// lower-case letter of its own, and every other ASCII character is no letter.
struct AsciiLetters
{
    qsizetype count = 0;
    bool anyCapital = false;
    bool anyLower = false;
    // A capital with at least one letter before it: true for "O'Brien", false for "1A".
    bool capitalAfterFirst = false;
};

// Gives none as soon as one character is not ASCII, even a curly apostrophe, and the callers then
// redo the whole word with the Unicode tests. An empty word gives zero letters, not none.
std::optional<AsciiLetters> asciiLettersOf(const QString& word)
{
    AsciiLetters letters;
    for (const QChar c : word) {
        if (c.unicode() >= 0x80)
            return std::nullopt;
        const bool capital = c >= u'A' && c <= u'Z';
        const bool lower = c >= u'a' && c <= u'z';
        if (!capital && !lower)
            continue;
        letters.anyCapital = letters.anyCapital || capital;
        letters.anyLower = letters.anyLower || lower;
        // Read before the count goes up; otherwise a first capital would count as coming after
        // itself.
        letters.capitalAfterFirst = letters.capitalAfterFirst || (capital && letters.count > 0);
        ++letters.count;
    }
    return letters;
}

QString joined(const QList<QStringView>& parts)
{
    QString result;
    for (const QStringView part : parts)
        result += part;
    return result;
}

// lstat() looks at the link itself, so a link to a folder gives false, as does a path that cannot
// be read.
bool isDirectoryNoFollow(const QString& path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

// --- Stem and extension ------------------------------------------------------------------------------

QString pathExtension(const QString& name)
{
    // With several dots the last one decides: "archive.tar.gz" has the extension "gz". The test
    // below covers no dot at all (-1) as well as a leading one (0).
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == name.size() - 1)
        return {};
    // White space inside makes it no extension ("Trip 1.5 photos", "Dr. Smith notes"); a stray space or tab
    // at either end does not ("photo.jpg "), and the extension is kept as written for the spaces clean-up
    // to trim. A line end anywhere is never part of one.
    const QStringView ext = QStringView(name).mid(dot + 1);
    // [first, end) is the extension without its outer blanks. For "jpg " it is [0, 3): the space
    // at index 3 lies outside and is accepted, while in "5 photos" the space at index 1 lies
    // inside and rejects the whole.
    qsizetype first = 0;
    qsizetype end = ext.size();
    while (first < end && Text::isWhitespace(ext[first].unicode()))
        ++first;
    while (end > first && Text::isWhitespace(ext[end - 1].unicode()))
        --end;
    if (first == end)
        return {};
    // Runs over the outer blanks too, because a line end disqualifies the extension wherever it
    // stands.
    for (qsizetype i = 0; i < ext.size(); ++i) {
        const char32_t c = ext[i].unicode();
        if (Text::isNewline(c) || (i >= first && i < end && Text::isWhitespace(c)))
            return {};
    }
    return ext.toString();
}

QString deletingPathExtension(const QString& name)
{
    const QString ext = pathExtension(name);
    if (ext.isEmpty())
        return name;
    // Relies on pathExtension() returning the text untrimmed: "photo.jpg " loses 4 + 1 of its 10
    // characters and leaves "photo". joinName() with both parts then restores the exact name.
    return name.left(name.size() - ext.size() - 1);
}

const QSet<QString>& packageExtensions()
{
    // The bundle types the file manager of the original platform shows as single items: applications
    // and their plug-ins, installer packages, document bundles and developer bundles. Lower-cased.
    static const QSet<QString> extensions{
        QStringLiteral("app"),        QStringLiteral("bundle"),      QStringLiteral("framework"),
        QStringLiteral("plugin"),     QStringLiteral("pkg"),         QStringLiteral("mpkg"),
        QStringLiteral("kext"),       QStringLiteral("prefpane"),    QStringLiteral("qlgenerator"),
        QStringLiteral("mdimporter"), QStringLiteral("saver"),       QStringLiteral("wdgt"),
        QStringLiteral("appex"),      QStringLiteral("xpc"),         QStringLiteral("photoslibrary"),
        QStringLiteral("fcpbundle"),  QStringLiteral("logicx"),      QStringLiteral("band"),
        QStringLiteral("rtfd"),       QStringLiteral("pages"),       QStringLiteral("numbers"),
        QStringLiteral("key"),        QStringLiteral("scptd"),       QStringLiteral("playground"),
        QStringLiteral("xcodeproj"),  QStringLiteral("xcworkspace"), QStringLiteral("dsym"),
        QStringLiteral("docset"),
    };
    return extensions;
}

bool isPackage(const QString& path)
{
    const QString name = lastPathComponent(QUrl::fromLocalFile(path));
    const QString ext = pathExtension(name);
    // The disk is asked last, after the two tests on the name have passed.
    return !ext.isEmpty() && packageExtensions().contains(Text::lower(ext)) && isDirectoryNoFollow(path);
}

namespace {

// Shared by both splitName() overloads, which differ in how they answer `isDirectory`. A package
// extension settles the result without that call: a folder and a file named "Notes.pages" are both
// split into "Notes" and "pages".
template <typename IsDirectory> NameParts splitNameOf(const QUrl& url, IsDirectory isDirectory)
{
    const QString name = lastPathComponent(url);
    const QString ext = pathExtension(name);
    const bool packageName = !ext.isEmpty() && packageExtensions().contains(Text::lower(ext));
    // A plain folder called "Trip.2024" keeps that as its stem; a file of that name becomes "Trip"
    // and "2024".
    if (!packageName && isDirectory())
        return {name, QString(), true};
    return {deletingPathExtension(name), ext, false};
}

} // namespace

NameParts splitName(const QUrl& url)
{
    return splitNameOf(url, [&url] {
        const QString path = filePath(url);
        // An empty path or a failed read counts as no folder, so the name is split like a file's.
        return !path.isEmpty() && isDirectoryNoFollow(path);
    });
}

NameParts splitName(const QUrl& url, bool isDirectory)
{
    return splitNameOf(url, [isDirectory] { return isDirectory; });
}

QString joinName(const QString& stem, const QString& ext)
{
    if (ext.isEmpty())
        return stem;
    return stem + QLatin1Char('.') + ext;
}

// --- Words ---------------------------------------------------------------------------------------------

QStringList words(const QString& text)
{
    // "iPhone's" gives "i" and "Phone's" here, and stays whole in letterChunks().
    return splitIntoWords(text, true);
}

QStringList letterChunks(const QString& text)
{
    return splitIntoWords(text, false);
}

bool hasInnerCapitals(const QString& word)
{
    // The ASCII way and the Unicode way below must keep the same rule, or a word would be judged
    // differently for one accent. "iPhone" passes; "Phone" has no later capital and "NASA" no
    // lower-case letter.
    if (const std::optional<AsciiLetters> ascii = asciiLettersOf(word))
        return ascii->count >= 2 && ascii->anyLower && ascii->capitalAfterFirst;
    const QList<QStringView> letters = lettersOf(word);
    if (letters.size() < 2)
        return false;
    bool anyLower = false;
    bool capitalAfterFirst = false;
    for (qsizetype i = 0; i < letters.size(); ++i) {
        const bool capital = Text::isCapital(letters[i]);
        if (!capital && Text::isLowerCaseLetter(letters[i]))
            anyLower = true;
        if (i > 0 && capital)
            capitalAfterFirst = true;
    }
    return anyLower && capitalAfterFirst;
}

bool isAllCaps(const QString& word)
{
    // One capital is enough here, unlike in isAcronymOrMixedCase(): "A" passes.
    if (const std::optional<AsciiLetters> ascii = asciiLettersOf(word))
        return ascii->anyCapital && !ascii->anyLower;
    const QString letters = joined(lettersOf(word));
    if (letters.isEmpty())
        return false;
    // The second half rules out scripts without case, where upper- and lower-casing both leave the
    // letters as they are. Canonical comparison ignores whether accents are composed or separate.
    return Text::canonicallyEqual(Text::upper(letters), letters) &&
           !Text::canonicallyEqual(Text::lower(letters), letters);
}

bool isAcronymOrMixedCase(const QString& word)
{
    // A single letter gives false. "NASA" passes for want of a lower-case letter, "iPhone" for its
    // later capital; "Phone" fails.
    if (const std::optional<AsciiLetters> ascii = asciiLettersOf(word))
        return ascii->count >= 2 && (!ascii->anyLower || ascii->capitalAfterFirst);
    const QList<QStringView> letters = lettersOf(word);
    if (letters.size() < 2)
        return false;
    const QString allLetters = joined(letters);
    // Letters without case also equal their upper-case form, so such a word of two or more letters
    // gives true here but false in isAllCaps().
    if (Text::canonicallyEqual(Text::upper(allLetters), allLetters))
        return true;
    bool capitalAfterFirst = false;
    bool anyLower = false;
    for (qsizetype i = 0; i < letters.size(); ++i) {
        if (i > 0 && Text::isCapital(letters[i]))
            capitalAfterFirst = true;
        if (Text::isLowerCaseLetter(letters[i]))
            anyLower = true;
    }
    return capitalAfterFirst && anyLower;
}

QString capitalizeFirst(const QString& text)
{
    const QList<qsizetype> boundaries = Text::characterBoundaries(text);
    if (boundaries.size() < 2)
        return text;
    const QStringView first = QStringView(text).left(boundaries[1]);
    if (!Text::isLetter(first))
        return text;
    QString result = Text::upper(first);
    // Continues from the old boundary in `text`, since the upper-case form may be longer: "ßa"
    // gives "SSa". The rest keeps its case.
    result += QStringView(text).mid(boundaries[1]);
    return result;
}

const QSet<QString>& knownMixedCase()
{
    // Keys are lower case and the set compares exactly: "iphone" is found, "iPhone" is not.
    static const QSet<QString> words{
        QStringLiteral("iphone"),     QStringLiteral("ipad"),       QStringLiteral("ipod"),
        QStringLiteral("imac"),       QStringLiteral("icloud"),     QStringLiteral("itunes"),
        QStringLiteral("imovie"),     QStringLiteral("iphoto"),     QStringLiteral("iwork"),
        QStringLiteral("ios"),        QStringLiteral("macbook"),    QStringLiteral("macos"),
        QStringLiteral("airpods"),    QStringLiteral("airpod"),     QStringLiteral("airdrop"),
        QStringLiteral("airplay"),    QStringLiteral("facetime"),   QStringLiteral("homepod"),
        QStringLiteral("youtube"),    QStringLiteral("powerpoint"), QStringLiteral("onedrive"),
        QStringLiteral("onenote"),    QStringLiteral("sharepoint"), QStringLiteral("linkedin"),
        QStringLiteral("paypal"),     QStringLiteral("ebay"),       QStringLiteral("javascript"),
        QStringLiteral("typescript"), QStringLiteral("wordpress"),  QStringLiteral("woocommerce"),
        QStringLiteral("github"),     QStringLiteral("dropbox"),    QStringLiteral("mcdonald"),
        QStringLiteral("mcdonalds"),  QStringLiteral("macdonald"),  QStringLiteral("mckenzie"),
        QStringLiteral("mcgregor"),   QStringLiteral("obrien"),     QStringLiteral("deshawn"),
        QStringLiteral("photoshop"),  QStringLiteral("indesign"),   QStringLiteral("quickbooks"),
        QStringLiteral("turbotax"),   QStringLiteral("smartphone"), QStringLiteral("playstation"),
        QStringLiteral("xbox"),
    };
    return words;
}

} // namespace NameTools
