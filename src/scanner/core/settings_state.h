#pragma once

// The model's private state and steps of the settings and start-up (core/settings.cpp, core/startup.cpp): the
// warnings held for the next scan and whether a failed save has been shown.

#include "scanner/scanner.h"

#include <QString>

#include <optional>

struct Scanner::SettingsState
{
    // A start-up warning (another instance, damaged settings, the safety copy), or a report carried on
    // (carryStatusIntoNextScan), that the next scan's texts carry on, so that it is not wiped away unseen.
    std::optional<QString> heldWarning_;
    bool saveFailureShown_ = false; // the first failed save of settings or safety copy is on the status line

    // The concern's private steps; each takes the model it works on.
    static void saveSetting(Scanner& model, Property setting);
    static void spellLanguageSteps(Scanner& model);
};
