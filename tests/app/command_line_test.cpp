// Folders named on the command line whose bytes are not UTF-8 are refused, not opened as another path.
#include "app/command_line.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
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
