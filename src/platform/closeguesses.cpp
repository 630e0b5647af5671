#include "platform/closeguesses.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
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

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

// The texts tried so far, in one buffer: a search makes up to a few thousand, and a set of strings cost
// an allocation or two for each. One is kept on each thread and emptied for the next search: its buffers
// keep what they grew to, but each search starts from a small table, which stays in the processor's cache
// for the many searches that try few texts.
class TriedTexts
{
public:
    void clear()
    {
        slots_.assign(firstSize, Slot{});
        texts_.clear();
        count_ = 0;
    }

    // False when the text was there already.
    bool insert(std::string_view text)
    {
        if ((count_ + 1) * 2 > slots_.size())
            grow();
        const uint64_t hash = std::hash<std::string_view>{}(text) | 1; // 0 marks an empty slot
        const size_t mask = slots_.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            Slot& slot = slots_[at];
            if (slot.hash == 0) {
                slot = Slot{hash, uint32_t(texts_.size()), uint32_t(text.size())};
                texts_.append(text);
                ++count_;
                return true;
            }
            if (slot.hash == hash && std::string_view(texts_).substr(slot.offset, slot.size) == text)
                return false;
        }
    }

private:
    struct Slot
    {
        uint64_t hash = 0;
        uint32_t offset = 0;
        uint32_t size = 0;
    };

    static constexpr size_t firstSize = 1024;

    void grow()
    {
        spare_.assign(std::max(slots_.size() * 2, firstSize), Slot{});
        const size_t mask = spare_.size() - 1;
        for (const Slot& slot : slots_) {
            if (slot.hash == 0)
                continue;
            size_t at = slot.hash & mask;
            while (spare_[at].hash != 0)
                at = (at + 1) & mask;
            spare_[at] = slot;
        }
        slots_.swap(spare_);
    }

    std::vector<Slot> slots_;
    std::vector<Slot> spare_; // the table a growing one is moved into
    std::string texts_;
    size_t count_ = 0;
};

thread_local TriedTexts triedOnThisThread;

class Search
{
public:
    Search(std::u32string word, const QString& original, bool titleCase, const QString& languageCode,
           const std::function<bool(const QString&)>& isWord,
           const std::function<bool(std::string_view)>& mayBeWord)
        : word_(std::move(word)), original_(original.toUtf8().toStdString()), titleCase_(titleCase),
          isWord_(isWord), mayBeWord_(mayBeWord), tried_(triedOnThisThread)
    {
        tried_.clear();
        for (const char32_t c : lettersOf(languageCode))
            letters_.push_back(Letter{c, plainLetter(c), isVowel(c)});
        for (const char32_t c : word_)
            wordLetters_.push_back(Letter{c, plainLetter(c), isVowel(c)});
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
            edited_ = word_;
            edited_.erase(i, 1);
            offer(edited_, doubled ? cost::doubling : cost::extraLetter, capital);
            edited_ = word_;
            edited_.insert(i, 1, word_[i]);
            offer(edited_, cost::doubling, capital);
            if (i + 1 < n && word_[i] != word_[i + 1]) {
                edited_ = word_;
                std::swap(edited_[i], edited_[i + 1]);
                offer(edited_, cost::swap, capital);
            }
            const Letter& was = wordLetters_[i];
            for (const Letter& letter : letters_) {
                if (letter.c != was.c && letter.plain != was.plain && letter.vowel && was.vowel)
                    replace(i, letter.c, cost::vowel, capital);
            }
        }
        for (size_t i = 0; i <= n; ++i) {
            for (const Letter& letter : letters_) {
                edited_ = word_;
                edited_.insert(i, 1, letter.c);
                offer(edited_, cost::missingLetter, capital);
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
            for (const Letter& letter : letters_) {
                if (letter.c != word_[i] && letter.plain == wordLetters_[i].plain)
                    forms.push_back(letter.c);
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
            const Letter& was = wordLetters_[i];
            for (const Letter& letter : letters_) {
                if (letter.c != was.c && letter.plain != was.plain && !(letter.vowel && was.vowel))
                    replace(i, letter.c, cost::consonant, capital);
            }
            // A letter moved two or three places, either way.
            for (size_t to = i + 2; to <= i + 3 && to < n; ++to) {
                edited_ = word_;
                const char32_t letter = edited_[i];
                edited_.erase(i, 1);
                edited_.insert(to, 1, letter);
                offer(edited_, cost::moved, capital);
                edited_ = word_;
                const char32_t last = edited_[to];
                edited_.erase(to, 1);
                edited_.insert(i, 1, last);
                offer(edited_, cost::moved, capital);
            }
        }
        // Two words run together; each piece is a word of its own, of three letters or more.
        if (!capital) {
            for (size_t cut = 3; cut + 3 <= n; ++cut) {
                edited_ = word_;
                edited_.insert(cut, 1, U' ');
                offer(edited_, cost::twoWords, false);
            }
        }
    }

    // Two words run together where either is a German noun, and so written with a capital: "genickschlag
    // herumlungern" is "Genickschlag herumlungern". Tried last: the other slips' candidates take priority.
    void runTogetherNouns()
    {
        const size_t n = word_.size();
        const std::u32string_view word(word_);
        for (size_t cut = 3; cut + 3 <= n; ++cut) {
            for (const auto& [firstCapital, secondCapital] :
                 {std::pair(true, false), std::pair(false, true), std::pair(true, true)}) {
                text_.clear();
                appendText(word.substr(0, cut), firstCapital);
                text_.push_back(' ');
                appendText(word.substr(cut), secondCapital);
                consider(cost::twoWords);
            }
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

    struct Letter
    {
        char32_t c;
        char32_t plain; // without its accent
        bool vowel;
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
        edited_ = word_;
        edited_[at] = letter;
        offer(edited_, slipCost, capital);
    }

    void offer(std::u32string_view candidate, double slipCost, bool capital)
    {
        text_.clear();
        appendText(candidate, capital || titleCase_);
        consider(slipCost);
    }

    // Appends the UTF-8 of `text`, its first letter in capitals when `capital` (as QString::toUpper()
    // writes it: "ß" becomes "SS").
    void appendText(std::u32string_view text, bool capital)
    {
        size_t from = 0;
        if (capital && !text.empty()) {
            text_ += capitalOf(text.front());
            from = 1;
        }
        for (size_t i = from; i < text.size(); ++i)
            appendUtf8(text_, text[i]);
    }

    const std::string& capitalOf(char32_t letter)
    {
        auto known = capitals_.find(letter);
        if (known == capitals_.end())
            known = capitals_.emplace(letter, QString::fromUcs4(&letter, 1).toUpper().toUtf8().toStdString())
                        .first;
        return known->second;
    }

    // Checks the candidate in `text_`, once.
    void consider(double slipCost)
    {
        if (text_ == original_ || !tried_.insert(text_))
            return;
        if (mayBeWord_ && !mayBeWord_(text_))
            return;
        QString text = QString::fromUtf8(text_.data(), qsizetype(text_.size()));
        if (isWord_(text))
            found_.push_back(Found{slipCost, std::move(text)});
    }

    const std::u32string word_;  // in lower case
    const std::string original_; // UTF-8
    const bool titleCase_;
    std::vector<Letter> letters_;
    std::vector<Letter> wordLetters_;
    const std::function<bool(const QString&)>& isWord_;
    const std::function<bool(std::string_view)>& mayBeWord_;
    std::u32string edited_;
    std::string text_; // the candidate being offered, in UTF-8
    std::unordered_map<char32_t, std::string> capitals_;
    TriedTexts& tried_;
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
                         const std::function<bool(const QString&)>& isWord, qsizetype limit,
                         const std::function<bool(std::string_view)>& mayBeWord)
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

    Search search(std::move(lower), word, titleCase, languageCode, isWord, mayBeWord);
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
