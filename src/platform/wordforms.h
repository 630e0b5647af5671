#pragma once

// Every word form a hunspell dictionary can make, in lower case, kept as fingerprints: a fast way to rule out
// most of the quick guesses' candidates before the dictionary itself is asked. A German or French check of a
// word that is not there costs the dictionary ten microseconds or more (every way to strip its affixes, and
// in German every way to cut it into a compound, is looked up); a look at the fingerprints costs a fraction
// of that. The forms are a superset of what the dictionary accepts, so a word they rule out is one the
// dictionary rejects, and a word they let through is still checked by it. See docs/ARCHITECTURE.md, "Quick
// guesses".
//
// Nuspell's interface gives no way to list a dictionary's roots and affixes, so the forms are read from
// its private structures, whose layout is that of one release of the library (the build records which and
// checks its headers against it). The forms are made only when the library loaded is that release; with
// any other, every word goes to the dictionary.

#include <nuspell/dictionary.hxx>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class WordForms
{
public:
    // The forms of a loaded dictionary, or nothing when it uses a rule they do not follow (compounds joined
    // with a changed or dropped letter) or makes more than `mostForms` of them, where every word has to go to
    // the dictionary. Takes a few hundred milliseconds and 8 MB for a large German or French dictionary
    // (about 400,000 forms); the limit keeps a dictionary with far more to 64 MB.
    static constexpr size_t defaultMostForms = 4'000'000;
    static std::unique_ptr<WordForms> of(const nuspell::Dictionary& dictionary,
                                         size_t mostForms = defaultMostForms);
    // As of() for a dictionary read by the Nuspell library of release `nuspellVersion`: nothing, and a
    // note on the standard error once, unless that is layoutVersion().
    static std::unique_ptr<WordForms> of(const nuspell::Dictionary& dictionary, size_t mostForms,
                                         std::string_view nuspellVersion);

    // The Nuspell release whose structures the forms are read from; empty when this build was made with
    // the headers of another release and leaves the forms out.
    static std::string_view layoutVersion();
    // The release of the Nuspell library this process has loaded ("5.1.2"), as its file is named; empty
    // when no such file is loaded.
    static std::string loadedNuspellVersion();
    // The release in the name of a Nuspell library file ("/usr/lib/libnuspell.so.5.1.2": "5.1.2"); empty
    // for a file of another name.
    static std::string nuspellVersionOfFile(std::string_view path);

    // False only when the dictionary surely rejects the UTF-8 word (one word, without spaces).
    bool mayAccept(std::string_view word) const;

    // How many fingerprints are held (forms, and for compounds the beginnings of forms too).
    size_t size() const { return count_; }

private:
    struct Tables;
    WordForms(const nuspell::Dictionary& dictionary, size_t mostForms);

    // What a text is: a form (kindWhole), a part of compounds (kindPart), the beginning of a part (neither).
    static constexpr unsigned kindWhole = 1;
    static constexpr unsigned kindPart = 2;
    static constexpr unsigned kindMask = 3;
    void insert(uint64_t hash, unsigned kinds);
    std::optional<unsigned> find(uint64_t hash) const;
    void grow();

    // The bytes of a text, one bit each: a text holds a string only when it holds every byte of it.
    using ByteSet = std::array<uint64_t, 4>;
    static ByteSet bytesOf(std::string_view text);
    static bool holdsAnyOf(std::string_view text, const ByteSet& bytes);
    bool mayBeConverted(std::string_view word) const;
    void makeFilter();

    const nuspell::Dictionary& dictionary_;
    std::vector<ByteSet> conversionBytes_; // of each text the dictionary's input conversion replaces
    ByteSet conversionKeys_{};             // of each of those texts its byte rarest in the dictionary's roots
    ByteSet specialBytes_{};               // those, and the first byte of each break
    bool compounds_ = false;
    size_t minimumPart_ = 1;
    std::vector<uint64_t> slots_; // a form's hash with bit 0 set for a whole form; 0 is an empty slot
    // Two bits of the slot's hash for every text held, in a table small enough to stay in a core's cache:
    // most candidates are no form, and a look here answers for most of them without reading the slots.
    std::vector<uint64_t> filter_;
    size_t filterMask_ = 0;
    size_t count_ = 0;
    size_t mostForms_ = 0;
    bool tooMany_ = false;
};

} // namespace platform
