// Cutting run-together words into known words, and the edit distance.
#include "model/nametools_runtogether.h"

#include <gmock/gmock.h>

#include <QHash>
#include <QSet>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// A word test that knows exactly the given words and records every question it is asked.
struct Dictionary
{
    explicit Dictionary(QSet<QString> words) : known(std::move(words)) {}

    QSet<QString> known;
    QHash<QString, int> asked;

    NameTools::WordTest test()
    {
        return [this](const QString& piece) {
            ++asked[piece];
            return known.contains(piece);
        };
    }
};

using Split = QStringList;

} // namespace

TEST(SplitRunTogether, BestSplitsFirstWithinTheCostWindow)
{
    Dictionary cats({"the", "cat", "cats", "sat"});
    // [the, cats, at] costs 36 and beats [the, cat, sat] at 39; "at" is a short word.
    EXPECT_THAT(NameTools::splitRunTogether("thecatsat", cats.test()),
                ElementsAre(Split{"the", "cats", "at"}, Split{"the", "cat", "sat"}));

    Dictionary summer({"sum", "mer", "summer", "holi", "day", "holiday"});
    // [sum, mer, holiday] costs 36, more than 20 + 15, and is left out.
    const QList<Split> expected{{"summer", "holiday"}, {"summer", "holi", "day"}};
    EXPECT_EQ(NameTools::splitRunTogether("summerholiday", summer.test()), expected);
    EXPECT_EQ(NameTools::splitRunTogether("SummerHoliday", summer.test()), expected);

    // The word test hears only lower-case pieces of three or more letters, each once per call.
    for (auto it = summer.asked.cbegin(); it != summer.asked.cend(); ++it) {
        EXPECT_GE(it.key().size(), 3) << it.key().toStdString();
        EXPECT_EQ(it.key(), it.key().toLower()) << it.key().toStdString();
        EXPECT_EQ(it.value(), 2) << it.key().toStdString(); // two calls above, one question each
    }
}

TEST(SplitRunTogether, WordsThatAreNotTriedAtAll)
{
    Dictionary any({"abc", "def", "ghi"});
    const char* words[] = {"abcde",   "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghi",
                           "abc2def", "abc-def",
                           "abc'def", "abc def"};
    for (const char* word : words)
        EXPECT_THAT(NameTools::splitRunTogether(word, any.test()), IsEmpty()) << word;
    EXPECT_THAT(any.asked, IsEmpty());
    // 60 letters are still tried.
    EXPECT_EQ(NameTools::splitRunTogether(QString("abc").repeated(20), any.test()),
              QList<Split>{QStringList(20, "abc")});
}

TEST(SplitRunTogether, NoSplitWhenOnlyTheWholeWordIsKnown)
{
    Dictionary holiday({"holiday"});
    EXPECT_THAT(NameTools::splitRunTogether("holiday", holiday.test()), IsEmpty());
}

TEST(SplitRunTogether, ShortWordsOfTheLanguage)
{
    Dictionary haus({"haus"});
    const QList<Split> im{{"im", "haus"}};
    const QList<Split> at{{"at", "haus"}};
    EXPECT_EQ(NameTools::splitRunTogether("imhaus", 3, "de", haus.test()), im);
    EXPECT_THAT(NameTools::splitRunTogether("athaus", 3, "de", haus.test()), IsEmpty());
    EXPECT_THAT(NameTools::splitRunTogether("imhaus", 3, "en", haus.test()), IsEmpty());
    // An unknown code falls back to English.
    EXPECT_EQ(NameTools::splitRunTogether("athaus", 3, "it", haus.test()), at);
    // Accented short words of the tables match a decomposed name.
    Dictionary playa({"playa"});
    EXPECT_EQ(NameTools::splitRunTogether(u8("si\u0301playa"), 3, "es", playa.test()),
              (QList<Split>{{u8("s\u00ed"), "playa"}}));
}

TEST(SplitRunTogether, MaxResults)
{
    Dictionary cats({"the", "cat", "cats", "sat"});
    EXPECT_EQ(NameTools::splitRunTogether("thecatsat", 1, "en", cats.test()),
              (QList<Split>{{"the", "cats", "at"}}));
    EXPECT_THAT(NameTools::splitRunTogether("thecatsat", 0, "en", cats.test()), IsEmpty());
}

TEST(SplitRunTogether, PiecesAreComposedWhateverTheNameIsWrittenIn)
{
    Dictionary cafe({u8("caf\u00e9"), "bar"});
    EXPECT_EQ(NameTools::splitRunTogether(u8("Cafe\u0301Bar"), cafe.test()),
              (QList<Split>{{u8("caf\u00e9"), "bar"}}));
}

TEST(EditDistance, Table)
{
    constexpr int none = std::numeric_limits<int>::max();
    struct Case
    {
        const char* a;
        const char* b;
        int limit;
        int distance;
    };
    const Case cases[] = {
        {"flaw", "lawn", none, 2},
        {"flaw", "lawn", 1, 2},  // counts equal: the true distance, beyond the limit
        {"abc", "abcdef", 2, 3}, // counts differ by 3: limit + 1 at once
        {"abc", "abcdefgh", 2, 3},
        {"", "abc", none, 3},
        {"abc", "", none, 3},
        {"Abc", "abc", none, 1},
        {"kitten", "sitting", none, 3},
        {"caf\u00e9", "cafe\u0301", none, 0}, // canonically equivalent characters
        {"cafe\u0301", "cafe", none, 1},      // an accented letter is one character
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameTools::editDistance(u8(c.a), u8(c.b), c.limit), c.distance) << c.a << " / " << c.b;
}
