/*
 * Carries a launch's folder arguments to an already running instance over a local socket, and
 * holds both ends of that exchange. A launch calls claim, which tries to deliver the encoded
 * message first and starts an InstanceServer only when nobody was found listening. On the server's
 * side accept registers a connection, readFrom gathers its bytes until decode reaches a verdict,
 * and finish answers with one byte and lets the connection go. buffers_ and arrival_ must change
 * together: a socket that is no longer in buffers_ counts as already answered, whichever signal or
 * timer still mentions it.
 */
#include "app/single_instance.h"

#include "platform/locations.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QStringDecoder>
#include <QTimer>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace Handover {
namespace {

// Both kinds must stay equally long, since decode cuts either one to the length it takes from this
// one.
constexpr QByteArrayView magic("QVH1");
constexpr QByteArrayView magicWithRefusals("QVH2");
// Four bytes of kind, then the number of paths at offset 4.
constexpr qsizetype headerBytes = 8;
// The largest message that can be acceptable.
constexpr qsizetype maxMessageBytes =
    headerBytes + qsizetype(maxPaths) * (4 + maxPathBytes) + 4 + qsizetype(maxPaths) * (4 + maxRefusedBytes);

// Checks no bounds: the caller makes sure that four bytes remain from `at`. The bytes 00 00 01 02
// give 258 on any processor.
quint32 readNumber(const QByteArray& data, qsizetype at)
{
    return qFromBigEndian<quint32>(data.constData() + at);
}

void appendNumber(QByteArray& data, quint32 number)
{
    char bytes[4];
    qToBigEndian(number, bytes);
    data.append(bytes, 4);
}

} // namespace

QString defaultSocketPath()
{
    const QString folder = platform::locations::runtimeFolder();
    if (folder.isEmpty())
        return {};
    return folder + QStringLiteral("/quillvane-instance.sock");
}

bool isAcceptablePath(const QString& path)
{
    // The limit applies to UTF-8 bytes, not characters: "/é" counts as three. Sender and receiver
    // share this test, so a path kept by absolutePaths is not refused by decode.
    return path.startsWith(QLatin1Char('/')) && !path.contains(QChar(u'\0')) &&
           path.toUtf8().size() <= maxPathBytes;
}

QStringList absolutePaths(const QStringList& arguments, const QString& currentFolder)
{
    QStringList paths;
    const QDir current(currentFolder);
    for (const QString& argument : arguments) {
        // Counts the paths kept so far, so skipped arguments take no place.
        if (paths.size() == maxPaths)
            break;
        // An empty argument would otherwise resolve to the current folder itself.
        if (argument.isEmpty())
            continue;
        QString path = argument;
        // Desktops may hand over file URIs in place of paths.
        if (argument.startsWith(QLatin1String("file:"))) {
            const QUrl url(argument);
            if (!url.isLocalFile())
                continue;
            path = url.toLocalFile();
        }
        // With the current folder /home/a, "../b" becomes /home/b; a path that is already absolute
        // ignores the current folder.
        path = QDir::cleanPath(current.absoluteFilePath(path));
        if (isAcceptablePath(path))
            paths.append(path);
    }
    return paths;
}

namespace {

// Writes the count, then each length in bytes before its text. The single text "/a" takes ten
// bytes: 00 00 00 01, 00 00 00 02, 2F 61.
void appendTexts(QByteArray& message, const QStringList& texts)
{
    appendNumber(message, quint32(texts.size()));
    for (const QString& text : texts) {
        const QByteArray bytes = text.toUtf8();
        appendNumber(message, quint32(bytes.size()));
        message.append(bytes);
    }
}

// Reads `count` texts at `at`: each a length and that many bytes of UTF-8, none empty or longer than
// `maxBytes`, and each one `acceptable`.
template <typename Acceptable>
Decoded::State readTexts(const QByteArray& data, qsizetype& at, quint32 count, quint32 maxBytes,
                         Acceptable acceptable, QStringList& texts)
{
    for (quint32 index = 0; index < count; ++index) {
        if (data.size() - at < 4)
            return Decoded::State::incomplete;
        const quint32 length = readNumber(data, at);
        at += 4;
        // Judged before asking whether the bytes have arrived, so a length that can never be
        // accepted is refused at once instead of being waited for.
        if (length == 0 || length > maxBytes)
            return Decoded::State::refused;
        if (data.size() - at < qsizetype(length))
            return Decoded::State::incomplete;
        // Stateless makes a character cut off at the end of the text an error. Decoding happens on
        // conversion to QString, so hasError means something only after the next statement.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8(QByteArrayView(data.constData() + at, length));
        at += length;
        if (utf8.hasError() || !acceptable(text))
            return Decoded::State::refused;
        texts.append(text);
    }
    return Decoded::State::complete;
}

} // namespace

QByteArray encode(const QStringList& paths, const QStringList& refusedNames)
{
    const QByteArrayView kind = refusedNames.isEmpty() ? magic : magicWithRefusals;
    QByteArray message(kind.data(), kind.size());
    appendTexts(message, paths);
    // Only the refused names are cut to the limit here. The paths are written as given, so a
    // caller that passes more than maxPaths gets a message that decode refuses.
    if (!refusedNames.isEmpty())
        appendTexts(message, refusedNames.mid(0, maxPaths));
    return message;
}

// Keeps nothing between calls: the caller passes everything received so far and each call parses
// from the start.
Decoded decode(const QByteArray& data)
{
    const auto refusedMessage = [] { return Decoded{Decoded::State::refused, {}, {}}; };
    const auto incomplete = [] { return Decoded{Decoded::State::incomplete, {}, {}}; };

    if (data.size() > maxMessageBytes)
        return refusedMessage();
    // Compares only what has arrived. After "QV" both kinds still match and withRefusals is true,
    // which does no harm because the header check below returns before it is used.
    const qsizetype magicPart = std::min(data.size(), magic.size());
    const QByteArrayView start(data.constData(), magicPart);
    const bool withRefusals = start == magicWithRefusals.first(magicPart);
    if (start != magic.first(magicPart) && !withRefusals)
        return refusedMessage();
    if (data.size() < headerBytes)
        return incomplete();
    const quint32 count = readNumber(data, 4);
    if (count > quint32(maxPaths))
        return refusedMessage();

    Decoded decoded;
    qsizetype at = headerBytes;
    Decoded::State state = readTexts(data, at, count, maxPathBytes, isAcceptablePath, decoded.paths);
    if (state != Decoded::State::complete)
        return state == Decoded::State::refused ? refusedMessage() : incomplete();
    if (withRefusals) {
        if (data.size() - at < 4)
            return incomplete();
        const quint32 refusals = readNumber(data, at);
        at += 4;
        // encode uses the second kind only when there are names, so a count of zero is malformed.
        if (refusals == 0 || refusals > quint32(maxPaths))
            return refusedMessage();
        const auto noZero = [](const QString& name) { return !name.contains(QChar(u'\0')); };
        state = readTexts(data, at, refusals, maxRefusedBytes, noZero, decoded.refusedNames);
        if (state != Decoded::State::complete)
            return state == Decoded::State::refused ? refusedMessage() : incomplete();
    }
    // Bytes after the last text refuse the whole message: a connection carries exactly one.
    if (at != data.size())
        return refusedMessage();
    decoded.state = Decoded::State::complete;
    return decoded;
}

} // namespace Handover

// --- the running instance's end ------------------------------------------------------------------------

namespace {

// The other end of a connected socket runs as this user (the kernel's record of it, SO_PEERCRED).
bool peerIsThisUser(const QLocalSocket& socket)
{
    struct ucred credentials = {};
    socklen_t size = sizeof credentials;
    // A closed socket or a failed query gives false, so a peer whose user is unknown is treated as
    // someone else.
    const int descriptor = int(socket.socketDescriptor());
    if (descriptor < 0 || ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::geteuid();
}

} // namespace

InstanceServer::InstanceServer(QObject* parent) : QObject(parent)
{
    connect(&server_, &QLocalServer::newConnection, this, &InstanceServer::accept);
    watchTimer_ = new QTimer(this);
    watchTimer_->setInterval(2000);
    connect(watchTimer_, &QTimer::timeout, this, &InstanceServer::watch);
}

void InstanceServer::setWatchInterval(int milliseconds)
{
    watchTimer_->setInterval(milliseconds);
}

InstanceServer::~InstanceServer()
{
    // Closing removes the socket file, so the next launch becomes the first at once.
    server_.close();
}

bool InstanceServer::listen(const QString& socketPath)
{
    if (socketPath.isEmpty() || server_.isListening())
        return false;
    if (!listenAt(socketPath))
        return false;
    // Started only after the first success, so a failed listen leaves no timer that would try for
    // the path later.
    watchTimer_->start();
    return true;
}

bool InstanceServer::listenAt(const QString& socketPath)
{
    struct stat info = {};
    // lstat does not follow symbolic links, so a link at the path is not taken for a socket, even
    // if it points to one.
    if (::lstat(QFile::encodeName(socketPath).constData(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode))
            return false;
        // The empty message makes send a mere probe: it connects, notes whose listener it is and
        // writes nothing. Any listener, of this user or another, keeps the path; the file is
        // removed only when none was found.
        SingleInstance::Peer peer = SingleInstance::Peer::none;
        SingleInstance::send(socketPath, QByteArray(), 500, &peer);
        if (peer != SingleInstance::Peer::none || !QLocalServer::removeServer(socketPath))
            return false;
    }
    // Has to come before listen, which applies the options as it creates the socket.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(socketPath))
        return false;
    socketPath_ = socketPath;
    if (::lstat(QFile::encodeName(socketPath).constData(), &info) == 0) {
        socketDevice_ = info.st_dev;
        socketInode_ = info.st_ino;
    }
    return true;
}

void InstanceServer::watch()
{
    // The server stops on its own when accepting fails (it then removes the socket file); a cleaner
    // may also remove the file. Either way the next launch would become a second instance.
    if (server_.isListening()) {
        struct stat info = {};
        if (::lstat(QFile::encodeName(socketPath_).constData(), &info) == 0) {
            // Ours, or someone else's that must be left alone.
            return;
        }
        // Only ENOENT proves that the file is gone. After any other error the server keeps
        // listening.
        if (errno != ENOENT)
            return;
        // A QLocalServer that is still listening refuses to listen again, so it is closed first.
        server_.close();
    }
    // The result is ignored because the timer keeps running: a failed attempt is repeated at the
    // next tick.
    listenAt(socketPath_);
}

void InstanceServer::accept()
{
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        if (!peerIsThisUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The oldest connection is answered and unregistered before the new one is added, so the
        // count goes from 16 to 15 and back to 16.
        if (arrival_.size() >= maxReading)
            finish(arrival_.first(), Handover::refused);
        buffers_.insert(socket, QByteArray());
        arrival_.append(socket);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // Deletes the socket only if it was still registered; otherwise finish has already
        // arranged its deletion.
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            arrival_.removeOne(socket);
            if (buffers_.remove(socket))
                socket->deleteLater();
        });
        // A client that never finishes its message is dropped.
        QTimer::singleShot(timeoutMs_, socket, [this, socket] {
            // The time runs from acceptance and arriving data does not extend it, so sending a
            // byte now and then does not hold a place.
            if (buffers_.contains(socket))
                finish(socket, Handover::refused);
        });
        // Bytes that came before readyRead was connected may not be announced again.
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

void InstanceServer::readFrom(QLocalSocket* socket)
{
    auto buffer = buffers_.find(socket);
    if (buffer == buffers_.end())
        return;
    buffer->append(socket->readAll());
    const Handover::Decoded decoded = Handover::decode(*buffer);
    if (decoded.state == Handover::Decoded::State::incomplete)
        return;
    if (decoded.state == Handover::Decoded::State::refused) {
        finish(socket, Handover::refused);
        return;
    }
    // Answers before the signals are emitted, so the waiting launch does not depend on how long
    // their receivers take. This also removes the entry `buffer` points to, which must not be used
    // afterwards.
    finish(socket, Handover::accepted);
    if (!decoded.refusedNames.isEmpty())
        Q_EMIT namesRefused(decoded.refusedNames);
    QList<QUrl> folders;
    for (const QString& path : decoded.paths)
        folders.append(QUrl::fromLocalFile(path));
    Q_EMIT foldersReceived(folders);
}

void InstanceServer::finish(QLocalSocket* socket, char answer)
{
    // Unregistered first, because disconnecting can emit disconnected at once and its handler must
    // find nothing left to do.
    buffers_.remove(socket);
    arrival_.removeOne(socket);
    if (socket->state() == QLocalSocket::ConnectedState) {
        socket->write(&answer, 1);
        socket->flush();
        socket->disconnectFromServer();
    }
    // Deletion is deferred because this may run inside one of the socket's own signals.
    socket->deleteLater();
}

// --- the launch that finds one running -----------------------------------------------------------------

namespace SingleInstance {

std::optional<char> send(const QString& socketPath, const QByteArray& message, int timeoutMs, Peer* peer)
{
    if (peer)
        *peer = Peer::none;
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return std::nullopt;
    // The folders go only to an instance of this user: whoever planted a socket at the path gets nothing.
    const bool sameUser = peerIsThisUser(socket);
    if (peer)
        *peer = sameUser ? Peer::thisUser : Peer::otherUser;
    if (!sameUser || message.isEmpty()) {
        socket.abort();
        return std::nullopt;
    }
    socket.write(message);
    // The timeout bounds each wait, not the whole exchange, so a call can take longer than
    // timeoutMs in total.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs))
            return std::nullopt;
    }
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(timeoutMs))
            return std::nullopt;
    }
    char answer = 0;
    socket.getChar(&answer);
    socket.abort();
    return answer;
}

Claim claim(const QString& socketPath, const QStringList& paths, int timeoutMs,
            const QStringList& refusedNames)
{
    Claim result;
    if (socketPath.isEmpty())
        return result;

    // Held until claim returns, across both the delivery and the start of listening. A second
    // launch that waits for it therefore finds the first one's server when it sends.
    QLockFile lock(socketPath + QStringLiteral(".lock"));
    // Failing to get the lock does not end the attempt: a running instance can still take the
    // message. The lock matters only for becoming the first.
    const bool locked = lock.tryLock(timeoutMs);

    Peer peer = Peer::none;
    const std::optional<char> answer =
        send(socketPath, Handover::encode(paths, refusedNames), timeoutMs, &peer);
    if (answer) {
        result.outcome = *answer == Handover::accepted ? Outcome::handedOver : Outcome::refused;
        return result;
    }
    if (peer == Peer::otherUser)
        return result;
    if (peer == Peer::thisUser) {
        result.outcome = Outcome::noAnswer;
        return result;
    }
    if (!locked) {
        // Another launch holds the lock and has not come up: do not fight it for the socket.
        return result;
    }
    // If listening fails the server is destroyed here and the outcome stays unavailable.
    auto server = std::make_unique<InstanceServer>();
    if (server->listen(socketPath)) {
        result.outcome = Outcome::first;
        result.server = std::move(server);
    }
    return result;
}

} // namespace SingleInstance
