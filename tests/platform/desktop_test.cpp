// Launching through desktop entries: argument lists, never a shell.
#include "platform/desktop.h"
#include "platform/locations.h"
#include "support/test_environment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gmock/gmock.h>

using namespace platform;

namespace {

// Checks how an Exec line becomes a program with its arguments, and how a launch, an alert and a
// panel end. The first test only turns strings into lists. The second goes the whole way: it
// writes a desktop entry and a small shell script, looks the entry up by id, launches it, then
// waits for the file in which the script records what it received. The last test calls the panels
// and the alert with no GUI running and expects an answer rather than a wait.
TEST(GioDesktopServices, ExecLinesGiveProgramAndArgumentsWithoutFieldCodes)
{
    struct Case
    {
        QString exec;
        QStringList expected;
    };
    // The second argument holds a space, a question mark and an equals sign; it has to stay one
    // list element in each result below.
    const QStringList ours = {QStringLiteral("--private-window"),
                              QStringLiteral("https://example.org/search?q=a b")};
    // Arguments go to the end, not to the place of the field code: "--new %U" gives "--new"
    // followed by ours. A code inside a word leaves the rest of it, so "--class=%c" becomes
    // "--class=", while "%%" becomes a single percent sign. An unclosed quote, or a line with
    // nothing but a field code, names no program and gives an empty list.
    const QList<Case> cases = {
        {QStringLiteral("firefox %u"), QStringList{QStringLiteral("firefox")} + ours},
        {QStringLiteral("env MOZ_X=1 /usr/bin/firefox-esr --new %U"),
         QStringList{QStringLiteral("env"), QStringLiteral("MOZ_X=1"), QStringLiteral("/usr/bin/firefox-esr"),
                     QStringLiteral("--new")} +
             ours},
        {QStringLiteral("\"/opt/My Browser/browser\" --class=%c %F"),
         QStringList{QStringLiteral("/opt/My Browser/browser"), QStringLiteral("--class=")} + ours},
        {QStringLiteral("/usr/bin/flatpak run org.example.Browser @@u %u @@"),
         QStringList{QStringLiteral("/usr/bin/flatpak"), QStringLiteral("run"),
                     QStringLiteral("org.example.Browser"), QStringLiteral("@@u"), QStringLiteral("@@")} +
             ours},
        {QStringLiteral("tool --progress=100%%"),
         QStringList{QStringLiteral("tool"), QStringLiteral("--progress=100%")} + ours},
        {QStringLiteral("broken \"quote"), {}},
        {QStringLiteral("%U"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exec.toStdString());
        EXPECT_EQ(GioDesktopServices::commandWithArguments(c.exec, ours), c.expected);
    }
}

TEST(GioDesktopServices, LaunchPassesArgumentsVerbatim)
{
    const QString folder = testenv::makeTempFolder(QStringLiteral("launch dir"));
    const QString output = folder + QStringLiteral("/arguments.txt");
    // The script takes its first argument as the output path and prints the others one per line.
    // It writes to a ".tmp" name and renames at the end, so once the output exists it is complete.
    const QString script =
        testenv::writeFile(folder + QStringLiteral("/echo args"),
                           "#!/bin/sh\nout=\"$1\"; shift\nprintf '%s\\n' \"$@\" > \"$out.tmp\"\n"
                           "mv \"$out.tmp\" \"$out\"\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    testenv::writeFile(locations::dataHome() + QStringLiteral("/applications/quillvane-test-echo.desktop"),
                       "[Desktop Entry]\nType=Application\nName=Echo Test\nExec=\"" + script.toUtf8() +
                           "\" %U\n");

    GioDesktopServices desktop;
    const auto app = desktop.applicationById(QStringLiteral("quillvane-test-echo.desktop"));
    ASSERT_TRUE(app.has_value());
    EXPECT_EQ(app->name, QStringLiteral("Echo Test"));
    EXPECT_FALSE(desktop.applicationById(QStringLiteral("no-such-app.desktop")).has_value());
    EXPECT_FALSE(desktop.launchApplication(QStringLiteral("no-such-app.desktop"), {}));

    const QStringList arguments = {output, QStringLiteral("two words"),
                                   QStringLiteral("$(touch pwned); echo"), QStringLiteral("'quoted'"),
                                   QStringLiteral("100%")};
    ASSERT_TRUE(desktop.launchApplication(QStringLiteral("quillvane-test-echo.desktop"), arguments));
    QElapsedTimer waited;
    waited.start();
    // A successful launch does not mean the script has finished, so the test polls for up to ten
    // seconds.
    while (!QFile::exists(output) && waited.elapsed() < 10000)
        QThread::msleep(20);
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The output path was shifted away by the script, hence mid(1). Skipping empty parts drops the
    // piece after the last line feed.
    EXPECT_EQ(QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              arguments.mid(1));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/pwned")));
}

TEST(GioDesktopServices, WithoutAGuiPanelsAndAlertsAnswerCancelled)
{
    GioDesktopServices desktop;
    // The answer -1 is no button index, so "Move" at index 0 cannot be taken as chosen.
    EXPECT_EQ(desktop.runAlert({QStringLiteral("Move to Trash?"), {}, {QStringLiteral("Move")}, {}, -1}), -1);
    EXPECT_FALSE(desktop.runOpenPanel({}).has_value());
    EXPECT_FALSE(desktop.runSavePanel({}).has_value());
    EXPECT_FALSE(desktop.revealInFileManager({}));
}

} // namespace
