// The Unicode primitives: characters, classes, case, equivalence, trimming and collation.
#include "model/text.h"

#include <gmock/gmock.h>

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <thread>
#include <vector>

using ::testing::ElementsAre;

namespace {
// The text ends at the first NUL, so a literal holding U+0000 cannot come through here; the pair
// test below builds its strings from arrays instead.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}
} // namespace

TEST(TextCharacters, ClustersNotCodeUnits)
{
    const std::pair<const char*, qsizetype> cases[] = {
        {"", 0},
        {"abc", 3},
        {"e\u0301", 1},                                    // decomposed é
        {"\U0001F1E9\U0001F1EA", 1},                       // a flag: two regional indicators
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467", 1}, // a family joined by ZWJ
        {"\U00010400x", 2},                                // a surrogate pair, then a letter
        {"a\r\nb", 3},                                     // CR LF is one character
    };
    for (const auto& [text, count] : cases)
        EXPECT_EQ(Text::characterCount(u8(text)), count) << text;
    EXPECT_THAT(Text::characters(u8("nai\u0308ve")), ElementsAre("n", "a", u8("i\u0308"), "v", "e"));
    // Offsets count UTF-16 units and include both ends of the text: the surrogate pair fills units
    // 1 and 2, so the boundaries are 0, 1 and 3, with none at 2.
    EXPECT_THAT(Text::characterBoundaries(u8("a\U00010400")), ElementsAre(0, 1, 3));
}

// Most names are Latin text, which takes a shorter road than ICU's iterator; it must cut exactly where ICU
// does, for every pair of characters below U+0300 and next to the first combining marks.
TEST(TextCharacters, LatinTextCutWhereIcuCutsIt)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> icuCharacters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    ASSERT_TRUE(U_SUCCESS(status));
    const auto icuBoundaries = [&](const QString& text) {
        // The length is given because the pairs start at U+0000, which would otherwise end the
        // text. The iterator reads this string in place, so it has to live until the walk is over.
        const icu::UnicodeString source(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
        icuCharacters->setText(source);
        QList<qsizetype> result;
        for (int32_t at = icuCharacters->first(); at != icu::BreakIterator::DONE; at = icuCharacters->next())
            result.append(at);
        return result;
    };
    std::vector<char16_t> seconds;
    // Second characters are taken one by one up to U+00FF and then every seventh up to U+02FF, 256
    // + 74 of them, which keeps down the number of pairs with the 768 first characters.
    for (char16_t c = 0; c < 0x300; c += (c < 0x100 ? 1 : 7))
        seconds.push_back(c);
    for (char16_t c : {u'\u0300', u'\u0301', u'\u0308', u'\u200D', u'\u034F', u'\u1100'})
        seconds.push_back(c);
    int differing = 0;
    for (char16_t first = 0; first < 0x300; ++first) {
        for (char16_t second : seconds) {
            const char16_t pair[] = {first, second};
            // The same pair between a letter and a carriage return, where its outer edges meet
            // other characters and not only the ends of the text.
            const char16_t inWord[] = {u'a', first, second, u'\r'};
            for (const QString& text : {QString(reinterpret_cast<const QChar*>(pair), 2),
                                        QString(reinterpret_cast<const QChar*>(inWord), 4)}) {
                // The count goes up only on a mismatch. Beyond the fifth the message is held back
                // while counting goes on, so a broad failure stays readable and the total still
                // shows below.
                if (Text::characterBoundaries(text) != icuBoundaries(text) && ++differing <= 5)
                    ADD_FAILURE() << "U+" << std::hex << int(first) << " U+" << int(second);
            }
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST(TextCharacters, Classes)
{
    struct Case
    {
        const char* character;
        bool letter, number, capital, lowerCase;
    };
    const Case cases[] = {
        {"a", true, false, false, true},
        {"A", true, false, true, false},
        {"E\u0301", true, false, true, false}, // several code points: decided by the case mappings
        {"e\u0301", true, false, false, true},
        {"\u6771", true, false, false, false}, // an ideograph has no case
        {"\u00BD", false, true, false, false}, // ½
        {"\u216B", true, true, true, false},   // Ⅻ: Alphabetic, numeric and Uppercase
        {"7", false, true, false, false},
        {"'", false, false, false, false},
        {"\u2019", false, false, false, false},
        {"\u00DF", true, false, false, true},     // ß
        {"\U00010400", true, false, true, false}, // Deseret capital, outside the BMP
    };
    for (const Case& c : cases) {
        const QString ch = u8(c.character);
        EXPECT_EQ(Text::isLetter(ch), c.letter) << c.character;
        EXPECT_EQ(Text::isNumber(ch), c.number) << c.character;
        EXPECT_EQ(Text::isCapital(ch), c.capital) << c.character;
        EXPECT_EQ(Text::isLowerCaseLetter(ch), c.lowerCase) << c.character;
    }
}

TEST(TextCase, FullMappingsWithoutLocale)
{
    EXPECT_EQ(Text::upper(u8("stra\u00DFe")), u8("STRASSE"));
    EXPECT_EQ(Text::upper(u8("istanbul")), u8("ISTANBUL")); // never the Turkish dotted capital
    EXPECT_EQ(Text::lower(u8("\u0130")), u8("i\u0307"));
    // The last sigma becomes U+03C2 and not U+03C3 because of its place in the word, so
    // lower-casing character by character would fail here.
    EXPECT_EQ(Text::lower(u8("\u039F\u0394\u039F\u03A3")), u8("\u03BF\u03B4\u03BF\u03C2")); // final sigma
    EXPECT_EQ(Text::titleWord(u8("hELLO")), u8("Hello"));
    // The capital of ß is two letters; only the first stays a capital in the title form, hence
    // "Ssa" and not "SSa".
    EXPECT_EQ(Text::titleWord(u8("\u00DFa")), u8("Ssa"));
    EXPECT_EQ(Text::titleWord(u8("\u01C6emal")), u8("\u01C5emal")); // dž has its own title form
    EXPECT_EQ(Text::titleWord(QString()), QString());
}

TEST(TextEquivalence, ComposedAndDecomposed)
{
    // The code units differ, four against five, so a plain QString comparison would call these
    // unequal.
    EXPECT_TRUE(Text::canonicallyEqual(u8("caf\u00E9"), u8("cafe\u0301")));
    EXPECT_FALSE(Text::canonicallyEqual(u8("cafe"), u8("caf\u00E9")));
    EXPECT_EQ(Text::nfc(u8("cafe\u0301")), u8("caf\u00E9"));
    EXPECT_EQ(Text::nfd(u8("caf\u00E9")), u8("cafe\u0301"));
}

// One key for every way of writing a word: case, composed or decomposed accents, Hangul syllables or
// their letters.
TEST(TextEquivalence, WordKeys)
{
    const std::pair<const char*, const char*> same[] = {
        {"Caf\u00E9", "CAFE\u0301"},
        {"ni\u00F1o", "NIN\u0303O"},
        {"\u00FCber", "U\u0308BER"},
        {"\uD55C\uAE00", "\u1112\u1161\u11AB\u1100\u1173\u11AF"},
        {"\u039F\u0394\u039F\u03A3", "\u03BF\u03B4\u03BF\u03C2"},
        {"Report", "report"},
    };
    for (const auto& [a, b] : same) {
        EXPECT_EQ(Text::wordKey(u8(a)), Text::wordKey(u8(b))) << a;
        // A key is already composed, so keys can be compared or hashed as plain strings without
        // normalizing them again.
        EXPECT_EQ(Text::wordKey(u8(a)), Text::nfc(Text::wordKey(u8(a)))) << a;
    }
    EXPECT_NE(Text::wordKey(u8("cafe")), Text::wordKey(u8("caf\u00E9")));
}

TEST(TextTrim, Sets)
{
    const QString mixed = u8(" \t\u00A0x y\u2003\n");
    // Trimming stops at the first character outside the set: the newline is not in this one, so it
    // stays and shelters the U+2003 before it.
    EXPECT_EQ(Text::trimmed(mixed, Text::TrimSet::whitespace), u8("x y\u2003\n"));
    EXPECT_EQ(Text::trimmed(mixed, Text::TrimSet::whitespaceAndNewlines), u8("x y"));
    EXPECT_EQ(Text::trimmed(u8("\r\n x \u2028"), Text::TrimSet::newlines), u8(" x "));
    EXPECT_EQ(Text::trimmed(u8("  "), Text::TrimSet::whitespace), QString());
    // The second argument is a set of characters, not a prefix or suffix, so the quotes go in
    // either order; the apostrophe inside the word is out of reach.
    EXPECT_EQ(Text::trimmed(u8("\u2019'don't'\u2019"), u8("'\u2019")), u8("don't"));
    EXPECT_EQ(Text::trimmed(u8("-_ a_b -"), u8(" \t-_")), u8("a_b"));
}

TEST(TextCollation, PosixLocalesFallBackToRootOrder)
{
    for (const char* locale : {"C", "C.UTF-8", "POSIX", ""}) {
        const Text::NameCollator collator{QString::fromUtf8(locale)};
        EXPECT_EQ(collator.localeName(), QStringLiteral("root")) << locale;
        // ICU's en_US_POSIX would put "Banana" before "apple".
        EXPECT_LT(collator.compare(u8("apple"), u8("Banana")), 0) << locale;
        // Digits compare as numbers: 2 comes before 10, though character by character "1" would
        // come before "2".
        EXPECT_LT(collator.compare(u8("file2"), u8("file10")), 0) << locale;
        EXPECT_LT(collator.compare(u8("9 plan"), u8("10 plan")), 0) << locale;
    }
    EXPECT_EQ(Text::NameCollator(u8("de_DE.UTF-8@euro")).localeName(), u8("de_DE"));
}

TEST(TextCollation, OnlyEquivalentTextsAreTheSame)
{
    const Text::NameCollator collator{u8("en_US.UTF-8")};
    EXPECT_EQ(collator.compare(u8("caf\u00E9"), u8("cafe\u0301")), 0);
    EXPECT_NE(collator.compare(u8("a"), u8("A")), 0);
    // Swapping the arguments must flip the sign, or a sort using this comparison would have no
    // consistent order.
    EXPECT_EQ(collator.compare(u8("a"), u8("A")), -collator.compare(u8("A"), u8("a")));
    EXPECT_LT(collator.compare(u8("a"), u8("B")), 0);
    EXPECT_LT(collator.compare(QString(), u8("_")), 0);
}

TEST(TextCollation, WorkerThreadsEachGetTheirOwn)
{
    const QStringList expected{"a1", "a2", "a10", "B", "c"};
    std::vector<std::thread> threads;
    // One slot per thread, sized before the threads start, so the counts need no lock; they are
    // read only after the joins.
    std::vector<int> good(4, 0);
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while threads run; the rest is
        // captured by reference and outlives them through the joins.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                QStringList names{"c", "a10", "B", "a2", "a1"};
                std::sort(names.begin(), names.end(),
                          [](const QString& x, const QString& y) { return Text::standardCompare(x, y) < 0; });
                good[size_t(t)] += names == expected ? 1 : 0;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_THAT(good, ElementsAre(200, 200, 200, 200));
}
