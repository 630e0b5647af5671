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
    const char* name_;
    std::optional<QByteArray> old_;
};

struct XdgCase
{
    const char* variable;
    std::function<QString()> folder;
    std::function<QString()> appFolder;
    const char* defaultUnderHome;
};

TEST(Locations, EachFolderHonoursAbsoluteValuesAndIgnoresOthers)
{
    const QString home = testenv::makeTempFolder(QStringLiteral("home"));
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
            ScopedVariable set(c.variable, QByteArray("/srv/xdg/place/"));
            EXPECT_EQ(c.folder(), QStringLiteral("/srv/xdg/place"));
            EXPECT_EQ(c.appFolder(), QStringLiteral("/srv/xdg/place/Quillvane"));
        }
        const QString fallback = home + QLatin1String(c.defaultUnderHome);
        for (const std::optional<QByteArray>& ignored :
             {std::optional<QByteArray>(), std::optional<QByteArray>(""),
              std::optional<QByteArray>("rel/place")}) {
            ScopedVariable set(c.variable, ignored);
            EXPECT_EQ(c.folder(), fallback) << (ignored ? ignored->constData() : "(unset)");
            EXPECT_EQ(c.appFolder(), fallback + QStringLiteral("/Quillvane"));
        }
    }
}

TEST(Locations, RuntimeFolderFallsBackToAPrivateFolder)
{
    const QString temp = testenv::makeTempFolder(QStringLiteral("tmp"));
    ScopedVariable tmpdir("TMPDIR", temp.toUtf8());
    {
        ScopedVariable runtime("XDG_RUNTIME_DIR", QByteArray("/run/user/4242"));
        EXPECT_EQ(locations::runtimeFolder(), QStringLiteral("/run/user/4242"));
    }
    ScopedVariable runtime("XDG_RUNTIME_DIR", QByteArray("relative/run"));
    const QString fallback = locations::runtimeFolder();
    ASSERT_EQ(fallback, temp + QStringLiteral("/quillvane-runtime-") + QString::number(::getuid()));
    struct stat info
    {
    };
    ASSERT_EQ(::lstat(QFile::encodeName(fallback).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A folder of that name that others can enter is not trusted with locks and sockets.
    ASSERT_EQ(::chmod(QFile::encodeName(fallback).constData(), 0755), 0);
    EXPECT_EQ(locations::runtimeFolder(), QString());
}

} // namespace
