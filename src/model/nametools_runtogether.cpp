// Run-together words and edit distance.
#include "model/nametools_runtogether.h"

#include "model/text.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace NameTools {
namespace {

// Counted in characters as Text::characters cuts them, not in UTF-16 units.
constexpr qsizetype shortestSplitWord = 6;
constexpr qsizetype longestSplitWord = 60;
// Bounds the inner loop of splitRunTogether, so a word of more than 24 characters can never be a
// single piece.
constexpr qsizetype longestPiece = 24;
// Fewer, longer pieces win: two pieces of four letters or more (20) beat any three pieces (30 or
// more), and a three-letter piece costs as much as a one-letter word.
constexpr int shortPieceCost = 13;
constexpr int pieceCost = 10;
// With a cheapest split of 20, splits up to 35 are kept: three pieces costing 30 or 33 pass, 36
// (two short pieces and a long one) does not.
constexpr int costWindow = 15;

QSet<QString> setOf(std::initializer_list<const char16_t*> words)
{
    QSet<QString> result;
    for (const char16_t* word : words)
        result.insert(QString::fromUtf16(word));
    return result;
}

// One way to cut a prefix of the word: the words joined give that prefix, and the cost is the sum
// of their piece costs.
struct Path
{
    int cost = 0;
    QStringList words;
};

} // namespace

const QSet<QString>& shortWords()
{
    static const QSet<QString> words =
        setOf({u"a",  u"i",  u"an", u"as", u"at", u"be", u"by", u"do", u"go", u"he", u"if", u"in", u"is",
               u"it", u"me", u"my", u"no", u"of", u"on", u"or", u"so", u"to", u"up", u"us", u"we"});
    return words;
}

// The table is built once, on the first call, and lives on, so splitRunTogether can hold a
// reference into it.
const QHash<QString, QSet<QString>>& shortWordsByLanguage()
{
    static const QHash<QString, QSet<QString>> table{
        {QStringLiteral("en"), shortWords()},
        {QStringLiteral("es"),
         setOf({u"a",  u"y",       u"o",  u"e",  u"u",  u"de", u"la", u"el", u"en", u"lo",
                u"se", u"no",      u"mi", u"tu", u"su", u"te", u"me", u"al", u"un", u"ya",
                u"si", u"s\u00ed", u"es", u"ha", u"le", u"os", u"ni", u"yo", u"va", u"fe"})},
        {QStringLiteral("fr"),
         setOf({u"a",       u"\u00e0", u"y",  u"de", u"la", u"le", u"en", u"un", u"et", u"du", u"au",
                u"ce",      u"je",     u"tu", u"il", u"on", u"ne", u"se", u"sa", u"ma", u"ta", u"ou",
                u"o\u00f9", u"si",     u"ni", u"me", u"te", u"es", u"eu", u"lu", u"vu"})},
        {QStringLiteral("de"), setOf({u"zu", u"in", u"im", u"an", u"am", u"es", u"er", u"ob", u"um", u"so",
                                      u"da", u"du", u"ab", u"wo", u"ja", u"je", u"ei", u"uf"})},
    };
    return table;
}

// Works from left to right: best[p] holds the cheapest ways to cut the first p characters, and
// each is extended by every accepted piece that starts at p. If "blue", "bird" and "bluebird" are
// words, best[4] is "blue" (10) and best[8] holds "bluebird" (10) and "blue bird" (20); only the
// latter has two pieces and is returned.
QList<QStringList> splitRunTogether(const QString& word, int maxResults, const QString& language,
                                    const WordTest& isWord)
{
    if (maxResults <= 0)
        return {};
    const auto found = shortWordsByLanguage().constFind(language);
    const QSet<QString>& shorts = found != shortWordsByLanguage().cend() ? *found : shortWords();

    // Composed, so that pieces meet the short-word tables and the spell checker in one form.
    const QStringList characters = Text::characters(Text::nfc(Text::lower(word)));
    const qsizetype n = characters.size();
    if (n < shortestSplitWord || n > longestSplitWord)
        return {};
    for (const QString& character : characters) {
        if (!Text::isLetter(character))
            return {};
    }

    // The uncut word can take one place in the last list and is filtered out at the end, so
    // keeping exactly maxResults paths could lose a real split.
    const size_t keep = size_t(maxResults) + 2;
    std::vector<std::vector<Path>> best(size_t(n) + 1);
    // The empty prefix has one cut, with no pieces and no cost; without it no path could start.
    best[0].push_back(Path{});
    QHash<QString, bool> memo;

    // Pieces only lead forward, so best[p] is final by the time p is reached, and the lists read
    // and written below are never the same one.
    for (qsizetype p = 0; p < n; ++p) {
        if (best[size_t(p)].empty())
            continue;
        QString piece;
        for (qsizetype e = p + 1; e <= std::min(p + longestPiece, n); ++e) {
            piece += characters[e - 1];
            const qsizetype length = e - p;
            bool accepted = false;
            if (length <= 2) {
                accepted = shorts.contains(piece);
            } else {
                const auto known = memo.constFind(piece);
                if (known != memo.cend()) {
                    accepted = *known;
                } else {
                    // An empty isWord rejects the piece here, as calling an empty std::function
                    // would throw.
                    accepted = isWord && isWord(piece);
                    memo.insert(piece, accepted);
                }
            }
            if (!accepted)
                continue;
            const int cost = length < 4 ? shortPieceCost : pieceCost;
            std::vector<Path>& target = best[size_t(e)];
            for (const Path& path : best[size_t(p)]) {
                Path longer{path.cost + cost, path.words};
                longer.words.append(piece);
                target.push_back(std::move(longer));
            }
            // The sort is stable, so paths of equal cost stay in the order they were found and the
            // results are repeatable.
            std::stable_sort(target.begin(), target.end(),
                             [](const Path& a, const Path& b) { return a.cost < b.cost; });
            // Dropping the tail is harmless: any continuation of a dropped path costs at least as
            // much as the same continuation of the paths kept.
            if (target.size() > keep)
                target.resize(keep);
        }
    }

    std::vector<const Path*> splits;
    for (const Path& path : best[size_t(n)]) {
        if (path.words.size() >= 2)
            splits.push_back(&path);
    }
    if (splits.empty())
        return {};
    // Taken after the uncut word is filtered out. Its cost of 10 would end the window at 25 and
    // shut out two three-letter pieces, which cost 26.
    const int cheapest = splits.front()->cost;
    QList<QStringList> result;
    for (const Path* path : splits) {
        if (result.size() >= maxResults)
            break;
        if (path->cost <= cheapest + costWindow)
            result.append(path->words);
    }
    return result;
}

QList<QStringList> splitRunTogether(const QString& word, const WordTest& isWord)
{
    return splitRunTogether(word, 3, QStringLiteral("en"), isWord);
}

// Keeps two rows of the Levenshtein table instead of all of it. Swapped neighbours count as two
// substitutions, so "teh" and "the" are 2 apart.
int editDistance(const QString& a, const QString& b, int limit)
{
    // Each character in composed form, so that canonically equivalent characters compare equal.
    const auto composedCharacters = [](const QString& text) {
        QStringList characters = Text::characters(text);
        for (QString& character : characters)
            character = Text::nfc(character);
        return characters;
    };
    const QStringList first = composedCharacters(a);
    const QStringList second = composedCharacters(b);
    const qsizetype na = first.size();
    const qsizetype nb = second.size();
    // The distance is never below the difference in length, so "cat" and "category" (3 and 8
    // characters) with a limit of 2 give 3 without building a row.
    if (std::llabs(static_cast<long long>(na - nb)) > static_cast<long long>(limit))
        return limit + 1;
    if (na == 0)
        return int(nb);
    if (nb == 0)
        return int(na);

    std::vector<int> previous(size_t(nb) + 1);
    std::vector<int> current(size_t(nb) + 1);
    // Row zero: reaching the first j characters of b from an empty text takes j insertions.
    for (qsizetype j = 0; j <= nb; ++j)
        previous[size_t(j)] = int(j);
    for (qsizetype i = 1; i <= na; ++i) {
        current[0] = int(i);
        for (qsizetype j = 1; j <= nb; ++j) {
            const int substitution = previous[size_t(j - 1)] + (first[i - 1] == second[j - 1] ? 0 : 1);
            current[size_t(j)] =
                std::min({previous[size_t(j)] + 1, current[size_t(j - 1)] + 1, substitution});
        }
        // The finished row becomes the previous one, which is why the result is read from
        // `previous` after the loop; the old values left in `current` are overwritten in the next
        // round.
        std::swap(previous, current);
    }
    return previous[size_t(nb)];
}

} // namespace NameTools
