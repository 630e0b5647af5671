#pragma once

// The folders named on the command line. Qt decodes every argument as UTF-8 and puts U+FFFD where the
// bytes are not UTF-8; such a path names another item than the one meant, so it is refused, never opened
// nor remembered.

#include <QString>
#include <QStringList>

namespace CommandLine {

struct Folders
{
    QStringList arguments; // the folder arguments that may be opened, as Qt decoded them
    QStringList refusals;  // one message for each argument left out
    QStringList refusedNames; // those arguments, as Qt decoded them
};

// `positional` as Qt's parser gave them; argv as main() got it.
Folders usableFolderArguments(const QStringList& positional, int argc, const char* const* argv);

// "Quillvane can't open “…”: its name is not valid UTF-8."
QString notUtf8Message(const QString& decodedName);

} // namespace CommandLine
