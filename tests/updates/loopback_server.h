#pragma once

// A small HTTP server on 127.0.0.1 for the update checker's tests. Each connection gets the canned
// answer (or a trickle of it, one byte at a time); the server never runs longer than its test and
// closes by itself after 30 seconds in any case.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

class LoopbackServer : public QObject
{
public:
    LoopbackServer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] { accept(); });
        QTimer::singleShot(30'000, this, [this] { server_.close(); });
    }

    bool listening() const { return server_.isListening(); }
    QUrl url(const QString& path = QStringLiteral("/")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
    }

    // The whole answer, status line and headers included.
    void answer(int status, const QByteArray& body, bool trickle = false)
    {
        response_ =
            "HTTP/1.1 " + QByteArray::number(status) + " Status\r\nContent-Type: application/json\r\n" +
            "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        trickle_ = trickle;
    }
    void answerManifest(const QByteArray& json) { answer(200, json); }

    int connections() const { return int(requests_.size()); }
    QList<QByteArray> requests() const { return requests_; }

private:
    void accept()
    {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            socket->setParent(this);
            requests_.append(QByteArray());
            const qsizetype index = requests_.size() - 1;
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, index] {
                requests_[index] += socket->readAll();
                if (!requests_[index].contains("\r\n\r\n") || socket->property("answered").toBool())
                    return;
                socket->setProperty("answered", true);
                if (!trickle_) {
                    socket->write(response_);
                    socket->disconnectFromHost();
                    return;
                }
                auto* timer = new QTimer(socket);
                auto sent = std::make_shared<qsizetype>(0);
                QObject::connect(timer, &QTimer::timeout, socket, [this, socket, sent] {
                    if (*sent < response_.size())
                        socket->write(response_.mid((*sent)++, 1));
                });
                timer->start(20);
            });
        }
    }

    QTcpServer server_;
    QByteArray response_;
    bool trickle_ = false;
    QList<QByteArray> requests_;
};

// A server on 127.0.0.1 that answers one request on a thread of its own, as fast as the client takes it,
// as a real server would: the pieces that `nextPiece` makes, one after another, until it gives an empty
// one. The answer is made as it goes, never held whole, so a gigabyte costs the server nothing.
class StreamingServer
{
public:
    explicit StreamingServer(std::function<QByteArray()> nextPiece) : nextPiece_(std::move(nextPiece))
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 1) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~StreamingServer()
    {
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        if (thread_.joinable())
            thread_.join();
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port_)); }
    // Bytes handed to the connection so far, and whether the client has closed it under the server.
    qint64 bytesSent() const { return sent_; }
    bool closedByClient() const { return closedByClient_; }

private:
    void serve()
    {
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0)
            return;
        char request[4096];
        QByteArray received;
        while (!received.contains("\r\n\r\n")) {
            const ssize_t got = ::recv(connection, request, sizeof request, 0);
            if (got <= 0)
                break;
            received.append(request, got);
        }
        bool open = true;
        while (open && !stop_) {
            const QByteArray piece = nextPiece_();
            if (piece.isEmpty())
                break;
            open = ::send(connection, piece.constData(), size_t(piece.size()), MSG_NOSIGNAL) ==
                   ssize_t(piece.size());
            if (open)
                sent_ += piece.size();
        }
        closedByClient_ = !open;
        ::close(connection);
    }

    std::function<QByteArray()> nextPiece_;
    int listener_ = -1;
    quint16 port_ = 0;
    std::thread thread_;
    std::atomic<qint64> sent_ = 0;
    std::atomic<bool> closedByClient_ = false;
    std::atomic<bool> stop_ = false;
};

// The body of a manifest of `bodyBytes`: its version, then white space (so that it stays JSON), in pieces
// of 64 KB; an empty piece after the last.
inline std::function<QByteArray()> paddedManifest(qint64 bodyBytes)
{
    auto made = std::make_shared<qint64>(0);
    return [bodyBytes, made] {
        const QByteArray head = R"({"version": "2.0")";
        QByteArray body(64 * 1024, ' ');
        if (*made == 0)
            body.replace(0, head.size(), head);
        body.truncate(std::min<qint64>(body.size(), bodyBytes - *made));
        *made += body.size();
        if (!body.isEmpty() && *made == bodyBytes)
            body.back() = '}';
        return body;
    };
}

// A server that answers with a manifest of `bodyBytes` sent with Transfer-Encoding: chunked.
class ChunkedServer : public StreamingServer
{
public:
    explicit ChunkedServer(qint64 bodyBytes) : StreamingServer(chunked(paddedManifest(bodyBytes))) {}

private:
    static std::function<QByteArray()> chunked(std::function<QByteArray()> body)
    {
        auto stage = std::make_shared<int>(0); // head, chunks, the last chunk, done
        return [body = std::move(body), stage]() -> QByteArray {
            if (*stage == 0) {
                *stage = 1;
                return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n"
                       "Connection: close\r\n\r\n";
            }
            if (*stage == 1) {
                const QByteArray piece = body();
                if (!piece.isEmpty())
                    return QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
                *stage = 2;
                return "0\r\n\r\n";
            }
            return QByteArray();
        };
    }
};

// zlib's deflate, for the compressed answers below.
struct Deflater
{
    z_stream stream{};
    // 15 + 16: a gzip stream; 15: a zlib one, as Content-Encoding: deflate names.
    explicit Deflater(int windowBits = 15 + 16)
    {
        deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    ~Deflater() { deflateEnd(&stream); }

    QByteArray deflated(QByteArray in, int flush)
    {
        QByteArray out;
        stream.next_in = reinterpret_cast<Bytef*>(in.data());
        stream.avail_in = uInt(in.size());
        int status = Z_OK;
        do {
            char buffer[16 * 1024];
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            status = deflate(&stream, flush);
            out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
        return out;
    }
};

// The pieces of `body` compressed as one stream, as a server sends them with a Content-Encoding.
inline std::function<QByteArray()> compressed(std::function<QByteArray()> body, int windowBits = 15 + 16)
{
    auto deflater = std::make_shared<Deflater>(windowBits);
    auto ended = std::make_shared<bool>(false);
    return [body = std::move(body), deflater, ended]() -> QByteArray {
        QByteArray out;
        while (out.isEmpty() && !*ended) {
            QByteArray in = body();
            *ended = in.isEmpty();
            out = deflater->deflated(std::move(in), *ended ? Z_FINISH : Z_NO_FLUSH);
        }
        return out;
    };
}

// A gzip stream that inflates to the start of a manifest and then `megabytes` megabytes of spaces, sent as
// fast as any server could: one compressed megabyte, made once and sent again and again (each is flushed
// whole, so it stands on its own). The stream never ends properly; only the client's stopping ends it early.
inline std::function<QByteArray()> gzipBomb(qint64 megabytes)
{
    Deflater deflater;
    auto start = std::make_shared<QByteArray>(deflater.deflated(R"({"version": "2.0")", Z_FULL_FLUSH));
    auto block = std::make_shared<QByteArray>(deflater.deflated(QByteArray(1 << 20, ' '), Z_FULL_FLUSH));
    auto sent = std::make_shared<qint64>(-1);
    return [megabytes, start, block, sent]() -> QByteArray {
        ++*sent;
        if (*sent == 0)
            return *start;
        return *sent <= megabytes ? *block : QByteArray();
    };
}

// `head` (a status line and headers), then the pieces of `body`.
inline std::function<QByteArray()> answerWith(const QByteArray& head, std::function<QByteArray()> body)
{
    auto headSent = std::make_shared<bool>(false);
    return [head, body = std::move(body), headSent] {
        if (*headSent)
            return body();
        *headSent = true;
        return head;
    };
}

// The given pieces one after another, then an empty one.
inline std::function<QByteArray()> inTurn(QList<QByteArray> pieces)
{
    auto next = std::make_shared<qsizetype>(0);
    return [pieces = std::move(pieces), next] { return pieces.value((*next)++); };
}
