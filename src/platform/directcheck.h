#pragma once

// A second reader of the dictionary that serves a language, used to sort out the many candidate words of the
// quick guesses (closeGuesses) and, where aspell serves and in French and Spanish, to answer plain checks
// while no word list can change the answer. Enchant's own check reads the state of the personal word list
// and of the exclude list from disk on every call (two stat() calls), which costs more than the check itself
// with aspell and a fifth of it with hunspell; this one asks the dictionary alone, in memory. It answers for
// the dictionary only: the checker applies the personal and exclude lists, through Enchant whenever they
// hold words. See docs/ARCHITECTURE.md, "Spell checker".

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class DirectWordCheck
{
public:
    virtual ~DirectWordCheck() = default;
    // Whether the dictionary knows every word of the UTF-8 text (words are separated by single spaces).
    virtual bool accepts(const QByteArray& text) const = 0;
    // Whether the dictionary turns down a word of the text (an error in the dictionary is neither).
    virtual bool rejects(const QByteArray& text) const { return !accepts(text); }
    // The dictionary's own guesses for a word, best first, where the reader makes them (aspell's speller
    // does, as Enchant's provider asks it; the speller keeps memory for each until it is freed); nothing
    // where it does not.
    virtual std::optional<std::vector<std::string>> guesses(const QByteArray& /*word*/) const
    {
        return std::nullopt;
    }

    // A reader of the dictionary that Enchant's `provider` ("aspell", "hunspell") opens for `tag`, or
    // nothing when there is none for that provider or its files are missing. Loading a hunspell dictionary
    // takes 50–120 ms.
    static std::unique_ptr<DirectWordCheck> open(const QString& provider, const QString& tag);

    // A scan's worker makes its spell checker afresh every few hundred guesses; the reader of the one it
    // lets go is kept for the next, on the same thread, instead of being loaded again. keep() holds one
    // reader per thread (freed when the thread ends); reuse() hands it over when it reads that
    // dictionary, else nothing.
    static void keep(const QString& provider, const QString& tag, std::unique_ptr<DirectWordCheck> reader);
    static std::unique_ptr<DirectWordCheck> reuse(const QString& provider, const QString& tag);
};

} // namespace platform
