// The command line: --help and --version answered before any display is needed, and folders whose bytes
// are not UTF-8 refused, not opened as another path.
#include "app/command_line.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

TEST(CommandLine, FolderNamesThatAreNotUtf8AreRefusedWithAMessage)
{
    const char* argv[] = {"quillvane", "--", "/data/Caf\xE9", "/data/Caf\xC3\xA9", "relative"};
    // What Qt's parser hands over: the bytes decoded with U+FFFD in place of the stray one.
    const QStringList positional{QStringLiteral("/data/Caf\uFFFD"), QStringLiteral("/data/Caf\u00E9"),
                                 QStringLiteral("relative")};

    const CommandLine::Folders folders = CommandLine::usableFolderArguments(positional, 5, argv);

    EXPECT_THAT(folders.arguments,
                ElementsAre(QStringLiteral("/data/Caf\u00E9"), QStringLiteral("relative")));
    EXPECT_THAT(
        folders.refusals,
        ElementsAre(QStringLiteral("Quillvane can't open “/data/Caf\uFFFD”: its name is not valid UTF-8.")));

    const char* clean[] = {"quillvane", "/data/x"};
    EXPECT_THAT(CommandLine::usableFolderArguments({QStringLiteral("/data/x")}, 2, clean).refusals,
                IsEmpty());
}

TEST(CommandLine, HelpAndVersionAreAnsweredWithoutTheApplicationObject)
{
    const auto answer = [](QStringList arguments) {
        arguments.prepend(QStringLiteral("quillvane"));
        return CommandLine::answerWithoutDisplay(arguments);
    };
    for (const char* option : {"--version", "-v"})
        EXPECT_EQ(answer({QString::fromLatin1(option)}), QStringLiteral("Quillvane " QUILLVANE_VERSION "\n"));
    for (const char* option : {"--help", "-h"}) {
        const std::optional<QString> help = answer({QString::fromLatin1(option), QStringLiteral("/data/x")});
        ASSERT_TRUE(help.has_value()) << option;
        EXPECT_THAT(help->toStdString(), HasSubstr("[options] [folder…]"));
        EXPECT_THAT(help->toStdString(), HasSubstr("--version"));
    }
    // Folders start the program; Qt's own options and anything unknown are left to the application.
    for (const QStringList& goOn : {QStringList{}, QStringList{QStringLiteral("/data/x")},
                                    QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen")},
                                    QStringList{QStringLiteral("--bogus"), QStringLiteral("--version")}})
        EXPECT_FALSE(answer(goOn).has_value()) << goOn.join(QLatin1Char(' ')).toStdString();
}
