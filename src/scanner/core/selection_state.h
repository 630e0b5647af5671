#pragma once

// The model's private state and steps of the selection and focus (core/selection.cpp, core/quicklook.cpp).

#include "scanner/scanner.h"

#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

struct Scanner::SelectionState
{
    MainWindowPort mainWindow_;
    // The selections as the upkeep last left them: valid for `issues`, so an append cannot change them.
    QSet<QUuid> checkedSelection_;
    std::optional<QString> checkedWordKey_;
    std::function<KeyWindowFacts()> keyWindowProbe_; // Quick Look (core/quicklook.cpp)

    // The concern's private steps; each takes the model it works on.
    static void rememberSelectionsChecked(Scanner& model);
    static void selectNextWordIfFixed(Scanner& model, const QList<Issue>& previous);
};
