#pragma once

#include "platform/searchbudget.h"

#include <QString>
#include <QStringList>

#include <QDateTime>
#include <QSet>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Enchant's own handle types, so that users of this header need not include enchant.h.
struct str_enchant_broker;
struct str_enchant_dict;

namespace platform {

class DirectWordCheck;

// The answer of a spelling check. `Error` means the checker could not judge the text (no dictionary, text
// that is not a valid word, a failure inside the provider): it is never a misspelling.
enum class SpellResult { Correct, Misspelled, Error };

// The system spell checker. Texts are handed over as they come; the checker turns them into NFC and refuses
// (with `Error`, no guesses, false) texts that are empty or not valid Unicode (a lone surrogate, a NUL).
//
// One instance belongs to one thread: a real instance owns its own provider state, which must not be shared
// across threads. Use clone() to get a fresh instance for a worker thread.
//
// Learned words go into the user's personal word list, which other applications using the same system spell
// checker share. An instance created after a word was learned sees it at once. A live instance sees the words
// it learned itself at once, and words learned elsewhere only once the list file's modification time has
// moved on (the file is re-read when its time changes, in whole seconds), so a word learned by another
// instance in the same second may stay unseen until the next change or until it is recreated. Callers that
// need an immediate, process-wide answer keep their own set of accepted words besides.
class SpellChecker
{
public:
    virtual ~SpellChecker() = default;

    // The dictionary tags present, such as "en_US", "es_ES", "fr_FR", "de_DE", in the checker's order
    // (alphabetical for Enchant, which lists them in no fixed order).
    virtual QStringList availableLanguages() const = 0;

    // The tag of the dictionary that checks and guesses use; empty when none could be opened.
    virtual QString language() const = 0;
    // Makes `tag` the language of later requests. When no dictionary exists for it, returns false and keeps
    // the language it had.
    virtual bool setLanguage(const QString& tag) = 0;

    // One word (white space in the text separates words; the text is correct when every word is).
    virtual SpellResult check(const QString& word) = 0;
    // Guesses for a misspelled word, best first; empty when there are none or the word is refused.
    virtual QStringList guesses(const QString& word) = 0;
    // guesses() in two steps, for a caller that would rather not wait for a dictionary's own search (tens to
    // hundreds of milliseconds a word): the guesses when they come without one, else nothing, and then the
    // search alone. Where quickGuesses() gives nothing, searchGuesses() gives what guesses() would.
    virtual std::optional<QStringList> quickGuesses(const QString& word) { return guesses(word); }
    virtual QStringList searchGuesses(const QString& word) { return guesses(word); }

    // Adds the word, exactly as given, to the personal word list of the current language, or takes it out
    // (a word that was never learned is left alone: unlearning never makes a dictionary word wrong). False
    // when the word is refused, there is no dictionary, or the list file could not be changed.
    virtual bool learn(const QString& word) = 0;
    virtual bool unlearn(const QString& word) = 0;
    // Whether the word is in the personal word list of the current language.
    virtual bool isLearned(const QString& word) = 0;

    // A fresh, independent instance with the same language, for use on another thread.
    virtual std::unique_ptr<SpellChecker> clone() const = 0;

    // Whether the instance may keep memory for every guess it makes until it is freed (so that a long
    // run of guesses should go to fresh instances now and then).
    virtual bool keepsMemoryOfGuesses() const { return true; }

    // Starts loading, in the background, what the guesses of the current language need, so that it is
    // there sooner than when the first guesses are asked (a scan's worker calls it before it lowers its
    // priority, which the loading thread would take over).
    virtual void prepareGuesses() {}
};

// The checker on Enchant-2. Each instance owns its Enchant broker and dictionary (Enchant is not thread-safe)
// and asks the dictionary providers in the order chosen for the language (providerOrder()); a word that an
// aspell dictionary rejects is still correct when the language's hunspell dictionary accepts it. Guesses are
// the words one slip away that the dictionary accepts (closeGuesses()) where there are any, else the
// provider's. The personal word lists are Enchant's: $ENCHANT_CONFIG_DIR, else $XDG_CONFIG_HOME/enchant, one
// <tag>.dic each.
class EnchantSpellChecker : public SpellChecker
{
public:
    // Opens `tag`; when it is empty or has no dictionary: the user's locale, then English, then any language.
    explicit EnchantSpellChecker(const QString& tag = {});
    ~EnchantSpellChecker() override;
    EnchantSpellChecker(const EnchantSpellChecker&) = delete;
    EnchantSpellChecker& operator=(const EnchantSpellChecker&) = delete;

    QStringList availableLanguages() const override;
    QString language() const override;
    bool setLanguage(const QString& tag) override;
    SpellResult check(const QString& word) override;
    QStringList guesses(const QString& word) override;
    // The words one slip away, or aspell's own speller's guesses; nothing where Enchant's provider must
    // search.
    std::optional<QStringList> quickGuesses(const QString& word) override;
    QStringList searchGuesses(const QString& word) override;
    bool learn(const QString& word) override;
    bool unlearn(const QString& word) override;
    bool isLearned(const QString& word) override;
    std::unique_ptr<SpellChecker> clone() const override;
    // Aspell keeps about 80 kB a suggestion (measured with its Spanish dictionary); hunspell keeps nothing.
    bool keepsMemoryOfGuesses() const override;
    // Starts loading the dictionary reader of the quick guesses.
    void prepareGuesses() override;

    // The Enchant provider that serves the current language ("aspell", "hunspell"…); empty when none.
    QString providerName() const;
    // The personal word list file of the current language; empty when no language is open.
    QString personalWordListPath() const;

    // The provider order used for a dictionary tag: chosen by measurement for English, Spanish, French and
    // German; empty (the system's order) for every other language.
    static QString providerOrder(const QString& tag);
    // Where Enchant keeps the personal word lists.
    static QString personalWordListFolder();

private:
    bool open(const QString& tag);
    bool reopenDictionary();
    // The personal word list alone (personal_), asked for again when it could not be opened before: its file
    // could not be written when the language was opened.
    str_enchant_dict* personalList();
    // Lets go of the personal word list, so that the next use reads the file anew.
    void dropPersonalList();
    // check() of a text already in NFC.
    SpellResult checkText(const QString& text);
    // Whether the language's hunspell dictionary accepts a word that an aspell dictionary rejected.
    bool secondOpinionAccepts(const QString& word, const QByteArray& bytes);
    // Whether a candidate of the quick guesses is a word: as checkText(), but most candidates are turned down
    // by the dictionary alone (direct_), without Enchant's reading of the word lists' state.
    bool acceptsCandidate(const QString& candidate);
    // Takes the dictionary reader once it has loaded, starting the loading the first time.
    void takeDirectCheck();
    // Reads the personal word list again when the file has changed.
    void refreshPersonalWords();
    // Whether a word list is missing or empty, looked at no more than ten times a second.
    struct WordListState
    {
        QByteArray path;
        bool empty = false;
        std::chrono::steady_clock::time_point lookedAt{};
    };
    static bool isEmpty(WordListState& list, const QString& path);
    // Enchant's answer for one word, where the dictionary's own reader gives it without Enchant (whose check
    // looks at the word lists on disk every time): correct when the reader accepts the word and no exclude
    // list can take it back, misspelled when it rejects the word and neither the personal list nor this
    // session's words can accept it; nothing otherwise, and for a word as long as hunspell's longest.
    std::optional<bool> readerAnswers(const QByteArray& bytes);
    static bool readerAnswersChecks(const QString& provider, const QString& languageCode);
    static constexpr qsizetype readerLongestWord = 90;
    // Enchant's guesses for a word where aspell's own speller gives them: while no word list or session
    // word can add a guess or take one back, they are the speller's own (then the reader is not kept for
    // the next checker, for the memory its guesses hold).
    std::optional<std::vector<std::string>> aspellGuesses(const QByteArray& bytes);
    void forgetDirectCheck();
    void close();
    QString excludeListPath() const;

    str_enchant_broker* broker_ = nullptr;
    str_enchant_dict* dict_ = nullptr;
    // The personal word list alone: learning goes through it, so that no provider keeps a copy of its own.
    str_enchant_dict* personal_ = nullptr;
    QString language_;
    QString provider_;
    SearchPace searchPace_;      // of the language, for every check and guess search
    bool readerAnswers_ = false; // readerAnswersChecks() of the provider and language
    // The dictionary alone, for the quick guesses' candidates and, where readerAnswers_, the checks: loaded
    // on another thread when guesses are prepared, the language opens (where it answers checks) or it is
    // first asked (a hunspell dictionary and its forms take 0.3–1 s). Enchant checks the candidates until
    // it is there; checks that it answers wait for it.
    std::unique_ptr<DirectWordCheck> direct_;
    std::future<std::unique_ptr<DirectWordCheck>> directLoading_;
    bool directAsked_ = false;
    // The provider and tag that direct_ reads.
    QString directProvider_;
    QString directTag_;
    // The personal word list in lower case, and the file's time and size when it was read.
    QSet<QString> personalWords_;
    QDateTime personalTime_;
    qint64 personalSize_ = -1;
    WordListState excludeList_;
    WordListState personalList_;
    // Words learned into this dictionary's session since it was opened.
    bool sessionWords_ = false;
    // Whether direct_ has made guesses.
    bool directGuessed_ = false;
    // The language's hunspell dictionary, for the words aspell rejects (shared by the process's instances).
    std::shared_ptr<const DirectWordCheck> secondOpinion_;
    bool secondOpinionTaken_ = false;
};

using SpellCheckerFactory = std::function<std::unique_ptr<SpellChecker>()>;

// The best dictionary tag for a two-letter language code ("en", "es", "fr", "de"), among `available` (in the
// checker's order); empty when there is none. For English, a tag ending in "US" comes first (en_US); then the
// code itself when it is a tag; then the language's home region ("de_DE"); then the first tag of the code
// with a region ("de-AT").
QString bestLanguageTag(const QStringList& available, const QString& code);

// A text as the checkers receive it: in NFC, or nothing when it is empty or not valid Unicode (a lone
// surrogate, a NUL character), which is never sent to a dictionary.
std::optional<QString> spellCheckerText(const QString& text);

// The checker of this system (Enchant-2), and a factory that makes one per call.
std::unique_ptr<SpellChecker> createSystemSpellChecker();
SpellCheckerFactory systemSpellCheckerFactory();

} // namespace platform
