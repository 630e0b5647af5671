#pragma once

// The model operations that the main window calls and that come with later parts of the model
// (deletion marks and the Trash, clean-ups, the Rename Tools, exports). Each call is
// resolved when this file is compiled: where the model has the operation the call goes straight to it; where
// it does not yet, the command is offered disabled (can…() is false) and the call does nothing, or, for a
// plain reading of published state, the view works it out from that state. missing() lists what is not
// there, so that nothing stays unwired unnoticed.
//
// The templates take the model type as a parameter only so that an absent member is not an error.

#include "model/types.h"
#include "scanner/scanner.h"

#include <QCollator>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <concepts>
#include <optional>

namespace ModelCalls {

// --- deletion marks and the Trash ---

template <typename S> bool isMarked(const S& s, const QUrl& url)
{
    if constexpr (requires {
                      {
                          s.isMarked(url)
                          } -> std::convertible_to<bool>;
                  })
        return s.isMarked(url);
    else
        return s.markedForTrash().contains(filePath(url));
}

template <typename S> void setMarked(S& s, const QUrl& url, bool marked)
{
    if constexpr (requires { s.setMarked(url, marked); }) {
        s.setMarked(url, marked);
    } else {
        QSet<QString> paths = s.markedForTrash();
        if (marked)
            paths.insert(filePath(url));
        else
            paths.remove(filePath(url));
        s.setMarkedForTrash(paths);
    }
}

// The marked items that still exist, sorted by name in the file manager's order.
template <typename S> QList<QUrl> markedURLs(const S& s)
{
    if constexpr (requires {
                      {
                          s.markedURLs()
                          } -> std::convertible_to<QList<QUrl>>;
                  }) {
        return s.markedURLs();
    } else {
        QList<QUrl> urls;
        for (const QString& path : s.markedForTrash()) {
            const QFileInfo info(path);
            if (info.exists() || info.isSymLink())
                urls << QUrl::fromLocalFile(path);
        }
        QCollator collator;
        collator.setNumericMode(true);
        std::sort(urls.begin(), urls.end(), [&collator](const QUrl& a, const QUrl& b) {
            return collator.compare(lastPathComponent(a), lastPathComponent(b)) < 0;
        });
        return urls;
    }
}

template <typename S = Scanner> constexpr bool canTrashMarked = requires(S& s)
{
    s.trashMarked();
};
template <typename S> bool trashMarked(S& s)
{
    if constexpr (canTrashMarked<S>) {
        s.trashMarked();
        return true;
    } else {
        return false;
    }
}

template <typename S = Scanner> constexpr bool canToggleMarksOnSelection = requires(S& s)
{
    s.toggleMarksOnSelection();
};
template <typename S> bool toggleMarksOnSelection(S& s)
{
    if constexpr (canToggleMarksOnSelection<S>) {
        s.toggleMarksOnSelection();
        return true;
    } else {
        return false;
    }
}

// Unmarks every item at once.
template <typename S> void clearMarks(S& s)
{
    if constexpr (requires { s.clearMarks(); })
        s.clearMarks();
    else
        s.setMarkedForTrash({});
}

template <typename S = Scanner> constexpr bool canTrashEmptyFolders = requires(S& s)
{
    s.trashEmptyFolders();
};
template <typename S> bool trashEmptyFolders(S& s)
{
    if constexpr (canTrashEmptyFolders<S>) {
        s.trashEmptyFolders();
        return true;
    } else {
        return false;
    }
}

// --- clean-ups ---

// The issues that carry at least one spacing or dash clean-up.
template <typename S> qsizetype cleanupCount(const S& s)
{
    if constexpr (requires {
                      {
                          s.cleanupCount()
                          } -> std::convertible_to<qsizetype>;
                  })
        return s.cleanupCount();
    else
        return std::count_if(s.issues().cbegin(), s.issues().cend(),
                             [](const Issue& issue) { return !issue.cleanups.isEmpty(); });
}

template <typename S = Scanner> constexpr bool canFixAllCleanups = requires(S& s)
{
    s.fixAllCleanups();
};
template <typename S> bool fixAllCleanups(S& s)
{
    if constexpr (canFixAllCleanups<S>) {
        s.fixAllCleanups();
        return true;
    } else {
        return false;
    }
}

template <typename S = Scanner> constexpr bool canFixCleanups = requires(S& s, QList<Issue> issues)
{
    s.fixCleanups(issues, std::nullopt);
}
|| requires(S& s, QList<Issue> issues)
{
    s.fixCleanups(issues);
};
// Every clean-up kind of the given issues.
template <typename S> bool fixCleanups(S& s, const QList<Issue>& issues)
{
    if constexpr (requires { s.fixCleanups(issues, std::nullopt); }) {
        s.fixCleanups(issues, std::nullopt);
        return true;
    } else if constexpr (requires { s.fixCleanups(issues); }) {
        s.fixCleanups(issues);
        return true;
    } else {
        return false;
    }
}

// --- Rename Tools ---

// Offered once the main window can show the Rename Tools sheet as well (the model has the operation).
inline constexpr bool renameToolsSheetShown = false;
template <typename S = Scanner>
constexpr bool canOpenBatch = renameToolsSheetShown && requires(S& s, BatchTool tool, std::optional<ItemScope> scope)
{
    s.openBatch(tool, scope);
};
template <typename S> bool openBatch(S& s, BatchTool tool, std::optional<ItemScope> scope)
{
    if constexpr (canOpenBatch<S>) {
        s.openBatch(tool, scope);
        return true;
    } else {
        return false;
    }
}

// --- exports ---

template <typename S = Scanner> constexpr bool canExportResults = requires(S& s)
{
    s.exportResults();
};
template <typename S> bool exportResults(S& s)
{
    if constexpr (canExportResults<S>) {
        s.exportResults();
        return true;
    } else {
        return false;
    }
}

// The operations above that the model does not have yet.
inline QStringList missing()
{
    QStringList names;
    const auto note = [&names](bool present, const char* name) {
        if (!present)
            names << QString::fromLatin1(name);
    };
    note(canTrashMarked<>, "trashMarked");
    note(canToggleMarksOnSelection<>, "toggleMarksOnSelection");
    note(canTrashEmptyFolders<>, "trashEmptyFolders");
    note(canFixCleanups<>, "fixCleanups");
    note(canFixAllCleanups<>, "fixAllCleanups");
    note(canExportResults<>, "exportResults");
    note(canOpenBatch<>, "openBatch");
    return names;
}

} // namespace ModelCalls
