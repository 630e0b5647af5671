// My Word List and its safety copy: adding and removing words with their messages, the list order, what
// every change writes, the copy's file format, and writes that fail part-way.
#include "scanner_fixture.h"

#include "scanner/files/wordlist_backup.h"

#include <QDir>
#include <QFile>

#include <gmock/gmock.h>

#include <sys/resource.h>

#include <csignal>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// A file that can't be opened gives the same empty array as an empty file, so a test that relies
// on the file's presence has to check for content too.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds the issue by hand instead of by a scan. The URL points below /data/, where no file is
// created.
Issue issueWith(const QString& name, const QStringList& words, QList<NameCleanup> cleanups = {})
{
    Issue issue{.url = QUrl::fromLocalFile(QStringLiteral("/data/") + name)};
    for (const QString& word : words)
        issue.misspellings.append(Misspelling{.word = word});
    issue.cleanups = std::move(cleanups);
    return issue;
}

// Flattens the results in issue order, keeping case and duplicates, so a test sees exactly which
// forms are still flagged.
QStringList flaggedWords(const Scanner& scanner)
{
    QStringList words;
    for (const Issue& issue : scanner.issues())
        for (const Misspelling& misspelling : issue.misspellings)
            words.append(misspelling.word);
    return words;
}

// The base class is built first, so the initialisers here can already use its folder and
// makeScanner().
struct WordListFixture : ScannerFixture
{
    QString copyPath = folder + QStringLiteral("/data/Backup/My Word List.txt");
    std::unique_ptr<Scanner> scanner = makeScanner();
    // Counts personalWordsChanged signals, not real differences in the list: a removal that
    // matches nothing still adds one.
    int listAssignments = 0;

    WordListFixture()
    {
        QObject::connect(scanner.get(), &Scanner::personalWordsChanged, [this] { ++listAssignments; });
    }
    // Puts the words straight into the settings, which avoids the sorting that adding brings, then
    // relaunches so that a new scanner loads them in the given order. The constructor's connection
    // belonged to the old scanner, so the counter is connected again; that happens after the
    // launch, so loading isn't counted.
    void startWithList(const QStringList& words)
    {
        defaults->setTextList(SettingKey::personalWords, words);
        scanner = relaunch(scanner);
        QObject::connect(scanner.get(), &Scanner::personalWordsChanged, [this] { ++listAssignments; });
    }
};

} // namespace

TEST(WordList, AddingTrimsSkipsKnownWordsAndAlwaysTakesTheWordOutOfTheResults)
{
    WordListFixture fixture;
    Scanner& scanner = *fixture.scanner;
    // One name holds two case forms, so dropping just the exact spelling "Acme" would leave "ACME"
    // behind and fail the check below.
    ScannerTestAccess::setIssues(scanner, {issueWith(QStringLiteral("Acme ACME.txt"), {"Acme", "ACME"}),
                                           issueWith(QStringLiteral("teh.txt"), {"teh"})});
    // Checked words are kept in lower case, so adding "Acme" has to clear the entry "acme".
    scanner.setCheckedWords({QStringLiteral("acme"), QStringLiteral("teh")});

    scanner.addToWordList(QStringLiteral("  Acme  "));
    EXPECT_THAT(scanner.personalWords(), ElementsAre("Acme"));
    EXPECT_EQ(fixture.listAssignments, 1);
    EXPECT_THAT(flaggedWords(scanner), ElementsAre("teh")); // every case form leaves
    EXPECT_EQ(scanner.checkedWords(), QSet<QString>{QStringLiteral("teh")});

    // Already on the list in another case: no save, but still out of the results.
    ScannerTestAccess::setIssues(scanner, {issueWith(QStringLiteral("ACME.txt"), {"ACME"})});
    scanner.addToWordList(QStringLiteral("ACME"));
    EXPECT_THAT(scanner.personalWords(), ElementsAre("Acme"));
    EXPECT_EQ(fixture.listAssignments, 1);
    EXPECT_THAT(scanner.issues(), IsEmpty());

    // Only spaces and tabs: nothing at all.
    ScannerTestAccess::setIssues(scanner, {issueWith(QStringLiteral("teh.txt"), {"teh"})});
    // Taken before the call, because the check is that blank input leaves the status text as it
    // was, whatever it says.
    const QString status = scanner.status();
    scanner.addToWordList(QStringLiteral(" \t "));
    EXPECT_EQ(fixture.listAssignments, 1);
    EXPECT_EQ(scanner.issues().size(), 1);
    EXPECT_EQ(scanner.status(), status);
}

// The table goes through addSpellingToWordList(), the second part through the typed text and
// addTypedWord().
TEST(WordList, SpellingsAndTypedTextAreSplitIntoWords)
{
    const struct
    {
        const char* spelling;
        // The words expected on the list. Pieces of one character are left out: the "a" of "a-ha",
        // the "2" of "New-York 2" and the "t" after the curly apostrophe. A straight apostrophe
        // stays inside its word.
        QStringList added;
    } spellings[] = {
        {"rock'n'roll", {"rock'n'roll"}}, {"New-York 2", {"New", "York"}},    {"a-ha", {"ha"}},
        {"don\u2019t", {"don"}},          {"Ça–va Zoë", {"Ça", "va", "Zoë"}}, // accented letters count, the
                                                                              // en dash separates
    };
    for (const auto& row : spellings) {
        SCOPED_TRACE(row.spelling);
        // A new fixture for each row, since words added by an earlier row would otherwise still be
        // on the list.
        WordListFixture fixture;
        fixture.scanner->addSpellingToWordList(QString::fromUtf8(row.spelling));
        // Compared without order: the row gives the words as they are spelled, while the list
        // sorts them.
        EXPECT_THAT(fixture.scanner->personalWords(), ::testing::UnorderedElementsAreArray(row.added));
    }

    WordListFixture fixture;
    Scanner& scanner = *fixture.scanner;
    // Commas, repeated spaces and a tab all separate. The result is sorted, so "delta" ends up
    // before "gamma".
    scanner.setNewWordText(QStringLiteral("alpha, beta  gamma,\tdelta"));
    scanner.addTypedWord();
    EXPECT_THAT(scanner.personalWords(), ElementsAre("alpha", "beta", "delta", "gamma"));
    EXPECT_EQ(scanner.newWordText(), QString());

    // Text made of separators alone adds nothing, yet the field is still emptied.
    scanner.setNewWordText(QStringLiteral(" ,, , "));
    scanner.addTypedWord();
    EXPECT_EQ(scanner.personalWords().size(), 4);
    EXPECT_EQ(scanner.newWordText(), QString());
}

TEST(WordList, AddingSeveralWordsSavesOnceAndReportsTheNewCount)
{
    WordListFixture fixture;
    Scanner& scanner = *fixture.scanner;
    ScannerTestAccess::setIssues(scanner, {issueWith(QStringLiteral("foo bar.txt"), {"foo", "bar"})});

    // Four entries give two words: "foo" repeats "Foo" in another case, so the first spelling
    // stays, and the empty string is dropped. The whole batch makes one save.
    scanner.addWordsToWordList({QStringLiteral("Foo"), QStringLiteral("foo"), QStringLiteral("  bar "), {}});
    EXPECT_THAT(scanner.personalWords(), ElementsAre("bar", "Foo"));
    EXPECT_EQ(fixture.listAssignments, 1);
    EXPECT_EQ(scanner.status(), QStringLiteral("Added 2 words to My Word List."));
    EXPECT_THAT(scanner.issues(), IsEmpty()); // padded words still take their flagged form away

    // "BAR" is already there as "bar". Nothing is saved, but the status still reports the count,
    // here 0.
    scanner.addWordsToWordList({QStringLiteral("BAR")});
    EXPECT_EQ(fixture.listAssignments, 1);
    EXPECT_EQ(scanner.status(), QStringLiteral("Added 0 words to My Word List."));
    scanner.addWordsToWordList({QStringLiteral("baz")});
    EXPECT_EQ(scanner.status(), QStringLiteral("Added 1 word to My Word List."));
}

TEST(WordList, ListIsSortedCaseInsensitivelyAndStablyOnlyWhenWordsAreAdded)
{
    WordListFixture fixture;
    // Out of order on purpose, and "zed" and "Zed" differ by case alone, so their order after a
    // sort shows whether it is stable.
    fixture.startWithList({"banana", "Apple", "cherry", "zed", "Zed"});
    // Stored order is kept at start and on removal.
    EXPECT_THAT(fixture.scanner->personalWords(), ElementsAre("banana", "Apple", "cherry", "zed", "Zed"));
    fixture.scanner->removeFromWordList({QStringLiteral("cherry")});
    EXPECT_THAT(fixture.scanner->personalWords(), ElementsAre("banana", "Apple", "zed", "Zed"));

    // Adding sorts the whole list, older words included. "zed" stays ahead of "Zed" because equal
    // words keep their order; a tie broken by character code would swap them.
    fixture.scanner->addToWordList(QStringLiteral("apricot"));
    EXPECT_THAT(fixture.scanner->personalWords(), ElementsAre("Apple", "apricot", "banana", "zed", "Zed"));
}

TEST(WordList, RemovingIsByExactSpellingAndLeavesTheResultsAlone)
{
    WordListFixture fixture;
    fixture.startWithList({"Acme", "Zelvaro", "Quorra"});
    Scanner& scanner = *fixture.scanner;
    ScannerTestAccess::setIssues(scanner, {issueWith(QStringLiteral("teh.txt"), {"teh"})});
    // The selection names a spelling that isn't on the list; the removal must clear it all the
    // same.
    scanner.setWordListSelection({QStringLiteral("acme")});

    scanner.removeFromWordList({QStringLiteral("acme")});
    EXPECT_THAT(scanner.personalWords(), ElementsAre("Acme", "Zelvaro", "Quorra"));
    EXPECT_EQ(fixture.listAssignments, 1); // saved all the same
    EXPECT_THAT(scanner.wordListSelection(), IsEmpty());
    // The number comes from the words passed in: 1 here, though "acme" matched nothing and the
    // list kept its three words.
    EXPECT_EQ(
        scanner.status(),
        QStringLiteral("Removed 1 word from your word list. They'll be checked again on the next scan."));

    scanner.removeFromWordList({QStringLiteral("Acme"), QStringLiteral("Quorra")});
    EXPECT_THAT(scanner.personalWords(), ElementsAre("Zelvaro"));
    // The lower-case lookup set has to follow the list, or a removed word would still count as
    // known.
    EXPECT_EQ(ScannerTestAccess::personalSet(scanner), QSet<QString>{QStringLiteral("zelvaro")});
    EXPECT_EQ(
        scanner.status(),
        QStringLiteral("Removed 2 words from your word list. They'll be checked again on the next scan."));
    EXPECT_EQ(scanner.issues().size(), 1);
}

TEST(WordList, EveryChangeIsStoredAndCopiedWhole)
{
    WordListFixture fixture;
    Scanner& scanner = *fixture.scanner;
    scanner.addWordsToWordList({QStringLiteral("Müller"), QStringLiteral("acme")});
    // The bytes follow the sorted list, not the order of adding: "acme" first, then "Müller" with
    // its ü as C3 BC, each ended by a line feed.
    EXPECT_EQ(bytesOf(fixture.copyPath), QByteArray("acme\nM\xC3\xBCller\n")); // UTF-8, no mark, no header
    EXPECT_EQ(fixture.defaults->textList(SettingKey::personalWords), scanner.personalWords());

    scanner.removeFromWordList({QStringLiteral("acme"), QStringLiteral("Müller")});
    // An empty list is written as a single line feed, not as a file of zero bytes.
    EXPECT_EQ(bytesOf(fixture.copyPath), QByteArray("\n"));

    // The empty list reads back as nothing to restore.
    fixture.scanner = fixture.relaunch(fixture.scanner);
    EXPECT_THAT(fixture.scanner->personalWords(), IsEmpty());
    EXPECT_EQ(fixture.scanner->status(), Scanner::initialStatus());
}

TEST(WordListSafetyCopy, ReadsLinesStrictlyAsUtf8)
{
    const struct
    {
        const char* name;
        // Some literals are split because a hex escape takes in every hex digit after it: "\x85c"
        // would be read as one escape, not as a byte followed by "c".
        QByteArray bytes;
        bool readable;
        // Empty for the unreadable rows: one bad sequence rejects the whole file, even when a good
        // line such as "Zelvaro" comes before it.
        QStringList words;
    } cases[] = {
        {"CR LF and blank lines", "one\r\ntwo\r\n\r\n\r\nthree", true, {"one", "two", "three"}},
        {"spaces and tabs trimmed, duplicates kept", " \tacme \t\nacme\n", true, {"acme", "acme"}},
        {"Unicode line separators",
         "a\xE2\x80\xA8"
         "b\xC2\x85"
         "c\x0B"
         "d",
         true,
         {"a", "b", "c", "d"}},
        {"byte-order mark dropped", "\xEF\xBB\xBFZelvaro\n", true, {"Zelvaro"}},
        {"Latin-1 accented letter", "M\xFCller\n", false, {}},
        {"sequence cut off at the end", "Zelvaro\n\xC3", false, {}},
        {"encoded surrogate", "a\xED\xA0\x80\n", false, {}},
        {"overlong slash", "a\xC0\xAF\n", false, {}},
    };
    ScannerFixture fixture;
    platform::PosixFileSystem disk;
    const QString path = fixture.folder + QStringLiteral("/copy.txt");
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        testenv::writeFile(path, row.bytes);
        const WordListSafetyCopy::ReadResult result = WordListSafetyCopy::read(disk, path);
        EXPECT_EQ(result.isUnreadable(), !row.readable);
        EXPECT_THAT(result.words, ElementsAreArray(row.words));
    }
    QFile::remove(path);
    // An absent file has a state of its own, so a caller can tell it from one with bad bytes.
    EXPECT_EQ(WordListSafetyCopy::read(disk, path).state, WordListSafetyCopy::ReadResult::State::missing);
}

// A write that fails part-way (the disk fills up, the process hits its file-size limit) must leave the
// settings file and the safety copy exactly as they were, with no half-written file in their place, and
// the next write must again produce whole files.
TEST(WordListSafetyCopy, WritesThatFailPartWayLeaveTheOldFilesWhole)
{
    WordListFixture fixture;
    fixture.scanner->addWordsToWordList({QStringLiteral("Zelvaro"), QStringLiteral("Quorra")});
    const QByteArray settingsBefore = bytesOf(fixture.settingsFile);
    const QByteArray copyBefore = bytesOf(fixture.copyPath);
    // The old settings must be longer than the limit set below, so that writing a whole file of
    // that size again runs into it.
    ASSERT_GT(settingsBefore.size(), 16);
    // Lists both folders with hidden files included, so a temporary file with a leading dot would
    // show up as well.
    const auto folderContents = [&] {
        return QDir(QFileInfo(fixture.copyPath).path()).entryList(QDir::Files | QDir::Hidden) +
               QDir(QFileInfo(fixture.settingsFile).path()).entryList(QDir::Files | QDir::Hidden);
    };
    const QStringList filesBefore = folderContents();

    // Any write past 16 bytes fails with EFBIG (the signal is ignored so that the process lives on).
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Lowers the soft limit alone. The hard limit stays, so the process may raise the soft one
    // again afterwards without special rights.
    rlimit small = saved;
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The long word pushes the copy over the limit too: "Quorra" and "Zelvaro" take 15 bytes with
    // their line feeds, and this word adds 22, which makes 37.
    fixture.scanner->addToWordList(QStringLiteral("Wendeline-Abercrombie"));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The signal comes back after the limit; the other way round, a large write in between could
    // end the process. Both are restored before the checks, since the limit covers the whole
    // process, including a test report written to a file.
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(bytesOf(fixture.settingsFile), settingsBefore);
    EXPECT_EQ(bytesOf(fixture.copyPath), copyBefore);
    EXPECT_EQ(folderContents(), filesBefore); // no temporary file left behind
    EXPECT_EQ(fixture.defaults->lastError(),
              QStringLiteral("Quillvane couldn't save its settings: File too large"));
    // The failed save doesn't undo the change in memory: the new word stays on the running
    // scanner's list.
    EXPECT_THAT(fixture.scanner->personalWords(), ElementsAre("Quorra", "Wendeline-Abercrombie", "Zelvaro"));

    // The next save writes the full list, so it also brings the word whose own save failed to
    // disk.
    fixture.scanner->addToWordList(QStringLiteral("acme"));
    const QStringList expected = {"acme", "Quorra", "Wendeline-Abercrombie", "Zelvaro"};
    EXPECT_EQ(bytesOf(fixture.copyPath), WordListSafetyCopy::encode(expected));
    // A new launch must get the same list in the same order from what was stored, which the
    // running scanner's memory can't prove.
    fixture.scanner = fixture.relaunch(fixture.scanner);
    EXPECT_EQ(fixture.scanner->personalWords(), expected);
}
