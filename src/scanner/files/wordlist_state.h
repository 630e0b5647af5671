#pragma once

// The model's private state and steps of My Word List (files/wordlist.cpp; its file, the hyphenated
// words and the backup in files/; its loading at start-up in core/startup.cpp).

#include "scanner/files/wordlist_file.h"
#include "scanner/scanner.h"

#include <QSet>
#include <QString>

struct Scanner::WordListState
{
    QSet<QString> personalSet_;   // My Word List by key (Text::wordKey)
    bool safetyCopyHeld_ = false; // an unreadable safety copy could not be set aside: it is never replaced

    // The concern's private steps; each takes the model it works on.
    // My Word List's order: the user's language, letter case ignored, stable.
    static QStringList inListOrder(QStringList words);
    // addToWordList() without the message: the refusal text, if the word was refused.
    static std::optional<QString> addToWordListIfFit(Scanner& model, const QString& word);
    // What addWordsToWordList() makes of the words: the new ones in order, all accepted ones lower-cased,
    // and those refused.
    struct WordListAddition
    {
        QStringList added;
        QSet<QString> accepted;
        WordListFile::SkippedWords skipped;
    };
    static WordListAddition wordListAddition(const Scanner& model, const QStringList& words);
    // Why My Word List with these new words could not be saved (the settings would pass their size
    // limit), with how many of them would fit; nothing when it could.
    static std::optional<QString> wordListRoomProblem(const Scanner& model, const QStringList& added);
    // Checks again, under their own identifiers, the issues whose names hold one of the words (any case);
    // those that come out clean leave the results.
    static void recheck(Scanner& model, const QStringList& words);
    // My Word List at start-up: mended from the safety copy when the stored list has gone. Gives the text
    // for the status line, if there is one.
    static std::optional<QString> loadWordList(Scanner& model);
    // Words of a safety copy newer than the settings that the stored list lacks, put back; the status
    // text then, or when the copy is too large to read.
    static std::optional<QString> wordsBackFromSafetyCopy(Scanner& model, const QString& copyPath);
};
