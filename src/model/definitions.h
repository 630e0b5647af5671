#pragma once

// Short definitions of English words, shown under spelling suggestions: "noun · the round fruit of a
// tree …". Entries come from the source the application gives (the system's dictionary: the platform
// layer's WordNet reader, platform::wordNetEntries()) and are cut down to the part of speech and the
// first sense. Every word is looked up at most once per run: hits
// and misses are both remembered for the life of the process and never stored.
//
// Main thread only (the panels ask while they draw); the tables have no lock.

#include "model/types.h"

#include <QString>

#include <functional>
#include <optional>

namespace WordDefinitions {

// The one-line definition of a word in the given checking language: none unless the language is English,
// for an empty text, a phrase (it holds a space) or a text without a letter. Spaces and tabs around the
// word and its case do not matter ("  Apple " shares the entry of "apple").
std::optional<QString> shortDefinition(const QString& word, SpellLanguage language);

// The short definition made from the raw text of a dictionary entry: part of speech, " · " and the first
// sense, at most 110 characters after the separator (cut at a word, ending in "…"); the sense alone when
// no part of speech is named; none when nothing is left.
std::optional<QString> shorten(const QString& entry);

// The raw text of the dictionary's entry for the word exactly as given, or none. Not remembered.
std::optional<QString> full(const QString& word);

// Where entries come from: the raw text of the entry for a word exactly as given, or none. There is none
// until the application gives one; without a source no word has a definition.
using EntrySource = std::function<std::optional<QString>(const QString& word)>;
// Replaces the source (an empty one leaves none) and starts the remembered hits and misses afresh. The
// application gives its source once at launch; tests give their own.
void setEntrySource(EntrySource source);

} // namespace WordDefinitions
