#pragma once

// The model's private state of the export and import panels (files/file_panels.cpp).

#include "scanner/scanner.h"

#include <QHash>
#include <QString>

struct Scanner::FilesState
{
    QHash<QString, QString> panelFolders_; // a panel's title -> the folder of the file last chosen in it
};
