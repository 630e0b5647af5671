#pragma once

// The model's private state and steps of ignoring and learning (core/words.cpp, changes/wholename.cpp): the
// words and clean-ups turned down for this session, and the words taught to the system dictionary.

#include "scanner/scanner.h"

#include <QSet>
#include <QString>

struct Scanner::WordsState
{
    QSet<QString> ignored_;         // keys of the words ignored for this session
    QSet<QString> learned_;         // words taught to the system dictionary in this session, composed
    QSet<QString> ignoredCleanups_; // "<path>|<clean-up kind>" the user turned down

    // The concern's private steps; each takes the model it works on.
    // Drops the misspellings written in exactly these (composed) forms.
    static void removeFormsFromResults(Scanner& model, const QSet<QString>& composedForms);
    // Drops every misspelling whose word, as written, `drop` accepts; issues left with nothing leave.
    static void dropFromResults(Scanner& model, const std::function<bool(const QString& word)>& drop);
};
