#include "updates/loopback_server.h"

#include "model/brand.h"
#include "platform/fakes/fake_clock.h"
#include "platform/fakes/fake_desktop.h"
#include "platform/fakes/memory_user_defaults.h"
#include "platform/filesystem.h"
#include "support/test_environment.h"
#include "updates/edition.h"
#include "updates/update_checker.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gmock/gmock.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Runs the event loop until the condition holds or the time (10 seconds unless told) has passed.
bool waitFor(const std::function<bool()>& condition, int milliseconds = 10'000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asks once more, so a condition that came true in the last round of events counts even if the
    // time ran out meanwhile.
    return condition();
}

class UpdateCheckerTest : public ::testing::Test
{
protected:
    std::shared_ptr<MemoryUserDefaults> defaults = std::make_shared<MemoryUserDefaults>();
    std::shared_ptr<FakeDesktopServices> desktop = std::make_shared<FakeDesktopServices>();
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    QString home = testenv::makeTempFolder(QStringLiteral("home"));

    std::unique_ptr<UpdateChecker> makeChecker(const QString& address, const QString& version = "1.5")
    {
        defaults->seed(UpdateKey::address, address);
        // Takes the desktop the fixture holds at this moment. A test that replaces desktop
        // afterwards changes only the checkers made later, which is how the table tests start each
        // case with no alerts recorded.
        return std::make_unique<UpdateChecker>(UpdateCheckerServices{
            defaults, std::make_shared<PosixFileSystem>(), desktop, clock, version, home});
    }

    // Runs one check to its end.
    void runCheck(UpdateChecker& checker, bool userInitiated)
    {
        checker.check(userInitiated);
        // A failed assertion leaves only this helper, so the calling test carries on with its own
        // checks.
        ASSERT_TRUE(waitFor([&] { return !checker.isChecking(); }));
    }

    QStringList alertMessages() const
    {
        QStringList messages;
        for (const AlertRequest& alert : desktop->alerts())
            messages.append(alert.message);
        return messages;
    }
};

// --- pure rules -----------------------------------------------------------------------------------------

TEST(UpdateRules, VersionsCompareNumberByNumber)
{
    struct Case
    {
        const char* version;
        const char* than;
        bool newer;
    };
    // Each run of digits is one number and the first difference decides: "1.3 (build 5)" reads as
    // 1, 3, 5 and beats 1, 3, 4. Missing numbers count as 0, so "2.0" and "2" are equal. The
    // twenty-digit number does not fit in 64 bits and is not simply dropped, since a remaining 1
    // would beat 0.2. Digits of other scripts are not read, or 1.5 would beat 0.1.
    const Case cases[] = {
        {"1.10", "1.9", true},
        {"1.9", "1.10", false},
        {"2.0", "2", false},
        {"2", "2.0", false},
        {"1.2.1", "1.2", true},
        {"1.3 (build 5)", "1.3.4", true},
        {"1.2-beta", "1.2", false},
        {"v1.2", "1.1", true},
        {"beta", "0", false},
        {"1.2", "1.2-beta", false},
        {"99999999999999999999.1", "0.2", false},
        {"١.٥", "0.1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateRules::isVersionNewer(c.version, c.than), c.newer) << c.version << " vs " << c.than;
    EXPECT_EQ(UpdateRules::versionNumbers("1.3 (build 5)"), (QList<qint64>{1, 3, 5}));
    EXPECT_TRUE(UpdateRules::isSameVersion("3.0", "3.00"));
    EXPECT_FALSE(UpdateRules::isSameVersion("3.0", "3.0.1"));
}

TEST(UpdateRules, AddressesBecomeManifestLocations)
{
    const QString home = testenv::makeTempFolder(QStringLiteral("addr"));
    // Only these folders exist; Missing is not made, so an address that leads there is taken as
    // the manifest file itself.
    QDir(home).mkpath(QStringLiteral("Shared/updates"));
    const auto isFolder = [](const QString& path) { return QFileInfo(path).isDir(); };
    struct Case
    {
        QString address;
        QString url; // empty: no URL
        bool refused;
    };
    // A web address that names no JSON file gets version.json appended, with one slash between,
    // and a path on disk gets it only if it is an existing folder. Scheme and host are put in
    // lower case while the path keeps its case. A file address may name localhost or no host;
    // another host is refused, as is "http:/x.example", which has no host at all.
    const QList<Case> cases = {
        {"https://x.example/updates/", "https://x.example/updates/version.json", false},
        {"https://x.example/updates", "https://x.example/updates/version.json", false},
        {"  https://x.example\n", "https://x.example/version.json", false},
        {"HTTPS://X.example/Feed/V.JSON", "https://x.example/Feed/V.JSON", false},
        {"~/Shared/updates", QUrl::fromLocalFile(home + "/Shared/updates/version.json").toString(), false},
        {"~/Missing", QUrl::fromLocalFile(home + "/Missing").toString(), false},
        {QUrl::fromLocalFile(home + "/Shared").toString(),
         QUrl::fromLocalFile(home + "/Shared/version.json").toString(), false},
        {"file://localhost" + home + "/Shared", QUrl::fromLocalFile(home + "/Shared/version.json").toString(),
         false},
        {"FILE://LocalHost" + home + "/Shared/updates/v.json",
         QUrl::fromLocalFile(home + "/Shared/updates/v.json").toString(), false},
        {home + "/Shared/updates/v.txt", QUrl::fromLocalFile(home + "/Shared/updates/v.txt").toString(),
         false},
        {" \t ", "", false},
        {"https://", "", false},
        {"ftp://x.example/version.json", "", true},
        {"http:/x.example/version.json", "", true},
        {"smb://server/share", "", true},
        {"file://server/share/version.json", "", true},
        {"updates/version.json", "", true},
    };
    for (const Case& c : cases) {
        const UpdateRules::ManifestLocation location =
            UpdateRules::manifestLocation(c.address, home, isFolder);
        EXPECT_EQ(location.url ? location.url->toString() : QString(), c.url) << c.address.toStdString();
        EXPECT_EQ(location.refused, c.refused) << c.address.toStdString();
    }
}

TEST(UpdateRules, ManifestsDecodeStrictly)
{
    struct Case
    {
        QByteArray body;
        bool ok;
    };
    // The version has to be there as a string. Notes and download may be left out, and notes may
    // be null, but a value of another type spoils the whole manifest. Unknown keys such as "extra"
    // are passed over. Valid JSON whose top level is an array fails as well.
    const Case cases[] = {
        {R"({"version": "2.0", "notes": null, "extra": [1]})", true},
        {R"({"version": "2.0", "notes": "n", "download": "d"})", true},
        {R"({"notes": "n"})", false},
        {R"({"version": 2})", false},
        {R"({"version": "2", "notes": 5})", false},
        {R"({"version": "2", "download": {}})", false},
        {R"(["version", "2"])", false},
        {"<html>not json</html>", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateRules::decodeManifest(c.body).manifest.has_value(), c.ok) << c.body.constData();
    EXPECT_EQ(UpdateRules::decodeManifest(R"({"version": "2.0", "notes": "n"})").manifest->notes, "n");
}

TEST(UpdateRules, DownloadsLeadOnlyWhereItIsSafe)
{
    const QUrl web("http://updates.example/q/version.json");
    const QUrl local = QUrl::fromLocalFile("/srv/share/version.json");
    const QUrl site = Brand::website();
    struct Case
    {
        std::optional<QString> download;
        QUrl manifest;
        QUrl expected;
    };
    // The download is trimmed and resolved against the manifest's own address, and the result is
    // what gets judged. A web manifest may lead only to https, so a bare file name works beside an
    // https manifest but falls back to the site beside an http one. A manifest on disk may lead to
    // local files, also upwards: "../dist" from /srv/share gives /srv/dist. What is refused, blank
    // or left out gives the site.
    const QList<Case> cases = {
        {"https://dl.example/Quillvane-2.tar.gz", web, QUrl("https://dl.example/Quillvane-2.tar.gz")},
        {"  Quillvane 2.tar.gz\t", QUrl("https://updates.example/q/version.json"),
         QUrl("https://updates.example/q/Quillvane%202.tar.gz")},
        {"Quillvane-2.tar.gz", web, site}, // resolves to plain http
        {"http://dl.example/q.tar.gz", web, site},
        {"javascript:alert(1)", web, site},
        {"smb://server/share/Quillvane.tar.gz", web, site},
        {"file:///usr/bin/xterm", web, site},
        {"Quillvane-2.tar.gz", local, QUrl::fromLocalFile("/srv/share/Quillvane-2.tar.gz")},
        {"../dist/Quillvane 2.tar.gz", local, QUrl::fromLocalFile("/srv/dist/Quillvane 2.tar.gz")},
        {"smb://server/share/Quillvane.tar.gz", local, site},
        {"file://localhost/srv/dist/q.tar.gz", local, QUrl::fromLocalFile("/srv/dist/q.tar.gz")},
        {"file://localhost/srv/dist/q.tar.gz", web, site},
        {"file://server/srv/dist/q.tar.gz", local, site},
        {"   ", web, site},
        {std::nullopt, local, site},
    };
    for (const Case& c : cases) {
        const UpdateRules::Manifest manifest{"2.0", std::nullopt, c.download};
        EXPECT_EQ(UpdateRules::downloadURL(manifest, c.manifest, site), c.expected)
            << c.download.value_or("(none)").toStdString();
    }
}

// --- the checker against a loopback server -----------------------------------------------------------

TEST_F(UpdateCheckerTest, ComparesTheServedVersionWithTheRunningOne)
{
    struct Case
    {
        QByteArray served;
        QString result;
        QString alert;
    };
    const QList<Case> cases = {
        {"2.0", "Version 2.0 is available.", "Version 2.0 of Quillvane is available"},
        {"1.5.0", "Up to date (version 1.5).", "You're up to date"},
        {"1.4.9", "Up to date (version 1.5).", "You're up to date"},
    };
    for (const Case& c : cases) {
        LoopbackServer server;
        ASSERT_TRUE(server.listening());
        server.answerManifest(R"({"version": ")" + c.served + R"("})");
        auto checker = makeChecker(server.url().toString());
        desktop->queueAlertAnswer(1); // "Later" for the update alert
        runCheck(*checker, true);
        EXPECT_EQ(checker->lastResult(), c.result);
        EXPECT_EQ(alertMessages().value(0), c.alert);
        EXPECT_TRUE(checker->lastChecked().isValid());
        // Exact equality is possible because the time comes from the fake clock, which stands
        // still during the check.
        EXPECT_EQ(defaults->date(UpdateKey::lastChecked), clock->now());
        ASSERT_EQ(server.connections(), 1);
        // Read from the server every time, past any cache, at the address with version.json appended.
        EXPECT_THAT(server.requests()[0].toStdString(), HasSubstr("GET /version.json "));
        EXPECT_THAT(server.requests()[0].toLower().toStdString(), HasSubstr("cache-control: no-cache"));
        EXPECT_TRUE(desktop->calls(QStringLiteral("openUrl")).isEmpty());
        desktop = std::make_shared<FakeDesktopServices>();
    }
}

TEST_F(UpdateCheckerTest, FailuresEndTheCheckWithTheirMessage)
{
    struct Case
    {
        int status;
        QByteArray body;
        QString result;
    };
    // The cases fail at different stages: the status, the size, the JSON and the version in it.
    // The second body is ten bytes over the cap and only blanks, and the size is what gets
    // reported, not the format.
    const QList<Case> cases = {
        {404, "missing", "Couldn't check: The server answered with error 404."},
        {200, QByteArray(UpdateChecker::maxManifestBytes + 10, ' '),
         "Couldn't check: The update information is larger than 64 KB."},
        {200, "<html>oops</html>", "Couldn't check: The update information isn’t in the correct format."},
        {200, R"({"notes": "x"})", "Couldn't check: The update information doesn’t name a version."},
    };
    for (const Case& c : cases) {
        LoopbackServer server;
        server.answer(c.status, c.body);
        auto checker = makeChecker(server.url("/feed/").toString());
        runCheck(*checker, true);
        EXPECT_EQ(checker->lastResult(), c.result);
        ASSERT_EQ(desktop->alerts().size(), 1);
        EXPECT_EQ(desktop->alerts()[0].message, "Couldn't check for updates");
        // The first 16 characters are "Couldn't check: ", which the result line needs and the
        // alert does not, since its title already says so.
        EXPECT_EQ(desktop->alerts()[0].informativeText,
                  c.result.mid(16) + "\n\nLooked in:\n" + server.url("/feed/version.json").toString());
        EXPECT_TRUE(checker->lastChecked().isValid());
        desktop = std::make_shared<FakeDesktopServices>();
    }
}

// The resident size of this process, from /proc.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // The fields are counted in pages, and the second one is the resident part: 2,500 pages of
    // 4,096 bytes are 10,240,000 bytes.
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// What Qt logs while it lives, from any thread.
class QtMessages
{
public:
    // Installs a handler for the whole process and keeps the one before it, which the destructor
    // puts back. Until then messages are collected and not printed.
    QtMessages() { previous_ = qInstallMessageHandler(&QtMessages::collect); }
    ~QtMessages() { qInstallMessageHandler(previous_); }
    QtMessages(const QtMessages&) = delete;
    QtMessages& operator=(const QtMessages&) = delete;

    std::string text() const
    {
        const std::lock_guard lock(mutex());
        return collected().join('\n').toStdString();
    }

private:
    static std::mutex& mutex()
    {
        // Qt calls the handler as a plain function without an object, so the list and its lock
        // have to be static, each made at its first use.
        static std::mutex shared;
        return shared;
    }
    static QStringList& collected()
    {
        static QStringList shared;
        return shared;
    }
    static void collect(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        const std::lock_guard lock(mutex());
        collected().append(message);
    }

    QtMessageHandler previous_ = nullptr;
};

// Checks against a server that sends far more than the cap: the check fails at the cap, the connection
// ends there (the server soon cannot send any more), nothing piles up, and Qt complains of nothing.
void expectCutOffAtTheCap(UpdateChecker& checker, const StreamingServer& server)
{
    const QtMessages messages;
    const qint64 before = residentBytes();
    qint64 peak = before;
    // Samples the memory on each turn of the event loop, because a peak that is freed again would
    // not show in one reading at the end.
    const auto waitWatchingMemory = [&peak](const std::function<bool()>& condition) {
        return waitFor([&] {
            peak = std::max(peak, residentBytes());
            return condition();
        });
    };
    checker.check(false);
    ASSERT_TRUE(waitWatchingMemory([&] { return !checker.isChecking(); }));
    EXPECT_EQ(checker.lastResult(), "Couldn't check: The update information is larger than 64 KB.");
    EXPECT_TRUE(waitWatchingMemory([&] { return server.closedByClient(); }));
    // Half a second more of running events, so data still piling up after the reported failure
    // would show in the peak.
    QElapsedTimer settling;
    settling.start();
    waitWatchingMemory([&] { return settling.elapsed() > 500; });
    // 16 MiB is far more than the 64 KB cap, leaving room for what the socket buffers take before
    // the close reaches the server, and it is a small part of the gigabyte on offer in the chunked
    // case.
    EXPECT_LT(server.bytesSent(), 16 << 20);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // The sanitizers keep freed blocks in quarantine or shadow memory, so there the resident size tells
    // nothing.
    EXPECT_LT(peak - before, 8 << 20);
#endif
    EXPECT_EQ(messages.text(), "");
}

TEST_F(UpdateCheckerTest, AChunkedManifestIsCutOffAtTheCapAndNotReadOn)
{
    // Chunked answers carry no Content-Length, so the size cannot be refused from the headers; the
    // bytes have to be counted as they come.
    ChunkedServer server(qint64(1) << 30); // 1 GiB
    auto checker = makeChecker(server.url().toString());
    expectCutOffAtTheCap(*checker, server);
}

TEST_F(UpdateCheckerTest, ACompressedManifestIsHeldToTheCapAsItInflates)
{
    const QByteArray gzipHead =
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Encoding: gzip\r\n"
        "Connection: close\r\n\r\n";
    const QByteArray deflateHead = QByteArray(gzipHead).replace("gzip", "deflate");
    struct Case
    {
        const char* what;
        std::function<QByteArray()> answer;
        QString result;
    };
    // The cap applies to the inflated bytes: 50,000 pass, while one byte over the cap fails
    // although blanks shrink to a tiny stream on the way. Window bits of 15 make the zlib format
    // that goes with "deflate". A stream cut to 60 bytes is reported as a wrong format, and a
    // coding that cannot be read gets a message of its own.
    const Case cases[] = {
        {"gzip", answerWith(gzipHead, compressed(paddedManifest(50'000))), "Version 2.0 is available."},
        {"deflate", answerWith(deflateHead, compressed(paddedManifest(50'000), 15)),
         "Version 2.0 is available."},
        {"just over the cap once inflated",
         answerWith(gzipHead, compressed(paddedManifest(UpdateChecker::maxManifestBytes + 1))),
         "Couldn't check: The update information is larger than 64 KB."},
        {"cut off before its end",
         answerWith(gzipHead, inTurn({compressed(paddedManifest(50'000))().left(60)})),
         "Couldn't check: The update information isn’t in the correct format."},
        {"in a coding that is not read",
         answerWith(QByteArray(gzipHead).replace("gzip", "br"), inTurn({"\x1b\x01\x00"})),
         "Couldn't check: The server sent the update information in a compressed form that Quillvane "
         "can't read."},
    };
    for (const Case& c : cases) {
        StreamingServer server(c.answer);
        auto checker = makeChecker(server.url().toString());
        desktop->queueAlertAnswer(1); // "Later" for the update alert
        runCheck(*checker, false);
        EXPECT_EQ(checker->lastResult(), c.result) << c.what;
    }

    // 64 GiB once inflated, from a few kilobytes: refused as soon as the first of them inflate.
    StreamingServer server(answerWith(gzipHead, gzipBomb(64 << 10)));
    auto checker = makeChecker(server.url().toString());
    // Each block inflates to one megabyte, so holding eight of them would already break the memory
    // limit.
    expectCutOffAtTheCap(*checker, server);
}

TEST_F(UpdateCheckerTest, AServerThatTricklesBytesIsCutOffAtTheDeadline)
{
    LoopbackServer server;
    server.answer(200, R"({"version": "9.0", "notes": "long long long"})", true);
    auto checker = makeChecker(server.url().toString());
    checker->check(false);
    ASSERT_TRUE(checker->isChecking());
    ASSERT_TRUE(waitFor([&] { return server.connections() == 1; }));
    QElapsedTimer trickling;
    trickling.start();
    // At one byte every 20 ms about 15 bytes have gone out by now, not even the whole status line,
    // so the check is kept waiting by an answer that is still coming in.
    waitFor([&] { return trickling.elapsed() > 300; });
    EXPECT_TRUE(checker->isChecking());
    // The whole deadline passes on the fake clock in one step, and the check has to end inside
    // this call, before another event is processed.
    clock->advance(UpdateChecker::deadlineMilliseconds);
    EXPECT_FALSE(checker->isChecking());
    EXPECT_EQ(checker->lastResult(), "Couldn't check: No answer came within 20 seconds.");
    EXPECT_TRUE(desktop->alerts().isEmpty()); // the automatic check shows no failure
}

TEST_F(UpdateCheckerTest, AHeaderThatNeverEndsIsCutOffAtTheDeadlineInOurWords)
{
    // A header line that goes on for 64 MB and never ends; Qt takes it in slowly, byte by byte.
    auto sent = std::make_shared<qint64>(0);
    // Runs on the server's thread. The counter is touched only there, so it needs no lock.
    StreamingServer server(answerWith("HTTP/1.1 200 OK\r\nX-Padding: ", [sent]() -> QByteArray {
        if (*sent >= qint64(64) << 20)
            return QByteArray();
        *sent += 64 << 10;
        return QByteArray(64 << 10, 'a');
    }));
    auto checker = makeChecker(server.url().toString());
    checker->check(false);
    // Longer than the deadline in real time: only the checker's own deadline ends the check.
    waitFor([&] { return !checker->isChecking(); }, UpdateChecker::deadlineMilliseconds + 1'000);
    // The fake clock has not moved yet, so an end at this point would come from elsewhere, such as
    // the network library, with another message; the result text is printed to show which.
    EXPECT_TRUE(checker->isChecking()) << checker->lastResult().toStdString();
    clock->advance(UpdateChecker::deadlineMilliseconds);
    EXPECT_FALSE(checker->isChecking());
    EXPECT_EQ(checker->lastResult(), "Couldn't check: No answer came within 20 seconds.");
}

TEST_F(UpdateCheckerTest, APasswordInTheAddressIsNeverShown)
{
    LoopbackServer server;
    server.answer(500, "no");
    QUrl address = server.url();
    address.setUserInfo(QStringLiteral("me:s3cret-word"));
    auto checker = makeChecker(address.toString());
    runCheck(*checker, true);
    EXPECT_EQ(checker->lastResult(), "Couldn't check: The server answered with error 500.");
    ASSERT_EQ(desktop->alerts().size(), 1);
    EXPECT_THAT(desktop->alerts()[0].informativeText.toStdString(), Not(HasSubstr("s3cret")));
    EXPECT_THAT(desktop->alerts()[0].informativeText.toStdString(), HasSubstr("me@127.0.0.1"));
}

TEST_F(UpdateCheckerTest, UnsafeDownloadsOfAWebManifestAreNeverOpened)
{
    // None of these is an https address once resolved. "/usr/bin/xterm" looks like a local path,
    // but beside a web manifest it becomes a path on that plain http server. Each one falls back
    // to the product's site.
    for (const QByteArray download : {"javascript:alert(1)", "smb://server/share/Quillvane", "/usr/bin/xterm",
                                      "file:///usr/bin/xterm", "http://plain.example/Quillvane.tar.gz"}) {
        LoopbackServer server;
        server.answerManifest(R"({"version": "2.0", "download": ")" + download + R"("})");
        auto checker = makeChecker(server.url().toString());
        desktop->queueAlertAnswer(0); // "Get the Update"
        runCheck(*checker, true);
        ASSERT_EQ(desktop->calls().size(), 2) << download.constData(); // the alert, then the one open
        EXPECT_EQ(desktop->calls()[1].operation, "openUrl");
        EXPECT_EQ(desktop->calls()[1].arguments, QStringList{Brand::website().toString()})
            << download.constData();
        desktop = std::make_shared<FakeDesktopServices>();
    }
}

// "Get the Update" on a desktop with nothing to open the page says so in an alert of its own.
TEST_F(UpdateCheckerTest, GetTheUpdateSaysWhenNothingOpensThePage)
{
    LoopbackServer server;
    server.answerManifest(R"({"version": "2.0"})");
    auto checker = makeChecker(server.url().toString());
    desktop->setOperationsSucceed(false);
    desktop->queueAlertAnswer(0); // "Get the Update"
    runCheck(*checker, true);
    ASSERT_EQ(desktop->alerts().size(), 2);
    EXPECT_EQ(desktop->alerts()[1].message,
              QStringLiteral("No web browser could open “%1”.").arg(Brand::website().toDisplayString()));
}

TEST_F(UpdateCheckerTest, NotesAreShownAsTypedAndCut)
{
    LoopbackServer server;
    const QByteArray longNotes(5000, 'n');
    // The notes begin and end with white space, which is trimmed, and the markup must reach the
    // alert as typed characters. The \n stays an escape inside the raw string and becomes a line
    // break when the JSON is read.
    server.answerManifest(R"({"version": "<b>2.0</b>", "notes": "  <b>Bold</b> & <i>new</i>\n )" + longNotes +
                          R"(\n "})");
    auto checker = makeChecker(server.url().toString());
    runCheck(*checker, true);
    ASSERT_EQ(desktop->alerts().size(), 1);
    const AlertRequest alert = desktop->alerts()[0];
    EXPECT_EQ(alert.message, "Version <b>2.0</b> of Quillvane is available");
    EXPECT_TRUE(
        alert.informativeText.startsWith("You have version 1.5.\n\nWhat's new:\n<b>Bold</b> & <i>new</i>\n"));
    // The lead "You have version 1.5." with its heading and line breaks takes 35 characters and
    // the ellipsis one, so 60 leaves room beyond the notes themselves.
    EXPECT_LE(alert.informativeText.size(), UpdateChecker::maxShownNotes + 60);
    EXPECT_TRUE(alert.informativeText.endsWith("…"));
    // The answers queued in the other tests are positions in this list: 0 gets the update, 1 puts
    // it off, 2 skips the version.
    EXPECT_EQ(alert.buttons, (QStringList{"Get the Update", "Later", "Skip This Version"}));
}

// --- folder manifests ------------------------------------------------------------------------------------

TEST_F(UpdateCheckerTest, AFolderManifestRevealsItsDownloadOrOpensItsFolder)
{
    const QString folder = testenv::makeTempFolder(QStringLiteral("share"));
    testenv::writeFile(folder + "/Quillvane-2.0.tar.gz", "x");
    struct Case
    {
        QByteArray download;
        QString operation;
        QString argument;
    };
    // Three steps down: a download that exists is shown in the file manager, one that is missing
    // gives its folder, and one whose folder is missing too gives the product's site.
    const QList<Case> cases = {
        {"Quillvane-2.0.tar.gz", "revealInFileManager", folder + "/Quillvane-2.0.tar.gz"},
        {"Quillvane-3.0.tar.gz", "openFile", folder},
        {"gone/Quillvane-3.0.tar.gz", "openUrl", Brand::website().toString()},
    };
    for (const Case& c : cases) {
        testenv::writeFile(folder + "/version.json",
                           R"({"version": "2.0", "download": ")" + c.download + R"("})");
        auto checker = makeChecker(folder);
        desktop->queueAlertAnswer(0);
        runCheck(*checker, true);
        EXPECT_EQ(checker->lastResult(), "Version 2.0 is available.");
        ASSERT_EQ(desktop->calls().size(), 2);
        EXPECT_EQ(desktop->calls()[1].operation, c.operation) << c.download.constData();
        EXPECT_EQ(desktop->calls()[1].arguments, QStringList{c.argument});
        desktop = std::make_shared<FakeDesktopServices>();
    }
}

TEST_F(UpdateCheckerTest, OnlyRegularFilesAreRead)
{
    const QString folder = testenv::makeTempFolder(QStringLiteral("fifo"));
    // Opening a pipe for reading would normally wait for a writer, and none comes here, so the
    // checker has to find out the kind of file without getting stuck.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/version.json").constData(), 0600), 0);
    auto checker = makeChecker(folder);
    runCheck(*checker, false);
    EXPECT_EQ(checker->lastResult(), "Couldn't check: Not a regular file.");

    // No folder has this name, so it is read as the manifest file itself and version.json is not
    // appended to the place named in the alert.
    auto missing = makeChecker(folder + "/nothing-here");
    runCheck(*missing, true);
    EXPECT_THAT(missing->lastResult().toStdString(), HasSubstr("No such file or directory"));
    EXPECT_THAT(desktop->alerts().last().informativeText.toStdString(),
                HasSubstr("Looked in:\n" + (folder + "/nothing-here").toStdString()));
}

TEST_F(UpdateCheckerTest, ASkippedVersionSilencesOnlyTheAutomaticCheckForThatVersion)
{
    const QString folder = testenv::makeTempFolder(QStringLiteral("skip"));
    testenv::writeFile(folder + "/version.json", R"({"version": "3.0"})");
    auto checker = makeChecker(folder);
    desktop->queueAlertAnswer(2); // "Skip This Version"
    runCheck(*checker, false);
    EXPECT_EQ(defaults->text(UpdateKey::skippedVersion), "3.0");

    testenv::writeFile(folder + "/version.json", R"({"version": "3.00"})");
    // 3.00 is the skipped 3.0 by its numbers: the result line still reports it, but the alert
    // count stays at the one from the first check.
    runCheck(*checker, false);
    EXPECT_EQ(checker->lastResult(), "Version 3.00 is available.");
    EXPECT_EQ(desktop->alerts().size(), 1);
    runCheck(*checker, true);
    EXPECT_EQ(desktop->alerts().size(), 2);

    // 3.0.1 has one number more and so is a different version, which the stored skip does not
    // cover.
    testenv::writeFile(folder + "/version.json", R"({"version": "3.0.1"})");
    runCheck(*checker, false);
    EXPECT_EQ(desktop->alerts().size(), 3);
}

// --- starting a check ------------------------------------------------------------------------------------

TEST_F(UpdateCheckerTest, WithoutAnAddressOnlyTheUserIsAsked)
{
    auto checker = makeChecker(QStringLiteral(" \t"));
    int opened = 0;
    checker->setSettingsOpener([&] { ++opened; });
    checker->checkAtLaunchIfWanted();
    EXPECT_EQ(clock->activeTimerCount(), 0);
    checker->check(false);
    EXPECT_TRUE(desktop->alerts().isEmpty());

    desktop->queueAlertAnswer(0);
    checker->check(true);
    ASSERT_EQ(desktop->alerts().size(), 1);
    EXPECT_EQ(desktop->alerts()[0].message, "Choose where to look for updates");
    EXPECT_EQ(
        desktop->alerts()[0].informativeText,
        "Open Settings (Ctrl+,) ▸ Updates and choose the folder or web address that holds version.json.");
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(checker->isChecking());
    // Asking for an address is not a check: it leaves no time and no result behind.
    EXPECT_FALSE(checker->lastChecked().isValid());
    EXPECT_TRUE(checker->lastResult().isEmpty());
}

TEST_F(UpdateCheckerTest, AnAddressOfAnotherSchemeIsRefused)
{
    for (const QString& address :
         {QStringLiteral("ftp://files.example/version.json"), QStringLiteral("http:/x")}) {
        auto checker = makeChecker(address);
        runCheck(*checker, false);
        EXPECT_THAT(checker->lastResult().toStdString(), HasSubstr("only at an https or http address"));
    }
}

TEST_F(UpdateCheckerTest, TheLaunchCheckWaitsTwoSecondsAndAChecksRunsOnceAtATime)
{
    LoopbackServer server;
    server.answerManifest(R"({"version": "1.5"})");
    auto checker = makeChecker(server.url().toString());
    checker->checkAtLaunchIfWanted();
    clock->advance(UpdateChecker::launchDelayMilliseconds - 1);
    EXPECT_FALSE(checker->isChecking());
    clock->advance(1);
    EXPECT_TRUE(checker->isChecking());
    checker->checkNow();
    checker->checkNow();
    // Should checkNow put its work on the clock with no delay, this step gives it the chance to
    // start a second check before the connections are counted.
    clock->advance(0);
    ASSERT_TRUE(waitFor([&] { return !checker->isChecking(); }));
    EXPECT_EQ(server.connections(), 1);
    EXPECT_TRUE(desktop->alerts().isEmpty());
    EXPECT_EQ(checker->lastResult(), "Up to date (version 1.5).");

    checker->setCheckAtStartup(false);
    checker->checkAtLaunchIfWanted();
    // No launch check is waiting, and the deadline of the finished check has to be gone from the
    // clock as well.
    EXPECT_EQ(clock->activeTimerCount(), 0);
}

TEST_F(UpdateCheckerTest, SettingsAreReadAndStored)
{
    defaults->seed(UpdateKey::lastChecked, QStringLiteral("yesterday"));
    defaults->seed(UpdateKey::checkAtStartup, false);
    auto checker = makeChecker(QString());
    // A stored empty address stays empty, unlike an address that was never stored, which gives the
    // official one below.
    EXPECT_EQ(checker->address(), "");
    EXPECT_FALSE(checker->checkAtStartup());
    EXPECT_FALSE(checker->lastChecked().isValid());
    EXPECT_FALSE(defaults->isStored(UpdateKey::lastChecked)); // a value that is no date is removed

    checker->setAddress(QStringLiteral("~/updates"));
    checker->setCheckAtStartup(true);
    EXPECT_EQ(defaults->savedValues().value(UpdateKey::address), DefaultsValue("~/updates"));
    EXPECT_EQ(defaults->savedValues().value(UpdateKey::checkAtStartup), DefaultsValue(true));

    auto fresh = std::make_shared<MemoryUserDefaults>();
    UpdateChecker firstRun(
        UpdateCheckerServices{fresh, std::make_shared<PosixFileSystem>(), desktop, clock, {}, home});
    EXPECT_EQ(firstRun.address(), UpdateChecker::officialAddress());
    EXPECT_TRUE(firstRun.checkAtStartup());
    EXPECT_EQ(firstRun.manifestLocation().url, QUrl(UpdateChecker::officialAddress()));
}

TEST_F(UpdateCheckerTest, ChoosingALocationStoresItsPath)
{
    auto checker = makeChecker(UpdateChecker::officialAddress());
    desktop->queueOpenPanelAnswer(std::nullopt);
    checker->chooseLocation();
    EXPECT_EQ(checker->address(), UpdateChecker::officialAddress());
    desktop->queueOpenPanelAnswer(QStringList{home + "/Sync/updates"});
    checker->chooseLocation();
    EXPECT_EQ(checker->address(), home + "/Sync/updates");
    ASSERT_EQ(desktop->openPanels().size(), 2);
    EXPECT_TRUE(desktop->openPanels()[0].chooseFolders);
    EXPECT_EQ(desktop->openPanels()[0].prompt, "Use This");
}

// The location panel starts where the manifest was last looked for on this computer, else at home.
TEST_F(UpdateCheckerTest, TheLocationPanelStartsWhereTheAddressPoints)
{
    QDir().mkpath(home + "/Sync/updates");
    // A manifest file gives the folder that holds it, even if the file itself is absent, as
    // version.json is here. A folder that does not exist, or a web address, gives the home folder.
    const struct
    {
        QString address;
        QString start;
    } cases[] = {
        {UpdateChecker::officialAddress(), home},
        {home + "/Sync/updates", home + "/Sync/updates"},
        {home + "/Sync/updates/version.json", home + "/Sync/updates"},
        {home + "/Gone/version.json", home},
    };
    for (const auto& c : cases) {
        auto checker = makeChecker(c.address);
        desktop->queueOpenPanelAnswer(std::nullopt);
        checker->chooseLocation();
        EXPECT_EQ(desktop->openPanels().last().startFolder, c.start) << c.address.toStdString();
    }
}

} // namespace
