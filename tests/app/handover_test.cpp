// The hand-over of folders from a second launch to the running instance.
#include "app/single_instance.h"
#include "support/test_environment.h"

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

#include <gmock/gmock.h>

#include <future>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Handover::Decoded;

QString socketPath()
{
    return testenv::makeTempFolder(QStringLiteral("sock")) + QStringLiteral("/q.sock");
}

// Runs a blocking client call on its own thread while this thread serves the event loop.
template <typename Call> auto whileServing(Call call)
{
    auto result = std::async(std::launch::async, call);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000));
    return result.get();
}

QByteArray number(quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    return QByteArray(bytes, 4);
}

QByteArray rawMessage(const QList<QByteArray>& paths, quint32 count)
{
    QByteArray message = "QVH1" + number(count);
    for (const QByteArray& path : paths)
        message += number(quint32(path.size())) + path;
    return message;
}

TEST(Handover, ASecondLaunchsFoldersReachTheRunningInstance)
{
    const QString path = socketPath();
    SingleInstance::Claim first = SingleInstance::claim(path, {});
    ASSERT_EQ(first.outcome, SingleInstance::Outcome::first);
    QSignalSpy received(first.server.get(), &InstanceServer::foldersReceived);

    const QStringList folders = {QStringLiteral("/tmp/Other Folder"), QStringLiteral("/srv/Fotos été")};
    const SingleInstance::Outcome second =
        whileServing([&] { return SingleInstance::claim(path, folders).outcome; });

    EXPECT_EQ(second, SingleInstance::Outcome::handedOver);
    ASSERT_TRUE(received.size() == 1 || received.wait(2000));
    const auto urls = received.first().first().value<QList<QUrl>>();
    EXPECT_EQ(urls, (QList<QUrl>{QUrl::fromLocalFile(folders[0]), QUrl::fromLocalFile(folders[1])}));
}

TEST(Handover, AStaleSocketIsReplacedButAnythingElseAtThePathIsLeftAlone)
{
    // A socket file left by an instance that died: nobody accepts on it.
    const QString stale = socketPath();
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, QFile::encodeName(stale).constData(), sizeof address.sun_path);
    ASSERT_EQ(::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(descriptor);

    SingleInstance::Claim claim = SingleInstance::claim(stale, {}, 1000);
    EXPECT_EQ(claim.outcome, SingleInstance::Outcome::first);

    const QString regular = socketPath();
    testenv::writeFile(regular, "keep me");
    EXPECT_EQ(SingleInstance::claim(regular, {}, 1000).outcome, SingleInstance::Outcome::unavailable);
    QFile kept(regular);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));
}

TEST(Handover, BadMessagesAreRefusedAndNeverReachTheModel)
{
    const QString path = socketPath();
    InstanceServer server;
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

    QTest::qWait(50);
    EXPECT_EQ(received.size(), 0);
}

TEST(Handover, MessagesAreCheckedWhole)
{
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoded decoded = Handover::decode(c.message);
        EXPECT_EQ(decoded.state, c.state);
    }
    EXPECT_EQ(Handover::decode(Handover::encode({QStringLiteral("/x/ü"), QStringLiteral("/y")})).paths,
              (QStringList{QStringLiteral("/x/ü"), QStringLiteral("/y")}));
}

TEST(Handover, TheLaunchSendsItsFoldersMadeAbsoluteAndBounded)
{
    const QString current = QStringLiteral("/home/ana/work");
    EXPECT_EQ(Handover::absolutePaths({QStringLiteral("Photos"), QStringLiteral("../notes/"),
                                       QStringLiteral("/srv/x"), QStringLiteral("file:///tmp/My%20Files"),
                                       QString()},
                                      current),
              (QStringList{QStringLiteral("/home/ana/work/Photos"), QStringLiteral("/home/ana/notes"),
                           QStringLiteral("/srv/x"), QStringLiteral("/tmp/My Files")}));

    QStringList many;
    for (int i = 0; i < 100; ++i)
        many << QStringLiteral("f%1").arg(i);
    many.prepend(QLatin1Char('/') + QString(Handover::maxPathBytes, QLatin1Char('x')));
    const QStringList sent = Handover::absolutePaths(many, current);
    ASSERT_EQ(sent.size(), Handover::maxPaths);
    EXPECT_EQ(sent.first(), QStringLiteral("/home/ana/work/f0"));
}

} // namespace
