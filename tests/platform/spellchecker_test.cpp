// The Enchant spell checker on the system's dictionaries, and the fake that the other tests use.
#include "platform/directcheck.h"
#include "platform/fakes/fake_spellchecker.h"
#include "platform/spellchecker.h"
#include "support/test_environment.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace platform;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

namespace {

QString decomposed(const QString& text)
{
    return text.normalized(QString::NormalizationForm_D);
}

QStringList fileWords(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

std::unique_ptr<EnchantSpellChecker> checkerFor(const QString& tag)
{
    auto checker = std::make_unique<EnchantSpellChecker>(tag);
    if (checker->language() != tag)
        return nullptr;
    return checker;
}

} // namespace

TEST(EnchantSpellChecker, MisspelledEnglishWordGetsTheRightGuessFirst)
{
    auto checker = checkerFor(QStringLiteral("en_US"));
    ASSERT_TRUE(checker) << "the en_US dictionary is not installed";
    EXPECT_EQ(checker->check(QStringLiteral("receive")), SpellResult::Correct);
    EXPECT_EQ(checker->check(QStringLiteral("Receive")), SpellResult::Correct);
    EXPECT_EQ(checker->check(QStringLiteral("recieve")), SpellResult::Misspelled);
    const QStringList guesses = checker->guesses(QStringLiteral("recieve"));
    ASSERT_FALSE(guesses.isEmpty());
    EXPECT_EQ(guesses.first(), QStringLiteral("receive"));
    // A text of several words is right only when each word is.
    EXPECT_EQ(checker->check(QStringLiteral("the receive")), SpellResult::Correct);
    EXPECT_EQ(checker->check(QStringLiteral("the recieve")), SpellResult::Misspelled);
}

TEST(EnchantSpellChecker, ChoosesTheLanguageTagForACode)
{
    EnchantSpellChecker checker;
    const QStringList available = checker.availableLanguages();
    ASSERT_TRUE(available.contains(QStringLiteral("en_US")));
    EXPECT_EQ(bestLanguageTag(available, QStringLiteral("en")), QStringLiteral("en_US"));
    EXPECT_EQ(bestLanguageTag(available, QStringLiteral("xx")), QString());

    // A missing language is refused and the checker keeps the one it had.
    ASSERT_TRUE(checker.setLanguage(QStringLiteral("en_US")));
    EXPECT_FALSE(checker.setLanguage(QStringLiteral("xx")));
    EXPECT_EQ(checker.language(), QStringLiteral("en_US"));
    EXPECT_EQ(checker.check(QStringLiteral("recieve")), SpellResult::Misspelled);
}

TEST(EnchantSpellChecker, BestLanguageTagRules)
{
    struct Case
    {
        QStringList available;
        const char* code;
        const char* expected;
    };
    const Case cases[] = {
        {{"en", "en_AU", "en_GB", "en_US"}, "en", "en_US"}, // US English before a generic "en"
        {{"en_AU", "en_GB"}, "en", "en_AU"},
        {{"de", "de_AT", "de_DE"}, "de", "de"},
        {{"de_AT", "de_CH", "de_DE"}, "de", "de_DE"},
        {{"es_AR", "es_ES", "es_MX"}, "es", "es_ES"},
        {{"fr-CA"}, "fr", "fr-CA"},
        {{"fr_FR"}, "FR", "fr_FR"},
        {{"enx_US", "fr_FR"}, "en", ""},
        {{}, "de", ""},
        {{"en_US"}, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bestLanguageTag(c.available, QString::fromUtf8(c.code)), QString::fromUtf8(c.expected))
            << c.code << " in " << c.available.join(QLatin1Char(' ')).toStdString();
    }
}

TEST(EnchantSpellChecker, ProviderOrderChosenPerLanguageIsApplied)
{
    // Without our order the result would depend on the machine's ordering file.
    const std::pair<const char*, const char*> expected[] = {
        {"en_US", "aspell"}, {"es_ES", "hunspell"}, {"fr_FR", "hunspell"}, {"de_DE", "hunspell"}};
    for (const auto& [tag, provider] : expected) {
        auto checker = checkerFor(QString::fromUtf8(tag));
        if (!checker)
            continue; // that language is not installed here
        EXPECT_EQ(checker->providerName(), QString::fromUtf8(provider)) << tag;
    }
}

TEST(EnchantSpellChecker, LearnWritesThePersonalListUnderEnchantConfigOnly)
{
    auto checker = checkerFor(QStringLiteral("en_US"));
    ASSERT_TRUE(checker);
    const QString word = QStringLiteral("Zelvarox");
    const QString listPath = checker->personalWordListPath();
    ASSERT_TRUE(listPath.startsWith(qEnvironmentVariable("ENCHANT_CONFIG_DIR") + QLatin1Char('/')));
    ASSERT_EQ(checker->check(word), SpellResult::Misspelled);

    EXPECT_TRUE(checker->learn(word));
    EXPECT_TRUE(checker->learn(word)); // learning twice keeps one entry
    EXPECT_THAT(fileWords(listPath), ElementsAre(word));
    EXPECT_EQ(checker->check(word), SpellResult::Correct);
    EXPECT_TRUE(checker->isLearned(word));
    EXPECT_EQ(checker->clone()->check(word), SpellResult::Correct); // a new instance reads the list

    QDirIterator files(testenv::fakeHome(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.endsWith(QLatin1String(".dic")) || path.endsWith(QLatin1String(".exc")) ||
            path.contains(QLatin1String("aspell")) || path.contains(QLatin1String("/enchant/")))
            ADD_FAILURE() << "word list outside ENCHANT_CONFIG_DIR: " << path.toStdString();
    }

    EXPECT_TRUE(checker->unlearn(word));
    EXPECT_FALSE(fileWords(listPath).contains(word));
    EXPECT_FALSE(checker->isLearned(word));
    EXPECT_EQ(checker->check(word), SpellResult::Misspelled);
    EXPECT_EQ(checker->clone()->check(word), SpellResult::Misspelled);
}

// A write to the personal list that fails is told, and leaves nothing behind: once the list can be written
// again, the next words reach it, the one that failed included. A folder in the list's place makes every
// write fail, for any user. Either the list goes while the language is open, or it is already blocked when
// the language is opened.
TEST(EnchantSpellChecker, AFailedWriteToThePersonalListSpoilsNoLaterOne)
{
    int languagesTried = 0;
    for (const char* tag : {"fr_FR", "en_US"}) {
        for (const bool blockedWhenOpened : {false, true}) {
            SCOPED_TRACE(std::string(tag) +
                         (blockedWhenOpened ? ", blocked when opened" : ", blocked later"));
            const QString listPath = EnchantSpellChecker::personalWordListFolder() + QLatin1Char('/') + tag +
                                     QStringLiteral(".dic");
            QFile::remove(listPath);
            if (blockedWhenOpened) {
                ASSERT_TRUE(QDir().mkpath(listPath));
            }
            auto checker = checkerFor(QString::fromUtf8(tag));
            if (!checker)
                break; // not installed here
            ++languagesTried;
            ASSERT_EQ(checker->personalWordListPath(), listPath);
            if (!blockedWhenOpened) {
                ASSERT_TRUE(checker->learn(QStringLiteral("Zelvarox")));
                ASSERT_TRUE(QFile::remove(listPath));
                ASSERT_TRUE(QDir().mkpath(listPath));
            }

            EXPECT_FALSE(checker->learn(QStringLiteral("Quornable")));
            EXPECT_FALSE(checker->isLearned(QStringLiteral("Quornable")));
            ASSERT_TRUE(QDir().rmdir(listPath));

            EXPECT_TRUE(checker->learn(QStringLiteral("Quornable")));
            EXPECT_TRUE(checker->learn(QStringLiteral("Brelvish")));
            EXPECT_THAT(fileWords(listPath), ElementsAre("Quornable", "Brelvish"));
            EXPECT_TRUE(checker->isLearned(QStringLiteral("Quornable")));
            EXPECT_EQ(checker->check(QStringLiteral("Brelvish")), SpellResult::Correct);
            EXPECT_EQ(checker->clone()->check(QStringLiteral("Quornable")), SpellResult::Correct);
            EXPECT_TRUE(checker->unlearn(QStringLiteral("Quornable")));
            EXPECT_THAT(fileWords(listPath), ElementsAre("Brelvish"));
        }
    }
    EXPECT_GT(languagesTried, 0);
}

TEST(EnchantSpellChecker, UnlearningNeverMakesADictionaryWordWrong)
{
    // Enchant's removal alone would put the word on its exclude list, for every application.
    auto checker = checkerFor(QStringLiteral("en_US"));
    ASSERT_TRUE(checker);
    const QString excludePath = EnchantSpellChecker::personalWordListFolder() + QStringLiteral("/en_US.exc");
    for (const QString& word : {QStringLiteral("believe"), QStringLiteral("tomorrow")}) {
        if (word == QLatin1String("tomorrow")) {
            ASSERT_TRUE(checker->learn(word)); // learned although the dictionary knows it
        }
        EXPECT_TRUE(checker->unlearn(word)) << word.toStdString();
        EXPECT_EQ(checker->check(word), SpellResult::Correct) << word.toStdString();
        EXPECT_EQ(checker->clone()->check(word), SpellResult::Correct) << word.toStdString();
        EXPECT_FALSE(fileWords(excludePath).contains(word)) << word.toStdString();
    }
}

TEST(EnchantSpellChecker, InvalidTextIsAnErrorNotAMisspelling)
{
    auto checker = checkerFor(QStringLiteral("en_US"));
    ASSERT_TRUE(checker);
    const QString loneHigh = QStringLiteral("ab") + QChar(0xD800) + QStringLiteral("cd");
    const QString loneLow = QString(QChar(0xDC00)) + QStringLiteral("teh");
    const QString withNul = QStringLiteral("teh") + QChar(0) + QStringLiteral("x");
    for (const QString& text : {QString(), loneHigh, loneLow, withNul, QStringLiteral("  ")}) {
        EXPECT_EQ(checker->check(text), SpellResult::Error);
        EXPECT_TRUE(checker->guesses(text).isEmpty());
        EXPECT_FALSE(checker->learn(text));
    }
    EXPECT_TRUE(fileWords(checker->personalWordListPath()).filter(QStringLiteral("cd")).isEmpty());
}

TEST(EnchantSpellChecker, DecomposedTextIsCheckedLikeComposed)
{
    const std::pair<const char*, const char*> words[] = {
        {"en_US", "naïve"}, {"fr_FR", "événement"}, {"es_ES", "canción"}, {"de_DE", "Größe"}};
    for (const auto& [tag, utf8] : words) {
        auto checker = checkerFor(QString::fromUtf8(tag));
        if (!checker)
            continue;
        const QString composed = QString::fromUtf8(utf8);
        ASSERT_NE(decomposed(composed), composed);
        EXPECT_EQ(checker->check(decomposed(composed)), checker->check(composed)) << tag;
        const QStringList guesses = checker->guesses(decomposed(composed));
        if (QLatin1String(tag) != QLatin1String("en_US")) {
            EXPECT_EQ(checker->check(decomposed(composed)), SpellResult::Correct) << tag;
        }
        if (checker->providerName() == QLatin1String("aspell")) {
            // aspell's guesses are deterministic: the same list for both forms.
            EXPECT_EQ(guesses, checker->guesses(composed)) << tag;
        } else {
            // hunspell stops its slower guess stages on a clock, so two calls can differ
            // in their tail; what matters is that the decomposed text reached it composed.
            EXPECT_TRUE(guesses.contains(composed)) << tag;
        }
        for (const QString& guess : guesses) {
            EXPECT_EQ(guess, guess.normalized(QString::NormalizationForm_C)) << tag;
        }
    }
}

TEST(EnchantSpellChecker, ClonesWorkOnTheirOwnThreads)
{
    auto checker = checkerFor(QStringLiteral("en_US"));
    ASSERT_TRUE(checker);
    const QStringList words = {QStringLiteral("recieve"), QStringLiteral("seperate"),
                               QStringLiteral("folder"), QStringLiteral("definately"),
                               QStringLiteral("Photos")};
    QList<QStringList> expectedGuesses;
    QList<SpellResult> expectedResults;
    for (const QString& word : words) {
        expectedGuesses.append(checker->guesses(word));
        expectedResults.append(checker->check(word));
    }

    std::vector<std::unique_ptr<SpellChecker>> clones;
    for (int i = 0; i < 4; ++i)
        clones.push_back(checker->clone());
    std::vector<int> mismatches(clones.size(), 0);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < clones.size(); ++i) {
        threads.emplace_back([&, i] {
            for (int round = 0; round < 5; ++round) {
                for (qsizetype w = 0; w < words.size(); ++w) {
                    if (clones[i]->guesses(words[w]) != expectedGuesses[w] ||
                        clones[i]->check(words[w]) != expectedResults[w])
                        ++mismatches[i];
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_THAT(mismatches, ::testing::Each(0));
}

TEST(EnchantSpellChecker, DirectDictionaryReadersAgreeWithEnchant)
{
    // The quick guesses sort their candidates out with a reader of the provider's dictionary of its own;
    // it must know exactly the words Enchant's provider knows (accents, compounds, capitals, two words).
    const std::pair<const char*, QStringList> cases[] = {
        {"es_ES", {"casa", "cassa", "canción", "cancion", "Madrid", "madrid", "camión rojo", "camion rojo"}},
        // The tag of the language code where aspell's Spanish list is installed: hunspell serves it with a
        // regional dictionary.
        {"es", {"casa", "cassa", "canción", "cancion", "camion rojo"}},
        {"fr_FR",
         {"maison", "masion", "téléchargement", "telechargement", "Paris", "été", "ete", "la maison"}},
        {"de_DE",
         {"Haus", "haus", "Urlaubsfotos", "Urlaubsfotso", "Straße", "Strasse", "größer", "das Haus"}},
    };
    for (const auto& [tag, words] : cases) {
        auto checker = checkerFor(QString::fromUtf8(tag));
        if (!checker)
            continue; // that language is not installed here
        const auto direct = DirectWordCheck::open(checker->providerName(), checker->language());
        ASSERT_TRUE(direct) << tag;
        for (const QString& word : words)
            EXPECT_EQ(direct->accepts(word.toUtf8()), checker->check(word) == SpellResult::Correct)
                << tag << " " << word.toStdString();
    }
    EXPECT_FALSE(DirectWordCheck::open(QStringLiteral("hunspell"), QStringLiteral("../de_DE")));
}

TEST(DirectWordCheck, ReadersOfOneDictionaryOnManyThreadsAnswerAsOneDoesAlone)
{
    // Readers of the same files share one dictionary; checks on many threads at once must not disturb
    // one another.
    const QString tag = QStringLiteral("de_DE");
    if (!checkerFor(tag))
        GTEST_SKIP() << "no German dictionary";
    QList<QByteArray> words;
    for (const char* seed : {"Urlaubsfotos", "Straße", "größer", "Bildschirmfoto", "haus", "Stromrechnung"}) {
        const QString word = QString::fromUtf8(seed);
        for (qsizetype i = 0; i < word.size(); ++i) {
            words << QString(word).remove(i, 1).toUtf8();
            for (const QChar letter : QStringLiteral("aesnä"))
                words << QString(word).insert(i, letter).toUtf8();
        }
    }
    const auto alone = DirectWordCheck::open(QStringLiteral("hunspell"), tag);
    ASSERT_TRUE(alone);
    QList<bool> expected;
    for (const QByteArray& word : words)
        expected << alone->accepts(word);
    ASSERT_TRUE(expected.contains(true) && expected.contains(false));

    std::vector<std::thread> threads;
    std::atomic<int> differences = 0;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            const auto reader = DirectWordCheck::open(QStringLiteral("hunspell"), tag);
            for (int round = 0; round < 20; ++round) {
                for (qsizetype i = 0; i < words.size(); ++i)
                    differences += reader->accepts(words.at(i)) != expected.at(i);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(differences.load(), 0);
}

TEST(DirectWordCheck, AKeptReaderGoesOnlyToTheSameDictionaryOnTheSameThread)
{
    struct Reader final : DirectWordCheck
    {
        bool accepts(const QByteArray&) const override { return true; }
    };
    const QString hunspell = QStringLiteral("hunspell");
    auto reader = std::make_unique<Reader>();
    const DirectWordCheck* kept = reader.get();
    DirectWordCheck::keep(hunspell, QStringLiteral("de_DE"), std::move(reader));

    bool seenElsewhere = true;
    std::thread([&] {
        seenElsewhere = DirectWordCheck::reuse(hunspell, QStringLiteral("de_DE")) != nullptr;
    }).join();
    EXPECT_FALSE(seenElsewhere);
    EXPECT_FALSE(DirectWordCheck::reuse(hunspell, QStringLiteral("de_AT")));
    EXPECT_FALSE(DirectWordCheck::reuse(QStringLiteral("aspell"), QStringLiteral("de_DE")));
    EXPECT_EQ(DirectWordCheck::reuse(hunspell, QStringLiteral("de_DE")).get(), kept);
    EXPECT_FALSE(DirectWordCheck::reuse(hunspell, QStringLiteral("de_DE"))); // handed over once
}

TEST(EnchantSpellChecker, AWordHunspellKnowsIsCorrectInEnglishUnlessExcluded)
{
    auto checker = checkerFor(QStringLiteral("en_US"));
    ASSERT_TRUE(checker);
    // Words aspell's list lacks and hunspell's has; a real misspelling stays one.
    for (const char* word : {"falafel", "filmmaking", "bachelorette", "cabernet"})
        EXPECT_EQ(checker->check(QString::fromUtf8(word)), SpellResult::Correct) << word;
    EXPECT_EQ(checker->check(QStringLiteral("filmmakng")), SpellResult::Misspelled);
    EXPECT_EQ(checker->check(QStringLiteral("falafel recieve")), SpellResult::Misspelled);

    QFile exclude(EnchantSpellChecker::personalWordListFolder() + QStringLiteral("/en_US.exc"));
    ASSERT_TRUE(exclude.open(QIODevice::WriteOnly | QIODevice::Append));
    exclude.write("falafel\n");
    exclude.close();
    checker = checkerFor(QStringLiteral("en_US"));
    EXPECT_EQ(checker->check(QStringLiteral("falafel")), SpellResult::Misspelled);
    exclude.remove();
}

// Another application's changes to the word lists count on a checker that is already open: Enchant sees a
// list change once the file's time has moved on, and the checker's own shortcut past Enchant for aspell's
// answers looks at the lists at least ten times a second.
// Where the dictionary's own reader answers (aspell's English, hunspell's French and Spanish), it does so
// only while no word list can change the answer.
TEST(EnchantSpellChecker, WordListsChangedByAnotherApplicationCountOnAnOpenChecker)
{
    struct Case
    {
        const char* tag;
        const char* excluded;
        const char* kept;
        const char* typo;
        const char* correction;
    };
    for (const Case& language : {Case{"en_US", "house", "garden", "recieve", "receive"},
                                 Case{"fr_FR", "maison", "jardin", "fenêtrre", "fenêtre"},
                                 Case{"es_ES", "casa", "jardín", "ventanna", "ventana"}}) {
        const QString tag = QString::fromUtf8(language.tag);
        auto checker = checkerFor(tag);
        if (!checker)
            continue;
        const QString excluded = QString::fromUtf8(language.excluded);
        const QString kept = QString::fromUtf8(language.kept);
        const QString correction = QString::fromUtf8(language.correction);
        // Asked for a while, so that the reader, loaded on the side, is there before the lists change.
        for (int round = 0; round < 20; ++round) {
            EXPECT_EQ(checker->check(excluded), SpellResult::Correct) << language.tag;
            EXPECT_EQ(checker->check(QStringLiteral("quillfeathers")), SpellResult::Misspelled)
                << language.tag;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_THAT(checker->guesses(QString::fromUtf8(language.typo)), Contains(correction)) << language.tag;

        const QString folder = EnchantSpellChecker::personalWordListFolder();
        const auto appendLine = [](const QString& path, const QString& line) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
            file.write(line.toUtf8());
            file.flush();
            file.setFileTime(QDateTime::currentDateTime().addSecs(2), QFileDevice::FileModificationTime);
        };
        appendLine(folder + QLatin1Char('/') + tag + QStringLiteral(".exc"),
                   excluded + QLatin1Char('\n') + correction + QLatin1Char('\n'));
        appendLine(folder + QLatin1Char('/') + tag + QStringLiteral(".dic"),
                   QStringLiteral("quillfeathers\n"));
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EXPECT_EQ(checker->check(excluded), SpellResult::Misspelled) << language.tag;
        EXPECT_EQ(checker->check(kept), SpellResult::Correct) << language.tag;
        EXPECT_EQ(checker->check(QStringLiteral("quillfeathers")), SpellResult::Correct) << language.tag;
        // Guesses leave out the excluded words and take in the personal ones.
        EXPECT_THAT(checker->guesses(QString::fromUtf8(language.typo)), Not(Contains(correction)))
            << language.tag;
        EXPECT_THAT(checker->guesses(QStringLiteral("quillfeather")),
                    Contains(QStringLiteral("quillfeathers")))
            << language.tag;
        EXPECT_EQ(checkerFor(tag)->check(excluded), SpellResult::Misspelled) << language.tag;
        QFile::remove(folder + QLatin1Char('/') + tag + QStringLiteral(".exc"));
        QFile::remove(folder + QLatin1Char('/') + tag + QStringLiteral(".dic"));
    }
}

// hunspell misreads a few of its own dictionary's words that Nuspell, the reader, accepts ("Bugallón" is
// listed with a space after it): a fresh checker gives the same answer before its reader has loaded as after.
TEST(EnchantSpellChecker, AFreshCheckerAnswersAsItWillOnceItsReaderIsThere)
{
    for (const char* tag : {"es_ES", "fr_FR"}) {
        if (!checkerFor(QString::fromUtf8(tag)))
            continue;
        for (const char* word : {"Bugallón", "Jagüey", "Avar", "PH-MÈTRE", "casa", "quillfeathers"}) {
            auto fresh = checkerFor(QString::fromUtf8(tag));
            const SpellResult first = fresh->check(QString::fromUtf8(word));
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            EXPECT_EQ(fresh->check(QString::fromUtf8(word)), first) << tag << " " << word;
        }
    }
}

namespace {

struct LanguageWords
{
    std::unique_ptr<SpellChecker> checker;
    QStringList words;
};

// Asks every word alone on a fresh checker, then all of them on four threads at once while two more threads
// keep the processor busy, and counts the guesses that differ.
std::vector<int> guessMismatchesAmongManyThreads(const LanguageWords& language)
{
    QList<QStringList> alone;
    for (const QString& word : language.words)
        alone.append(language.checker->clone()->guesses(word));
    std::atomic<bool> done{false};
    std::vector<std::thread> busy;
    for (int i = 0; i < 2; ++i)
        busy.emplace_back([&] {
            while (!done)
                std::atomic_signal_fence(std::memory_order_seq_cst);
        });
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < mismatches.size(); ++i) {
        threads.emplace_back([&, i] {
            auto checker = language.checker->clone();
            for (qsizetype w = 0; w < language.words.size(); ++w) {
                const qsizetype at = (w + qsizetype(i)) % language.words.size();
                if (checker->guesses(language.words[at]) != alone[at])
                    ++mismatches[i];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    done = true;
    for (std::thread& thread : busy)
        thread.join();
    return mismatches;
}

std::vector<LanguageWords> realCheckers(const std::vector<std::pair<const char*, QStringList>>& words)
{
    std::vector<LanguageWords> languages;
    for (const auto& [tag, list] : words) {
        if (auto checker = checkerFor(QString::fromUtf8(tag)))
            languages.push_back({std::move(checker), list});
    }
    return languages;
}

} // namespace

// The guesses of a word do not depend on what the other threads of the process do.
TEST(EnchantSpellChecker, GuessesOfAWordAreTheSameAloneOrAmongManyOnManyThreads)
{
    std::vector<LanguageWords> languages =
        realCheckers({{"fr_FR", {"scolarite", "ete", "fichire", "musee"}},
                      {"de_DE", {"rechnung", "haus", "urluabsfotos", "arbeit"}},
                      {"es_ES", {"cancion", "manana", "bebe"}}});
    auto fake = std::make_unique<FakeSpellChecker>(QStringList{QStringLiteral("maison")});
    fake->setGuesses(QStringLiteral("masion"), {QStringLiteral("maison"), QStringLiteral("raison")});
    languages.push_back({std::move(fake), {QStringLiteral("masion"), QStringLiteral("zzq")}});
    for (const LanguageWords& language : languages)
        EXPECT_THAT(guessMismatchesAmongManyThreads(language), ::testing::Each(0))
            << qPrintable(language.checker->language());
}

// Words in capitals go to hunspell's own search, which stops when the clock it reads has gone past its
// limits: the count of the searching thread's work, so that it stops at the same point whatever else runs.
TEST(EnchantSpellChecker, HunspellsOwnGuessesAreTheSameAloneOrAmongManyOnManyThreads)
{
    for (const LanguageWords& language :
         realCheckers({{"fr_FR", {"FINGERPRINTS", "AUTHORS", "FEATURES"}}, {"de_DE", {"URLUABSFOTOS"}}}))
        EXPECT_THAT(guessMismatchesAmongManyThreads(language), ::testing::Each(0))
            << qPrintable(language.checker->language());
}

TEST(EnchantSpellChecker, QuickGuessesFollowThePersonalAndExcludeLists)
{
    for (const char* tag : {"es_ES", "de_DE"}) {
        auto checker = checkerFor(QString::fromUtf8(tag));
        if (!checker)
            continue;
        const QString folder = EnchantSpellChecker::personalWordListFolder();
        const QString excluded = QString::fromUtf8(tag) == QLatin1String("es_ES") ? QStringLiteral("casa")
                                                                                  : QStringLiteral("Haus");
        QFile exclude(folder + QLatin1Char('/') + QString::fromUtf8(tag) + QStringLiteral(".exc"));
        ASSERT_TRUE(exclude.open(QIODevice::WriteOnly | QIODevice::Append));
        exclude.write(excluded.toUtf8() + '\n');
        exclude.close();
        checker = checkerFor(QString::fromUtf8(tag)); // reads the exclude list anew
        ASSERT_TRUE(checker->learn(QStringLiteral("Zelvaroxa")));
        // Asked several times, so that the dictionary reader, loaded on the side, serves some of them.
        for (int round = 0; round < 20; ++round) {
            EXPECT_TRUE(checker->guesses(QStringLiteral("Zelvarxa")).contains(QStringLiteral("Zelvaroxa")))
                << tag;
            EXPECT_FALSE(checker->guesses(excluded + QStringLiteral("x")).contains(excluded)) << tag;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

// --- the fake ---

TEST(FakeSpellChecker, FollowsTheDictionaryCaseRules)
{
    FakeSpellChecker fake({QStringLiteral("receive"), QStringLiteral("Paris"), QStringLiteral("iPhone")});
    const std::pair<const char*, SpellResult> cases[] = {
        {"receive", SpellResult::Correct},
        {"Receive", SpellResult::Correct},
        {"RECEIVE", SpellResult::Correct},
        {"ReCeive", SpellResult::Misspelled},
        {"Paris", SpellResult::Correct},
        {"PARIS", SpellResult::Correct},
        {"paris", SpellResult::Misspelled},
        {"iPhone", SpellResult::Correct},
        {"recieve", SpellResult::Misspelled},
        {"receive Paris", SpellResult::Correct},
        {"", SpellResult::Error},
    };
    for (const auto& [word, expected] : cases)
        EXPECT_EQ(fake.check(QString::fromUtf8(word)), expected) << word;
    EXPECT_EQ(fake.check(decomposed(QStringLiteral("naïve"))), SpellResult::Misspelled);
    fake.addWords({QStringLiteral("naïve")});
    EXPECT_EQ(fake.check(decomposed(QStringLiteral("naïve"))), SpellResult::Correct);
    fake.setErrorWords({QStringLiteral("receive")});
    EXPECT_EQ(fake.check(QStringLiteral("receive")), SpellResult::Error);
}

TEST(FakeSpellChecker, CountsCallsAcrossClonesAndRecordsLearning)
{
    FakeSpellChecker fake({QStringLiteral("the")});
    fake.setGuesses(QStringLiteral("teh"), {QStringLiteral("the"), QStringLiteral("ten")});
    auto clone = fake.clone();
    std::thread worker([&] {
        clone->check(QStringLiteral("teh"));
        clone->check(QStringLiteral("teh"));
    });
    worker.join();
    fake.check(QStringLiteral("the"));
    EXPECT_THAT(clone->guesses(QStringLiteral("teh")),
                ElementsAre(QStringLiteral("the"), QStringLiteral("ten")));
    EXPECT_EQ(fake.checkCalls(), 3);
    EXPECT_EQ(fake.checkCalls(QStringLiteral("teh")), 2);
    EXPECT_EQ(fake.distinctCheckedTexts(), 2);
    EXPECT_EQ(fake.guessesCalls(QStringLiteral("teh")), 1);
    EXPECT_EQ(fake.cloneCalls(), 1);

    EXPECT_TRUE(clone->learn(QStringLiteral("Zelvaro")));
    EXPECT_EQ(fake.check(QStringLiteral("ZELVARO")), SpellResult::Correct);
    EXPECT_TRUE(fake.isLearned(QStringLiteral("Zelvaro")));
    EXPECT_TRUE(fake.unlearn(QStringLiteral("Zelvaro")));
    EXPECT_EQ(clone->check(QStringLiteral("Zelvaro")), SpellResult::Misspelled);
    EXPECT_THAT(fake.learnCalls(), ElementsAre(QStringLiteral("Zelvaro")));
    EXPECT_THAT(fake.unlearnCalls(), ElementsAre(QStringLiteral("Zelvaro")));

    EXPECT_FALSE(fake.setLanguage(QStringLiteral("xx")));
    EXPECT_EQ(fake.language(), QStringLiteral("en_US"));
}
