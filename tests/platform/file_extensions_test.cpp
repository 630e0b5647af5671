// The file extensions of the system's MIME database.
#include "platform/file_extensions.h"
#include "support/test_environment.h"

#include <gmock/gmock.h>

using namespace platform;
using ::testing::UnorderedElementsAre;

// Checks which file extensions are drawn from MIME glob data, first from a small text made here
// and then from the database installed on the machine. The second test therefore depends on the
// system having such a database.
TEST(FileExtensions, SimpleGlobsOfAGlobsFileGiveTheExtensions)
{
    const QByteArray globs2 = "# This file was automatically generated\n"
                              "50:text/plain:*.txt\n"
                              "50:text/x-csrc:*.C:cs\n"
                              "50:application/x-compressed-tar:*.tar.gz\n"
                              "50:application/x-sharedlib:*.so.[0-9]*\n"
                              "10:text/x-makefile:makefile\n"
                              "50:application/x-trash:*~\n"
                              "50:application/x-trash:*.bak\n"
                              "40:text/x-log:*.LOG:cs\n"
                              "50:text/markdown:*.md\r\n"
                              "bad line\n"
                              "50:text/x-readme:README*\n"
                              "50:text/x-odd:*.\n"
                              "50:image/x-\xC3\xA9:*.\xC3\xA9x\n";
    // Extensions come out in lower case, so "*.C" gives "c", and the carriage return after "*.md"
    // is dropped. Left out are "tar.gz" with its inner dot, patterns with further wildcards, names
    // without "*.", the empty extension of "*." and the malformed line.
    EXPECT_THAT(extensionsInGlobs(globs2),
                UnorderedElementsAre("txt", "c", "bak", "log", "md", QString::fromUtf8("\xC3\xA9x")));
}

TEST(FileExtensions, TheSystemDatabaseKnowsTheCommonExtensions)
{
    // "TXT" is found as well as "txt", so the look-up ignores case.
    for (const char* known : {"txt", "TXT", "tar", "gz", "zst", "bak", "pdf", "jpg", "part"})
        EXPECT_TRUE(isKnownFileExtension(QString::fromLatin1(known))) << known;
    // Spaces are not trimmed: " txt" is unknown although "txt" is known.
    for (const char* unknown : {"", "recieve", "notes", "tar gz", " txt"})
        EXPECT_FALSE(isKnownFileExtension(QString::fromLatin1(unknown))) << unknown;
}
