#pragma once

// The model's private state of My Word List (files/wordlist.cpp, core/startup.cpp).

#include "scanner/scanner.h"

#include <QSet>
#include <QString>

struct Scanner::WordListState
{
    QSet<QString> personalSet_;   // My Word List by key (Text::wordKey)
    bool safetyCopyHeld_ = false; // an unreadable safety copy could not be set aside: it is never replaced
};
