// The WordNet reader on the installed database and on small damaged copies, and the short definitions
// made from its entries.
#include "model/definitions.h"
#include "platform/wordnet.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFileInfo>

#include <gmock/gmock.h>

using platform::WordNet;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using PartOfSpeech = WordNet::PartOfSpeech;

namespace {

// The noun index alone is taken as the sign that the whole database is there.
bool databaseInstalled()
{
    return QFileInfo::exists(WordNet::defaultFolder() + QStringLiteral("/index.noun"));
}

// This is a macro because GTEST_SKIP returns from the function it stands in: inside a helper it
// would leave only the helper, and the test would go on. The caller supplies the closing
// semicolon.
#define REQUIRE_DATABASE()                                                                                   \
    if (!databaseInstalled())                                                                                \
    GTEST_SKIP() << "wordnet-base is not installed (scripts/install-deps.sh)"

// lookUp returns one entry for each part of speech with the most common first, so the first entry
// carries the whole expectation. Its lemma is the base form found, not the word asked for.
TEST(WordNet, FindsTheBaseWordAndItsMostCommonPartOfSpeech)
{
    REQUIRE_DATABASE();
    struct Case
    {
        const char* word;
        PartOfSpeech partOfSpeech;
        const char* lemma;
    };
    // The last two rows sit at the two ends of the index, where a search by halving most easily
    // misses a line through a bound that is off by one.
    const Case cases[] = {
        {"apple", PartOfSpeech::noun, "apple"},
        {"Apples", PartOfSpeech::noun, "apple"},       // plural by rule, any case
        {"churches", PartOfSpeech::noun, "church"},    // "ches" -> "ch"
        {"geese", PartOfSpeech::noun, "goose"},        // exception list
        {"glass", PartOfSpeech::noun, "glass"},        // "ss" is never a plural ending
        {"ran", PartOfSpeech::verb, "run"},            // irregular verb
        {"receiving", PartOfSpeech::verb, "receive"},  // "ing" -> "e"
        {"happier", PartOfSpeech::adjective, "happy"}, // adjective exception
        {"definitely", PartOfSpeech::adverb, "definitely"},
        {"meeting", PartOfSpeech::noun, "meeting"}, // the word itself beats the base form "meet"
        // The most frequent first sense wins, though the verb has more tagged senses.
        {"photograph", PartOfSpeech::noun, "photograph"},
        {"separate", PartOfSpeech::adjective, "separate"},
        {"'hood", PartOfSpeech::noun, "'hood"},   // first lemma of the index
        {"zyrian", PartOfSpeech::noun, "zyrian"}, // last lemma of the index
    };
    // One reader serves all the words, so nothing that one look-up leaves behind may disturb the
    // next.
    WordNet wordNet;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const QList<WordNet::Entry> entries = wordNet.lookUp(QString::fromUtf8(c.word));
        // This has to be an ASSERT, since first() on an empty list is not allowed.
        ASSERT_FALSE(entries.isEmpty());
        EXPECT_EQ(entries.first().partOfSpeech, c.partOfSpeech);
        EXPECT_EQ(entries.first().lemma, QString::fromUtf8(c.lemma));
        EXPECT_FALSE(entries.first().senses.isEmpty());
    }
    // Empty text, letters outside ASCII and a phrase that is not listed all have to give an empty
    // list, just like a plain misspelling.
    for (const char* unknown : {"teh", "xqzvw", "", "café", "apple pie tree"})
        EXPECT_TRUE(wordNet.lookUp(QString::fromUtf8(unknown)).isEmpty()) << unknown;
}

// The text has the layout that WordDefinitions::shorten takes apart: lemma, an empty field where a
// pronunciation could stand, then each part of speech with its senses, all divided by bars.
TEST(WordNet, EntryTextListsEveryPartOfSpeechWithNumberedSenses)
{
    REQUIRE_DATABASE();
    WordNet wordNet;
    // The plural is asked for, and the entry is headed by the base form.
    const auto apple = wordNet.entryText(QStringLiteral("apples"));
    ASSERT_TRUE(apple);
    EXPECT_THAT(apple->toStdString(),
                StartsWith("apple | | noun 1 fruit with red or yellow or green skin and sweet to tart crisp "
                           "whitish flesh 2 native Eurasian tree"));
    const auto run = wordNet.entryText(QStringLiteral("run"));
    ASSERT_TRUE(run);
    EXPECT_THAT(run->toStdString(), StartsWith("run | | verb 1 move fast by using one's feet"));
    // The noun follows the verb after a bar, and its senses are numbered from 1 again.
    EXPECT_THAT(run->toStdString(), HasSubstr(" | noun 1 "));
    EXPECT_FALSE(wordNet.entryText(QStringLiteral("teh")));
}

// A tiny database written for the test, so that the halving meets its edges and damaged files.
struct TinyDatabase
{
    // Readers are given this folder, and only after write has put both files there.
    QString folder = testenv::makeTempFolder(QStringLiteral("wordnet"));

    // Lines of "lemma gloss"; the index points each lemma at its data line.
    void write(const QList<std::pair<QByteArray, QByteArray>>& words, bool finalLineEnd = true)
    {
        // The opening lines start with spaces, which sort before any letter, so the index stays in
        // order from its first byte. The words are written in the order given, so callers have to
        // pass them sorted.
        QByteArray index = "  1 licence text that starts with spaces  \n  2 and sorts before every word  \n";
        QByteArray data = "  1 licence text  \n";
        for (const auto& [lemma, gloss] : words) {
            // The size before appending is the byte at which the new line will start. The licence
            // line is 19 bytes long, so the first word gets "00000019". The same number opens the
            // data line, as it does in the real files, and so marks a true line start.
            const QByteArray offset = QByteArray::number(data.size()).rightJustified(8, '0');
            data += offset + " 05 n 01 " + lemma + " 0 000 | " + gloss + "  \n";
            index += lemma + " n 1 0 1 0 " + offset + "  \n";
        }
        // Only the index loses its last line end, so its final word is closed by the end of the
        // file alone.
        if (!finalLineEnd)
            index.chop(1);
        testenv::writeFile(folder + QStringLiteral("/index.noun"), index);
        testenv::writeFile(folder + QStringLiteral("/data.noun"), data);
    }
};

TEST(WordNet, HalvingFindsEveryLineOfASmallIndexAndNothingBetween)
{
    QList<std::pair<QByteArray, QByteArray>> words;
    // "bee" and "bee_eater" are neighbours with the same beginning, so a comparison that stops at
    // the prefix could find the wrong line. The order is that of the bytes: the space after "bee"
    // sorts before the underscore.
    for (const char* lemma : {"ant", "bee", "bee_eater", "cat", "dog", "eel", "fox", "gnu"})
        words.append({lemma, QByteArray("gloss of ") + lemma});
    for (const bool finalLineEnd : {true, false}) {
        SCOPED_TRACE(finalLineEnd ? "final line end" : "no final line end");
        TinyDatabase database;
        database.write(words, finalLineEnd);
        WordNet wordNet(database.folder);
        for (const auto& [lemma, gloss] : words) {
            // The files join the words of a phrase with an underscore, but it is looked up with a
            // space as a user would type it.
            const QList<WordNet::Entry> entries = wordNet.lookUp(QString::fromUtf8(lemma).replace('_', ' '));
            ASSERT_EQ(entries.size(), 1) << lemma.constData();
            // The gloss has to come back without the two spaces that end its data line.
            EXPECT_EQ(entries.first().senses, QStringList{QString::fromUtf8(gloss)});
        }
        // "aardvark" sorts before the first word, "bear" between two words and "zebra" after the
        // last. "1" and "licence" occur only in the opening lines, which must never be taken for
        // entries.
        for (const char* missing : {"aardvark", "bear", "zebra", "1", "licence"})
            EXPECT_TRUE(wordNet.lookUp(QString::fromUtf8(missing)).isEmpty()) << missing;
        // "bees" is not listed, but its base form is.
        EXPECT_EQ(wordNet.baseForms(QStringLiteral("bees"), PartOfSpeech::noun), QStringList{"bee"});
    }
}

TEST(WordNet, DamagedOrMissingFilesGiveNoEntry)
{
    TinyDatabase database;
    database.write({{"ant", "small insect"}, {"cat", "small feline"}});
    // The index points "cat" into the middle of a data line.
    QFile index(database.folder + QStringLiteral("/index.noun"));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    QByteArray text = index.readAll();
    index.close();
    // "cat n 1 0 1 0 " is 14 characters long, so this is the first digit of the offset.
    const qsizetype at = text.indexOf("cat n 1 0 1 0 ") + 14;
    // Eight digits replace eight, so no other byte of the index moves. The line for "ant" starts
    // at byte 19, so 25 lies six bytes into it, and what is read there does not begin with the
    // offset 00000025.
    text.replace(at, 8, "00000025");
    testenv::writeFile(database.folder + QStringLiteral("/index.noun"), text);

    WordNet damaged(database.folder);
    // The damage costs only the word it touches; the intact line for "ant" is still found.
    EXPECT_EQ(damaged.lookUp(QStringLiteral("ant")).size(), 1);
    EXPECT_TRUE(damaged.lookUp(QStringLiteral("cat")).isEmpty());

    // A reader can be made for a folder that does not exist. The look-ups then find nothing, which
    // callers see as an unknown word.
    WordNet missing(database.folder + QStringLiteral("/nowhere"));
    EXPECT_TRUE(missing.lookUp(QStringLiteral("ant")).isEmpty());
    EXPECT_FALSE(missing.entryText(QStringLiteral("ant")));
}

// --- short definitions ---------------------------------------------------------------------------------

TEST(WordDefinitions, ShortenKeepsThePartOfSpeechAndTheFirstSense)
{
    // Cut after "who" this sense has 102 characters; with "reads" it would have 108, one more than
    // the limit allows. So it ends at "who" and an ellipsis shows the cut.
    const QString longSense = QStringLiteral(
        "a very long first sense that goes on and on about the many things it could possibly mean to "
        "anyone who reads it twice");
    struct Case
    {
        QString entry;
        // Empty when no sense is left to show.
        std::optional<QString> expected;
    };
    // In the first row the lemma, the pronunciation and the sense number go, and the colon ends
    // the sense before its example. "2nd" keeps its digit because a letter follows it, so it is no
    // sense number. The row of x has no space to cut at and is cut at exactly 107; the part of
    // speech in front is not counted. "noun ..." gives nothing at all rather than a label without
    // a sense.
    const QList<Case> cases = {
        {QStringLiteral(
             "apple | ˈap(ə)l | noun 1 the round fruit of a tree of the rose family: an apple pie. "
             "2 the tree which bears apples."),
         QStringLiteral("noun · the round fruit of a tree of the rose family")},
        {QStringLiteral("apple | | noun 1 fruit with red or yellow or green skin; \"an apple a day\" 2 tree"),
         QStringLiteral("noun · fruit with red or yellow or green skin")},
        {QStringLiteral("run | | verb 1 move fast by using one's feet | noun 1 a score in baseball"),
         QStringLiteral("verb · move fast by using one's feet")},
        // No part of speech: the sense alone.
        {QStringLiteral("gosh | | used to express surprise; gosh!"),
         QStringLiteral("used to express surprise")},
        // Labels go, up to three.
        {QStringLiteral("noun [mass noun] (informal) British 2nd thing"), QStringLiteral("noun · 2nd thing")},
        // A colon at the very start is no terminator, nor are later colons.
        {QStringLiteral(": one: two; three"), QStringLiteral(": one: two")},
        {QStringLiteral("noun a thing..."), QStringLiteral("noun · a thing")},
        // Cut after the last whole word within 107 characters.
        {QStringLiteral("noun ") + longSense,
         QStringLiteral("noun · a very long first sense that goes on and on about the many things it could "
                        "possibly mean to anyone who…")},
        {QStringLiteral("noun ") + QString(120, QLatin1Char('x')),
         QStringLiteral("noun · ") + QString(107, QLatin1Char('x')) + QStringLiteral("…")},
        {QStringLiteral("  \n "), std::nullopt},
        {QStringLiteral("noun ..."), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WordDefinitions::shorten(c.entry), c.expected) << c.entry.toStdString();
}

// The definitions take their entries from the source the application gives: the platform's reader.
TEST(WordDefinitions, EntriesComeFromTheSourceGivenAndFromNowhereElse)
{
    REQUIRE_DATABASE();
    struct Case
    {
        const char* source;
        WordDefinitions::EntrySource entries;
        bool defines;
    };
    // The order of the rows matters, as the same words are asked for under each source. An answer
    // kept from the row before, whether found or missing, would fail the next one, so a new source
    // has to start afresh.
    const Case cases[] = {
        {"none given", nullptr, false},
        {"the installed database", platform::wordNetEntries(), true},
        {"a missing database",
         platform::wordNetEntries(WordNet::defaultFolder() + QStringLiteral("/nowhere")), false},
    };
    for (const Case& c : cases) {
        WordDefinitions::setEntrySource(c.entries);
        const std::optional<QString> apple =
            WordDefinitions::shortDefinition(QStringLiteral("apples"), SpellLanguage::english);
        if (c.defines) {
            ASSERT_TRUE(apple) << c.source;
            EXPECT_THAT(apple->toStdString(), StartsWith("noun · fruit with red or yellow or green skin"));
            // full hands out the whole entry with its heading, bars and numbers; only
            // shortDefinition cuts it down.
            EXPECT_THAT(WordDefinitions::full(QStringLiteral("apple")).value_or(QString()).toStdString(),
                        StartsWith("apple | | noun 1 "));
        } else {
            EXPECT_FALSE(apple) << c.source;
            EXPECT_FALSE(WordDefinitions::full(QStringLiteral("apple"))) << c.source;
        }
    }
    // The source is shared by the whole program and would otherwise stay in place for later tests.
    WordDefinitions::setEntrySource(nullptr);
}

TEST(WordDefinitions, EachWordIsLookedUpOnceAndOnlyInEnglish)
{
    QStringList asked;
    // The function holds a reference to the local list, so it must be taken off again before this
    // test ends; the last line does that.
    WordDefinitions::setEntrySource([&asked](const QString& word) -> std::optional<QString> {
        asked.append(word);
        if (word == QStringLiteral("apple"))
            return QStringLiteral("apple | | noun fruit");
        if (word == QStringLiteral("hmm"))
            return QStringLiteral("..."); // shortens to nothing
        return std::nullopt;
    });
    const auto english = SpellLanguage::english;
    // The word is trimmed and put in lower case before it is asked for and remembered. "  Apple"
    // with its tab thus becomes "apple", and the next call finds the answer without asking again.
    EXPECT_EQ(WordDefinitions::shortDefinition(QStringLiteral("  Apple\t"), english),
              QStringLiteral("noun · fruit"));
    EXPECT_EQ(WordDefinitions::shortDefinition(QStringLiteral("apple"), english),
              QStringLiteral("noun · fruit"));
    // The second turn shows that failures are remembered too, both for a word without an entry and
    // for an entry that shortens to nothing.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(WordDefinitions::shortDefinition(QStringLiteral("teh"), english));
        EXPECT_FALSE(WordDefinitions::shortDefinition(QStringLiteral("hmm"), english));
    }
    // Phrases, numbers and empty text are turned away before the source is asked.
    for (const QString& never : {QStringLiteral("ice cream"), QStringLiteral("1234"), QString()})
        EXPECT_FALSE(WordDefinitions::shortDefinition(never, english));
    // "apple" already has a remembered English definition by now, and it must not be given out for
    // another language.
    for (const SpellLanguage other : {SpellLanguage::spanish, SpellLanguage::french, SpellLanguage::german})
        EXPECT_FALSE(WordDefinitions::shortDefinition(QStringLiteral("apple"), other));
    // Three words in this order, each once: the repeated calls, the refused texts and the other
    // languages have added nothing.
    EXPECT_EQ(asked, (QStringList{"apple", "teh", "hmm"}));
    WordDefinitions::setEntrySource(nullptr);
}

} // namespace
