#pragma once

// The folders named on the command line. Qt decodes every argument as UTF-8 and puts U+FFFD where the
// bytes are not UTF-8; such a path names another item than the one meant, so it is refused, never opened
// nor remembered.

#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;

namespace CommandLine {

// The program's options: --help, --version and the folders to check.
void describeOptions(QCommandLineParser& parser);

// The answer to --help or --version, worked out from the raw arguments (program name first) before any
// application object, and so any display, exists: the text to print on standard output before ending
// with success. Nothing when the program goes on, also when an argument is not one of our options (Qt's
// own, such as -platform, are known only once the application object has taken them out).
std::optional<QString> answerWithoutDisplay(const QStringList& arguments);

struct Folders
{
    QStringList arguments;    // the folder arguments that may be opened, as Qt decoded them
    QStringList refusals;     // one message for each argument left out
    QStringList refusedNames; // those arguments, as Qt decoded them
};

// `positional` as Qt's parser gave them; argv as main() got it.
Folders usableFolderArguments(const QStringList& positional, int argc, const char* const* argv);

// "Quillvane can't open “…”: its name is not valid UTF-8."
QString notUtf8Message(const QString& decodedName);

} // namespace CommandLine
