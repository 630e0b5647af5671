// The XDG folders, worked out from the environment.
#include "platform/locations.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>

using namespace platform;

namespace {

// Sets (or, with nullopt, unsets) an environment variable for the life of the object.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, std::optional<QByteArray> value) : name_(name)
    {
        // Read before the change below. An unset variable leaves old_ empty, so the destructor can
        // tell it from one that was set to an empty string and put back either state.
        if (qEnvironmentVariableIsSet(name))
            old_ = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedVariable()
    {
        if (old_)
            qputenv(name_, *old_);
        else
            qunsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* name_;
    std::optional<QByteArray> old_;
};

struct XdgCase
{
    const char* variable;
    // Held as functions and called inside the loop, so that each call comes after the variable has
    // been changed.
    std::function<QString()> folder;
    std::function<QString()> appFolder;
    const char* defaultUnderHome;
};

TEST(Locations, EachFolderHonoursAbsoluteValuesAndIgnoresOthers)
{
    const QString home = testenv::makeTempFolder(QStringLiteral("home"));
    // The defaults are expected under this folder, so the result does not depend on the real home
    // of whoever runs the test.
    ScopedVariable homeVariable("HOME", home.toUtf8());
    const QList<XdgCase> cases = {
        {"XDG_CONFIG_HOME", locations::configHome, locations::appConfigFolder, "/.config"},
        {"XDG_DATA_HOME", locations::dataHome, locations::appDataFolder, "/.local/share"},
        {"XDG_STATE_HOME", locations::stateHome, locations::appStateFolder, "/.local/state"},
        {"XDG_CACHE_HOME", locations::cacheHome, locations::appCacheFolder, "/.cache"},
    };
    for (const XdgCase& c : cases) {
        SCOPED_TRACE(c.variable);
        {
            // The slash at the end must be gone from the result, or the app folder would get two
            // in a row.
            ScopedVariable set(c.variable, QByteArray("/srv/xdg/place/"));
            EXPECT_EQ(c.folder(), QStringLiteral("/srv/xdg/place"));
            EXPECT_EQ(c.appFolder(), QStringLiteral("/srv/xdg/place/Quillvane"));
        }
        const QString fallback = home + QLatin1String(c.defaultUnderHome);
        // Unset, empty and relative values must all lead to the default: with "rel/place" in
        // XDG_CACHE_HOME the folder is still home + "/.cache".
        for (const std::optional<QByteArray>& ignored :
             {std::optional<QByteArray>(), std::optional<QByteArray>(""),
              std::optional<QByteArray>("rel/place")}) {
            ScopedVariable set(c.variable, ignored);
            EXPECT_EQ(c.folder(), fallback) << (ignored ? ignored->constData() : "(unset)");
            EXPECT_EQ(c.appFolder(), fallback + QStringLiteral("/Quillvane"));
        }
    }
}

TEST(Locations, RuntimeFolderIsUsedOnlyWhenPrivateElseAPrivateFallback)
{
    const QString temp = testenv::makeTempFolder(QStringLiteral("tmp"));
    ScopedVariable tmpdir("TMPDIR", temp.toUtf8());
    // Must match the name that runtimeFolder() builds, user id included.
    const QString fallbackPath = temp + QStringLiteral("/quillvane-runtime-") + QString::number(::getuid());

    const QString places = testenv::makeTempFolder(QStringLiteral("runtime"));
    const auto folder = [&](const char* name, mode_t mode) {
        const QByteArray path = QFile::encodeName(places) + '/' + name;
        // EXPECT rather than ASSERT, because a failed ASSERT returns without a value and this
        // lambda returns a path.
        EXPECT_EQ(::mkdir(path.constData(), 0700), 0);
        // The umask can take bits away from mkdir's mode: under 022, a folder asked for with 0777
        // gets 0755. chmod sets the exact mode that the case is about.
        EXPECT_EQ(::chmod(path.constData(), mode), 0);
        return path;
    };
    const QByteArray own = folder("own", 0700);
    const QByteArray link = QFile::encodeName(places) + "/link";
    // The target is the folder accepted in the first case, so a refusal here can only come from
    // the link itself.
    ASSERT_EQ(::symlink(own.constData(), link.constData()), 0);
    struct Case
    {
        const char* what;
        QByteArray value;
        bool used;
    };
    const Case cases[] = {
        {"owned, mode 0700", own, true},
        {"shared, mode 1777", folder("shared", 01777), false},
        {"readable by others, mode 0755", folder("open", 0755), false},
        {"group may enter, mode 0710", folder("group", 0710), false},
        {"a link to a private folder", link, false},
        {"missing", QFile::encodeName(places) + "/missing", false},
        {"someone else's folder", QByteArray("/run/user/4242"), false},
        {"relative", QByteArray("relative/run"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedVariable runtime("XDG_RUNTIME_DIR", c.value);
        EXPECT_EQ(locations::runtimeFolder(), c.used ? QFile::decodeName(c.value) : fallbackPath);
    }

    struct stat info
    {
    };
    // The refused cases above have left the fallback folder in place. lstat does not follow links,
    // so a link there would be looked at itself and not its target.
    ASSERT_EQ(::lstat(QFile::encodeName(fallbackPath).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A fallback of that name that others can enter is not trusted with locks and sockets.
    ScopedVariable runtime("XDG_RUNTIME_DIR", std::nullopt);
    // Comes last because it opens up the folder that the checks above need private. With both
    // choices refused, the answer is an empty string and not a path.
    ASSERT_EQ(::chmod(QFile::encodeName(fallbackPath).constData(), 0755), 0);
    EXPECT_EQ(locations::runtimeFolder(), QString());
}

} // namespace
