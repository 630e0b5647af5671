#include "platform/spellchecker.h"

#include "platform/closeguesses.h"
#include "platform/directcheck.h"
#include "platform/searchbudget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QSet>

#include <enchant.h>
#include <glib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>

#include <sys/stat.h>

namespace platform {

namespace {

QStringList splitAtSpaces(const QString& text)
{
    QStringList words;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool space = i == text.size() || text.at(i).isSpace();
        if (space && start >= 0) {
            words.append(text.mid(start, i - start));
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return words;
}

// "en-us" -> "en_US": the form Enchant uses for tags and personal word list names.
QString normalizedTag(const QString& tag)
{
    QString result = tag.trimmed();
    result.replace(QLatin1Char('-'), QLatin1Char('_'));
    const qsizetype cut = result.indexOf(QLatin1Char('_'));
    if (cut < 0)
        return result.toLower();
    return result.left(cut).toLower() + QLatin1Char('_') + result.mid(cut + 1).toUpper();
}

QString languageOf(const QString& tag)
{
    const qsizetype cut = tag.indexOf(QLatin1Char('_'));
    return cut < 0 ? tag : tag.left(cut);
}

// The worth of a clock read and of an allocation in hunspell's searches of each language: the mean
// processor time between two reads of the clock in its guess searches of words in capitals (German: in
// the compound checks, which read it most), so that a search is bounded about as it was by the time it took.
SearchPace searchPaceOf(const QString& languageCode)
{
    if (languageCode == QLatin1String("de"))
        return {.perClockRead = 10, .perAllocation = 1};
    if (languageCode == QLatin1String("fr"))
        return {.perClockRead = 300, .perAllocation = 10};
    if (languageCode == QLatin1String("es"))
        return {.perClockRead = 110, .perAllocation = 1};
    return {};
}

// The words of an Enchant personal word list or exclude file: one per line, "#" starts a comment.
QStringList readWordFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList words;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QByteArray word = line.endsWith('\r') ? line.chopped(1) : line;
        if (!word.isEmpty() && !word.startsWith('#'))
            words.append(QString::fromUtf8(word));
    }
    return words;
}

// Takes every line that is exactly `word` out of the file, keeping all other lines as they are.
bool removeLineFromFile(const QString& path, const QString& word)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return !file.exists();
    const QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    const QByteArray target = word.toUtf8();
    QByteArray kept;
    bool removed = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        const QByteArray bare = line.endsWith('\r') ? line.chopped(1) : line;
        if (bare == target) {
            removed = true;
            continue;
        }
        if (i + 1 < lines.size() || !line.isEmpty())
            kept += line + '\n';
    }
    if (!removed)
        return true;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(kept);
    return out.commit();
}

struct DictionaryDescription
{
    QString tag;
    QString provider;
};

DictionaryDescription describe(EnchantDict* dict)
{
    DictionaryDescription result;
    enchant_dict_describe(
        dict,
        [](const char* const tag, const char* const providerName, const char* const, const char* const,
           void* data) {
            auto* description = static_cast<DictionaryDescription*>(data);
            description->tag = QString::fromUtf8(tag);
            description->provider = QString::fromUtf8(providerName);
        },
        &result);
    return result;
}

} // namespace

std::optional<QString> spellCheckerText(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isNull())
            return std::nullopt;
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return std::nullopt;
            ++i;
        } else if (c.isLowSurrogate()) {
            return std::nullopt;
        }
    }
    return text.normalized(QString::NormalizationForm_C);
}

QString bestLanguageTag(const QStringList& available, const QString& code)
{
    const QString language = code.trimmed().toLower();
    if (language.isEmpty())
        return {};
    QStringList candidates;
    bool exact = false;
    for (const QString& tag : available) {
        if (tag.compare(language, Qt::CaseInsensitive) == 0)
            exact = true;
        else if (tag.size() > language.size() && tag.startsWith(language, Qt::CaseInsensitive) &&
                 (tag.at(language.size()) == QLatin1Char('_') || tag.at(language.size()) == QLatin1Char('-')))
            candidates.append(tag);
    }
    // A bare "en" on Linux is a provider's generic English; the American dictionary is the expected one.
    if (language == QLatin1String("en")) {
        for (const QString& tag : candidates) {
            if (tag.endsWith(QLatin1String("US"), Qt::CaseInsensitive))
                return tag;
        }
    }
    if (exact)
        return language;
    // The language's home region ("de_DE", "fr_FR", "es_ES") before the others of its kind.
    for (const QString& tag : candidates) {
        if (tag.mid(language.size() + 1).compare(language, Qt::CaseInsensitive) == 0)
            return tag;
    }
    return candidates.value(0);
}

// --- EnchantSpellChecker ---

EnchantSpellChecker::EnchantSpellChecker(const QString& tag) : broker_(enchant_broker_init())
{
    if (!broker_)
        return;
    if (!tag.isEmpty() && open(tag))
        return;
    const QStringList available = availableLanguages();
    const QString localeName = QLocale::system().name();
    for (const QString& candidate : {localeName, bestLanguageTag(available, localeName.left(2)),
                                     bestLanguageTag(available, QStringLiteral("en")), available.value(0)}) {
        if (!candidate.isEmpty() && available.contains(candidate) && open(candidate))
            return;
    }
}

EnchantSpellChecker::~EnchantSpellChecker()
{
    close();
    if (broker_)
        enchant_broker_free(broker_);
}

QString EnchantSpellChecker::providerOrder(const QString& tag)
{
    // Measured on common slips of each language (see docs/ARCHITECTURE.md): aspell guesses in 0.5–2 ms a word
    // against 20–90 ms for hunspell, with as many right first guesses, but its French list lacks many
    // current words and its German one rejects most compounds ("Urlaubsfotos"), so those keep hunspell.
    const QString language = languageOf(normalizedTag(tag));
    if (language == QLatin1String("en"))
        return QStringLiteral("aspell,hunspell,nuspell");
    if (language == QLatin1String("es") || language == QLatin1String("fr") || language == QLatin1String("de"))
        return QStringLiteral("hunspell,nuspell,aspell");
    return {};
}

QString EnchantSpellChecker::personalWordListFolder()
{
    const QString configured = qEnvironmentVariable("ENCHANT_CONFIG_DIR");
    if (!configured.isEmpty())
        return configured;
    return QFile::decodeName(g_get_user_config_dir()) + QStringLiteral("/enchant");
}

QString EnchantSpellChecker::personalWordListPath() const
{
    if (language_.isEmpty())
        return {};
    return personalWordListFolder() + QLatin1Char('/') + language_ + QStringLiteral(".dic");
}

QStringList EnchantSpellChecker::availableLanguages() const
{
    if (!broker_)
        return {};
    QSet<QString> tags;
    enchant_broker_list_dicts(
        broker_,
        [](const char* const tag, const char* const, const char* const, const char* const, void* data) {
            static_cast<QSet<QString>*>(data)->insert(QString::fromUtf8(tag));
        },
        &tags);
    QStringList sorted(tags.begin(), tags.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

QString EnchantSpellChecker::language() const
{
    return language_;
}

bool EnchantSpellChecker::open(const QString& tag)
{
    const QString normalized = normalizedTag(tag);
    if (!broker_ || normalized.isEmpty())
        return false;
    const QByteArray tagBytes = normalized.toUtf8();
    const QString order = providerOrder(normalized);
    if (!order.isEmpty()) {
        const QByteArray orderBytes = order.toUtf8();
        enchant_broker_set_ordering(broker_, tagBytes.constData(), orderBytes.constData());
        const QByteArray languageBytes = languageOf(normalized).toUtf8();
        enchant_broker_set_ordering(broker_, languageBytes.constData(), orderBytes.constData());
    }
    if (!enchant_broker_dict_exists(broker_, tagBytes.constData()))
        return false;

    // Enchant writes the personal word lists into this folder; make sure it is there, private to the user.
    const QString folder = personalWordListFolder();
    if (!QDir(folder).exists() && QDir().mkpath(folder))
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    EnchantDict* dict = enchant_broker_request_dict(broker_, tagBytes.constData());
    if (!dict)
        return false;
    const DictionaryDescription description = describe(dict);
    const QString openedTag = description.tag.isEmpty() ? normalized : description.tag;
    const QByteArray personalPath =
        QFile::encodeName(folder + QLatin1Char('/') + openedTag + QStringLiteral(".dic"));
    EnchantDict* personal = enchant_broker_request_pwl_dict(broker_, personalPath.constData());

    // Requesting the tag already open hands back the same dictionary with one more reference.
    if (dict_)
        enchant_broker_free_dict(broker_, dict_);
    if (personal_)
        enchant_broker_free_dict(broker_, personal_);
    dict_ = dict;
    personal_ = personal;
    language_ = openedTag;
    provider_ = description.provider;
    searchPace_ = searchPaceOf(languageOf(openedTag));
    forgetDirectCheck();
    // Where the reader answers checks, the first check waits for it: it starts loading now.
    readerAnswers_ = readerAnswersChecks(provider_, languageOf(language_));
    if (readerAnswers_ && provider_ == QLatin1String("hunspell"))
        takeDirectCheck();
    return true;
}

// A fresh dictionary reads the word lists anew and forgets what this session added or excluded.
bool EnchantSpellChecker::reopenDictionary()
{
    if (!dict_)
        return false;
    const QByteArray tagBytes = language_.toUtf8();
    enchant_broker_free_dict(broker_, dict_);
    dict_ = enchant_broker_request_dict(broker_, tagBytes.constData());
    if (!dict_) {
        close();
        return false;
    }
    sessionWords_ = false;
    personalList_ = {};
    excludeList_ = {};
    return true;
}

void EnchantSpellChecker::close()
{
    if (dict_)
        enchant_broker_free_dict(broker_, dict_);
    if (personal_)
        enchant_broker_free_dict(broker_, personal_);
    dict_ = nullptr;
    personal_ = nullptr;
    language_.clear();
    provider_.clear();
    searchPace_ = {};
    readerAnswers_ = false;
    forgetDirectCheck();
}

void EnchantSpellChecker::forgetDirectCheck()
{
    // A loading still under way is waited for: it reads nothing of this instance, but must not outlive it.
    if (directLoading_.valid()) {
        std::unique_ptr<DirectWordCheck> loaded = directLoading_.get();
        if (!direct_)
            direct_ = std::move(loaded);
    }
    // The next instance on this thread takes it over (a scan's worker renews its checker), unless it has
    // made guesses: aspell's speller keeps memory for each until it is freed.
    if (directGuessed_)
        direct_.reset();
    directGuessed_ = false;
    DirectWordCheck::keep(directProvider_, directTag_, std::move(direct_));
    directAsked_ = false;
    directProvider_.clear();
    directTag_.clear();
    personalWords_.clear();
    personalTime_ = {};
    personalSize_ = -1;
    excludeList_ = {};
    personalList_ = {};
    sessionWords_ = false;
    secondOpinion_.reset();
    secondOpinionTaken_ = false;
}

void EnchantSpellChecker::takeDirectCheck()
{
    if (!directAsked_) {
        directAsked_ = true;
        directProvider_ = provider_;
        directTag_ = language_;
        direct_ = DirectWordCheck::reuse(provider_, language_);
        if (!direct_)
            directLoading_ = std::async(std::launch::async, &DirectWordCheck::open, provider_, language_);
    }
    if (directLoading_.valid() &&
        directLoading_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        direct_ = directLoading_.get();
}

void EnchantSpellChecker::refreshPersonalWords()
{
    const QFileInfo file(personalWordListPath());
    const QDateTime time = file.exists() ? file.lastModified() : QDateTime();
    const qint64 size = file.exists() ? file.size() : -1;
    if (time == personalTime_ && size == personalSize_)
        return;
    personalTime_ = time;
    personalSize_ = size;
    personalWords_.clear();
    for (const QString& word : readWordFile(personalWordListPath()))
        personalWords_.insert(word.toLower());
}

bool EnchantSpellChecker::acceptsCandidate(const QString& candidate)
{
    if (direct_ && !direct_->accepts(candidate.toUtf8())) {
        // Enchant accepts the words of the personal list in several capitalisations; those go to it.
        if (personalWords_.isEmpty())
            return false;
        bool personal = false;
        for (const QString& word : splitAtSpaces(candidate))
            personal = personal || personalWords_.contains(word.toLower());
        if (!personal)
            return false;
    }
    return checkText(candidate) == SpellResult::Correct;
}

QString EnchantSpellChecker::excludeListPath() const
{
    return personalWordListFolder() + QLatin1Char('/') + language_ + QStringLiteral(".exc");
}

bool EnchantSpellChecker::setLanguage(const QString& tag)
{
    return open(tag);
}

bool EnchantSpellChecker::keepsMemoryOfGuesses() const
{
    return provider_ != QLatin1String("hunspell");
}

void EnchantSpellChecker::prepareGuesses()
{
    if (dict_ && hasCloseGuesses(languageOf(language_)))
        takeDirectCheck();
}

QString EnchantSpellChecker::providerName() const
{
    return provider_;
}

SpellResult EnchantSpellChecker::check(const QString& word)
{
    const std::optional<QString> text = spellCheckerText(word);
    if (!dict_ || !text)
        return SpellResult::Error;
    return checkText(*text);
}

SpellResult EnchantSpellChecker::checkText(const QString& text)
{
    const QStringList words = splitAtSpaces(text);
    if (words.isEmpty())
        return SpellResult::Error;
    SpellResult result = SpellResult::Correct;
    for (const QString& part : words) {
        const QByteArray bytes = part.toUtf8();
        if (const std::optional<bool> correct = readerAnswers(bytes)) {
            if (!*correct && !secondOpinionAccepts(part, bytes))
                result = SpellResult::Misspelled;
            continue;
        }
        const SearchBudget budget(searchPace_);
        const int answer = enchant_dict_check(dict_, bytes.constData(), bytes.size());
        if (answer < 0)
            return SpellResult::Error;
        if (answer > 0 && !secondOpinionAccepts(part, bytes))
            result = SpellResult::Misspelled;
    }
    return result;
}

// Where aspell checks a language (for the speed of its guesses), a word that the language's hunspell
// dictionary knows is correct too: aspell's English list lacks thousands of current words ("falafel",
// "filmmaking") that hunspell's has, and every word hunspell rejects aspell rejects as well. The user's
// exclude list still has the last word. The dictionary is loaded once for the whole process, on the first
// word aspell rejects, and waited for, so that no answer depends on how soon it is there.
bool EnchantSpellChecker::secondOpinionAccepts(const QString& word, const QByteArray& bytes)
{
    if (provider_ != QLatin1String("aspell"))
        return false;
    static std::mutex mutex;
    static std::map<QString, std::shared_ptr<const DirectWordCheck>> readers;
    // Taken once per instance: the lock is shared by every thread.
    if (!secondOpinionTaken_) {
        const std::lock_guard lock(mutex);
        auto found = readers.find(language_);
        if (found == readers.end())
            found = readers.emplace(language_, DirectWordCheck::open(QStringLiteral("hunspell"), language_))
                        .first;
        secondOpinion_ = found->second;
        secondOpinionTaken_ = true;
    }
    const DirectWordCheck* reader = secondOpinion_.get();
    if (!reader || !reader->accepts(bytes))
        return false;
    return isEmpty(excludeList_, excludeListPath()) || !readWordFile(excludeListPath()).contains(word);
}

// Enchant's check answers "wrong" for a word on the exclude list, "right" for one in the personal list or
// this session's, and else asks the provider; before each check it looks at both lists' files on disk. With
// no exclude list a word the provider accepts is right, and with no personal or session words either a word
// it rejects is wrong, so where the dictionary's own reader gives the provider's answer neither needs
// Enchant or the disk. The lists are looked at ten times a second at most: Enchant itself sees a change only
// once the file's time has moved on, in whole seconds.
std::optional<bool> EnchantSpellChecker::readerAnswers(const QByteArray& bytes)
{
    if (!readerAnswers_ || bytes.size() >= readerLongestWord)
        return std::nullopt;
    takeDirectCheck();
    // Nuspell and hunspell part on a handful of words: the reader is waited for (it loads in 50–100 ms),
    // so that no answer depends on how soon it is there. aspell's reader gives Enchant's answers.
    if (directLoading_.valid() && provider_ == QLatin1String("hunspell"))
        direct_ = directLoading_.get();
    if (!direct_ || !isEmpty(excludeList_, excludeListPath()))
        return std::nullopt;
    if (direct_->accepts(bytes))
        return true;
    if (!sessionWords_ && isEmpty(personalList_, personalWordListPath()) && direct_->rejects(bytes))
        return false;
    return std::nullopt;
}

// aspell's reader is a speller configured as Enchant's. Nuspell reads hunspell's French and Spanish files as
// hunspell does: over the words of the benchmark corpora, every stem of the two dictionaries in lower case,
// title case and capitals, and the names under /usr/share/doc (250,000 French and 200,000 Spanish words),
// the two turned down the same words but 3 French and 10 Spanish ones, stems that hunspell misreads
// ("Bugallón", listed with a space after it). Its German compounds differ from hunspell's ("Busgeld"), so
// German goes to Enchant.
bool EnchantSpellChecker::readerAnswersChecks(const QString& provider, const QString& languageCode)
{
    if (provider == QLatin1String("aspell"))
        return true;
    return provider == QLatin1String("hunspell") &&
           (languageCode == QLatin1String("fr") || languageCode == QLatin1String("es"));
}

bool EnchantSpellChecker::isEmpty(WordListState& list, const QString& path)
{
    const auto now = std::chrono::steady_clock::now();
    if (list.lookedAt != std::chrono::steady_clock::time_point{} &&
        now - list.lookedAt < std::chrono::milliseconds(100))
        return list.empty;
    if (list.path.isEmpty())
        list.path = QFile::encodeName(path);
    struct stat info;
    list.empty = ::stat(list.path.constData(), &info) == 0 ? S_ISREG(info.st_mode) && info.st_size == 0
                                                           : errno == ENOENT || errno == ENOTDIR;
    list.lookedAt = now;
    return list.empty;
}

QStringList EnchantSpellChecker::guesses(const QString& word)
{
    if (std::optional<QStringList> quick = quickGuesses(word))
        return *std::move(quick);
    return searchGuesses(word);
}

namespace {

// A guess as Enchant hands it on, in NFC, once.
void addGuess(QStringList& result, const char* guessBytes)
{
    const QString guess = QString::fromUtf8(guessBytes).normalized(QString::NormalizationForm_C);
    if (!guess.isEmpty() && !result.contains(guess))
        result.append(guess);
}

} // namespace

std::optional<QStringList> EnchantSpellChecker::quickGuesses(const QString& word)
{
    const std::optional<QString> text = spellCheckerText(word);
    if (!dict_ || !text || text->trimmed().isEmpty())
        return QStringList();
    // The words one slip away from a misspelled word come first when there are any; the provider's own
    // guesses cost far more.
    if (hasCloseGuesses(languageOf(language_)) && checkText(*text) == SpellResult::Misspelled) {
        takeDirectCheck();
        if (direct_)
            refreshPersonalWords();
        // Without personal words, the reader alone rules a candidate out, straight from its UTF-8; one it
        // accepts is then checked through Enchant.
        std::function<bool(std::string_view)> mayBeWord;
        if (direct_ && personalWords_.isEmpty())
            mayBeWord = [this](std::string_view candidate) {
                return direct_->accepts(
                    QByteArray::fromRawData(candidate.data(), qsizetype(candidate.size())));
            };
        QStringList close = closeGuesses(
            *text, languageOf(language_),
            [this, &mayBeWord](const QString& candidate) {
                return mayBeWord ? checkText(candidate) == SpellResult::Correct : acceptsCandidate(candidate);
            },
            15, mayBeWord);
        if (!close.isEmpty())
            return close;
    }
    // Enchant hands on the provider's guesses but empty and invalid ones, and those of the exclude list,
    // followed by those of the personal list.
    if (const std::optional<std::vector<std::string>> own = aspellGuesses(text->toUtf8())) {
        QStringList result;
        for (const std::string& guess : *own) {
            if (!guess.empty() && g_utf8_validate(guess.data(), gssize(guess.size()), nullptr))
                addGuess(result, guess.c_str());
        }
        return result;
    }
    return std::nullopt;
}

QStringList EnchantSpellChecker::searchGuesses(const QString& word)
{
    const std::optional<QString> text = spellCheckerText(word);
    if (!dict_ || !text || text->trimmed().isEmpty())
        return {};
    const QByteArray bytes = text->toUtf8();
    QStringList result;
    size_t count = 0;
    const SearchBudget budget(searchPace_);
    char** list = enchant_dict_suggest(dict_, bytes.constData(), bytes.size(), &count);
    for (size_t i = 0; list && i < count; ++i)
        addGuess(result, list[i]);
    if (list)
        enchant_dict_free_string_list(dict_, list);
    return result;
}

std::optional<std::vector<std::string>> EnchantSpellChecker::aspellGuesses(const QByteArray& bytes)
{
    if (provider_ != QLatin1String("aspell"))
        return std::nullopt;
    takeDirectCheck();
    if (!direct_ || sessionWords_ || !isEmpty(excludeList_, excludeListPath()) ||
        !isEmpty(personalList_, personalWordListPath()))
        return std::nullopt;
    std::optional<std::vector<std::string>> guesses = direct_->guesses(bytes);
    directGuessed_ = directGuessed_ || guesses.has_value();
    return guesses;
}

// Learning goes into Enchant's personal word list only, through a dictionary of that list alone: Enchant's
// own add would also hand the word to the provider, and aspell keeps it in a list of its own in the home
// folder, where unlearning cannot reach it.
bool EnchantSpellChecker::learn(const QString& word)
{
    const std::optional<QString> text = spellCheckerText(word);
    if (!dict_ || !text || text->trimmed().isEmpty() || text->contains(QLatin1Char('\n')) || !personalList())
        return false;
    const QByteArray bytes = text->toUtf8();
    if (!enchant_dict_is_added(personal_, bytes.constData(), bytes.size()))
        enchant_dict_add(personal_, bytes.constData(), bytes.size());
    // Enchant reports no failure to write the list; only a word that reached the file is learned for good.
    // Its copy of the list keeps the word all the same, and would skip the word's next add as done: it is let
    // go, to be read from the file again.
    if (!readWordFile(personalWordListPath()).contains(*text)) {
        dropPersonalList();
        return false;
    }
    // A word on the exclude list stays wrong whatever else says it is right; learning takes it off, as
    // Enchant's own add does.
    if (readWordFile(excludeListPath()).contains(*text)) {
        excludeList_ = {};
        if (!removeLineFromFile(excludeListPath(), *text))
            return false;
        return reopenDictionary();
    }
    enchant_dict_add_to_session(dict_, bytes.constData(), bytes.size());
    sessionWords_ = true;
    personalList_ = {};
    return true;
}

bool EnchantSpellChecker::unlearn(const QString& word)
{
    const std::optional<QString> text = spellCheckerText(word);
    if (!dict_ || !text || !personalList())
        return false;
    const QByteArray bytes = text->toUtf8();
    // Only what was learned is forgotten: the word is never put on the exclude list, which would make a word
    // that the dictionary knows wrong in every application.
    if (!enchant_dict_is_added(personal_, bytes.constData(), bytes.size()))
        return !readWordFile(personalWordListPath()).contains(*text);
    enchant_dict_remove(personal_, bytes.constData(), bytes.size());
    if (readWordFile(personalWordListPath()).contains(*text))
        return false;
    // The dictionary may hold the word for this session; a fresh one has only the lists.
    return reopenDictionary();
}

bool EnchantSpellChecker::isLearned(const QString& word)
{
    const std::optional<QString> text = spellCheckerText(word);
    if (!text || !personalList())
        return false;
    const QByteArray bytes = text->toUtf8();
    return enchant_dict_is_added(personal_, bytes.constData(), bytes.size()) != 0;
}

str_enchant_dict* EnchantSpellChecker::personalList()
{
    if (!personal_ && dict_)
        personal_ =
            enchant_broker_request_pwl_dict(broker_, QFile::encodeName(personalWordListPath()).constData());
    return personal_;
}

void EnchantSpellChecker::dropPersonalList()
{
    if (personal_)
        enchant_broker_free_dict(broker_, personal_);
    personal_ = nullptr;
}

std::unique_ptr<SpellChecker> EnchantSpellChecker::clone() const
{
    return std::make_unique<EnchantSpellChecker>(language_);
}

// --- factory ---

std::unique_ptr<SpellChecker> createSystemSpellChecker()
{
    return std::make_unique<EnchantSpellChecker>();
}

SpellCheckerFactory systemSpellCheckerFactory()
{
    return [] { return createSystemSpellChecker(); };
}

} // namespace platform
