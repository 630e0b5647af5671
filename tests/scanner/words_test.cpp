// Ignoring words for the session and teaching them to the system dictionary: the words leave the results
// at once, also while a scan is still bringing more.
#include "scan_driver.h"
#include "scanner_fixture.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QUuid>

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

Issue issueWith(const QString& name, const QStringList& words, QList<NameCleanup> cleanups = {})
{
    Issue issue{.url = QUrl::fromLocalFile(QStringLiteral("/data/") + name)};
    for (const QString& word : words)
        issue.misspellings.append(Misspelling{.word = word, .suggestions = {QStringLiteral("the")}});
    issue.cleanups = std::move(cleanups);
    return issue;
}

QStringList flaggedWords(const QList<Issue>& issues)
{
    QStringList words;
    for (const Issue& issue : issues)
        for (const Misspelling& misspelling : issue.misspellings)
            words.append(misspelling.word);
    return words;
}

} // namespace

TEST(Words, IgnoringTakesTheWordOutOfEveryNameAtOnce)
{
    ScannerFixture fixture;
    auto scanner = fixture.makeScanner();
    const Issue both = issueWith(QStringLiteral("Teh recieve.txt"), {"teh", "recieve"});
    const Issue withCleanup = issueWith(QStringLiteral("Teh  file.txt"), {"Teh"},
                                        {NameCleanup{CleanupKind::spaces, "Teh file.txt"}});
    const Issue onlyWord = issueWith(QStringLiteral("TEH.txt"), {"TEH"});
    const Issue other = issueWith(QStringLiteral("recieve.txt"), {"recieve"});
    ScannerTestAccess::setIssues(*scanner, {both, withCleanup, onlyWord, other});
    scanner->setSelection({both.id});
    scanner->setCheckedWords({QStringLiteral("teh"), QStringLiteral("recieve")});
    const QString status = scanner->status();

    scanner->ignore(QStringLiteral("Teh"));

    const QList<Issue>& issues = scanner->issues();
    ASSERT_EQ(issues.size(), 3);
    EXPECT_EQ(issues[0].id, both.id);
    EXPECT_THAT(flaggedWords({issues[0]}), ElementsAre("recieve"));
    EXPECT_EQ(issues[1].id, withCleanup.id); // kept for its clean-up alone
    EXPECT_THAT(issues[1].misspellings, IsEmpty());
    EXPECT_EQ(issues[1].cleanups, withCleanup.cleanups);
    EXPECT_EQ(issues[2], other);
    EXPECT_EQ(scanner->selection(), QSet<QUuid>{both.id});
    EXPECT_EQ(scanner->checkedWords(), QSet<QString>{QStringLiteral("recieve")});
    EXPECT_EQ(scanner->status(), status);
}

TEST(Words, IgnoringSeveralWordsCountsThemOnce)
{
    const struct
    {
        QStringList words;
        QString status; // empty: left as it was
    } cases[] = {
        {{"Teh", "teh", "Recieve"}, QStringLiteral("Ignoring 2 words for this session.")},
        {{"TEH"}, QStringLiteral("Ignoring 1 word for this session.")},
        {{}, {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.words.join(QLatin1Char(',')).toStdString());
        ScannerFixture fixture;
        auto scanner = fixture.makeScanner();
        ScannerTestAccess::setIssues(*scanner,
                                     {issueWith(QStringLiteral("teh recieve.txt"), {"teh", "recieve"}),
                                      issueWith(QStringLiteral("acme.txt"), {"acme"})});
        int assignments = 0;
        QObject::connect(scanner.get(), &Scanner::issuesChanged, [&] { ++assignments; });

        scanner->ignoreWords(row.words);

        EXPECT_EQ(scanner->status(), row.status.isEmpty() ? Scanner::initialStatus() : row.status);
        EXPECT_EQ(assignments, row.words.isEmpty() ? 0 : 1);
        const QStringList left = row.words.size() == 3 ? QStringList{"acme"} : QStringList{"recieve", "acme"};
        if (!row.words.isEmpty()) {
            EXPECT_EQ(flaggedWords(scanner->issues()), left);
        }
    }
}

TEST(Words, LearningTeachesTheCheckerAndRecordsTheWordAsRight)
{
    ScannerFixture fixture;
    auto scanner = fixture.makeScanner();
    ScannerTestAccess::setIssues(*scanner, {issueWith(QStringLiteral("Zelvaro notes.txt"), {"Zelvaro"}),
                                            issueWith(QStringLiteral("zelvaro.txt"), {"zelvaro", "teh"})});
    scanner->setCheckedWords({QStringLiteral("zelvaro")});

    scanner->learn(QStringLiteral("Zelvaro"));

    // The lower-case form left the results too, and the dictionary does not take it from "Zelvaro".
    EXPECT_THAT(fixture.spellChecker->learnCalls(), ElementsAre("Zelvaro", "zelvaro"));
    // Recorded as spelled right: the cache answers without asking a checker that has never heard of it.
    platform::FakeSpellChecker stranger;
    EXPECT_FALSE(ScannerTestAccess::cache(*scanner).store()->suggestionsIfMisspelled(
        QStringLiteral("Zelvaro"), stranger));
    EXPECT_EQ(stranger.checkCalls(), 0);
    const qsizetype cached = ScannerTestAccess::cache(*scanner).size();
    EXPECT_THAT(flaggedWords(scanner->issues()), ElementsAre("teh"));
    EXPECT_THAT(scanner->checkedWords(), IsEmpty());
    EXPECT_THAT(scanner->personalWords(), IsEmpty()); // learned, not put on My Word List
    EXPECT_EQ(scanner->status(), Scanner::initialStatus());

    // A word the checker refuses stays flagged, and the user is told.
    const QString refused = QString(QChar(0xD800)) + QStringLiteral("teh");
    ScannerTestAccess::setIssues(*scanner, {issueWith(QStringLiteral("x.txt"), {refused})});
    scanner->learn(refused);
    EXPECT_EQ(scanner->issues().size(), 1);
    EXPECT_EQ(ScannerTestAccess::cache(*scanner).size(), cached);
    EXPECT_EQ(scanner->status(), QStringLiteral("Couldn't add “%1” to the System Dictionary.").arg(refused));
}

// Learning takes a word out of the results in every case form at once; each of those forms stays accepted
// at the next scan, after a relaunch too, though the dictionary takes a learned word only as given and
// capitalised or in capitals ("Zelvaro" leaves "zelvaro" wrong).
TEST(Words, ALearnedWordStaysAcceptedInEveryFormThatLeftTheResults)
{
    struct Case
    {
        const char* learned;
        QStringList names;
    };
    const Case cases[] = {
        {"Zelvaro", {"Zelvaro plan.txt", "zelvaro lower.txt", "ZELVARO caps.txt"}},
        {"zelvaro", {"Zelvaro plan.txt", "zelvaro lower.txt", "ZELVARO caps.txt"}},
        {"ZELVARO", {"Zelvaro plan.txt", "zelvaro lower.txt", "ZELVARO caps.txt"}},
        {"Zelv\u00E9ro", {"Zelve\u0301ro plan.txt", "zelv\u00E9ro lower.txt", "zelve\u0301ro caps.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.learned);
        ScannerFixture f;
        f.spellChecker->addWords({QStringLiteral("plan"), QStringLiteral("lower"), QStringLiteral("caps")});
        const QString root = f.folder + QStringLiteral("/files");
        for (const QString& name : c.names)
            testenv::writeFile(root + QLatin1Char('/') + name);
        auto scanner = f.makeScanner();
        scanner->setRoot(QUrl::fromLocalFile(root));
        ASSERT_TRUE(scandriver::finishScan(*scanner, *f.clock));
        ASSERT_EQ(scanner->issues().size(), c.names.size());

        const QString status = scanner->status();
        scanner->learn(QString::fromUtf8(c.learned));
        EXPECT_THAT(scanner->issues(), IsEmpty());
        EXPECT_EQ(scanner->status(), status);

        scanner->scan();
        ASSERT_TRUE(scandriver::finishScan(*scanner, *f.clock));
        EXPECT_THAT(flaggedWords(scanner->issues()), IsEmpty());
        scanner = f.relaunch(scanner);
        scanner->scan();
        ASSERT_TRUE(scandriver::finishScan(*scanner, *f.clock));
        EXPECT_THAT(flaggedWords(scanner->issues()), IsEmpty());
    }
}

// On the real system checker, a learned word lands in Enchant's personal word list of the test's
// ENCHANT_CONFIG_DIR, and no other file anywhere in the test's home or configuration changes.
TEST(Words, LearningWritesOnlyTheEnchantPersonalWordList)
{
    ScannerFixture fixture;
    ScannerServices services = fixture.services();
    services.spellCheckers = [] {
        return std::make_unique<platform::EnchantSpellChecker>(QStringLiteral("en_US"));
    };
    Scanner scanner(services);
    // New to the list every time, also when the test is repeated in one run.
    QString word = QStringLiteral("Zelvaro");
    for (const QChar c : QUuid::createUuid().toString(QUuid::Id128).left(8))
        word += QChar(u'a' + QString(c).toInt(nullptr, 16));

    const QString runFolder = QFileInfo(testenv::fakeHome()).path();
    const auto snapshot = [&] {
        QMap<QString, QByteArray> files;
        QDirIterator it(runFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); // no pipes
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                files.insert(path, QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1));
        }
        return files;
    };
    const QMap<QString, QByteArray> before = snapshot();

    scanner.learn(word);

    const QMap<QString, QByteArray> after = snapshot();
    QStringList changed; // new files count as changed
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (before.value(it.key()) != it.value())
            changed.append(it.key());
    }
    const QString enchantFolder = qEnvironmentVariable("ENCHANT_CONFIG_DIR");
    ASSERT_EQ(changed.size(), 1) << changed.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(changed.first().startsWith(enchantFolder + QLatin1Char('/')))
        << changed.first().toStdString();
    QFile list(changed.first());
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_TRUE(list.readAll().split('\n').contains(word.toUtf8()));
    EXPECT_THAT(scanner.personalWords(), IsEmpty());
}

namespace {

// A folder whose walk the test can hold halfway: "a" is listed first, "b" only when the gate opens.
struct HeldScanFixture : ScannerFixture
{
    QString root = folder + QStringLiteral("/files");
    std::shared_ptr<scandriver::GatedFileSystem> disk =
        std::make_shared<scandriver::GatedFileSystem>(root + QStringLiteral("/b"));
    std::unique_ptr<Scanner> scanner;

    explicit HeldScanFixture(platform::SpellCheckerFactory checkers = {})
    {
        spellChecker->addWords({"notes", "list", "plan"});
        for (const char* part : {"a", "b"}) {
            for (int i = 0; i < 20; ++i) {
                testenv::writeFile(root +
                                   QStringLiteral("/%1/teh notes %2.txt").arg(QLatin1String(part)).arg(i));
                testenv::writeFile(root +
                                   QStringLiteral("/%1/Zelvaro plan %2.txt").arg(QLatin1String(part)).arg(i));
                testenv::writeFile(root +
                                   QStringLiteral("/%1/recieve list %2.txt").arg(QLatin1String(part)).arg(i));
            }
        }
        ScannerServices given = services();
        given.fileSystem = disk;
        if (checkers)
            given.spellCheckers = std::move(checkers);
        scanner = std::make_unique<Scanner>(given);
    }
    ~HeldScanFixture() { disk->open(); }

    // Starts the scan and waits until everything before the gate has been shown.
    void scanUpToTheGate()
    {
        scanner->setRoot(QUrl::fromLocalFile(root));
        ASSERT_TRUE(scandriver::pumpUntil(*clock, [this] {
            return disk->reached() && flaggedWords(scanner->issues()).count(QStringLiteral("recieve")) == 20;
        }));
        ASSERT_TRUE(scanner->isScanning());
    }
    void finish()
    {
        disk->open();
        ASSERT_TRUE(scandriver::finishScan(*scanner, *clock));
        ASSERT_EQ(flaggedWords(scanner->issues()).count(QStringLiteral("recieve")), 40);
    }
};

} // namespace

TEST(Words, WordIgnoredMidScanLeavesTheShownIssuesAndNeverComesBack)
{
    HeldScanFixture fixture;
    fixture.scanUpToTheGate();
    ASSERT_GT(flaggedWords(fixture.scanner->issues()).count(QStringLiteral("teh")), 0);

    fixture.scanner->ignore(QStringLiteral("TEH"));
    fixture.scanner->addToWordList(QStringLiteral("zelvaro"));
    EXPECT_FALSE(flaggedWords(fixture.scanner->issues()).contains(QStringLiteral("teh")));
    EXPECT_FALSE(flaggedWords(fixture.scanner->issues()).contains(QStringLiteral("Zelvaro")));

    fixture.finish();
    EXPECT_FALSE(flaggedWords(fixture.scanner->issues()).contains(QStringLiteral("teh")));
    EXPECT_FALSE(flaggedWords(fixture.scanner->issues()).contains(QStringLiteral("Zelvaro")));

    // Ignored for the whole session, also in another folder; a new launch flags it again.
    const QString other = fixture.folder + QStringLiteral("/other");
    testenv::writeFile(other + QStringLiteral("/teh.txt"));
    fixture.scanner->setRoot(QUrl::fromLocalFile(other));
    ASSERT_TRUE(scandriver::finishScan(*fixture.scanner, *fixture.clock));
    EXPECT_THAT(fixture.scanner->issues(), IsEmpty());
    fixture.scanner = fixture.relaunch(fixture.scanner);
    fixture.scanner->scan();
    ASSERT_TRUE(scandriver::finishScan(*fixture.scanner, *fixture.clock));
    EXPECT_THAT(flaggedWords(fixture.scanner->issues()), ElementsAre("teh"));
}

// Real checkers made before a word was taught may not know it yet; the scan must not bring it back.
TEST(Words, WordLearnedMidScanIsNotBroughtBackByCheckersThatDoNotKnowItYet)
{
    const QStringList known = {"notes", "list", "plan"};
    HeldScanFixture fixture([known] { return std::make_unique<platform::FakeSpellChecker>(known); });
    fixture.scanUpToTheGate();

    // Taught in lower case, the word is right capitalised too, as the names write it.
    fixture.scanner->learn(QStringLiteral("zelvaro"));
    EXPECT_FALSE(flaggedWords(fixture.scanner->issues()).contains(QStringLiteral("Zelvaro")));
    fixture.finish();
    EXPECT_FALSE(flaggedWords(fixture.scanner->issues()).contains(QStringLiteral("Zelvaro")));
    EXPECT_EQ(flaggedWords(fixture.scanner->issues()).count(QStringLiteral("teh")), 40);
}

// Words meet by their key: whichever form of an accented word (or a Hangul syllable) the user accepts,
// the other form is accepted too, in the results at once and at every scan after.
TEST(Words, EitherCanonicalFormOfAWordIsTheSameWord)
{
    struct Pair
    {
        const char* composed;
        const char* decomposed;
    };
    const Pair pairs[] = {
        {"Zelv\u00E9", "Zelve\u0301"},
        {"Ma\u00F1ol", "Man\u0303ol"},
        {"Gr\u00FCxe", "Gru\u0308xe"},
        {"\uD55C\uAE00\uD310", "\u1112\u1161\u11AB\u1100\u1173\u11AF\u1111\u1161\u11AB"},
    };
    const std::pair<const char*, std::function<void(Scanner&, const QString&)>> ways[] = {
        {"ignore", [](Scanner& s, const QString& w) { s.ignore(w); }},
        {"ignore several", [](Scanner& s, const QString& w) { s.ignoreWords({w}); }},
        {"add", [](Scanner& s, const QString& w) { s.addToWordList(w); }},
        {"add several", [](Scanner& s, const QString& w) { s.addWordsToWordList({w}); }},
        {"learn", [](Scanner& s, const QString& w) { s.learn(w); }},
    };
    for (const Pair& pair : pairs) {
        for (const auto& [way, accept] : ways) {
            for (const bool acceptComposed : {true, false}) {
                const QString composed = QString::fromUtf8(pair.composed);
                const QString decomposed = QString::fromUtf8(pair.decomposed);
                SCOPED_TRACE(std::string(way) + " " + pair.composed +
                             (acceptComposed ? " composed" : " decomposed"));
                ScannerFixture f;
                f.spellChecker->addWords({QStringLiteral("one"), QStringLiteral("two")});
                const QString root = f.folder + QStringLiteral("/files");
                testenv::writeFile(root + QLatin1Char('/') + composed + QStringLiteral(" one.txt"));
                testenv::writeFile(root + QLatin1Char('/') + decomposed + QStringLiteral(" two.txt"));
                auto scanner = f.makeScanner();
                scanner->setRoot(QUrl::fromLocalFile(root));
                ASSERT_TRUE(scandriver::finishScan(*scanner, *f.clock));
                ASSERT_EQ(scanner->issues().size(), 2);
                // Both forms are one word of the By Word list.
                ASSERT_EQ(scanner->wordGroups().size(), 1);
                EXPECT_EQ(scanner->wordGroups()[0].count(), 2);

                accept(*scanner, acceptComposed ? composed : decomposed);
                EXPECT_THAT(scanner->issues(), IsEmpty());
                scanner->scan();
                ASSERT_TRUE(scandriver::finishScan(*scanner, *f.clock));
                EXPECT_THAT(scanner->issues(), IsEmpty());

                // Adding the other form as well leaves one entry on My Word List.
                if (QString(way).startsWith(QLatin1String("add"))) {
                    accept(*scanner, acceptComposed ? decomposed : composed);
                    EXPECT_EQ(scanner->personalWords().size(), 1);
                }
            }
        }
    }
}

// A kept hyphenated word is the same word in either form, for the check and for the clean-up alike.
TEST(Words, KeptHyphenatedWordsInEitherFormAndOnlyWhole)
{
    ScannerFixture f;
    f.spellChecker->addWords({QStringLiteral("plan"), QStringLiteral("for"), QStringLiteral("operative"),
                              QStringLiteral("notes"), QStringLiteral("fee"), QStringLiteral("mail")});
    const QString root = f.folder + QStringLiteral("/files");
    for (const char* name : {"cafe\u0301-bar notes.txt", "co-operative plan.txt",
                             "co-op for co-operative.txt", "fee-mail e-mail.txt"})
        testenv::writeFile(root + QLatin1Char('/') + QString::fromUtf8(name));
    auto scanner = f.makeScanner();
    scanner->setPersonalWords(
        {QString::fromUtf8("Caf\u00E9-Bar"), QStringLiteral("co-op"), QStringLiteral("e-mail")});
    scanner->setRoot(QUrl::fromLocalFile(root));
    ASSERT_TRUE(scandriver::finishScan(*scanner, *f.clock));

    QMap<QString, Issue> byName;
    for (const Issue& issue : scanner->issues())
        byName.insert(issue.name(), issue);
    // Nothing is flagged: no kept word cuts into a longer one ("erative" was left of "co-operative").
    EXPECT_THAT(flaggedWords(scanner->issues()), IsEmpty());
    // The kept words keep their dashes; the longer words around them are spaced out.
    EXPECT_FALSE(byName.contains(QString::fromUtf8("cafe\u0301-bar notes.txt")));
    ASSERT_TRUE(byName.contains(QStringLiteral("fee-mail e-mail.txt")));
    const auto dashesTo = [](const char* name) {
        return QList<NameCleanup>{
            NameCleanup{.kind = CleanupKind::dashes, .newName = QString::fromUtf8(name)}};
    };
    EXPECT_EQ(byName[QStringLiteral("fee-mail e-mail.txt")].cleanups, dashesTo("Fee - Mail e-mail.txt"));
    ASSERT_TRUE(byName.contains(QStringLiteral("co-op for co-operative.txt")));
    EXPECT_EQ(byName[QStringLiteral("co-op for co-operative.txt")].cleanups,
              dashesTo("co-op for Co - Operative.txt"));
}
