#pragma once

// The model's private state and steps of the export and import panels (files/file_panels.cpp; the
// exports and imports of files/ ask through them) and of the settings backup's restore (files/backup.cpp).

#include "scanner/scanner.h"

#include <QHash>
#include <QString>

class QJsonObject;

struct Scanner::FilesState
{
    QHash<QString, QString> panelFolders_; // a panel's title -> the folder of the file last chosen in it

    // The concern's private steps; each takes the model it works on.
    // The panels of the exports and imports, by title (files/file_panels.cpp). Each starts in the folder
    // last chosen in it while the application runs, else in the scanned folder, else in Documents, else
    // in the home folder: never in the working folder the program was started from.
    static std::optional<QString> askWhereToSave(Scanner& model, const QString& title,
                                                 const QString& proposedName, const QString& contentType);
    static std::optional<QString> askForFileToRead(Scanner& model, const QString& title,
                                                   const QString& message, const QStringList& contentTypes);
    static QString panelStartFolder(const Scanner& model, const QString& title);
    static std::optional<QString> rememberPanelChoice(Scanner& model, const QString& title,
                                                      std::optional<QString> path);
    // The settings of a backup made on this system (files/backup.cpp).
    static void restoreSettings(Scanner& model, const QJsonObject& settings);
};
