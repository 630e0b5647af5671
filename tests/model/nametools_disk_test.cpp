// Names on disk: validity, protected places, item filters and empty folders.
#include "model/nametools.h"

#include "support/test_environment.h"

#include <QDir>
#include <QFile>

#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks what NameTools says about names, places, filters and empty folders, partly with tables of
// literal cases and partly with folders built on disk. Table rows turn into file URLs through u8
// and at, and their paths need not exist. Tests that depend on what a folder holds first create it
// below a folder from testenv, then ask. Apart from the tests about other homes, the home is
// passed in as fakeHome, so results do not hang on the account that runs them.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}
QUrl at(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

// The table rows below "/home/tester" rely on this exact spelling: ".config" is protected there,
// while "/home/other/Library" is not.
const QString fakeHome = QStringLiteral("/home/tester");

} // namespace

TEST(ValidName, Table)
{
    // The length limit counts UTF-8 bytes, not characters: 255 times "a" passes, yet 128 times "é"
    // fails because each one takes two bytes.
    const std::pair<QString, bool> cases[] = {
        {QString(), false},
        {u8("."), false},
        {u8(".."), false},
        {u8("..."), true},
        {u8(" "), true},
        {u8(".hidden"), true},
        {u8("a:b"), false},
        {u8("a/b"), false},
        {QString(255, QLatin1Char('a')), true},
        {QString(256, QLatin1Char('a')), false},
        {QString(128, QChar(0x00E9)), false},                        // 256 bytes in UTF-8
        {QString(127, QChar(0x00E9)) + QLatin1Char('a'), true},      // 255 bytes
        {QString(63, QChar(0x6771)) + QStringLiteral("abcd"), true}, // 189 + 4 bytes
        {u8("a") + QChar(0) + u8("b"), false},      // the system would cut the name at the NUL
        {u8("a") + QChar(0xD800) + u8("b"), false}, // an unpaired surrogate has no UTF-8 form
        {u8("caf\u00E9 \U0001F600"), true},
    };
    for (const auto& [name, valid] : cases)
        EXPECT_EQ(NameTools::isValidName(name), valid) << name.toStdString();
}

TEST(ProtectedLocation, Table)
{
    // Near-misses sit beside the prefixes to show that a prefix ends at a whole path component:
    // "/usr/local/bin" is protected and "/usr2" is not. Exceptions nest the same way:
    // "/run/user/1000" is protected, "gvfs" and "doc" below it are not, and "gvfsx" is protected
    // again.
    const std::pair<const char*, bool> cases[] = {
        {"/", true},
        {"/usr/local/bin", true},
        {"/usr2", false},
        {"/usr/", true},
        {"/Volumes/Recovery/x", true},
        {"/Volumes/Data/x", false},
        {"/Library", true},
        {"/Library/Fonts", true},
        {"/LibraryBooks", false},
        {"/usr/../System/x", true}, // resolved before it is judged
        {"/tmp/../etc/passwd", true},
        {"/etc", true},
        {"/var/tmp/x", true},
        {"/proc/1", true},
        {"/snap/core", true},
        {"/boot", true},
        {"/srv/share", true},
        // User data under the system prefixes: drives, network and portal mounts, homes kept under /var.
        {"/run/media/u/USB", false},
        {"/run/mount/x", false},
        {"/run/user/1000/gvfs/smb-share:server=s,share=d", false},
        {"/run/user/1000/doc/ab12/report.pdf", false},
        {"/run/user/1000", true},
        {"/run/user/1000/gvfsx", true},
        {"/run/lock", true},
        {"/run/mediax", true},
        {"/var/lib", true},
        {"/var/mnt/disk", false},
        {"/var/home/other/Docs", false},
        {"/media/usb/Photos", false},
        {"/home/tester", false},
        {"/home/tester/Library", true},
        {"/home/tester/Applications/x.app", true},
        {"/home/tester/.config/app", true},
        {"/home/tester/.local/share/Trash", true},
        {"/home/tester/.cache", true},
        {"/home/tester/.configs", false},
        {"/home/tester/Documents/../.config", true},
        {"/home/tester/Documents/Library", false},
        {"/home/other/Library", false}, // another user's home places are not this user's
        {"/tmp/work", false},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(NameTools::isProtectedLocation(at(u8(path)), fakeHome), expected) << path;
    // Nothing that cannot be named as an absolute path is ever touched.
    EXPECT_TRUE(NameTools::isProtectedLocation(QUrl(), fakeHome));
    // A URL with another scheme has no local path to judge, so the answer falls on the refusing
    // side, as for the empty URL.
    EXPECT_TRUE(NameTools::isProtectedLocation(QUrl(QStringLiteral("https://example.com/a")), fakeHome));
}

// A home folder kept under /var is judged by the home places alone.
TEST(ProtectedLocation, HomeUnderASystemPrefix)
{
    // The home's own exemption does not spread: "/var/lib" stays protected although this home also
    // lies under "/var", and ".config" inside the home is still protected.
    const QString home = QStringLiteral("/var/home/u");
    const std::pair<const char*, bool> cases[] = {
        {"/var/home/u", false},
        {"/var/home/u/Docs", false},
        {"/var/home/u/.config/app", true},
        {"/var/lib", true},
        {"/etc", true},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(NameTools::isProtectedLocation(at(u8(path)), home), expected) << path;
}

TEST(ProtectedLocation, RealHomeComesFromTheUserDatabase)
{
    // The test programs point HOME at a temporary folder; the protected home places stay the user's own.
    const QString home = NameTools::realHomeDirectory();
    // An empty home would turn the last path below into "/Library/Caches", which is protected
    // without any home, so that check would then prove nothing.
    EXPECT_FALSE(home.isEmpty());
    // This is the temporary home from testenv, not the constant of the same name above. Equality
    // would mean that the function had followed HOME.
    EXPECT_NE(home, testenv::fakeHome());
    // The home argument is left out here and in the next check, so they test the home that the
    // function picks by itself.
    EXPECT_TRUE(NameTools::isProtectedLocation(at(home + QStringLiteral("/.config"))));
    EXPECT_TRUE(NameTools::isProtectedLocation(at(home + QStringLiteral("/Library/Caches"))));
}

TEST(ProtectedFolder, NamesAndRepositories)
{
    const QString root = testenv::makeTempFolder(QStringLiteral("protected"));
    const QString withGitFolder = root + QStringLiteral("/Code");
    const QString withGitFile = root + QStringLiteral("/Worktree");
    const QString withGitLink = root + QStringLiteral("/Linked");
    const QString caseDiffers = root + QStringLiteral("/Node_Modules");
    QDir().mkpath(withGitFolder + QStringLiteral("/.git"));
    // Here ".git" is a plain file, as in a linked Git worktree, so a check for a folder of that
    // name would miss it.
    testenv::writeFile(withGitFile + QStringLiteral("/.git"), "gitdir: ../x");
    QDir().mkpath(withGitLink);
    // The target does not exist on purpose. QFile::exists follows links and would report false
    // here, so the entry itself has to be looked at.
    ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent"), withGitLink + QStringLiteral("/.git")));
    QDir().mkpath(caseDiffers);
    // One call creates "Deep", its ".git" and a folder inside that, which serves both "Deep" rows
    // below.
    QDir().mkpath(root + QStringLiteral("/Deep/.git/x"));

    // The row for root expects false although repositories lie one level down, so only a direct
    // ".git" entry protects a folder. It also shows that the temporary place is not protected
    // itself, which the other false rows below root need. For ".Trash-", digits after the dash
    // count, while nothing or letters do not.
    const std::pair<QString, bool> cases[] = {
        {root + QStringLiteral("/a/b/node_modules"), true}, // by name, wherever it is
        {caseDiffers, false},                               // names are compared exactly
        {withGitFolder, true},
        {withGitFile, true},
        {withGitLink, true}, // a dangling ".git" link exists all the same
        {root + QStringLiteral("/Deep"), true},
        {root + QStringLiteral("/Deep/.git"), true},
        {root, false},
        {root + QStringLiteral("/lost+found"), true},
        {root + QStringLiteral("/.Trash"), true},
        {root + QStringLiteral("/.Trash-") + QString::number(::getuid()), true},
        {root + QStringLiteral("/.Trash-1234"), true}, // another user's Trash
        {root + QStringLiteral("/.Trash-"), false},
        {root + QStringLiteral("/.Trash-me"), false},
        {root + QStringLiteral("/__pycache__"), true},
        {QStringLiteral("/usr/share"), true},
        {fakeHome + QStringLiteral("/Library"), true},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(NameTools::isProtectedFolder(at(path), fakeHome), expected) << path.toStdString();
}

TEST(ItemFilterMatch, Table)
{
    using F = ItemFilter;
    struct Case
    {
        ItemFilter filter;
        const char* name;
        bool isFolder;
        bool expected;
    };
    // Only the last extension counts, in any case: "PHOTO.JPG" is an image and "photo.jpg.txt" is
    // not. A folder never passes the images filter by its name, as "pictures.png" shows.
    const Case cases[] = {
        {F::all, "x", true, true},
        {F::all, "x.txt", false, true},
        {F::files, "x", false, true},
        {F::files, "Tool.app", false, true}, // a package is not a folder for the scan
        {F::files, "x", true, false},
        {F::folders, "x", true, true},
        {F::folders, "x.txt", false, false},
        {F::images, "PHOTO.JPG", false, true},
        {F::images, "pictures.png", true, false},
        {F::images, "photo.jpg.txt", false, false},
        {F::images, ".png", false, false}, // a hidden file named .png has no extension
        {F::documents, "plan.Pages", false, true},
        {F::documents, "plan", false, false},
        {F::audio, "song.FLAC", false, true},
        {F::video, "clip.3gp", false, true},
        {F::video, "clip.mp3", false, false},
    };
    for (const Case& c : cases) {
        // The folder flag is handed in, so nothing has to exist under "/data".
        EXPECT_EQ(NameTools::matches(c.filter, at(QStringLiteral("/data/") + u8(c.name)), c.isFolder),
                  c.expected)
            << c.filter.rawValue().toStdString() << " " << c.name;
    }
}

TEST(ItemFilterMatch, TablesAreLowerCase)
{
    // QSet compares strings exactly, so every table must keep to one spelling. The list holds
    // pointers, which avoids copying the sets.
    for (const QSet<QString>* set :
         {&NameTools::imageExts(), &NameTools::documentExts(), &NameTools::audioExts(),
          &NameTools::videoExts(), &NameTools::packageExtensions()}) {
        for (const QString& ext : *set)
            EXPECT_EQ(ext, ext.toLower());
    }
}

// GoogleTest builds a new fixture object for each test, so the root initializer runs again and no
// test sees another's folders.
class EmptyFolder : public ::testing::Test
{
protected:
    // Missing parents are created too, so a name such as "nested/inner" works, and a folder that
    // already exists is no error.
    QString folder(const QString& name)
    {
        const QString path = root + QLatin1Char('/') + name;
        QDir().mkpath(path);
        return path;
    }
    bool isEmpty(const QString& path) { return NameTools::isEmptyFolder(at(path), fakeHome); }

    QString root = testenv::makeTempFolder(QStringLiteral("empty"));
};

TEST_F(EmptyFolder, OnlyInvisibleClutterCounts)
{
    const QString nothing = folder(QStringLiteral("nothing"));
    const QString clutter = folder(QStringLiteral("clutter"));
    testenv::writeFile(clutter + QStringLiteral("/.DS_Store"));
    // The carriage return is part of the name. The plain "Icon" written further down differs only
    // in that character and counts as content.
    testenv::writeFile(clutter + QStringLiteral("/Icon\r"));
    testenv::writeFile(clutter + QStringLiteral("/.localized"));
    const QString hidden = folder(QStringLiteral("hidden"));
    testenv::writeFile(hidden + QStringLiteral("/.hidden"));
    const QString nested = folder(QStringLiteral("nested"));
    // Only the side effect matters here: the inner folder becomes the sole entry of "nested".
    folder(QStringLiteral("nested/inner"));
    const QString iconWithoutReturn = folder(QStringLiteral("icon"));
    testenv::writeFile(iconWithoutReturn + QStringLiteral("/Icon"));

    EXPECT_TRUE(isEmpty(nothing));
    EXPECT_TRUE(isEmpty(clutter));
    EXPECT_FALSE(isEmpty(hidden));
    // An inner folder counts as content even when it is empty itself, as the next line confirms,
    // so emptiness is not judged through the levels.
    EXPECT_FALSE(isEmpty(nested));
    EXPECT_TRUE(isEmpty(nested + QStringLiteral("/inner")));
    EXPECT_FALSE(isEmpty(iconWithoutReturn));
}

TEST_F(EmptyFolder, WhatCannotBeSeenIsNotEmpty)
{
    const QString brokenLink = folder(QStringLiteral("broken"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent/target"), brokenLink + QStringLiteral("/dangling")));
    EXPECT_FALSE(isEmpty(brokenLink));

    // A name that is not valid UTF-8 cannot be shown, but it is there.
    const QString badName = folder(QStringLiteral("badname"));
    // The byte 0xE9 opens a three-byte UTF-8 sequence, but a dot follows instead of a continuation
    // byte. The path is built as raw bytes because a QString could not carry that byte unchanged.
    const QByteArray raw = QFile::encodeName(badName) + QByteArray("/caf\xe9.txt");
    const int fd = ::open(raw.constData(), O_CREAT | O_WRONLY | O_EXCL, 0600);
    // A file system may refuse such a name; the test then stops here instead of checking a folder
    // that really is empty.
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_FALSE(isEmpty(badName));
    ::unlink(raw.constData()); // Qt's recursive removal of the run folder would pass it over

    const QString empty = folder(QStringLiteral("target"));
    ASSERT_TRUE(QFile::link(empty, root + QStringLiteral("/link-to-empty")));
    // This is the control for the next line: the target is empty, so the false answer there comes
    // from the link itself.
    EXPECT_TRUE(isEmpty(empty));
    EXPECT_FALSE(isEmpty(root + QStringLiteral("/link-to-empty")));

    // A file and a missing path also give false: the answer is true only for a folder that is
    // there.
    EXPECT_FALSE(isEmpty(testenv::writeFile(root + QStringLiteral("/a-file"))));
    EXPECT_FALSE(isEmpty(root + QStringLiteral("/missing")));
    EXPECT_FALSE(NameTools::isEmptyFolder(at(QStringLiteral("/Applications")), fakeHome));
    EXPECT_FALSE(NameTools::isEmptyFolder(at(QStringLiteral("/")), fakeHome));
}

TEST_F(EmptyFolder, UnreadableIsNotEmpty)
{
    // Root can list a folder whatever its mode, so the locked folder would be read and found
    // empty.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not apply to root";
    const QString locked = folder(QStringLiteral("locked"));
    // The folder really is empty, so a false answer can only come from the failed read. Without
    // the mode change the check would fail for the wrong reason, hence the assertion.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    // EXPECT lets the test go on after a failure, so the permissions are restored and the folder
    // can be opened again for removal.
    EXPECT_FALSE(isEmpty(locked));
    ::chmod(QFile::encodeName(locked).constData(), 0700);
}
