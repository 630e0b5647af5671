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

#include <memory>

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
