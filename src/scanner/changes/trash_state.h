#pragma once

// The model's private state and steps of the Trash and the empty folders (changes/trash.cpp).

#include "scanner/scanner.h"

#include <QSet>
#include <QString>

struct Scanner::TrashState
{
    QSet<QString> keptEmptyFolders_; // empty folders unticked or put off, until quit

    // The concern's private steps; each takes the model it works on.
    // markedURLs() as paths.
    static QStringList markedPaths(const Scanner& model);
    // The Trash road: nested items dropped, protected places refused, the rest moved as one batch,
    // recorded, logged and reported. Paths as filePath() gives them.
    static void moveToTrash(Scanner& model, const QStringList& paths);
    // `issues` and `allItems` without the items at or inside the given paths, in parts on a few threads
    // or all on this one. It only reads the lists, so the Trash road works it out on a thread of its own
    // while the Trash moves the items (which has threads of its own at work).
    struct PrunedResults
    {
        QList<Issue> issues;
        QList<QUrl> allItems;
    };
    static PrunedResults prunedResults(const Scanner& model, const QStringList& movedPaths,
                                       bool onOneThread = false);
    // Drops every trace of the moved items (and of everything inside them) from the results, in one pass;
    // `pruned`, when given, is prunedResults(movedPaths) worked out beforehand.
    static void removeFromResults(Scanner& model, const QStringList& movedPaths,
                                  std::optional<PrunedResults> pruned = std::nullopt);
};
