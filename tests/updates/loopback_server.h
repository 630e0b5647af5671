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
#include <memory>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

// A server on 127.0.0.1 that answers one request with a manifest of `bodyBytes` sent with
// Transfer-Encoding: chunked, on a thread of its own and as fast as the client takes it, as a real server
// would. The body (white space after the version, so that it stays JSON) is made as it goes, never held
// whole, so a gigabyte costs the server nothing.
class ChunkedServer
{
public:
    explicit ChunkedServer(qint64 bodyBytes) : bodyBytes_(bodyBytes)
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
    ~ChunkedServer()
    {
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        if (thread_.joinable())
            thread_.join();
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port_)); }
    // Body bytes handed to the connection so far, and whether the client has closed it under the server.
    qint64 bodyBytesSent() const { return sent_; }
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
        const auto send = [connection](const QByteArray& bytes) {
            return ::send(connection, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) ==
                   ssize_t(bytes.size());
        };
        bool open = send("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n"
                         "Connection: close\r\n\r\n");
        const QByteArray head = R"({"version": "2.0")";
        const QByteArray spaces(64 * 1024, ' ');
        while (open && !stop_ && sent_ < bodyBytes_) {
            QByteArray body = sent_ == 0 ? head + spaces.left(spaces.size() - head.size()) : spaces;
            body.truncate(std::min<qint64>(body.size(), bodyBytes_ - sent_));
            if (sent_ + body.size() == bodyBytes_)
                body.back() = '}';
            open = send(QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n");
            if (open)
                sent_ += body.size();
        }
        if (open)
            send("0\r\n\r\n");
        closedByClient_ = !open;
        ::close(connection);
    }

    qint64 bodyBytes_ = 0;
    int listener_ = -1;
    quint16 port_ = 0;
    std::thread thread_;
    std::atomic<qint64> sent_ = 0;
    std::atomic<bool> closedByClient_ = false;
    std::atomic<bool> stop_ = false;
};
