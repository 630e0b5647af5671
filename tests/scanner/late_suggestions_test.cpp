// Suggestions that only the dictionary's own search finds: the scan lists their names at once, with the
// words pending, and fills them in afterwards, ending as a scan that waited for every search would.
// Real folders, the fake spell checker (whose "searched" words have no quick guesses) and the fake clock.
#include "scan_driver.h"
#include "scanner_fixture.h"

#include "scanner/core/check_cache.h"

#include <QDir>
#include <QFile>

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using ::testing::ElementsAre;

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const Misspelling& m, std::ostream* out)
{
    *out << m.word.toStdString() << " [" << m.suggestions.join(QLatin1Char('|')).toStdString() << "]"
         << (m.reason ? " " + m.reason->toStdString() : std::string())
         << (m.suggestionsPending ? " pending" : "");
}

namespace {

struct LateFixture : ScannerFixture
{
    QString root = folder + QStringLiteral("/root");

    // `searched`: the words whose guesses only the search finds.
    explicit LateFixture(const QStringList& searched)
    {
        QDir().mkpath(root);
        spellChecker->addWords({"the", "plan", "notes", "copy", "cat", "dog", "report", "sevilla", "zoo"});
        spellChecker->setGuesses(QStringLiteral("teh"), {QStringLiteral("the")});
        spellChecker->setGuesses(QStringLiteral("Sevila"),
                                 {QStringLiteral("Sevilla"), QStringLiteral("Seville")});
        spellChecker->setGuesses(QStringLiteral("sevila"), {QStringLiteral("sevilla")});
        spellChecker->setGuesses(QStringLiteral("catdog"), {});
        spellChecker->setSearchedWords(searched);
        for (const char* name : {"teh plan.txt", "Sevila notes.txt", "SEVILA copy.txt", "catdog report.txt",
                                 "Sevila catdog.txt", "notes Sevila.txt", "notes.txt"})
            testenv::writeFile(root + QLatin1Char('/') + QString::fromUtf8(name));
    }

    std::unique_ptr<Scanner> scanner()
    {
        auto made = std::make_unique<Scanner>(services());
        ScannerTestAccess::assignRoot(*made, QUrl::fromLocalFile(root));
        return made;
    }
};

const QStringList searchedWords{"Sevila", "sevila", "catdog"};

// What a scan listed, by name: the misspellings with their suggestions, reasons and pending flags.
QList<std::pair<QString, QList<Misspelling>>> listed(const Scanner& scanner)
{
    QList<std::pair<QString, QList<Misspelling>>> found;
    for (const Issue& issue : scanner.issues())
        found.append({issue.name(), issue.misspellings});
    return found;
}

QList<std::pair<QString, QStringList>> groupSuggestions(const QList<WordGroup>& groups)
{
    QList<std::pair<QString, QStringList>> found;
    for (const WordGroup& group : groups) {
        QStringList names;
        for (const Issue& issue : group.issues) {
            names.append(issue.name());
            for (const Misspelling& m : issue.misspellings)
                names.append(m.suggestions.join(QLatin1Char('|')));
        }
        found.append({group.key + QLatin1Char(':') + group.suggestions.join(QLatin1Char('|')) +
                          (group.suggestionsPending ? QStringLiteral(" pending") : QString()),
                      names});
    }
    return found;
}

// The lists of a scan in which no search is put off.
struct WaitedFor
{
    QList<std::pair<QString, QList<Misspelling>>> issues;
    QList<std::pair<QString, QStringList>> groups;
};

WaitedFor scanWaitingForEverySearch()
{
    LateFixture f({});
    auto scanner = f.scanner();
    scanner->scan();
    EXPECT_TRUE(scandriver::finishScan(*scanner, *f.clock));
    EXPECT_FALSE(scanner->isFindingSuggestions());
    return {listed(*scanner), groupSuggestions(scanner->wordGroups())};
}

// A scan of the fixture that has listed every name while its searches are held at the gate.
struct HeldScan
{
    LateFixture f{searchedWords};
    scandriver::SearchGate gate{*f.spellChecker, searchedWords};
    std::unique_ptr<Scanner> scanner = f.scanner();

    // Whether the scan ended with its suggestions still to come.
    bool start()
    {
        scanner->scan();
        return scandriver::finishScan(*scanner, *f.clock) && scanner->isFindingSuggestions();
    }
};

} // namespace

TEST(LateSuggestions, NamesAreListedBeforeTheSearchesAndEndAsIfEverySearchWasWaitedFor)
{
    const WaitedFor waited = scanWaitingForEverySearch();
    ASSERT_EQ(waited.issues.size(), 6);

    HeldScan held;
    auto& [f, gate, scanner] = held;
    QSet<QString> keys;
    QObject::connect(scanner.get(), &Scanner::suggestionsFilledIn,
                     [&keys](const QSet<QString>& filled) { keys.unite(filled); });
    // "Done." with every name listed, in the same order, while the searches are held.
    ASSERT_TRUE(held.start());
    EXPECT_TRUE(scanner->status().startsWith(QStringLiteral("Done.")));
    const auto early = listed(*scanner);
    ASSERT_EQ(early.size(), waited.issues.size());
    for (qsizetype i = 0; i < early.size(); ++i) {
        EXPECT_EQ(early[i].first, waited.issues[i].first);
        ASSERT_EQ(early[i].second.size(), waited.issues[i].second.size()) << early[i].first.toStdString();
        for (qsizetype k = 0; k < early[i].second.size(); ++k) {
            const Misspelling& m = early[i].second[k];
            EXPECT_EQ(m.word, waited.issues[i].second[k].word);
            const bool searched = searchedWords.contains(m.word) || searchedWords.contains(m.word.toLower());
            EXPECT_EQ(m.suggestionsPending, searched) << m.word.toStdString();
            if (searched) {
                EXPECT_TRUE(m.suggestions.isEmpty());
                EXPECT_FALSE(m.reason.has_value());
            } else {
                EXPECT_EQ(m, waited.issues[i].second[k]);
            }
        }
    }
    // The groups are read (and kept) while pending, and sorted off the main thread as at a scan's end;
    // filling in patches them, and the sort's result, where they are.
    const QList<WordGroup> pendingGroups = scanner->wordGroupsAsMet().groups;
    const auto pendingGroup =
        std::find_if(pendingGroups.cbegin(), pendingGroups.cend(),
                     [](const WordGroup& group) { return group.key == QLatin1String("sevila"); });
    ASSERT_NE(pendingGroup, pendingGroups.cend());
    EXPECT_TRUE(pendingGroup->suggestionsPending);
    EXPECT_TRUE(pendingGroup->suggestions.isEmpty());
    ScannerTestAccess::sortWordGroupsSoon(*scanner);
    const quint64 layout = scanner->wordGroupsAsMet().layout;

    // No export holds the words still pending: it waits for the suggestions.
    const QString exported = f.folder + QStringLiteral("/results.csv");
    f.desktop->queueSavePanelAnswer(exported);
    scanner->exportResults();
    EXPECT_TRUE(scanner->status().startsWith(QStringLiteral("Still looking for suggestions")));
    EXPECT_FALSE(QFile::exists(exported));

    gate.open();
    ASSERT_TRUE(scandriver::pumpUntil(*f.clock, [&] { return !scanner->isFindingSuggestions(); }));
    EXPECT_EQ(listed(*scanner), waited.issues);
    scanner->exportResults();
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(QStringLiteral("Sevila: Sevilla / Seville")));
    EXPECT_EQ(groupSuggestions(scanner->wordGroups()), waited.groups);
    EXPECT_EQ(scanner->wordGroupsAsMet().layout, layout);
    EXPECT_EQ(keys, (QSet<QString>{"sevila", "catdog"}));
    // Each word was searched once, though three names hold "Sevila" or "SEVILA".
    EXPECT_EQ(f.spellChecker->guessesCalls(QStringLiteral("Sevila")), 1);
    EXPECT_EQ(f.spellChecker->guessesCalls(QStringLiteral("sevila")), 1);
}

TEST(LateSuggestions, AStoppedScanStillGetsTheSuggestionsOfWhatItListed)
{
    const WaitedFor waited = scanWaitingForEverySearch();
    LateFixture f(searchedWords);
    QDir().mkpath(f.root + QStringLiteral("/zoo"));
    testenv::writeFile(f.root + QStringLiteral("/zoo/teh.txt"));
    auto gated = std::make_shared<scandriver::GatedFileSystem>(f.root + QStringLiteral("/zoo"));
    ScannerServices services = f.services();
    services.fileSystem = gated;
    Scanner scanner(std::move(services));
    // Opened before the scanner goes, so that it can join its threads.
    const std::unique_ptr<void, std::function<void(void*)>> opener(&scanner, [&](void*) { gated->open(); });
    ScannerTestAccess::assignRoot(scanner, QUrl::fromLocalFile(f.root));
    scanner.scan();
    ASSERT_TRUE(gated->waitUntilReached());
    ASSERT_TRUE(scandriver::pumpUntil(*f.clock, [&] { return scanner.issues().size() == 6; }))
        << scanner.issues().size();
    scanner.stop();
    gated->open();
    ASSERT_TRUE(scandriver::pumpUntil(
        *f.clock, [&] { return !scanner.isScanning() && !scanner.isFindingSuggestions(); }));
    EXPECT_TRUE(scanner.status().startsWith(QStringLiteral("Stopped.")));
    EXPECT_EQ(listed(scanner), waited.issues);
}

TEST(LateSuggestions, ANewScanGivesUpTheSearchesOfTheOldOneAndFillsInItsOwn)
{
    const WaitedFor waited = scanWaitingForEverySearch();
    HeldScan held;
    auto& [f, gate, scanner] = held;
    ASSERT_TRUE(held.start());
    ASSERT_TRUE(scandriver::pumpUntil(*f.clock, [&gate = gate] { return gate.reached() > 0; }));

    scanner->scan();
    EXPECT_FALSE(scanner->isFindingSuggestions());
    gate.open();
    ASSERT_TRUE(scandriver::pumpUntil(
        *f.clock, [&] { return !scanner->isScanning() && !scanner->isFindingSuggestions(); }));
    EXPECT_EQ(listed(*scanner), waited.issues);
}

// Ignoring words rewrites the list while the searches run: what is filled in afterwards finds its names
// where they are now, and a pending word ignored meanwhile is not brought back.
TEST(LateSuggestions, WordsIgnoredWhileSearchingLeaveTheRestToBeFilledIn)
{
    const WaitedFor waited = scanWaitingForEverySearch();
    HeldScan held;
    auto& [f, gate, scanner] = held;
    ASSERT_TRUE(held.start());

    scanner->ignore(QStringLiteral("teh"));
    scanner->ignore(QStringLiteral("catdog"));
    gate.open();
    ASSERT_TRUE(scandriver::pumpUntil(*f.clock, [&] { return !scanner->isFindingSuggestions(); }));
    QList<std::pair<QString, QList<Misspelling>>> expected;
    for (auto [name, misspellings] : waited.issues) {
        misspellings.removeIf([](const Misspelling& m) { return m.word == QLatin1String("catdog"); });
        if (name != QLatin1String("teh plan.txt") && !misspellings.isEmpty())
            expected.append({name, misspellings});
    }
    EXPECT_EQ(listed(*scanner), expected);
}

TEST(LateSuggestions, TheSearchQueueServesHurriedWordsFirstAndSkipsWordsAnsweredMeanwhile)
{
    platform::FakeSpellChecker checker;
    checker.setSearchedWords({"alpha", "beta", "gamma", "delta"});
    checker.setGuesses(QStringLiteral("delta"), {QStringLiteral("deltas")});
    scancheck::SpellAnswers answers;
    for (const char* word : {"alpha", "beta", "gamma", "delta"})
        EXPECT_FALSE(answers.guessesUnlessSearched(QString::fromUtf8(word), checker, true, false, true));
    EXPECT_EQ(answers.searchesLeft(), 4);
    // A second ask neither queues the word again nor waits.
    EXPECT_FALSE(answers.guessesUnlessSearched(QStringLiteral("beta"), checker, true, false, true));

    answers.hurrySearch(QStringLiteral("gamma"));
    // Answered on another road meanwhile: recorded as spelled right, and all of delta's guesses asked.
    answers.record(QStringLiteral("beta"), std::nullopt);
    EXPECT_EQ(answers.guesses(QStringLiteral("delta"), checker, false),
              QStringList{QStringLiteral("deltas")});

    QStringList order;
    while (const std::optional<QString> text = answers.takeSearch()) {
        order.append(*text);
        answers.finishSearch(*text, {*text + QStringLiteral("!")});
    }
    EXPECT_THAT(order, ElementsAre("gamma", "alpha"));
    EXPECT_EQ(answers.searchesLeft(), 0);
    EXPECT_THAT(answers.takeSearched(), ::testing::UnorderedElementsAre("gamma", "alpha", "beta", "delta"));
    EXPECT_EQ(answers.guessesUnlessSearched(QStringLiteral("alpha"), checker, true, false, true),
              QStringList{QStringLiteral("alpha!")});

    // A search never overrides an answer recorded while it ran.
    checker.setSearchedWords({"omega"});
    EXPECT_FALSE(answers.guessesUnlessSearched(QStringLiteral("omega"), checker, true, false, true));
    ASSERT_EQ(answers.takeSearch(), QStringLiteral("omega"));
    answers.record(QStringLiteral("omega"), QStringList{QStringLiteral("recorded")});
    answers.finishSearch(QStringLiteral("omega"), {QStringLiteral("searched")});
    EXPECT_EQ(answers.guessesUnlessSearched(QStringLiteral("omega"), checker, true, false, true),
              QStringList{QStringLiteral("recorded")});
}
