#pragma once

// The General tab of the Settings window: eight sections of switches, a language picker and a text field
// bound to the model's settings, the backup and restore buttons with their result line, and the rename
// log. Each control has the setting's key as its object name ("recursive", "spellLanguage"…).

#include <QWidget>

#include <functional>

class Scanner;

class GeneralSettings : public QWidget
{
    Q_OBJECT
public:
    // `startupToggles` makes the update checker's start-up switch (the third row of the first section);
    // without it the row is left out.
    GeneralSettings(Scanner& scanner, const std::function<QWidget*()>& startupToggles,
                    QWidget* parent = nullptr);
};
