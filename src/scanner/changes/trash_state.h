#pragma once

// The model's private state of the Trash and the empty folders (changes/trash.cpp).

#include "scanner/scanner.h"

#include <QSet>
#include <QString>

struct Scanner::TrashState
{
    QSet<QString> keptEmptyFolders_; // empty folders unticked or put off, until quit
};
