#pragma once

// A small reader of the WordNet 3.0 database files (Debian's wordnet-base, /usr/share/wordnet): the
// sorted index of each part of speech (index.noun …), searched by halving the file, one seek into the
// matching data file (data.noun …) for each sense, and WordNet's own rules for finding the base form of
// a plural or inflected word (the exception lists noun.exc … and the suffix rules).
//
// Files are opened on the first look-up and stay open; the exception lists are read whole then (they are
// small). A missing or damaged file means "no entry", never an error. Not thread-safe: one instance
// belongs to one thread.

#include "model/definitions.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

class QFile;

namespace platform {

class WordNet
{
public:
    enum class PartOfSpeech { noun, verb, adjective, adverb };

    // What WordNet knows of a word in one part of speech.
    struct Entry
    {
        PartOfSpeech partOfSpeech = PartOfSpeech::noun;
        QString lemma;           // the base form found in the index ("apple" for "apples")
        QStringList senses;      // glosses, most frequent sense first
        int taggedSenses = 0;    // senses met in WordNet's tagged texts
        int firstSenseCount = 0; // how often the most frequent sense was met there
    };

    // Where Debian installs the database.
    static QString defaultFolder();

    explicit WordNet(QString folder = defaultFolder());
    ~WordNet();
    WordNet(const WordNet&) = delete;
    WordNet& operator=(const WordNet&) = delete;

    // "noun", "verb", "adjective", "adverb".
    static QString name(PartOfSpeech partOfSpeech);

    // The word's entries, one per part of speech in which it or one of its base forms is listed. The word
    // itself comes before base forms; then the part of speech whose most frequent sense was met more often
    // in WordNet's tagged texts (cntlist.rev), then the one with more senses met there; then noun, verb,
    // adjective, adverb. Case is ignored.
    QList<Entry> lookUp(const QString& word);

    // The entries as one text laid out like a dictionary entry: the headword, an empty pronunciation,
    // then each part of speech with its numbered senses, parts separated by " | ":
    //   "apple | | noun 1 fruit with red or yellow … 2 native Eurasian tree …"
    // None when WordNet has no entry.
    std::optional<QString> entryText(const QString& word);

    // The base forms of the word in one part of speech that are in the index: the word itself when it is
    // listed, else the exception list's forms, else those the suffix rules give. Lower-cased.
    QStringList baseForms(const QString& word, PartOfSpeech partOfSpeech);

private:
    struct Files;
    Files& files(PartOfSpeech partOfSpeech);
    // The index line of the lemma (lower-case, spaces as "_"), if listed.
    std::optional<QByteArray> indexLine(PartOfSpeech partOfSpeech, const QByteArray& lemma);
    std::optional<QString> gloss(PartOfSpeech partOfSpeech, qint64 offset);
    int firstSenseCount(PartOfSpeech partOfSpeech, const QByteArray& lemma);

    QString folder_;
    std::array<std::unique_ptr<Files>, 4> files_;
    std::unique_ptr<QFile> senseCounts_; // cntlist.rev, opened on first use
};

// The source of the word definitions (model/definitions.h): entryText() of one reader of the database in
// `folder`, made on the first look-up. Main thread only, as the definitions are.
WordDefinitions::EntrySource wordNetEntries(const QString& folder = WordNet::defaultFolder());

} // namespace platform
