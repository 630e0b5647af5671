#pragma once

// The model's private state of the selection and focus (core/selection.cpp, core/quicklook.cpp).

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
};
