// The forms a hunspell dictionary can make: they may rule out only words the dictionary rejects.
#include "platform/closeguesses.h"
#include "platform/wordforms.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Loads the .aff file and the .dic file of the same base name beside it. Nuspell reports missing
// or malformed files by throwing; that becomes a null pointer here, so that the callers'
// ASSERT_TRUE can name the failure.
std::unique_ptr<nuspell::Dictionary> loadDictionary(const QString& aff)
{
    auto dictionary = std::make_unique<nuspell::Dictionary>();
    try {
        dictionary->load_aff_dic(QFile::encodeName(aff).toStdString());
    } catch (...) {
        return nullptr;
    }
    return dictionary;
}

// A dictionary written from these texts into `folder`.
std::unique_ptr<nuspell::Dictionary> dictionaryOf(const QTemporaryDir& folder, const char* aff,
                                                  const char* dic)
{
    // Both files need the same base name, "t", because only the path of the .aff file is handed
    // on. A file that cannot be opened or is written short gives null.
    for (const auto& [name, text] : {std::pair{"/t.aff", aff}, std::pair{"/t.dic", dic}}) {
        QFile file(folder.path() + QString::fromLatin1(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != qint64(qstrlen(text)))
            return nullptr;
    }
    // Each QFile was closed, and so flushed, at the end of its turn of the loop, so both texts are
    // on disk before they are read.
    return loadDictionary(folder.path() + QStringLiteral("/t.aff"));
}

// Whether the forms are made here at all: not by a build or a library of a Nuspell release whose structures
// they do not read.
bool formsAreMade()
{
    // The emptiness test comes first because two unknown releases, both empty, would otherwise
    // compare as equal.
    return !WordForms::layoutVersion().empty() &&
           WordForms::loadedNuspellVersion() == WordForms::layoutVersion();
}

constexpr const char* otherRelease = "no word forms with this release of Nuspell";

} // namespace

TEST(WordForms, MadeOnlyWithTheNuspellReleaseWhoseStructuresTheyRead)
{
    // The release is read off the name of the library's file.
    const struct
    {
        const char* path;
        const char* version;
    } files[] = {
        {"/usr/lib/x86_64-linux-gnu/libnuspell.so.5.1.2", "5.1.2"},
        {"libnuspell.so.5.2.0", "5.2.0"},
        {"/usr/lib/x86_64-linux-gnu/libnuspell.so.5", "5"}, // not the full release: never the one read
        {"/usr/lib/x86_64-linux-gnu/libnuspell.so", ""},
        {"/usr/lib/x86_64-linux-gnu/libhunspell-1.7.so.0.0.1", ""},
        {"/usr/lib/libnuspell.so.5.1.2/libother.so.1", ""},
    };
    // Only the last part of the path counts: the final row has a folder named like the library and
    // still gives no release. A name that ends at ".so" gives an empty one.
    for (const auto& file : files)
        EXPECT_EQ(WordForms::nuspellVersionOfFile(file.path), file.version) << file.path;
    // The library loaded at run time has to be the release named at compile time; otherwise the
    // checks below would judge the wrong pair.
    EXPECT_EQ(WordForms::loadedNuspellVersion(), QUILLVANE_NUSPELL_FOUND);

    const QTemporaryDir folder;
    const auto dictionary = dictionaryOf(folder, "SET UTF-8\nSFX S Y 1\nSFX S 0 s .\n", "2\nstar/S\ncity\n");
    ASSERT_TRUE(dictionary);
    // Any other release, or none known, takes the road without them.
    for (const char* other : {"5.1.3", "5.1", "5", "6.0.0", "5.1.2.1", ""})
        EXPECT_FALSE(WordForms::of(*dictionary, WordForms::defaultMostForms, other)) << other;
    // The skip stands after the refusals so that those are checked in every build, even one that
    // can make no forms.
    if (WordForms::layoutVersion().empty())
        GTEST_SKIP() << "this build was made with the headers of another release of Nuspell";
    EXPECT_EQ(WordForms::layoutVersion(), QUILLVANE_NUSPELL_FOUND);
    const auto forms = WordForms::of(*dictionary, WordForms::defaultMostForms, WordForms::layoutVersion());
    ASSERT_TRUE(forms);
    // "stra" is "star" with two letters swapped. The only rule adds an s, so no form matches and
    // it can be ruled out.
    EXPECT_FALSE(forms->mayAccept("stra"));
    EXPECT_TRUE(WordForms::of(*dictionary)); // by the library loaded
}

// mayAccept answers in one direction only. False promises that the dictionary would reject the
// word, so asking it can be spared; true merely means that the dictionary has to decide.
TEST(WordForms, RuleOutOnlyWhatTheDictionaryRejects)
{
    if (!formsAreMade())
        GTEST_SKIP() << otherRelease;
    // Affixes with strips and conditions, a second suffix allowed by the first, a prefix with a suffix,
    // compounds (with a part made by an affix), an input conversion, a break at letters, an elision.
    const char* aff = "SET UTF-8\n"
                      "ICONV 2\nICONV ſ s\nICONV ph f\n"
                      "BREAK 2\nBREAK -\nBREAK zz\n"
                      "COMPOUNDBEGIN B\nCOMPOUNDEND E\nCOMPOUNDMIN 3\n"
                      "PFX U Y 1\nPFX U 0 un .\n"
                      "PFX L Y 1\nPFX L 0 l' .\n"
                      "SFX S Y 2\nSFX S 0 s [^sy]\nSFX S y ies y\n"
                      "SFX D Y 1\nSFX D 0 ed/T .\n"
                      "SFX T Y 1\nSFX T 0 ly .\n"
                      "SFX C Y 1\nSFX C 0 er/E .\n";
    // The letters after the slash name the rules a word takes. "house" may begin a compound and
    // "boat" may end one. "fast" may do neither, but its suffix "er" adds the flag E, so "faster"
    // may end one and "housefaster" is a word.
    const char* dic = "6\nstar/SUL\ncity/S\nwalk/D\nhouse/B\nboat/E\nfast/C\n";
    const QTemporaryDir folder;
    const auto dictionary = dictionaryOf(folder, aff, dic);
    ASSERT_TRUE(dictionary);
    const auto forms = WordForms::of(*dictionary);
    ASSERT_TRUE(forms);

    // "city" loses its y and gains "ies", while the condition [^sy] bars "citys". "walked" brings
    // the flag T and so allows "walkedly", but "walk" lacks T and "walkly" fails. "phast" is
    // converted to "fast" before it is looked up, and "starzzcity" is broken at zz into two listed
    // words.
    const struct
    {
        const char* word;
        bool spelled;
        // No row may have spelled true and mayBe false: that would be a correct word ruled out.
        bool mayBe;
    } cases[] = {
        {"star", true, true},         {"stars", true, true},
        {"unstars", true, true},      {"cities", true, true},
        {"citys", false, false},      {"walked", true, true},
        {"walkedly", true, true},     {"walkly", false, false},
        {"houseboat", true, true},    {"housefaster", true, true},
        {"housexboat", false, false}, {"ſtar", true, true},
        {"starzzcity", true, true},   {"Stars", true, true},
        {"stasr", false, false},      {"STARS", true, true},
        {"l'star", true, true},       {"lstar", false, false},
        {"phast", true, true},        {"hpast", false, false},
        {"Ωmega", false, true}, // not a Latin letter: left to the dictionary
    };
    for (const auto& c : cases) {
        // The dictionary's own answer is checked as well, so that a row with a wrong idea of the
        // rules is told apart from an error in the forms.
        EXPECT_EQ(dictionary->spell(c.word), c.spelled) << c.word;
        EXPECT_EQ(forms->mayAccept(c.word), c.mayBe) << c.word;
    }
}

// WordForms::of gives no forms at all where it could not vouch for a rejection or where the forms
// would be too many. Callers then have to ask the dictionary about every word.
TEST(WordForms, NoneForCompoundsThatDropALetterOrTooManyForms)
{
    if (!formsAreMade())
        GTEST_SKIP() << otherRelease;
    const QTemporaryDir folder;
    const auto dictionary =
        dictionaryOf(folder, "SET UTF-8\nCOMPOUNDFLAG X\nSIMPLIFIEDTRIPLE\n", "2\nschiff/X\nfahrt/X\n");
    ASSERT_TRUE(dictionary);
    // "schiff" and "fahrt" would meet with three f, and the rule writes two. The compound is
    // therefore not its parts simply joined, and forms that expect that would wrongly rule it out.
    // This line makes sure the dictionary does apply the rule.
    ASSERT_TRUE(dictionary->spell("schiffahrt"));
    EXPECT_FALSE(WordForms::of(*dictionary));

    const QTemporaryDir other;
    const auto plain =
        dictionaryOf(other, "SET UTF-8\nSFX S Y 1\nSFX S 0 s .\n", "3\nstar/S\ncity\nboat/S\n");
    ASSERT_TRUE(plain);
    // The five forms are star, stars, city, boat and boats. The limit is inclusive: five are still
    // allowed, and with a limit of four there are none.
    EXPECT_TRUE(WordForms::of(*plain, 5));
    EXPECT_FALSE(WordForms::of(*plain, 4));
}

TEST(WordForms, TheSystemDictionariesAcceptNoCandidateTheFormsRuleOut)
{
    if (!formsAreMade())
        GTEST_SKIP() << otherRelease;
    // Every candidate the quick guesses try for these slips, in lower case, with capitals and as two words.
    const struct
    {
        const char* file;
        const char* language;
        std::initializer_list<const char*> slips;
    } dictionaries[] = {
        {"/usr/share/hunspell/de_DE.aff",
         "de",
         {"Urlaubsfotso", "stromrechnug", "bildschirmfoto", "geschwindigkiet", "abdunkelndäumchen",
          "Kreatvität", "aushängenantenne", "fahrradschlüsel", "Haustürr"}},
        {"/usr/share/hunspell/fr_FR.aff",
         "fr",
         {"téléchargment", "covoiturge", "ordinatuer", "aujourdhui", "mangaient", "Élephant",
          "réfrigérateurr"}},
        {"/usr/share/hunspell/es_ES.aff",
         "es",
         {"descargra", "contrasena", "fotografias", "cumpleanos", "reunion", "Españaa", "presupuetso"}},
    };
    for (const auto& entry : dictionaries) {
        const QString aff = QString::fromLatin1(entry.file);
        // Where none of the three dictionaries is installed, the loop checks nothing and the test
        // passes.
        if (!QFileInfo::exists(aff))
            continue; // that language is not installed here
        const auto dictionary = loadDictionary(aff);
        ASSERT_TRUE(dictionary) << entry.file;
        const auto forms = WordForms::of(*dictionary);
        ASSERT_TRUE(forms) << entry.file;
        int accepted = 0;
        int ruledOut = 0;
        for (const char* slip : entry.slips) {
            // The function passed in is called with each candidate and answers whether the
            // dictionary accepts it. Here it also compares that answer with the forms on the way.
            closeGuesses(QString::fromUtf8(slip), QString::fromLatin1(entry.language),
                         [&](const QString& text) {
                             bool all = true;
                             // A candidate may be two words with a space between. The dictionary
                             // and the forms judge single words, so each half is asked about
                             // separately.
                             for (const QString& word : text.split(QLatin1Char(' '))) {
                                 const QByteArray bytes = word.toUtf8();
                                 const bool spelled = dictionary->spell(bytes.toStdString());
                                 const bool mayBe = forms->mayAccept(bytes.toStdString());
                                 // Only a word that is spelled correctly and yet ruled out is an
                                 // error. A misspelling the forms let through is allowed, as the
                                 // dictionary still rejects it.
                                 EXPECT_TRUE(mayBe || !spelled) << entry.file << " " << bytes.constData();
                                 accepted += spelled;
                                 ruledOut += !mayBe;
                                 // The loop does not stop at the first misspelled half, so the
                                 // other half is compared and counted too.
                                 all = all && spelled;
                             }
                             return all;
                         });
        }
        // These two counts keep the comparison from passing emptily. Without an accepted word no
        // wrong rejection could show, and forms that let everything through would rule out
        // nothing.
        EXPECT_GT(accepted, 0) << entry.file;
        EXPECT_GT(ruledOut, 0) << entry.file;
    }
}
