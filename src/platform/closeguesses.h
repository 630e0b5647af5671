#pragma once

// Quick guesses for a misspelled word: the words one slip away from it that the dictionary accepts. A
// dictionary's own guesses cost tens of milliseconds a word with some languages (hunspell's French and
// German ones search their whole word list); these cost a few hundred to a few thousand checks of
// microseconds each. See docs/ARCHITECTURE.md, "Provider order, by measurement".

#include <QString>
#include <QStringList>

#include <functional>
#include <string_view>

namespace platform {

// Whether the quick guesses are used for a language (a two-letter code): only where they were measured to
// guess right first at least as often as the dictionary's own guesses.
bool hasCloseGuesses(const QString& languageCode);

// The words one slip away from `word` (in NFC) that `isWord` accepts, most likely first, at most `limit`.
// The slips, cheapest first: a noun written in lower case ("haus" for "Haus"), a word typed without its
// accents, cedillas or tildes ("ete" for "été", "cancion" for "canción", up to three of them), both at
// once ("ubung" for "Übung"), a letter doubled or not doubled, two neighbours swapped, a letter missing, a
// letter too many, a wrong vowel; then a wrong consonant, a letter moved, two words run together. The
// costlier slips are tried only when the cheaper ones find nothing, and the other slips of a word in lower
// case are tried with a capital too only when nothing else is found; then, in German, two words run
// together of which one or both are nouns
// ("genickschlagherumlungern": "Genickschlag herumlungern"). A word in title case is changed as its
// lower-case form and handed back in title case. Empty when nothing is found, or for words these slips do
// not cover (other capitals, characters that are not letters, a language without quick guesses), where the
// dictionary's own guesses serve. `mayBeWord`, when given, is asked first with the candidate in UTF-8 and
// returns false only for a candidate that `isWord` would reject: a cheaper way to sort out most of them.
QStringList closeGuesses(const QString& word, const QString& languageCode,
                         const std::function<bool(const QString&)>& isWord, qsizetype limit = 15,
                         const std::function<bool(std::string_view)>& mayBeWord = {});

} // namespace platform
