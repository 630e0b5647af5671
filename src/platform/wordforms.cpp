#include "platform/wordforms.h"

#include <QChar>

#include <link.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iterator>
#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_map>

namespace platform {

std::string_view WordForms::layoutVersion()
{
#ifdef QUILLVANE_NUSPELL_LAYOUT
    return QUILLVANE_NUSPELL_LAYOUT;
#else
    return {};
#endif
}

std::string WordForms::nuspellVersionOfFile(std::string_view path)
{
    constexpr std::string_view prefix = "libnuspell.so.";
    const std::string_view name = path.substr(path.rfind('/') + 1);
    if (!name.starts_with(prefix))
        return {};
    return std::string(name.substr(prefix.size()));
}

// The library's file is found among the objects loaded and followed to the file its links lead to, whose
// name carries the full release ("libnuspell.so.5" leads to "libnuspell.so.5.1.2"): the soname stays the
// same across the releases of a major version, and so may load one whose layout differs.
std::string WordForms::loadedNuspellVersion()
{
    std::string version;
    dl_iterate_phdr(
        [](dl_phdr_info* object, size_t, void* found) {
            const std::string_view path = object->dlpi_name ? object->dlpi_name : "";
            if (!path.substr(path.rfind('/') + 1).starts_with("libnuspell.so"))
                return 0;
            char* const real = ::realpath(object->dlpi_name, nullptr);
            *static_cast<std::string*>(found) = nuspellVersionOfFile(real ? std::string_view(real) : path);
            std::free(real);
            return 1;
        },
        &version);
    return version;
}

std::unique_ptr<WordForms> WordForms::of(const nuspell::Dictionary& dictionary, size_t mostForms)
{
    static const std::string loaded = loadedNuspellVersion();
    return of(dictionary, mostForms, loaded);
}

namespace {

// Said once for the process, on the standard error, where a desktop session's log keeps it.
void noteOtherRelease(std::string_view loaded)
{
    static std::once_flag noted;
    std::call_once(noted, [&] {
        const std::string loadedText =
            loaded.empty() ? std::string("of an unknown release") : std::string(loaded);
        if (WordForms::layoutVersion().empty())
            std::fprintf(stderr,
                         "quillvane: this build was made with the headers of a Nuspell release whose "
                         "dictionaries it does not read directly: the quick guesses ask the dictionary "
                         "about every candidate, which is slower.\n");
        else
            std::fprintf(stderr,
                         "quillvane: the Nuspell library loaded is %s, but this build reads the "
                         "dictionaries of Nuspell %s only: the quick guesses ask the dictionary about every "
                         "candidate, which is slower.\n",
                         loadedText.c_str(), std::string(WordForms::layoutVersion()).c_str());
    });
}

} // namespace

#ifndef QUILLVANE_NUSPELL_LAYOUT

std::unique_ptr<WordForms> WordForms::of(const nuspell::Dictionary&, size_t, std::string_view nuspellVersion)
{
    noteOtherRelease(nuspellVersion);
    return nullptr;
}

bool WordForms::mayAccept(std::string_view) const
{
    return true;
}

#else

namespace {

// FNV-1a over code points, then mixed (splitmix64's finaliser) for the slot and the fingerprint.
constexpr uint64_t hashSeed = 0xcbf29ce484222325ULL;

uint64_t hashStep(uint64_t hash, char32_t c)
{
    return (hash ^ uint64_t(c)) * 0x100000001b3ULL;
}

uint64_t mixed(uint64_t x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

// The next code point of UTF-8 text at `at`, or U+FFFD for a broken sequence (one byte is skipped).
char32_t nextCodePoint(std::string_view text, size_t& at)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || at + size_t(extra) >= text.size()) {
        ++at;
        return 0xFFFD;
    }
    char32_t c = lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        const unsigned char next = byte(at + size_t(i));
        if ((next & 0xC0) != 0x80) {
            ++at;
            return 0xFFFD;
        }
        c = (c << 6) | (next & 0x3F);
    }
    at += size_t(extra) + 1;
    return c;
}

// Lower case, a code point at a time (the simple mappings), as forms and candidates are compared.
char32_t folded(char32_t c)
{
    return QChar::toLower(c);
}

// Whether a word made of this code point can be ruled out: the letters of the Latin script, whose lower
// case is one code point wherever it is taken (not so for U+0130, "İ").
bool isDecidedLetter(char32_t c)
{
    return c < 0x250 && c != 0x130 && QChar::isLetter(c);
}

// What a look-up needs of each code point below U+0250, asked of Qt once instead of for every letter of
// every candidate.
struct LatinLetter
{
    char32_t folded = 0;
    bool decided = false; // isDecidedLetter()
    bool lower = false;
};

const std::array<LatinLetter, 0x250>& latinLetters()
{
    static const std::array<LatinLetter, 0x250> letters = [] {
        std::array<LatinLetter, 0x250> table{};
        for (char32_t c = 0; c < table.size(); ++c)
            table[c] = LatinLetter{folded(c), isDecidedLetter(c), QChar::isLower(c)};
        return table;
    }();
    return letters;
}

} // namespace

std::unique_ptr<WordForms> WordForms::of(const nuspell::Dictionary& dictionary, size_t mostForms,
                                         std::string_view nuspellVersion)
{
    // The structures below are those of one release; another may have moved, renamed or retyped them.
    if (nuspellVersion != layoutVersion()) {
        noteOtherRelease(nuspellVersion);
        return nullptr;
    }
    // The dictionary's data is a base class of Dictionary that its interface keeps private; an explicit
    // cast to an inaccessible base class is well defined.
    const auto& data = (const nuspell::Aff_Data&)dictionary;
    // Compounds whose parts meet with a letter dropped or changed are not concatenations of forms.
    if (data.compound_simplified_triple)
        return nullptr;
    for (const auto& pattern : data.compound_patterns) {
        if (!pattern.replacement.empty())
            return nullptr;
    }
    std::unique_ptr<WordForms> forms(new WordForms(dictionary, mostForms));
    if (forms->tooMany_)
        return nullptr;
    return forms;
}

WordForms::WordForms(const nuspell::Dictionary& dictionary, size_t mostForms)
    : dictionary_(dictionary), mostForms_(mostForms)
{
    const auto& data = (const nuspell::Aff_Data&)dictionary;
    compounds_ = data.compound_flag || data.compound_begin_flag || data.compound_middle_flag ||
                 data.compound_last_flag || !data.compound_rules.empty();
    // The dictionary's shortest part of a compound; with none given it is 3, which 1 covers too. Taken in
    // bytes, which are never fewer than the letters it may count.
    minimumPart_ = std::max<size_t>(1, data.compound_min_length);
    // The input conversion's table is the one member of its class, which its interface keeps private: a
    // standard-layout object and its first member share their address.
    static_assert(std::is_standard_layout_v<nuspell::Substr_Replacer> &&
                  sizeof(nuspell::Substr_Replacer) == sizeof(nuspell::Substr_Replacer::Table_Pairs));
    const auto& conversions =
        reinterpret_cast<const nuspell::Substr_Replacer::Table_Pairs&>(data.input_substr_replacer);
    // A word holds a text only where it holds that text's every byte, and so its rarest one: a look for
    // those bytes alone sorts out nearly every word (French converts 42 texts, each with a byte that hardly
    // any word of the language has).
    std::array<size_t, 256> rootBytes{};
    if (!conversions.empty()) {
        for (size_t bucket = 0; bucket < data.words.bucket_count(); ++bucket) {
            for (const auto& [root, flags] : data.words.bucket_data(bucket)) {
                for (const char c : root)
                    ++rootBytes[static_cast<unsigned char>(c)];
            }
        }
    }
    for (const auto& [from, to] : conversions) {
        conversionBytes_.push_back(bytesOf(from));
        if (from.empty())
            continue;
        const auto rarest = std::min_element(from.begin(), from.end(), [&](char a, char b) {
            return rootBytes[static_cast<unsigned char>(a)] < rootBytes[static_cast<unsigned char>(b)];
        });
        const auto byte = static_cast<unsigned char>(*rarest);
        conversionKeys_[byte >> 6] |= uint64_t(1) << (byte & 63);
    }
    specialBytes_ = conversionKeys_;
    for (const auto& breaks : {data.break_table.start_word_breaks(), data.break_table.middle_word_breaks(),
                               data.break_table.end_word_breaks()}) {
        for (const std::string& piece : breaks) {
            if (piece.empty())
                continue;
            const auto byte = static_cast<unsigned char>(piece.front());
            specialBytes_[byte >> 6] |= uint64_t(1) << (byte & 63);
        }
    }
    slots_.assign(size_t(1) << 16, 0);

    // A form is a word of its own; it is a part of compounds too when the root or an affix added carries
    // a compound flag, or the dictionary has compound rules (their flags are not followed: every root may
    // be a part then). Parts are kept with every beginning of theirs, for the walk through a compound.
    const char16_t compoundFlags[] = {data.compound_flag, data.compound_begin_flag, data.compound_middle_flag,
                                      data.compound_last_flag};
    // A character that no word ruled out here has (an apostrophe: "l'homme") and that no affix strips
    // again: a root or affix that adds it leads to no form that counts, and is left out.
    std::u32string stripped;
    const auto noteStripped = [&](const std::string& strip) {
        for (size_t at = 0; at < strip.size();)
            stripped += nextCodePoint(strip, at);
    };
    for (const nuspell::Suffix& suffix : data.suffixes)
        noteStripped(suffix.stripping);
    for (const nuspell::Prefix& prefix : data.prefixes)
        noteStripped(prefix.stripping);
    std::sort(stripped.begin(), stripped.end());
    stripped.erase(std::unique(stripped.begin(), stripped.end()), stripped.end());
    const auto deadEnd = [&](const std::string& text) {
        for (size_t at = 0; at < text.size();) {
            const char32_t c = nextCodePoint(text, at);
            if (!isDecidedLetter(c) && stripped.find(c) == std::u32string::npos)
                return true;
        }
        return false;
    };
    std::unordered_map<char16_t, std::vector<const nuspell::Suffix*>> suffixes;
    for (const nuspell::Suffix& suffix : data.suffixes) {
        if (!deadEnd(suffix.appending))
            suffixes[suffix.flag].push_back(&suffix);
    }
    std::unordered_map<char16_t, std::vector<const nuspell::Prefix*>> prefixes;
    for (const nuspell::Prefix& prefix : data.prefixes) {
        if (!deadEnd(prefix.appending))
            prefixes[prefix.flag].push_back(&prefix);
    }

    // The roots are walked in a few parts at once, each on a thread of its own (the forms take several
    // times as long to make as the dictionary takes to load, and until they are there every candidate goes
    // to the dictionary); the forms found go into the table in batches, one part at a time.
    std::mutex tableLock;
    std::atomic<bool> stop = false;
    const auto walk = [&](size_t firstBucket, size_t endBucket) {
        std::vector<std::pair<uint64_t, unsigned>> pending;
        constexpr size_t pendingMost = 1 << 14;
        const auto flush = [&] {
            const std::lock_guard lock(tableLock);
            for (const auto& [hash, kinds] : pending)
                insert(hash, kinds);
            pending.clear();
            if (tooMany_)
                stop.store(true, std::memory_order_relaxed);
        };
        const nuspell::Flag_Set* rootFlags = nullptr;
        std::vector<char32_t> points;
        const auto emit = [&](const std::string& form, const std::u16string& added) {
            bool part = compounds_ && !data.compound_rules.empty();
            for (const char16_t flag : compoundFlags) {
                if (flag && (rootFlags->contains(flag) || added.find(flag) != std::u16string::npos))
                    part = true;
            }
            points.clear();
            for (size_t at = 0; at < form.size();) {
                const char32_t c = nextCodePoint(form, at);
                if (!isDecidedLetter(c))
                    return;
                points.push_back(folded(c));
            }
            if (points.empty())
                return;
            uint64_t hash = hashSeed;
            for (size_t i = 0; i < points.size(); ++i) {
                hash = hashStep(hash, points[i]);
                const bool last = i + 1 == points.size();
                if (last)
                    pending.emplace_back(hash,
                                         kindWhole | (part && form.size() >= minimumPart_ ? kindPart : 0));
                else if (part)
                    pending.emplace_back(hash, 0u);
            }
            if (pending.size() >= pendingMost)
                flush();
        };

        // A root with up to three affixes, as the dictionary strips them: two suffixes or two prefixes at
        // most. The first affix of a kind may carry a flag of the root or of an affix already added, a second
        // one of the same kind only a flag that an affix added makes possible. Each affix's condition is
        // checked on the form it is added to, as the dictionary checks it on the form it strips the affix
        // back to.
        const auto expand = [&](auto&& self, const std::string& form, const std::u16string& added,
                                int suffixCount, int prefixCount) -> void {
            if (suffixCount + prefixCount >= 3 || stop.load(std::memory_order_relaxed))
                return;
            const auto addEach = [&](const auto& byFlag, bool second, auto&& fits, auto&& next) {
                std::u16string flags = added;
                if (!second)
                    flags.append(rootFlags->begin(), rootFlags->end());
                std::sort(flags.begin(), flags.end());
                flags.erase(std::unique(flags.begin(), flags.end()), flags.end());
                for (const char16_t flag : flags) {
                    const auto entries = byFlag.find(flag);
                    if (entries == byFlag.end())
                        continue;
                    for (const auto* affix : entries->second) {
                        if (affix->stripping.size() > form.size() || !fits(affix->stripping) ||
                            !affix->check_condition(form))
                            continue;
                        std::string derived = form;
                        affix->to_derived(derived);
                        const std::u16string nowAdded = added + std::u16string(affix->cont_flags);
                        emit(derived, nowAdded);
                        next(derived, nowAdded);
                    }
                }
            };
            if (suffixCount < 2)
                addEach(
                    suffixes, suffixCount == 1,
                    [&](const std::string& strip) {
                        return form.compare(form.size() - strip.size(), strip.size(), strip) == 0;
                    },
                    [&](const std::string& derived, const std::u16string& nowAdded) {
                        self(self, derived, nowAdded, suffixCount + 1, prefixCount);
                    });
            if (prefixCount < 2)
                addEach(
                    prefixes, prefixCount == 1,
                    [&](const std::string& strip) { return form.compare(0, strip.size(), strip) == 0; },
                    [&](const std::string& derived, const std::u16string& nowAdded) {
                        self(self, derived, nowAdded, suffixCount, prefixCount + 1);
                    });
        };

        for (size_t bucket = firstBucket; bucket < endBucket; ++bucket) {
            for (const auto& [root, flags] : data.words.bucket_data(bucket)) {
                rootFlags = &flags;
                if (stop.load(std::memory_order_relaxed))
                    return;
                if (deadEnd(root))
                    continue;
                emit(root, std::u16string());
                expand(expand, root, std::u16string(), 0, 0);
            }
        }
        flush();
    };
    const size_t buckets = data.words.bucket_count();
    constexpr size_t parts = 4;
    std::vector<std::future<void>> others;
    for (size_t part = 1; part < parts; ++part)
        others.push_back(
            std::async(std::launch::async, walk, buckets * part / parts, buckets * (part + 1) / parts));
    walk(0, buckets / parts);
    for (std::future<void>& other : others)
        other.get();
    if (tooMany_)
        return;
    makeFilter();
}

// About eight bits of the filter for every text held (half a megabyte for a large German or French
// dictionary), two of them set for each: about one look in twenty at a text not held finds both set.
void WordForms::makeFilter()
{
    size_t words = 64;
    while (words * 64 < count_ * 8)
        words *= 2;
    filter_.assign(words, 0);
    filterMask_ = words - 1;
    for (const uint64_t slot : slots_) {
        if (slot != 0)
            filter_[(slot >> 40) & filterMask_] |=
                (uint64_t(1) << ((slot >> 34) & 63)) | (uint64_t(1) << ((slot >> 28) & 63));
    }
}

bool WordForms::holdsAnyOf(std::string_view text, const ByteSet& bytes)
{
    return std::any_of(text.begin(), text.end(), [&](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (bytes[byte >> 6] >> (byte & 63)) & 1;
    });
}

WordForms::ByteSet WordForms::bytesOf(std::string_view text)
{
    ByteSet bytes{};
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        bytes[byte >> 6] |= uint64_t(1) << (byte & 63);
    }
    return bytes;
}

// Whether some text of the input conversion may occur in the word: the conversion replaces only where
// one does, and checking its table at every place of every candidate costs more than the rest of the
// look-up (French converts 42 texts: apostrophes, ligatures, decomposed accents).
bool WordForms::mayBeConverted(std::string_view word) const
{
    if (conversionBytes_.empty())
        return false;
    if (!holdsAnyOf(word, conversionKeys_))
        return false;
    const ByteSet held = bytesOf(word);
    return std::any_of(conversionBytes_.begin(), conversionBytes_.end(), [&](const ByteSet& needed) {
        for (size_t i = 0; i < needed.size(); ++i) {
            if ((needed[i] & ~held[i]) != 0)
                return false;
        }
        return true;
    });
}

void WordForms::insert(uint64_t hash, unsigned kinds)
{
    if (count_ >= mostForms_) {
        tooMany_ = true;
        return;
    }
    if ((count_ + 1) * 2 > slots_.size())
        grow();
    const uint64_t key = mixed(hash) | kindMask | 4u;
    const size_t mask = slots_.size() - 1;
    for (size_t at = (key >> 3) & mask;; at = (at + 1) & mask) {
        uint64_t& slot = slots_[at];
        if (slot == 0) {
            slot = (key & ~uint64_t(kindMask)) | kinds;
            ++count_;
            return;
        }
        if ((slot | kindMask) == key) {
            slot |= kinds;
            return;
        }
    }
}

std::optional<unsigned> WordForms::find(uint64_t hash) const
{
    const uint64_t key = mixed(hash) | kindMask | 4u;
    const uint64_t bits = (uint64_t(1) << ((key >> 34) & 63)) | (uint64_t(1) << ((key >> 28) & 63));
    if ((filter_[(key >> 40) & filterMask_] & bits) != bits)
        return std::nullopt;
    const size_t mask = slots_.size() - 1;
    for (size_t at = (key >> 3) & mask;; at = (at + 1) & mask) {
        const uint64_t slot = slots_[at];
        if (slot == 0)
            return std::nullopt;
        if ((slot | kindMask) == key)
            return unsigned(slot & kindMask);
    }
}

void WordForms::grow()
{
    std::vector<uint64_t> old(slots_.size() * 2, 0);
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (const uint64_t slot : old) {
        if (slot == 0)
            continue;
        size_t at = (slot >> 3) & mask;
        while (slots_[at] != 0)
            at = (at + 1) & mask;
        slots_[at] = slot;
    }
}

bool WordForms::mayAccept(std::string_view word) const
{
    const auto& data = (const nuspell::Aff_Data&)dictionary_;
    // What the dictionary does to a word before it looks it up: its input conversions, then the characters
    // it ignores. A word it would break into pieces (at a hyphen, say) is left to it.
    // Most words hold none of the bytes that begin a conversion's text or a break, and go straight on.
    std::string changed; // only where the dictionary changes the word
    std::string_view text = word;
    if (!data.ignored_chars.empty() || holdsAnyOf(word, specialBytes_)) {
        if (mayBeConverted(word)) {
            changed = word;
            data.input_substr_replacer.replace(changed);
            text = changed;
        }
        if (!data.ignored_chars.empty()) {
            std::string kept;
            for (size_t at = 0; at < text.size();) {
                const size_t from = at;
                nextCodePoint(text, at);
                if (data.ignored_chars.find(text.substr(from, at - from)) == std::string::npos)
                    kept.append(text, from, at - from);
            }
            changed = std::move(kept);
            text = changed;
        }
        for (const auto& breaks :
             {data.break_table.start_word_breaks(), data.break_table.middle_word_breaks(),
              data.break_table.end_word_breaks()}) {
            for (const std::string& piece : breaks) {
                if (!piece.empty() && text.find(piece) != std::string::npos)
                    return true;
            }
        }
    }

    // Only words of Latin letters are ruled out; a word in capitals goes through the dictionary's other
    // spellings of capitals too (ß as ss), so it is left to the dictionary.
    char32_t points[64];
    size_t count = 0;
    bool lower = false;
    const std::array<LatinLetter, 0x250>& letters = latinLetters();
    for (size_t at = 0; at < text.size();) {
        const char32_t c = nextCodePoint(text, at);
        if (count == std::size(points) || c >= letters.size() || !letters[c].decided)
            return true;
        lower = lower || letters[c].lower;
        points[count++] = letters[c].folded;
    }
    if (count == 0 || !lower)
        return true;

    uint64_t whole = hashSeed;
    for (size_t i = 0; i < count; ++i)
        whole = hashStep(whole, points[i]);
    if (const std::optional<unsigned> kinds = find(whole); kinds && *kinds & kindWhole)
        return true;
    if (!compounds_)
        return false;
    // A compound: two parts or more, each beginning where the one before ends.
    bool reached[std::size(points) + 1] = {true};
    for (size_t from = 0; from < count; ++from) {
        if (!reached[from])
            continue;
        uint64_t hash = hashSeed;
        for (size_t to = from; to < count; ++to) {
            hash = hashStep(hash, points[to]);
            const std::optional<unsigned> kinds = find(hash);
            if (!kinds)
                break;
            if (*kinds & kindPart) {
                if (to + 1 == count && from > 0)
                    return true;
                reached[to + 1] = true;
            }
        }
    }
    return false;
}

#endif

} // namespace platform
