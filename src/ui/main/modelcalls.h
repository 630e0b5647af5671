#pragma once

// The model operations that the main window calls and that come with later parts of the model
// (the Rename Tools). Each call is
// resolved when this file is compiled: where the model has the operation the call goes straight to it; where
// it does not yet, the command is offered disabled (can…() is false) and the call does nothing, or, for a
// plain reading of published state, the view works it out from that state. missing() lists what is not
// there, so that nothing stays unwired unnoticed.
//
// The templates take the model type as a parameter only so that an absent member is not an error.

#include "model/types.h"
#include "scanner/scanner.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <concepts>
#include <optional>

namespace ModelCalls {

// --- Rename Tools ---

// Offered once the main window can show the Rename Tools sheet as well (the model has the operation).
inline constexpr bool renameToolsSheetShown = true;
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

// The operations above that the model does not have yet.
inline QStringList missing()
{
    QStringList names;
    const auto note = [&names](bool present, const char* name) {
        if (!present)
            names << QString::fromLatin1(name);
    };
    note(canOpenBatch<>, "openBatch");
    return names;
}

} // namespace ModelCalls
