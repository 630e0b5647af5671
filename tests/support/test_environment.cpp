/*
 * Redirects the process's home, settings and runtime locations into one temporary folder and hands
 * out files and folders for tests to work on. Both setup functions act through environment
 * variables, so they must run before anything reads those, above all before QApplication exists.
 * The home, the work folders and the redirected locations share one root, made on first use and
 * deleted at exit.
 */
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdlib>
#include <memory>

namespace testenv {
namespace {

QTemporaryDir& runFolder()
{
    // The first call creates the folder; the static object's destructor deletes it with everything
    // in it when the program ends.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/quillvane-test-XXXXXX"));
    return dir;
}

void setVariable(const char* name, const QString& value)
{
    QDir().mkpath(value);
    ::setenv(name, QFile::encodeName(value).constData(), 1);
}

} // namespace

void isolateUserFolders()
{
    const QString base = runFolder().path();
    setVariable("HOME", base + QStringLiteral("/home"));
    setVariable("XDG_CONFIG_HOME", base + QStringLiteral("/home/.config"));
    setVariable("XDG_DATA_HOME", base + QStringLiteral("/home/.local/share"));
    setVariable("XDG_STATE_HOME", base + QStringLiteral("/home/.local/state"));
    setVariable("XDG_CACHE_HOME", base + QStringLiteral("/home/.cache"));
    setVariable("XDG_RUNTIME_DIR", base + QStringLiteral("/runtime"));
    setVariable("ENCHANT_CONFIG_DIR", base + QStringLiteral("/enchant"));
    // The XDG rules ask for a runtime folder that its owner alone can enter (mode 0700).
    QFile::setPermissions(base + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Messages from the system (strerror) in a known language.
    ::setenv("LC_MESSAGES", "C", 1);
}

QString fakeHome()
{
    return runFolder().path() + QStringLiteral("/home");
}

QString makeTempFolder(const QString& hint)
{
    // Eight hex digits of a random UUID keep folders with the same hint apart.
    const QString path = runFolder().path() + QStringLiteral("/work/") + hint + QLatin1Char('-') +
                         QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    QDir().mkpath(path);
    return path;
}

QString writeFile(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // The path is returned even when the file cannot be opened.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(contents);
    return path;
}

void useOffscreenScreen(int width, int height)
{
    if (std::getenv("QUILLVANE_TEST_REAL_DISPLAY"))
        return;
    // The screens file lives as long as the program: the platform reads it when the application starts.
    static QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/screens.json");
    QFile file(path);
    // Without a config file the tests still run offscreen, but with the platform's default screen.
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly)) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return;
    }
    file.write(
        QStringLiteral(R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": %1, "height": %2}]})")
            .arg(width)
            .arg(height)
            .toUtf8());
    file.close();
    ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + QFile::encodeName(path)).constData(), 1);
}

} // namespace testenv
