#include "platform/directcheck.h"

#include "platform/spellchecker.h"
#include "platform/wordforms.h"

#include <QFileInfo>
#include <QStringList>

#include <aspell.h>
#include <glib.h>
#include <nuspell/dictionary.hxx>

#include <atomic>
#include <cctype>
#include <future>
#include <map>
#include <mutex>
#include <string_view>

namespace platform {

namespace {

template <typename Accepts> bool everyWord(const QByteArray& text, Accepts accepts)
{
    std::string_view rest(text.constData(), size_t(text.size()));
    while (!rest.empty()) {
        const size_t cut = rest.find(' ');
        const std::string_view word = rest.substr(0, cut);
        if (!word.empty() && !accepts(word))
            return false;
        if (cut == std::string_view::npos)
            break;
        rest.remove_prefix(cut + 1);
    }
    return true;
}

class AspellCheck final : public DirectWordCheck
{
public:
    explicit AspellCheck(AspellSpeller* speller) : speller_(speller) {}
    ~AspellCheck() override { delete_aspell_speller(speller_); }
    AspellCheck(const AspellCheck&) = delete;
    AspellCheck& operator=(const AspellCheck&) = delete;

    bool accepts(const QByteArray& text) const override
    {
        return everyWord(text, [this](std::string_view word) {
            return aspell_speller_check(speller_, word.data(), int(word.size())) == 1;
        });
    }

    std::optional<std::vector<std::string>> guesses(const QByteArray& word) const override
    {
        std::vector<std::string> result;
        const AspellWordList* list = aspell_speller_suggest(speller_, word.constData(), int(word.size()));
        if (!list)
            return result;
        AspellStringEnumeration* elements = aspell_word_list_elements(list);
        while (const char* guess = aspell_string_enumeration_next(elements))
            result.emplace_back(guess);
        delete_aspell_string_enumeration(elements);
        return result;
    }

    bool rejects(const QByteArray& text) const override
    {
        return !everyWord(text, [this](std::string_view word) {
            return aspell_speller_check(speller_, word.data(), int(word.size())) != 0;
        });
    }

    // Configured as Enchant's aspell provider configures its speller.
    static std::unique_ptr<DirectWordCheck> open(const QString& tag)
    {
        AspellConfig* config = new_aspell_config();
        aspell_config_replace(config, "language-tag", tag.toUtf8().constData());
        aspell_config_replace(config, "encoding", "utf-8");
        AspellCanHaveError* made = new_aspell_speller(config);
        delete_aspell_config(config);
        if (aspell_error_number(made) != 0) {
            delete_aspell_can_have_error(made);
            return nullptr;
        }
        return std::make_unique<AspellCheck>(to_aspell_speller(made));
    }

private:
    AspellSpeller* speller_;
};

// Reads hunspell's dictionary files with Nuspell, which accepts the same words (it was measured on every
// candidate of the benchmark slips: no difference) at two thirds of hunspell's cost. Its checks only read
// the dictionary, so every reader of the same files shares one copy: the checks are bound by the memory
// their lookups touch, and the workers of a scan then find far more of it in the processor's cache. Most
// candidates are ruled out before that by the forms the dictionary can make, which cost far less to ask.
// The forms take several times as long to make as the dictionary takes to load, so they are made on a
// thread of their own while the dictionary already checks the candidates: until then, a scan's workers
// would hand every candidate to Enchant, at several times the cost.
struct HunspellFiles
{
    nuspell::Dictionary dictionary;
    std::unique_ptr<WordForms> madeForms;
    std::atomic<const WordForms*> forms =
        nullptr;                   // of `dictionary` once made; none where they cannot stand for it
    std::future<void> makingForms; // waited for before the rest is freed

    HunspellFiles() = default;
    HunspellFiles(const HunspellFiles&) = delete;
    HunspellFiles& operator=(const HunspellFiles&) = delete;
    ~HunspellFiles()
    {
        if (makingForms.valid())
            makingForms.wait();
    }
};

class HunspellFilesCheck final : public DirectWordCheck
{
public:
    explicit HunspellFilesCheck(std::shared_ptr<const HunspellFiles> files) : files_(std::move(files)) {}

    bool accepts(const QByteArray& text) const override
    {
        const WordForms* forms = files_->forms.load(std::memory_order_acquire);
        return everyWord(text, [&](std::string_view word) {
            return (!forms || forms->mayAccept(word)) && files_->dictionary.spell(word);
        });
    }

    static std::unique_ptr<DirectWordCheck> open(const QString& tag)
    {
        const QString aff = affixFileFor(tag);
        if (aff.isEmpty())
            return nullptr;
        std::shared_ptr<const HunspellFiles> files = shared(aff);
        return files ? std::make_unique<HunspellFilesCheck>(std::move(files)) : nullptr;
    }

private:
    // The files Enchant's hunspell provider opens for `tag`, found as it finds them: "<tag>.dic" in the
    // first of its folders that has it with its ".aff"; else, in the same folders, the first "<tag>?….dic"
    // in the folder's own listing order whose character after the tag is punctuation and that has its
    // ".aff". The second road is how a tag without a region ("es", the tag of aspell's Spanish list, which
    // the language's code picks) opens hunspell's "es_ES".
    static QString affixFileFor(const QString& tag)
    {
        QStringList folders{EnchantSpellChecker::personalWordListFolder() + QStringLiteral("/hunspell")};
        for (const gchar* const* data = g_get_system_data_dirs(); data && *data; ++data)
            folders << QFile::decodeName(*data) + QStringLiteral("/hunspell");
        folders << QStringLiteral("/usr/share/hunspell");
        const auto affixFileOf = [](const QString& dic) { return dic.chopped(3) + QStringLiteral("aff"); };
        const auto readable = [&](const QString& dic) {
            return QFileInfo(dic).isFile() && QFileInfo(affixFileOf(dic)).isFile() ? affixFileOf(dic)
                                                                                   : QString();
        };
        for (const QString& folder : folders) {
            const QString dic = folder + QLatin1Char('/') + tag + QStringLiteral(".dic");
            if (QFileInfo::exists(dic) && QFileInfo::exists(affixFileOf(dic)))
                return readable(dic);
        }
        const QByteArray tagBytes = QFile::encodeName(tag);
        const std::string_view tagName(tagBytes.constData(), size_t(tagBytes.size()));
        for (const QString& folder : folders) {
            GDir* listing = g_dir_open(QFile::encodeName(folder).constData(), 0, nullptr);
            if (!listing)
                continue;
            QString dic;
            while (const gchar* entry = g_dir_read_name(listing)) {
                const std::string_view name(entry);
                if (name.size() < tagName.size() + 4 || !name.ends_with(".dic") ||
                    !name.starts_with(tagName) ||
                    !std::ispunct(static_cast<unsigned char>(name[tagName.size()])))
                    continue;
                const QString plausible = folder + QLatin1Char('/') + QFile::decodeName(entry);
                if (QFileInfo::exists(affixFileOf(plausible))) {
                    dic = plausible;
                    break;
                }
            }
            g_dir_close(listing);
            if (!dic.isEmpty())
                return readable(dic);
        }
        return {};
    }

    // The dictionary of these files that a reader already holds, else a new one. Readers that load at the
    // same time wait for one another, so that the files are read once.
    static std::shared_ptr<const HunspellFiles> shared(const QString& aff)
    {
        static std::mutex mutex;
        static std::map<QString, std::weak_ptr<const HunspellFiles>> loaded;
        const std::lock_guard lock(mutex);
        if (std::shared_ptr<const HunspellFiles> held = loaded[aff].lock())
            return held;
        auto files = std::make_shared<HunspellFiles>();
        try {
            files->dictionary.load_aff_dic(QFile::encodeName(aff).toStdString());
        } catch (...) {
            return nullptr;
        }
        // `files` waits for the making thread before it frees anything. That thread takes this one's
        // priority.
        HunspellFiles* const making = files.get();
        files->makingForms = std::async(std::launch::async, [making] {
            making->madeForms = WordForms::of(making->dictionary);
            making->forms.store(making->madeForms.get(), std::memory_order_release);
        });
        loaded[aff] = files;
        return files;
    }

    std::shared_ptr<const HunspellFiles> files_;
};

struct KeptReader
{
    QString provider;
    QString tag;
    std::unique_ptr<DirectWordCheck> reader;
};

thread_local KeptReader keptReader;

} // namespace

void DirectWordCheck::keep(const QString& provider, const QString& tag,
                           std::unique_ptr<DirectWordCheck> reader)
{
    if (!reader)
        return;
    keptReader = KeptReader{.provider = provider, .tag = tag, .reader = std::move(reader)};
}

std::unique_ptr<DirectWordCheck> DirectWordCheck::reuse(const QString& provider, const QString& tag)
{
    if (!keptReader.reader || keptReader.provider != provider || keptReader.tag != tag)
        return nullptr;
    return std::move(keptReader.reader);
}

std::unique_ptr<DirectWordCheck> DirectWordCheck::open(const QString& provider, const QString& tag)
{
    if (tag.isEmpty() || tag.contains(QLatin1Char('/')))
        return nullptr;
    if (provider == QLatin1String("aspell"))
        return AspellCheck::open(tag);
    if (provider == QLatin1String("hunspell"))
        return HunspellFilesCheck::open(tag);
    return nullptr;
}

} // namespace platform
