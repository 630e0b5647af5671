#include "app/command_line.h"

#include "model/brand.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

namespace CommandLine {

void describeOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(Brand::tagline());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("folders"), QStringLiteral("The folder to check."),
                                 QStringLiteral("[folder…]"));
}

std::optional<QString> answerWithoutDisplay(const QStringList& arguments)
{
    QCommandLineParser parser;
    describeOptions(parser);
    if (!parser.parse(arguments))
        return std::nullopt;
    if (parser.isSet(QStringLiteral("help"))) {
        // Without an application object Qt cannot tell the program's name, and says so in the usage line.
        QString help = parser.helpText();
        help.replace(QStringLiteral("<executable_name>"), QFileInfo(arguments.value(0)).fileName());
        return help;
    }
    if (parser.isSet(QStringLiteral("version")))
        return Brand::appName() + QLatin1Char(' ') + Brand::version() + QLatin1Char('\n');
    return std::nullopt;
}

Folders usableFolderArguments(const QStringList& positional, int argc, const char* const* argv)
{
    // The forms Qt made of the arguments that are not UTF-8. Options are plain ASCII, so none of these
    // can be one.
    QSet<QString> undecodable;
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView bytes(argv[i]);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8(bytes);
        if (utf8.hasError())
            undecodable.insert(decoded);
    }
    Folders folders;
    for (const QString& argument : positional) {
        if (undecodable.contains(argument)) {
            folders.refusals.append(notUtf8Message(argument));
            folders.refusedNames.append(argument);
        } else
            folders.arguments.append(argument);
    }
    return folders;
}

QString notUtf8Message(const QString& decodedName)
{
    return QStringLiteral("%1 can't open “%2”: its name is not valid UTF-8.")
        .arg(Brand::appName(), decodedName);
}

} // namespace CommandLine
