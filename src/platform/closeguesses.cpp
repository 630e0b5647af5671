#include "platform/closeguesses.h"

#include <QSet>

#include <algorithm>
#include <string>
#include <vector>

namespace platform {

namespace {

// The letters a slip may bring into a word of the language.
std::u32string lettersOf(const QString& languageCode)
{
    std::u32string letters = U"abcdefghijklmnopqrstuvwxyz";
    if (languageCode == QLatin1String("fr"))
        letters += U"àâæçéèêëîïôœùûüÿ";
    else if (languageCode == QLatin1String("de"))
        letters += U"äöüß";
    else if (languageCode == QLatin1String("es"))
        letters += U"áéíñóúü";
    return letters;
}

// A letter without its accent, for the accents of the four languages.
char32_t plainLetter(char32_t c)
{
    static const std::u32string accented = U"àâäáæçéèêëíìîïñóòôöœúùûüÿ";
    static const std::u32string plain = U"aaaaaceeeeiiiinooooouuuuy";
    const size_t at = accented.find(c);
    return at == std::u32string::npos ? c : plain[at];
}

bool isVowel(char32_t c)
{
    return std::u32string_view(U"aeiouy").find(plainLetter(c)) != std::u32string_view::npos;
}

// How likely a slip is: a guess made by a cheaper slip comes first. The slips of file names come first: a
// noun typed in lower case, a word typed without its accents (or both: "ubung" for "Übung").
namespace cost {
constexpr double capital = 0.3;
constexpr double accent = 0.5;
constexpr double capitalAndAccent = 0.6;
constexpr double doubling = 0.9;
constexpr double swap = 1.0;
constexpr double missingLetter = 1.1;
constexpr double extraLetter = 1.2;
constexpr double vowel = 1.3;
constexpr double consonant = 1.5;
constexpr double moved = 1.7;
constexpr double twoWords = 1.8;
} // namespace cost

QString fromCodePoints(const std::u32string& text)
{
    return QString::fromUcs4(text.data(), qsizetype(text.size()));
}

QString withCapital(const QString& text)
{
    const QList<uint> points = text.toUcs4();
    if (points.isEmpty())
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), 1).toUpper() +
           fromCodePoints(std::u32string(points.begin() + 1, points.end()));
}

class Search
{
public:
    Search(std::u32string word, const QString& original, bool titleCase, const QString& languageCode,
           const std::function<bool(const QString&)>& isWord)
        : word_(std::move(word)), original_(original), titleCase_(titleCase),
          letters_(lettersOf(languageCode)), isWord_(isWord)
    {
    }

    bool foundAny() const { return !found_.empty(); }

    // The slips that are cheapest to make and to try.
    void likelySlips(bool capital)
    {
        const size_t n = word_.size();
        if (!titleCase_)
            offer(word_, cost::capital, true);
        accentSlips(capital);
        for (size_t i = 0; i < n; ++i) {
            const bool doubled =
                (i > 0 && word_[i - 1] == word_[i]) || (i + 1 < n && word_[i + 1] == word_[i]);
            std::u32string fewer = word_;
            fewer.erase(i, 1);
            offer(fewer, doubled ? cost::doubling : cost::extraLetter, capital);
            std::u32string twice = word_;
            twice.insert(i, 1, word_[i]);
            offer(twice, cost::doubling, capital);
            if (i + 1 < n && word_[i] != word_[i + 1]) {
                std::u32string swapped = word_;
                std::swap(swapped[i], swapped[i + 1]);
                offer(swapped, cost::swap, capital);
            }
            for (const char32_t letter : letters_) {
                if (letter != word_[i] && plainLetter(letter) != plainLetter(word_[i]) && isVowel(letter) &&
                    isVowel(word_[i]))
                    replace(i, letter, cost::vowel, capital);
            }
        }
        for (size_t i = 0; i <= n; ++i) {
            for (const char32_t letter : letters_) {
                std::u32string more = word_;
                more.insert(i, 1, letter);
                offer(more, cost::missingLetter, capital);
            }
        }
    }

    // The word typed without some of its accents, cedillas or tildes: every letter that has accented forms
    // in the language may take one, up to `mostAccents` letters, fewer changed letters first. With a
    // capital too, where the word was typed in lower case ("ubung" for "Übung").
    void accentSlips(bool capital)
    {
        std::vector<std::pair<size_t, std::u32string>> choices; // a letter's place and its accented forms
        for (size_t i = 0; i < word_.size(); ++i) {
            std::u32string forms;
            for (const char32_t letter : letters_) {
                if (letter != word_[i] && plainLetter(letter) == plainLetter(word_[i]))
                    forms.push_back(letter);
            }
            if (!forms.empty())
                choices.emplace_back(i, forms);
        }
        size_t budget = mostAccentCandidates;
        for (size_t changes = 1; changes <= mostAccents && changes <= choices.size(); ++changes) {
            std::u32string changed = word_;
            accentVariants(choices, 0, changes, changed, budget, capital);
        }
    }

    // The slips with many more ways to be made.
    void otherSlips(bool capital)
    {
        const size_t n = word_.size();
        for (size_t i = 0; i < n; ++i) {
            for (const char32_t letter : letters_) {
                if (letter != word_[i] && plainLetter(letter) != plainLetter(word_[i]) &&
                    !(isVowel(letter) && isVowel(word_[i])))
                    replace(i, letter, cost::consonant, capital);
            }
            // A letter moved two or three places, either way.
            for (size_t to = i + 2; to <= i + 3 && to < n; ++to) {
                std::u32string moved = word_;
                const char32_t letter = moved[i];
                moved.erase(i, 1);
                moved.insert(to, 1, letter);
                offer(moved, cost::moved, capital);
                moved = word_;
                const char32_t last = moved[to];
                moved.erase(to, 1);
                moved.insert(i, 1, last);
                offer(moved, cost::moved, capital);
            }
        }
        // Two words run together; each piece is a word of its own, of three letters or more.
        if (!capital) {
            for (size_t cut = 3; cut + 3 <= n; ++cut) {
                const std::u32string pair = word_.substr(0, cut) + U' ' + word_.substr(cut);
                offer(pair, cost::twoWords, false);
            }
        }
    }

    // Two words run together where either is a German noun, and so written with a capital: "genickschlag
    // herumlungern" is "Genickschlag herumlungern". Tried last: the other slips' candidates take priority.
    void runTogetherNouns()
    {
        const size_t n = word_.size();
        for (size_t cut = 3; cut + 3 <= n; ++cut) {
            const QString first = fromCodePoints(word_.substr(0, cut));
            const QString second = fromCodePoints(word_.substr(cut));
            const QString variants[] = {withCapital(first) + QLatin1Char(' ') + second,
                                        first + QLatin1Char(' ') + withCapital(second),
                                        withCapital(first) + QLatin1Char(' ') + withCapital(second)};
            for (const QString& text : variants)
                consider(text, cost::twoWords);
        }
    }

    QStringList best(qsizetype limit)
    {
        std::stable_sort(found_.begin(), found_.end(),
                         [](const Found& a, const Found& b) { return a.cost < b.cost; });
        QStringList result;
        for (const Found& found : found_) {
            if (result.size() >= limit)
                break;
            result.append(found.text);
        }
        return result;
    }

private:
    struct Found
    {
        double cost;
        QString text;
    };

    static constexpr size_t mostAccents = 3;
    static constexpr size_t mostAccentCandidates = 2000;

    void accentVariants(const std::vector<std::pair<size_t, std::u32string>>& choices, size_t from,
                        size_t changes, std::u32string& changed, size_t& budget, bool capital)
    {
        if (changes == 0) {
            if (budget == 0)
                return;
            --budget;
            offer(changed, cost::accent, capital);
            if (!capital && !titleCase_)
                offer(changed, cost::capitalAndAccent, true);
            return;
        }
        for (size_t c = from; c + changes <= choices.size() && budget > 0; ++c) {
            const auto& [at, forms] = choices[c];
            for (const char32_t letter : forms) {
                changed[at] = letter;
                accentVariants(choices, c + 1, changes - 1, changed, budget, capital);
            }
            changed[at] = word_[at];
        }
    }

    void replace(size_t at, char32_t letter, double slipCost, bool capital)
    {
        std::u32string changed = word_;
        changed[at] = letter;
        offer(changed, slipCost, capital);
    }

    void offer(const std::u32string& candidate, double slipCost, bool capital)
    {
        QString text = fromCodePoints(candidate);
        if (capital || titleCase_)
            text = withCapital(text);
        consider(std::move(text), slipCost);
    }

    void consider(QString text, double slipCost)
    {
        if (text == original_ || tried_.contains(text))
            return;
        tried_.insert(text);
        if (isWord_(text))
            found_.push_back(Found{slipCost, std::move(text)});
    }

    const std::u32string word_; // in lower case
    const QString original_;
    const bool titleCase_;
    const std::u32string letters_;
    const std::function<bool(const QString&)>& isWord_;
    QSet<QString> tried_;
    std::vector<Found> found_;
};

constexpr size_t longestWord = 40;

} // namespace

bool hasCloseGuesses(const QString& languageCode)
{
    return languageCode == QLatin1String("fr") || languageCode == QLatin1String("de") ||
           languageCode == QLatin1String("es");
}

QStringList closeGuesses(const QString& word, const QString& languageCode,
                         const std::function<bool(const QString&)>& isWord, qsizetype limit)
{
    if (!hasCloseGuesses(languageCode) || limit <= 0)
        return {};
    std::u32string lower;
    bool titleCase = false;
    const QList<uint> points = word.toUcs4();
    for (qsizetype i = 0; i < points.size(); ++i) {
        const char32_t c = points.at(i);
        if (!QChar::isLetter(c))
            return {};
        const char32_t small = QChar::toLower(c);
        if (small != c) {
            if (i > 0)
                return {};
            titleCase = true;
        }
        lower.push_back(small);
    }
    if (lower.size() < 2 || lower.size() > longestWord)
        return {};

    Search search(std::move(lower), word, titleCase, languageCode, isWord);
    search.likelySlips(false);
    if (!search.foundAny())
        search.otherSlips(false);
    // Nouns are written with a capital in German, names in every language.
    if (!search.foundAny() && !titleCase) {
        search.likelySlips(true);
        if (!search.foundAny())
            search.otherSlips(true);
        if (!search.foundAny() && languageCode == QLatin1String("de"))
            search.runTogetherNouns();
    }
    return search.best(limit);
}

} // namespace platform
