// The word-list file: the export's exact bytes, the import's lenient reading (encodings, separators,
// comments, lengths), files that are not word lists, the round trip, and the words refused on the way in
// because the file could not give them back.
#include "scanner_fixture.h"

#include "scanner/files/wordlist_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gmock/gmock.h>

#include <sys/stat.h>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace {

// A file that can't be opened gives the same empty array as an empty file. The export test still
// notices, since its expected bytes always start with a header.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Panels are answered in advance: a path is queued on the fake desktop first, then the scanner
// method that opens the panel is called. Reversing the two would make the panel count as
// cancelled.
struct WordListFileFixture : ScannerFixture
{
    std::unique_ptr<Scanner> scanner;
    // A fixed time in UTC, so that the export date in the header doesn't depend on when the test
    // runs.
    const QDateTime moment{QDate(2026, 3, 7), QTime(15, 4, 5), Qt::UTC};

    // The words are stored before the scanner is made, so that it starts with them on its list.
    // The clock is set afterwards, which is early enough for the exports that read it.
    explicit WordListFileFixture(const QStringList& words = {})
    {
        defaults->setTextList(SettingKey::personalWords, words);
        scanner = makeScanner();
        clock->setNow(moment);
    }

    // The folder is made first because an export into a missing folder fails. The path is returned
    // whether or not the export worked, so callers check the bytes or the message.
    QString exportList()
    {
        const QString path = folder + QStringLiteral("/out/List.txt");
        QDir().mkpath(folder + QStringLiteral("/out"));
        desktop->queueSavePanelAnswer(path);
        scanner->exportWordList();
        return path;
    }
    // The default name matters: the import messages quote it, and the tests expect “words.txt”.
    void importBytes(const QByteArray& bytes, const QString& name = QStringLiteral("words.txt"))
    {
        importPath(testenv::writeFile(folder + QStringLiteral("/in/") + name, bytes));
    }
    // The path need not lead to a readable file; the tests of unreadable files pass a folder, a
    // pipe and a missing file through here.
    void importPath(const QString& path)
    {
        desktop->queueOpenPanelAnswer(QStringList{path});
        scanner->importWordList();
    }
    // "(none)" stands for no message, so a missing message shows up in a failed comparison instead
    // of dereferencing an empty optional.
    QString message() const { return scanner->wordListMessage().value_or(QStringLiteral("(none)")); }
};

// Writes the byte-order mark and then each 16-bit unit by hand, so the test data doesn't rely on a
// converter. "Ł" is U+0141, which gives the bytes 41 01 in little-endian order and 01 41 in
// big-endian order. A character outside the basic plane would pass through as its two surrogates.
QByteArray utf16(const QString& text, QSysInfo::Endian order)
{
    QByteArray bytes = order == QSysInfo::LittleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        if (order == QSysInfo::LittleEndian)
            bytes.append(low).append(high);
        else
            bytes.append(high).append(low);
    }
    return bytes;
}

} // namespace

TEST(WordListFile, ExportWritesTheHeaderAndOneWordALine)
{
    struct Case
    {
        QStringList words;
        // What follows the two header lines. An empty list still gives one line break, so its file
        // ends in a blank line.
        QByteArray body;
        QString message;
    };
    const Case cases[] = {
        {{}, "\n", "Exported 0 words to “List.txt”."},
        {{"Acme"}, "Acme\n", "Exported 1 word to “List.txt”."}, // "1 words" in the header, by design
        {{"Acme", "café", "Zeta"}, "Acme\ncafé\nZeta\n", "Exported 3 words to “List.txt”."},
    };
    for (const Case& c : cases) {
        // A new fixture for each case keeps the panel count below at 1.
        WordListFileFixture f(c.words);
        const QString path = f.exportList();
        // The date is formatted by the scanner's own dateText, so this pins where the date stands
        // and which moment it shows, not its format. The count is put in as a bare number.
        const QByteArray expected =
            QStringLiteral(
                "# Quillvane — My Word List (%1 words, exported %2)\n"
                "# One word per line. Import it in Quillvane: Edit ▸ Settings ▸ My Word List ▸ Import….\n")
                .arg(c.words.size())
                .arg(Scanner::dateText(f.moment))
                .toUtf8() +
            c.body;
        // Comparing bytes rather than text also pins UTF-8 without a byte-order mark and plain
        // "\n" line ends.
        EXPECT_EQ(bytesOf(path), expected);
        EXPECT_EQ(f.message(), c.message);
        // Stops the test if no panel was opened, since the lines below index the first one.
        ASSERT_EQ(f.desktop->savePanels().size(), 1);
        EXPECT_EQ(f.desktop->savePanels()[0].title, QStringLiteral("Export My Word List"));
        EXPECT_EQ(f.desktop->savePanels()[0].proposedName, QStringLiteral("Quillvane Word List.txt"));
        EXPECT_EQ(f.desktop->savePanels()[0].contentTypes, QStringList{QStringLiteral("text/plain")});
    }
}

TEST(WordListFile, CancelledPanelsAndFailedWritesChangeNothing)
{
    WordListFileFixture f({"Acme"});
    f.scanner->exportWordList(); // the fake cancels
    f.scanner->importWordList();
    // Cancelling is not an error, so neither call may leave a message.
    EXPECT_FALSE(f.scanner->wordListMessage());

    // The parent folder is never made, so the write itself fails after the panel has been
    // answered.
    f.desktop->queueSavePanelAnswer(f.folder + QStringLiteral("/missing folder/List.txt"));
    f.scanner->exportWordList();
    // Just the start is compared, because the reason that follows depends on the failure.
    EXPECT_THAT(f.message().toStdString(), HasSubstr("Couldn't save the word list: "));
    EXPECT_FALSE(QFile::exists(f.folder + QStringLiteral("/missing folder/List.txt")));
}

TEST(WordListFile, ImportTakesNewWordsFromLenientText)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
        QStringList added; // in file order; the list is sorted afterwards
    };
    // Exactly at the length limit: 100 characters are taken, while the next test shows 101
    // refused.
    const QString hundred(100, QLatin1Char('a'));
    // Some literals are split because a hex escape takes as many hex digits as follow: "\x92Brien"
    // would swallow the "B". The UTF-32 bytes need an explicit length of 12, as they hold zeros.
    // Their mark starts with FF FE, which is also the whole UTF-16 LE mark, so the longer one has
    // to be recognised first. A space doesn't separate words in a file: "Smith – Jones" is one
    // entry.
    const Case cases[] = {
        {"one case form per word", "Acme\nacme\nACME\n", {"Acme"}},
        {"separators and quotes", "\"Smith\",Jones;Brown\tLee\r\n", {"Smith", "Jones", "Brown", "Lee"}},
        {"comments", "  # not a word\nbefore#after\n", {"before#after"}},
        {"the export's own header",
         "# Quillvane — My Word List (1 words, exported x)\n# One word\nOnly\n",
         {"Only"}},
        {"Unicode line breaks", QStringLiteral("one\u2028two\u0085three").toUtf8(), {"one", "two", "three"}},
        {"a word of 100 characters", hundred.toLatin1(), {hundred}},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBFMüller", {"Müller"}},
        {"ISO Latin-1 (not UTF-8)", "M\xFCller\n", {"Müller"}},
        {"Windows-1252 (not UTF-8)",
         "M\xFCller\nO\x92"
         "Brien\nSmith \x96 Jones\n\x93\x80uro\x94\n",
         {"Müller", "O’Brien", "Smith – Jones", "“€uro”"}},
        {"UTF-16 LE with its mark",
         utf16(QStringLiteral("Müller\nŁódź"), QSysInfo::LittleEndian),
         {"Müller", "Łódź"}},
        {"UTF-16 BE with its mark", utf16(QStringLiteral("naïve"), QSysInfo::BigEndian), {"naïve"}},
        {"UTF-32 LE with its mark", QByteArray("\xFF\xFE\0\0W\0\0\0x\0\0\0", 12), {"Wx"}},
    };
    for (const Case& c : cases) {
        // A word already on the list shows that an import adds to the list instead of replacing
        // it.
        WordListFileFixture f({"Zebra"});
        f.importBytes(c.bytes);
        QStringList expected = c.added;
        expected.append(QStringLiteral("Zebra"));
        EXPECT_THAT(f.scanner->personalWords(), ::testing::UnorderedElementsAreArray(expected)) << c.what;
        // The count is of words really added: three spellings of "Acme" in the file are reported
        // as 1 new word.
        EXPECT_EQ(f.message(), QStringLiteral("Imported %1 new word%2 from “words.txt”.")
                                   .arg(c.added.size())
                                   .arg(c.added.size() == 1 ? "" : "s"))
            << c.what;
    }
}

TEST(WordListFile, ImportNamesTheWordsItLeavesOut)
{
    const QString long101 = QString(101, QLatin1Char('b'));
    WordListFileFixture f({"Acme"});
    // "acme" is on the list already as "Acme", so it is neither added nor counted as skipped. The
    // 1 in the message is the long word alone, shown as its first 40 characters and an ellipsis.
    f.importBytes((long101 + QStringLiteral("\nacme\n")).toLatin1());
    EXPECT_THAT(f.scanner->personalWords(), ElementsAre("Acme"));
    EXPECT_EQ(f.message(),
              QStringLiteral("No new words in “words.txt”. 1 skipped: “%1…” (it's longer than 100 "
                             "characters).")
                  .arg(QString(40, QLatin1Char('b'))));

    // A piece that starts with "#" after a comma could not come back as a line of its own.
    f.importBytes("Ann,#tag\n");
    EXPECT_THAT(f.scanner->personalWords(), ElementsAre("Acme", "Ann"));
    EXPECT_EQ(
        f.message(),
        QStringLiteral("Imported 1 new word from “words.txt”. 1 skipped: “#tag” (it starts with “#”)."));

    // Blank lines count for nothing, so a file with one known word and an empty line gets the
    // plain message without a skipped part.
    f.importBytes("acme\n\n");
    EXPECT_EQ(f.message(),
              QStringLiteral("No new words in “words.txt”. Everything in it is already on your list."));

    // A file from Windows with bytes that Windows-1252 leaves undefined loses only the words that hold one.
    f.importBytes("Goodword\nBad\x81word\nO\x92"
                  "Brien\n\x8D\x8F,x\x90y;\x9D\nM\xFCller\n");
    // The list carries over from the earlier imports in this test, so "Ann" is still there beside
    // the three new words.
    EXPECT_THAT(f.scanner->personalWords(), ElementsAre("Acme", "Ann", "Goodword", "Müller", "O’Brien"));
    // Four pieces hold an undefined byte: "Bad\x81word", "\x8D\x8F", "x\x90y" and the lone "\x9D".
    // The message counts all four but quotes the first three. Each such byte appears as U+FFFD.
    EXPECT_EQ(f.message(),
              QStringLiteral("Imported 3 new words from “words.txt”. 4 skipped: “Bad\uFFFDword” "
                             "(it holds a byte that stands for no character); “\uFFFD\uFFFD” (it "
                             "holds a byte that stands for no character); “x\uFFFDy” (it holds a "
                             "byte that stands for no character)."));
}

TEST(WordListFile, FilesThatAreNotWordListsAreNotRead)
{
    WordListFileFixture f({"Acme"});
    const QString pipe = f.folder + QStringLiteral("/pipe.txt");
    // Opening a pipe for reading normally waits for a writer, and none ever comes here. An import
    // that simply opened it would hang the test rather than fail it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    struct Case
    {
        const char* what;
        QString path;
    };
    // The bytes FF FE 00 D8 are a mark followed by the unit D800, half of a surrogate pair with no
    // partner. The big file is plain letters, so it is its size that makes it unreadable; read as
    // text, it would be reported as one skipped word that is too long.
    const Case cases[] = {
        {"a named pipe (must not block)", pipe},
        {"a folder", f.folder},
        {"a missing file", f.folder + QStringLiteral("/gone.txt")},
        {"UTF-16 without a mark",
         testenv::writeFile(f.folder + QStringLiteral("/bare16.txt"), QByteArray("W\0o\0r\0d\0", 8))},
        {"a binary file",
         testenv::writeFile(f.folder + QStringLiteral("/x.bin"), QByteArray("\x7F"
                                                                            "ELF\x02\x01\x01\0",
                                                                            8))},
        {"a UTF-16 mark on broken text",
         testenv::writeFile(f.folder + QStringLiteral("/cut16.txt"), QByteArray("\xFF\xFE\x00\xD8", 4))},
        {"larger than the cap",
         testenv::writeFile(f.folder + QStringLiteral("/big.txt"), QByteArray(8'000'001, 'a'))},
    };
    for (const Case& c : cases) {
        f.importPath(c.path);
        // The file names all differ, so a message left over from the case before can't satisfy
        // this check.
        EXPECT_EQ(f.message(), QStringLiteral("Couldn't read “%1”.").arg(QFileInfo(c.path).fileName()))
            << c.what;
        EXPECT_THAT(f.scanner->personalWords(), ElementsAre("Acme")) << c.what;
    }
}

TEST(WordListFile, ExportThenImportGivesEveryAcceptedWordBack)
{
    // 100 characters but 101 bytes in UTF-8, so this word passes only if the limit counts
    // characters.
    const QString hundred = QString(99, QLatin1Char('l')) + QStringLiteral("é");
    WordListFileFixture f;
    f.scanner->addWordsToWordList({"café", "naïve", "O'Neil", "x,y", hundred});
    EXPECT_THAT(f.scanner->status().toStdString(), HasSubstr("1 skipped: “x,y” (it holds a comma)"));
    const QStringList accepted = f.scanner->personalWords();
    // Five words go in and "x,y" is refused. Without this check, a list that had wrongly lost more
    // words could still make the round trip.
    ASSERT_EQ(accepted.size(), 4);

    const QString path = f.exportList();
    // Importing into the same list must find nothing new; a word altered by the export would turn
    // up here as new.
    f.importPath(path);
    EXPECT_EQ(f.message(),
              QStringLiteral("No new words in “List.txt”. Everything in it is already on your list."));

    // An empty list shows that the words really come from the file. They must also come back in
    // the same order, since ElementsAreArray compares position by position.
    WordListFileFixture fresh;
    fresh.importPath(path);
    EXPECT_THAT(fresh.scanner->personalWords(), ElementsAreArray(accepted));
}

TEST(WordListFile, ImportTakesTheNewWordsOutOfTheResults)
{
    WordListFileFixture f;
    // Builds an issue with the given misspellings and, if asked, one name cleanup. The cleanup
    // gives a row a reason to stay after its misspelling is gone.
    const auto issue = [](const char* name, const QStringList& words, bool cleanup) {
        Issue made{.url = QUrl::fromLocalFile(QStringLiteral("/data/") + QString::fromUtf8(name))};
        for (const QString& word : words)
            made.misspellings.append(Misspelling{.word = word});
        if (cleanup)
            made.cleanups.append(NameCleanup{.kind = CleanupKind::spaces, .newName = QStringLiteral("x")});
        return made;
    };
    const Issue onlyTeh = issue("teh.txt", {"teh"}, false);
    const Issue tehAndCleanup = issue("teh  x.txt", {"Teh"}, true);
    const Issue other = issue("wrod.txt", {"wrod"}, false);
    ScannerTestAccess::setIssues(*f.scanner, {onlyTeh, tehAndCleanup, other});
    // The selected row is the one that the import will remove, so the test can see where the
    // selection goes.
    f.scanner->setSelection({onlyTeh.id});
    f.scanner->setCheckedWords({QStringLiteral("teh"), QStringLiteral("wrod")});

    // "teh" also matches "Teh". The first issue has nothing left and goes, the second loses its
    // misspelling but stays for its cleanup, and the third is untouched, which leaves two.
    f.importBytes("teh\n");
    ASSERT_EQ(f.scanner->issues().size(), 2);
    EXPECT_EQ(f.scanner->issues()[0].id, tehAndCleanup.id);
    EXPECT_TRUE(f.scanner->issues()[0].misspellings.isEmpty());
    EXPECT_EQ(f.scanner->issues()[0].cleanups, tehAndCleanup.cleanups);
    // A word now on the list must not stay checked, while the other check mark is kept.
    EXPECT_EQ(f.scanner->checkedWords(), QSet<QString>{QStringLiteral("wrod")});
    EXPECT_EQ(f.scanner->selection(), QSet<QUuid>{other.id}); // the next row in the table's order
}

TEST(WordListFile, WordsTheFileCouldNotGiveBackAreRefused)
{
    const QString long101 = QString(101, QLatin1Char('w'));
    struct Case
    {
        QString word;
        const char* reason;
    };
    const Case cases[] = {
        {QStringLiteral("#tag"), "it starts with “#”"},
        {QStringLiteral("x,y"), "it holds a comma"},
        {QStringLiteral("x;y"), "it holds a semicolon"},
        {QStringLiteral("x\ty"), "it holds a tab"},
        {QStringLiteral("x\ny"), "it holds a line break"},
        {QStringLiteral("x\u2029y"), "it holds a line break"},
        {QStringLiteral("x\u0001y"), "it holds a control character"},
        {QStringLiteral("\"quoted\""), "it starts or ends with a double quote"},
        {long101, "it's longer than 100 characters"},
        {QStringLiteral("Zor\u202Eblat"), "it holds an invisible formatting character"},
        {QStringLiteral("ab\u200Bcd"), "it holds an invisible formatting character"},
        {QStringLiteral("ab\u2066cd\u2069"), "it holds an invisible formatting character"},
        {QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y"), "it isn't well-formed text"},
        {QStringLiteral("e") + QString(5000, QChar(0x0301)), "it holds too many combining marks"},
        {QString(5000, QLatin1Char('a')), "it's longer than 100 characters"},
        // 101 characters once composed, though decomposed accents make them 202 code points
        {QString(101, QLatin1Char('e')).replace(QLatin1String("e"), QStringLiteral("e\u0301")),
         "it's longer than 100 characters"},
    };
    for (const Case& c : cases) {
        WordListFileFixture f;
        // The same word is flagged in an issue, because adding a word to the list clears it from
        // the results. The row must survive a refusal.
        Issue flagged{.url = QUrl::fromLocalFile(QStringLiteral("/data/a.txt"))};
        flagged.misspellings.append(Misspelling{.word = c.word});
        ScannerTestAccess::setIssues(*f.scanner, {flagged});

        // The spaces around the word are trimmed before it is judged, and they don't appear in the
        // expected status.
        f.scanner->addToWordList(QStringLiteral(" ") + c.word + QStringLiteral(" "));
        EXPECT_TRUE(f.scanner->personalWords().isEmpty()) << qPrintable(c.word);
        EXPECT_EQ(f.scanner->issues().size(), 1) << "a refused word stays flagged";
        // The expected word goes through shownWord, so this pins the reason and the sentence but
        // not how a long or odd word is displayed.
        EXPECT_EQ(f.scanner->status(),
                  QStringLiteral("“%1” wasn't added to My Word List: %2.")
                      .arg(WordListFile::shownWord(c.word), QString::fromUtf8(c.reason)));
    }

    // Typed in the Settings window: told there. The other pieces still go on the list.
    WordListFileFixture f;
    // Typed text is split at commas and spaces but not at semicolons, unlike a file. The pieces
    // are "alpha", "x;y" and "beta", and the middle one is refused whole.
    f.scanner->setNewWordText(QStringLiteral("alpha,x;y beta"));
    f.scanner->addTypedWord();
    EXPECT_THAT(f.scanner->personalWords(), ElementsAre("alpha", "beta"));
    EXPECT_EQ(f.message(), QStringLiteral("“x;y” wasn't added to My Word List: it holds a semicolon."));
    // The field is emptied even though one piece was refused; the message is what tells the user
    // about it.
    EXPECT_TRUE(f.scanner->newWordText().isEmpty());
}

// Emoji sequences are visible text: the zero-width joiner between two pictographs belongs to the word (the
// emoji presentation selector is a mark, taken as ever). Anywhere else the joiner, and every other format
// character, is invisible and refuses the word.
TEST(WordListFile, EmojiSequencesAreWordsButLoneJoinersAreNot)
{
    const std::pair<const char*, bool> cases[] = {
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467s", true}, // family, then a letter
        {"\u2764\uFE0F", true},                                // red heart, emoji style
        {"\U0001F3F3\uFE0F\u200D\U0001F308", true},            // rainbow flag: selector before the joiner
        {"\U0001F469\U0001F3FD\u200D\U0001F4BB", true},        // a skin tone before the joiner
        {"\U0001F9D1\u200D\U0001F9B0", true},                  // hair component after it
        {"1\uFE0F\u20E3", true},                               // keycap
        {"ab\u200Dcd", false},                                 // joiner between letters
        {"\U0001F468\u200D", false},                           // joiner at the end
        {"\u200D\U0001F468", false},                           // joiner at the start
        {"\U0001F468\u200Dx", false},
        {"\U0001F468\u200B\U0001F469", false}, // zero-width space
        {"\U0001F468\u200C\U0001F469", false}, // zero-width non-joiner
        {"\U0001F468\u202E\U0001F469", false}, // bidirectional override
        {"\U0001F468\u2066\u200D\U0001F469", false},
        {"\u00AD\U0001F468", false}, // soft hyphen
    };
    for (const auto& [word, accepted] : cases) {
        const QString text = QString::fromUtf8(word);
        // An empty result means the word is accepted; otherwise it holds the reason.
        const std::optional<QString> refusal = WordListFile::refusal(text);
        EXPECT_EQ(!refusal, accepted) << word;
        if (refusal) {
            EXPECT_EQ(*refusal, QStringLiteral("it holds an invisible formatting character")) << word;
        }
    }

    // The same rule through the scanner: the family emoji reaches the list with both joiners still
    // in it, so the word isn't stripped on the way.
    WordListFileFixture f;
    f.scanner->addToWordList(QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467s"));
    EXPECT_THAT(f.scanner->personalWords(),
                ElementsAre(QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467s")));
}
