// The quick guesses one slip away from a misspelled word, on small word lists and on the real dictionaries.
#include "platform/closeguesses.h"
#include "platform/spellchecker.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A dictionary of exactly these words; a text of several words is right when each word is.
struct WordList
{
    QSet<QString> words;
    int asked = 0;

    bool operator()(const QString& text)
    {
        ++asked;
        const QStringList parts = text.split(QLatin1Char(' '));
        return std::all_of(parts.begin(), parts.end(),
                           [&](const QString& part) { return words.contains(part); });
    }
};

QStringList guessesFor(const char* word, const char* language, std::initializer_list<const char*> dictionary,
                       qsizetype limit = 15)
{
    WordList list;
    for (const char* entry : dictionary)
        list.words.insert(QString::fromUtf8(entry));
    return closeGuesses(
        QString::fromUtf8(word), QString::fromLatin1(language),
        [&](const QString& text) { return list(text); }, limit);
}

QStringList utf8List(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

} // namespace

TEST(CloseGuesses, RanksTheLikelierSlipFirst)
{
    struct Case
    {
        const char* word;
        const char* language;
        std::initializer_list<const char*> dictionary;
        std::initializer_list<const char*> expected;
    };
    const Case cases[] = {
        // A missing accent before a wrong vowel; a wrong consonant is not tried once something closer is
        // found.
        {"cafe", "fr", {"cafi", "café", "cage"}, {"café", "cafi"}},
        {"cafe", "fr", {"cage"}, {"cage"}},
        // A doubled letter before a swap, a swap before a missing letter, that before a letter too many.
        {"barrock", "de", {"barock", "barrrock", "barrokc"}, {"barock", "barrrock", "barrokc"}},
        {"wartn", "de", {"warnt", "warten"}, {"warnt", "warten"}},
        {"suht", "de", {"saht", "sucht", "uht"}, {"sucht", "uht", "saht"}},
        // A word in title case is changed as its lower-case form and comes back in title case.
        {"Expolsion", "de", {"Explosion", "explosion"}, {"Explosion"}},
        // A German noun written in lower case comes before every edit of the word as written, and before its
        // accents; both at once come next.
        {"haus", "de", {"hause", "Haus"}, {"Haus", "hause"}},
        {"barock", "de", {"Barock", "barocke"}, {"Barock", "barocke"}},
        {"garten", "de", {"gärten", "Garten"}, {"Garten", "gärten"}},
        {"ubung", "de", {"Übung", "übung"}, {"übung", "Übung"}},
        {"ubung", "de", {"Übung", "Umbuchung"}, {"Übung"}},
        // A word typed without any of its accents, cedillas or tildes, before the edits of it.
        {"ete", "fr", {"tee", "ente", "été", "te"}, {"été", "tee", "ente", "te"}},
        {"facade", "fr", {"façade", "facades"}, {"façade", "facades"}},
        {"manana", "es", {"manzana", "mañana"}, {"mañana", "manzana"}},
        {"musee", "fr", {"musée", "muse"}, {"musée", "muse"}},
        // With a capital only when nothing else is found.
        {"geheemnis", "de", {"Geheimnis", "geheimnisvoll"}, {"Geheimnis"}},
        // Two words run together, each of three letters or more.
        {"hausboot", "de", {"haus", "boot", "ha", "usboot"}, {"haus boot"}},
        // In German either of the two may be a noun, tried only when nothing else is found.
        {"gehenboot", "de", {"gehen", "Boot"}, {"gehen Boot"}},
        {"hausboot", "de", {"Haus", "Boot"}, {"Haus Boot"}},
        {"hausbot", "de", {"Hausboot", "Haus", "Bot"}, {"Hausboot"}},
        // A letter moved by two places.
        {"flgeon", "de", {"flogen"}, {"flogen"}},
        {"canción", "es", {"cancón", "cancion"}, {"cancion", "cancón"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(guessesFor(c.word, c.language, c.dictionary), utf8List(c.expected)) << c.word;
}

TEST(CloseGuesses, LeavesToTheDictionaryWhatItDoesNotCover)
{
    // Nothing close, a language without quick guesses, odd capitals, characters that are not letters.
    EXPECT_TRUE(guessesFor("zzzzqq", "fr", {"maison"}).isEmpty());
    EXPECT_TRUE(guessesFor("teh", "en", {"the"}).isEmpty());
    EXPECT_TRUE(guessesFor("maisonbleu", "fr", {"Maison", "bleu"}).isEmpty());
    EXPECT_TRUE(guessesFor("MacBok", "de", {"MacBook", "Macbok"}).isEmpty());
    EXPECT_TRUE(guessesFor("Haus2", "de", {"Haus"}).isEmpty());
    EXPECT_TRUE(guessesFor("d'eau", "fr", {"d'eaux"}).isEmpty());
    // At most `limit` guesses, best first.
    EXPECT_EQ(guessesFor("bat", "es", {"bata", "bato", "bate", "bota"}, 2), utf8List({"bata", "bate"}));
}

TEST(CloseGuesses, TheSystemCheckerGuessesWithThemForMisspelledWordsOnly)
{
    struct Case
    {
        const char* tag;
        const char* misspelled;
        const char* first;
    };
    const Case cases[] = {
        {"fr_FR", "fichire", "fichier"}, {"de_DE", "Urluab", "Urlaub"}, {"es_ES", "cancion", "canción"}};
    for (const Case& c : cases) {
        EnchantSpellChecker checker{QString::fromLatin1(c.tag)};
        if (checker.language() != QLatin1String(c.tag))
            continue; // the dictionary is not installed
        const QStringList guesses = checker.guesses(QString::fromUtf8(c.misspelled));
        ASSERT_FALSE(guesses.isEmpty()) << c.tag;
        EXPECT_EQ(guesses.first(), QString::fromUtf8(c.first)) << c.tag;
        for (const QString& guess : guesses)
            EXPECT_EQ(checker.check(guess), SpellResult::Correct) << c.tag << " " << qPrintable(guess);
    }
}

TEST(CloseGuesses, AQuickRuleOutSeesEveryCandidateInUtf8AndChangesNoGuess)
{
    struct Case
    {
        const char* word;
        const char* language;
        std::initializer_list<const char*> dictionary;
    };
    // Accents, a title-case word, a first letter whose capital is two letters ("ß" is "SS"), words run
    // together with nouns.
    const Case cases[] = {{"ete", "fr", {"été", "Été"}},
                          {"Expolsion", "de", {"Explosion"}},
                          {"ßtrase", "de", {"SStrase", "straße"}},
                          {"genickschlagherumlungern", "de", {"Genickschlag", "herumlungern"}},
                          {"cancion", "es", {"canción"}}};
    for (const Case& c : cases) {
        const QString word = QString::fromUtf8(c.word);
        const QString language = QString::fromLatin1(c.language);
        // Every candidate, as the full check is asked for it when nothing rules it out.
        QStringList asked;
        closeGuesses(word, language, [&](const QString& text) {
            asked << text;
            return false;
        });
        QStringList ruledOut;
        closeGuesses(
            word, language, [](const QString&) { return true; }, 15,
            [&](std::string_view text) {
                ruledOut << QString::fromUtf8(text.data(), qsizetype(text.size()));
                return false;
            });
        EXPECT_EQ(ruledOut, asked) << c.word;

        WordList list;
        for (const char* entry : c.dictionary)
            list.words.insert(QString::fromUtf8(entry));
        const QStringList alone =
            closeGuesses(word, language, [&](const QString& text) { return list(text); });
        list.asked = 0;
        const QStringList quick = closeGuesses(
            word, language, [&](const QString& text) { return list(text); }, 15,
            [&](std::string_view text) {
                return list.words.contains(QString::fromUtf8(text.data(), qsizetype(text.size()))) ||
                       text.find(' ') != std::string_view::npos;
            });
        EXPECT_FALSE(alone.isEmpty()) << c.word;
        EXPECT_EQ(quick, alone) << c.word;
        EXPECT_LT(list.asked, asked.size() / 2) << c.word;
    }
}
