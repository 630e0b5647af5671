// The hand-over of folders from a second launch to the running instance.
#include "app/single_instance.h"
#include "support/test_environment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

#include <gmock/gmock.h>

#include <fcntl.h>
#include <future>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

using Handover::Decoded;

// These tests cover both ends of the hand-over: the launch that claims or sends, the
// InstanceServer that answers, and the bytes between them. Client calls block, so when the server
// lives in this process they go through whileServing, which moves them to another thread while
// this one serves events. Peers that must be a separate process or user are forked and report over
// pipes. rawMessage and refusalMessage build messages without Handover::encode, so the decoder is
// also checked against bytes its own encoder did not make.
QString socketPath()
{
    return testenv::makeTempFolder(QStringLiteral("sock")) + QStringLiteral("/q.sock");
}

// Runs a blocking client call on its own thread while this thread serves the event loop.
template <typename Call> auto whileServing(Call call)
{
    // The future is polled with a wait of zero, so the event loop keeps turning and the server can
    // answer. After 10 seconds a failure is recorded, and get() then still waits until the call
    // ends by itself.
    auto result = std::async(std::launch::async, call);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000));
    return result.get();
}

QByteArray number(quint32 value)
{
    // Numbers travel in big-endian order, so 1 becomes 00 00 00 01. The length 4 is passed
    // explicitly because a zero byte would otherwise end the array early.
    char bytes[4];
    qToBigEndian(value, bytes);
    return QByteArray(bytes, 4);
}

// The layout is the tag, the count, then a length and the bytes for each path: {"/a"} with count 1
// takes 4 + 4 + 4 + 2 = 14 bytes. The count is a separate argument so that a test can announce
// more paths than it sends.
QByteArray rawMessage(const QList<QByteArray>& paths, quint32 count)
{
    QByteArray message = "QVH1" + number(count);
    for (const QByteArray& path : paths)
        message += number(quint32(path.size())) + path;
    return message;
}

// A launch that refused some of its arguments: its folders, then the names it refused.
QByteArray refusalMessage(const QList<QByteArray>& paths, const QList<QByteArray>& names, quint32 count)
{
    // mid(4) drops the "QVH1" tag and keeps the folder part, which has the same layout in both
    // kinds of message. Here count speaks for the names; the folder count is always the true one.
    QByteArray message = "QVH2" + rawMessage(paths, quint32(paths.size())).mid(4) + number(count);
    for (const QByteArray& name : names)
        message += number(quint32(name.size())) + name;
    return message;
}

sockaddr_un addressOf(const QString& path)
{
    // The zeroed structure and qstrncpy keep the path terminated. A path longer than sun_path
    // would be cut and name another file, so the sockets need short paths.
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path);
    return address;
}

// Reads one int a child process writes to the pipe, serving this thread's events meanwhile.
std::optional<int> readFromChild(int descriptor, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents();
        pollfd ready = {descriptor, POLLIN, 0};
        int value = 0;
        // A pipe whose writers are all gone also counts as ready, and the read then yields no
        // bytes, so a child that died gives nullopt at once and not after the timeout. This needs
        // the parent's own write end to be closed first.
        if (::poll(&ready, 1, 1) == 1)
            return ::read(descriptor, &value, sizeof value) == sizeof value ? std::optional<int>(value)
                                                                            : std::nullopt;
    }
    return std::nullopt;
}

// A process's open-file limit lowered for a test, as a desktop session sets it, and restored after.
class OpenFileLimit
{
public:
    explicit OpenFileLimit(rlim_t soft)
    {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        // Only the soft limit changes, and never upwards. The hard limit stays as it was, so the
        // destructor can raise the soft one again without special rights.
        rlimit lowered = saved_;
        lowered.rlim_cur = std::min(saved_.rlim_cur, soft);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~OpenFileLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

private:
    rlimit saved_ = {};
};

TEST(Handover, ASecondLaunchsFoldersReachTheRunningInstance)
{
    const QString path = socketPath();
    SingleInstance::Claim first = SingleInstance::claim(path, {});
    ASSERT_EQ(first.outcome, SingleInstance::Outcome::first);
    // The spy is attached before the second launch, as the signal may be emitted while
    // whileServing is still running.
    QSignalSpy received(first.server.get(), &InstanceServer::foldersReceived);

    // A space and an accented letter check that names arrive unchanged, neither split nor
    // re-encoded.
    const QStringList folders = {QStringLiteral("/tmp/Other Folder"), QStringLiteral("/srv/Fotos été")};
    const SingleInstance::Outcome second =
        whileServing([&] { return SingleInstance::claim(path, folders).outcome; });

    EXPECT_EQ(second, SingleInstance::Outcome::handedOver);
    // The signal may already have come; wait() looks for a further one, so calling it alone would
    // then time out.
    ASSERT_TRUE(received.size() == 1 || received.wait(2000));
    const auto urls = received.first().first().value<QList<QUrl>>();
    EXPECT_EQ(urls, (QList<QUrl>{QUrl::fromLocalFile(folders[0]), QUrl::fromLocalFile(folders[1])}));
}

TEST(Handover, AFloodOfIdleConnectionsDoesNotStopTheHandOver)
{
    const OpenFileLimit limit(1024);
    const QString path = socketPath();
    SingleInstance::Claim first = SingleInstance::claim(path, {});
    ASSERT_EQ(first.outcome, SingleInstance::Outcome::first);
    QSignalSpy received(first.server.get(), &InstanceServer::foldersReceived);

    // Another process opens 1,100 connections and never writes on them (more than this process may
    // hold open), and keeps them until told to stop.
    constexpr int flood = 1100;
    // The child sends its count through report. Nothing is ever written to release: closing its
    // write end is what tells the child to stop.
    int report[2];
    int release[2];
    ASSERT_EQ(::pipe(report), 0);
    ASSERT_EQ(::pipe(release), 0);
    // The address is worked out before the fork, so the child needs only plain system calls. In a
    // process with several threads, Qt code after a fork could hang on a lock that another thread
    // held.
    const sockaddr_un address = addressOf(path);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        ::close(release[1]);
        rlimit room = {};
        ::getrlimit(RLIMIT_NOFILE, &room);
        // The child inherits the lowered limit of 1024, too few for 1,100 sockets, and raises its
        // own as far as the hard limit and 4096 allow.
        room.rlim_cur = std::min<rlim_t>(room.rlim_max, 4096);
        ::setrlimit(RLIMIT_NOFILE, &room);
        int opened = 0;
        // A non-blocking connect gives EAGAIN while the listener's queue is full, so the child
        // pauses for a millisecond and tries again with a new socket. Any other error ends the
        // flood, and the attempt cap ends it if the queue never empties.
        for (int attempt = 0; opened < flood && attempt < 200000; ++attempt) {
            const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (descriptor < 0)
                break;
            if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                ++opened;
                continue;
            }
            // errno is saved first because close may overwrite it.
            const int error = errno;
            ::close(descriptor);
            if (error != EAGAIN)
                break;
            const timespec pause = {0, 1000000};
            ::nanosleep(&pause, nullptr);
        }
        (void)!::write(report[1], &opened, sizeof opened);
        // This read blocks until the parent closes its end, which keeps the idle connections open
        // throughout the hand-over.
        char stop = 0;
        (void)!::read(release[0], &stop, 1);
        ::_exit(0);
    }
    ::close(report[1]);
    ::close(release[0]);
    // Events are served during this wait, which is how the server gets to accept the flood at all.
    const std::optional<int> opened = readFromChild(report[0], 60000);
    ::close(report[0]);

    const QStringList folders = {QStringLiteral("/tmp/After The Flood")};
    // The claim runs while the idle connections are still held; releasing the child earlier would
    // leave nothing to test.
    const SingleInstance::Outcome second =
        whileServing([&] { return SingleInstance::claim(path, folders, 3000).outcome; });
    ::close(release[1]);
    ::waitpid(child, nullptr, 0);

    // The checks come after the child has been released and reaped, so a failure does not leave it
    // running.
    EXPECT_EQ(opened, std::optional<int>(flood));
    EXPECT_EQ(second, SingleInstance::Outcome::handedOver);
    ASSERT_TRUE(received.size() == 1 || received.wait(2000));
    EXPECT_EQ(received.first().first().value<QList<QUrl>>(), QList<QUrl>{QUrl::fromLocalFile(folders[0])});
}

TEST(Handover, TheServerListensAgainWhenItsSocketIsRemoved)
{
    const QString path = socketPath();
    InstanceServer server;
    // The short interval is set before listening, so the missing socket is noticed well within the
    // 3 seconds allowed below.
    server.setWatchInterval(50);
    ASSERT_TRUE(server.listen(path));
    QSignalSpy received(&server, &InstanceServer::foldersReceived);

    ASSERT_TRUE(QFile::remove(path));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(path); }, 3000));
    // The file's return alone does not show that somebody is listening, so a message without
    // folders is sent and must be accepted.
    const std::optional<char> answer =
        whileServing([&] { return SingleInstance::send(path, Handover::encode({}), 3000); });
    EXPECT_EQ(answer, std::optional<char>(Handover::accepted));
    // A message without folders still emits the signal once, as for a plain second launch.
    EXPECT_EQ(received.size(), 1);
}

TEST(Handover, ALaunchSendsNothingToAServerOfAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to run a server as another user";
    const QString path = socketPath();
    const sockaddr_un address = addressOf(path);
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        // Bound here, then listening as "nobody": the kernel records the listener's user.
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        int state = -1;
        // The order matters: binding needs root's access to the folder, the group must change
        // while the process is still root, and listen comes last so that it runs as the new user.
        // If any step fails, the state stays -1.
        if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
            ::setgid(65534) == 0 && ::setuid(65534) == 0 && ::listen(listener, 4) == 0)
            state = 0;
        (void)!::write(report[1], &state, sizeof state);
        // -1 means that no client connected and 0 that one connected but sent nothing, so the
        // expected 0 also proves that the launch got as far as the socket.
        int bytes = -1;
        pollfd waiting = {listener, POLLIN, 0};
        if (state == 0 && ::poll(&waiting, 1, 10000) == 1) {
            const int connection = ::accept(listener, nullptr, nullptr);
            bytes = 0;
            char buffer[256];
            pollfd incoming = {connection, POLLIN, 0};
            // Reading goes on until the client closes or stays silent for 3 seconds, so bytes sent
            // late are counted too.
            while (::poll(&incoming, 1, 3000) == 1) {
                const ssize_t got = ::read(connection, buffer, sizeof buffer);
                if (got <= 0)
                    break;
                bytes += int(got);
            }
        }
        (void)!::write(report[1], &bytes, sizeof bytes);
        ::_exit(0);
    }
    ::close(report[1]);
    // The claim has to wait for this report: before listen, the bound socket would look like one
    // left by a dead instance.
    const std::optional<int> listening = readFromChild(report[0], 10000);
    ASSERT_EQ(listening, std::optional<int>(0));

    // No whileServing is needed here because the server runs in the child process and not on this
    // thread.
    const SingleInstance::Outcome outcome =
        SingleInstance::claim(path, {QStringLiteral("/home/ana/Private")}, 2000).outcome;
    const std::optional<int> bytesReceived = readFromChild(report[0], 10000);
    ::close(report[0]);
    ::waitpid(child, nullptr, 0);

    // The outcome is unavailable and not first, so the launch does not take the socket over from
    // the other user either.
    EXPECT_EQ(outcome, SingleInstance::Outcome::unavailable);
    EXPECT_EQ(bytesReceived, std::optional<int>(0));
}

TEST(Handover, AStaleSocketIsReplacedButAnythingElseAtThePathIsLeftAlone)
{
    // A socket file left by an instance that died: nobody accepts on it.
    const QString stale = socketPath();
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = addressOf(stale);
    // Closing a bound socket leaves its file behind, and since listen was never called, connecting
    // to it is refused.
    ASSERT_EQ(::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(descriptor);

    SingleInstance::Claim claim = SingleInstance::claim(stale, {}, 1000);
    EXPECT_EQ(claim.outcome, SingleInstance::Outcome::first);

    const QString regular = socketPath();
    testenv::writeFile(regular, "keep me");
    // A regular file is no socket to replace: the claim reports unavailable, and the content is
    // read back to show that it was not touched.
    EXPECT_EQ(SingleInstance::claim(regular, {}, 1000).outcome, SingleInstance::Outcome::unavailable);
    QFile kept(regular);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));
}

TEST(Handover, BadMessagesAreRefusedAndNeverReachTheModel)
{
    const QString path = socketPath();
    InstanceServer server;
    // The server's 300 ms is far below the client's 3000, so the client gets the server's refusal
    // before its own time runs out.
    server.setMessageTimeout(300);
    ASSERT_TRUE(server.listen(path));
    QSignalSpy received(&server, &InstanceServer::foldersReceived);

    const QByteArray relative = rawMessage({"Documents/photos"}, 1);
    const std::optional<char> answer =
        whileServing([&] { return SingleInstance::send(path, relative, 3000); });
    EXPECT_EQ(answer, std::optional<char>(Handover::refused));

    // A client that stops halfway is dropped when its time is up.
    const QByteArray half = rawMessage({"/tmp/a"}, 2);
    const std::optional<char> dropped = whileServing([&] { return SingleInstance::send(path, half, 3000); });
    EXPECT_EQ(dropped, std::optional<char>(Handover::refused));

    // A signal emitted late would be missed by an immediate check, so events are served a little
    // longer first.
    QTest::qWait(50);
    EXPECT_EQ(received.size(), 0);
}

TEST(Handover, MessagesAreCheckedWhole)
{
    // These sit at the edges of the limits: longest is exactly maxPathBytes with its slash,
    // tooLong is over it even before a slash is added, and 64 paths pass where 65 do not.
    const QByteArray tooLong(Handover::maxPathBytes + 1, 'a');
    QList<QByteArray> sixtyFive;
    for (int i = 0; i < 65; ++i)
        sixtyFive << "/f" + QByteArray::number(i);
    QList<QByteArray> sixtyFour = sixtyFive.mid(0, 64);
    const QByteArray longest = '/' + QByteArray(Handover::maxPathBytes - 1, 'x');

    struct Case
    {
        const char* what;
        QByteArray message;
        Decoded::State state;
    };
    // Incomplete means that further bytes could still finish the message; refused means that none
    // could. A count of 1000000 is therefore refused from the header alone, and the length
    // 0xFFFFFFFF guards against a sum that wraps around in 32 bits.
    const Case cases[] = {
        {"two absolute paths", rawMessage({"/a", "/b c"}, 2), Decoded::State::complete},
        {"no folders (a plain second launch)", rawMessage({}, 0), Decoded::State::complete},
        {"the most paths", rawMessage(sixtyFour, 64), Decoded::State::complete},
        {"the longest path", rawMessage({longest}, 1), Decoded::State::complete},
        {"a relative path", rawMessage({"/a", "b"}, 2), Decoded::State::refused},
        {"too many paths", rawMessage(sixtyFive, 65), Decoded::State::refused},
        {"a count of too many, before any path", "QVH1" + number(1000000), Decoded::State::refused},
        {"a path too long", rawMessage({'/' + tooLong}, 1), Decoded::State::refused},
        {"an empty path", rawMessage({""}, 1), Decoded::State::refused},
        {"a zero byte in a path", rawMessage({QByteArray("/a\0b", 4)}, 1), Decoded::State::refused},
        {"a path that is not UTF-8", rawMessage({"/caf\xe9"}, 1), Decoded::State::refused},
        {"a URL", rawMessage({"file:///tmp"}, 1), Decoded::State::refused},
        {"bytes after the message", rawMessage({"/a"}, 1) + "x", Decoded::State::refused},
        {"another protocol", "GET / HTTP/1.1\r\n", Decoded::State::refused},
        {"a length over the rest", "QVH1" + number(1) + number(0xFFFFFFFF), Decoded::State::refused},
        {"half a header", "QVH1" + number(1).left(2), Decoded::State::incomplete},
        {"half a path", rawMessage({"/abc"}, 1).chopped(2), Decoded::State::incomplete},
        {"refused names", refusalMessage({"/a"}, {"tree/bad\xef\xbf\xbdname"}, 1), Decoded::State::complete},
        {"refused names without folders", refusalMessage({}, {"b"}, 1), Decoded::State::complete},
        {"no refused name after all", refusalMessage({"/a"}, {}, 0), Decoded::State::refused},
        {"too many refused names", refusalMessage({}, QList<QByteArray>(65, "b"), 65),
         Decoded::State::refused},
        {"a refused name too long", refusalMessage({}, {QByteArray(Handover::maxRefusedBytes + 1, 'b')}, 1),
         Decoded::State::refused},
        {"a refused name that is not UTF-8", refusalMessage({}, {"caf\xe9"}, 1), Decoded::State::refused},
        {"half the refused names", refusalMessage({"/a"}, {"b"}, 2), Decoded::State::incomplete},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoded decoded = Handover::decode(c.message);
        EXPECT_EQ(decoded.state, c.state);
    }
    EXPECT_EQ(Handover::decode(Handover::encode({QStringLiteral("/x/ü"), QStringLiteral("/y")})).paths,
              (QStringList{QStringLiteral("/x/ü"), QStringLiteral("/y")}));
    // Without refused names the message stays the one every running instance reads.
    EXPECT_TRUE(Handover::encode({QStringLiteral("/y")}).startsWith("QVH1"));
    // Refused names take the second form of the message, and decoding has to return them apart
    // from the folders.
    const Decoded withRefusals =
        Handover::decode(Handover::encode({QStringLiteral("/y")}, {QStringLiteral("bad\uFFFDname")}));
    EXPECT_EQ(withRefusals.paths, QStringList{QStringLiteral("/y")});
    EXPECT_EQ(withRefusals.refusedNames, QStringList{QStringLiteral("bad\uFFFDname")});
}

TEST(Handover, TheLaunchSendsItsFoldersMadeAbsoluteAndBounded)
{
    const QString current = QStringLiteral("/home/ana/work");
    // Relative names are joined to the current folder and tidied, so "../notes/" becomes
    // "/home/ana/notes". A file URL turns into its decoded path, and the empty argument is
    // dropped, leaving four paths from five.
    EXPECT_EQ(Handover::absolutePaths({QStringLiteral("Photos"), QStringLiteral("../notes/"),
                                       QStringLiteral("/srv/x"), QStringLiteral("file:///tmp/My%20Files"),
                                       QString()},
                                      current),
              (QStringList{QStringLiteral("/home/ana/work/Photos"), QStringLiteral("/home/ana/notes"),
                           QStringLiteral("/srv/x"), QStringLiteral("/tmp/My Files")}));

    QStringList many;
    for (int i = 0; i < 100; ++i)
        many << QStringLiteral("f%1").arg(i);
    // With its slash this path is one byte over the limit. As f0 comes first in the result, it was
    // left out whole and not shortened, and it used up none of the maxPaths places.
    many.prepend(QLatin1Char('/') + QString(Handover::maxPathBytes, QLatin1Char('x')));
    const QStringList sent = Handover::absolutePaths(many, current);
    ASSERT_EQ(sent.size(), Handover::maxPaths);
    EXPECT_EQ(sent.first(), QStringLiteral("/home/ana/work/f0"));
}

} // namespace
