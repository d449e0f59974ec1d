/*
 * Relays TCP connections to a database server and times the exchange as it passes. Each accepted
 * client gets an upstream socket of its own, TCP or local, and two handlers that copy bytes in
 * either direction. The handlers share a small record of whose turn it is, from which the
 * object-wide totals of round trips and waiting time are built up. Everything runs on signals, so
 * the thread owning the relay needs an event loop.
 */
#include "bench/load/round_trip_proxy.h"

#include <QLocalSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

namespace vxt::bench {

RoundTripProxy::RoundTripProxy(const QString &serverHost, quint16 serverPort, QObject *parent)
    : QObject(parent), serverHost_(serverHost), serverPort_(serverPort)
{ }

bool RoundTripProxy::listen(const QHostAddress &address)
{
    clock_.start();
    server_ = new QTcpServer(this);
    // Port 0 lets the system choose a free port, which port() then gives.
    if (!server_->listen(address, 0))
        return false;
    connect(server_, &QTcpServer::newConnection, this, &RoundTripProxy::accept);
    return true;
}

quint16 RoundTripProxy::port() const
{
    return server_ ? server_->serverPort() : 0;
}

void RoundTripProxy::accept()
{
    // One newConnection signal may stand for several waiting clients, so the queue is emptied.
    while (QTcpSocket *client = server_->nextPendingConnection()) {
        ++connections_;
        client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        QIODevice *upstream = nullptr;
        if (serverHost_.startsWith(u'/')) {
            // The client owns its upstream socket, so deleting the client on disconnect removes
            // both.
            auto *local = new QLocalSocket(client);
            local->connectToServer(serverHost_ + QStringLiteral("/.s.PGSQL.")
                                   + QString::number(serverPort_));
            connect(local, &QLocalSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
            connect(local, &QLocalSocket::errorOccurred, client, &QTcpSocket::abort);
            upstream = local;
        } else {
            auto *tcp = new QTcpSocket(client);
            tcp->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            tcp->connectToHost(serverHost_, serverPort_);
            connect(tcp, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
            connect(tcp, &QTcpSocket::errorOccurred, client, &QTcpSocket::abort);
            upstream = tcp;
        }
        // Bytes the client sends before the server side is up wait in the client socket.
        struct Turn
        {
            bool clientSpoke = false;
            qint64 spokeAtNs = 0; // the first bytes of the client's turn
            qint64 answeredAtNs = 0; // the last bytes of the server's answer so far
        };
        // Shared ownership keeps the record alive for both handlers after this loop has moved on.
        auto turn = std::make_shared<Turn>();
        const auto forwardClient = [this, client, upstream, turn] {
            if (!upstream->isOpen())
                return;
            const QByteArray data = client->readAll();
            // The connected signal also runs this, perhaps with nothing waiting; an empty read
            // must not start a turn.
            if (data.isEmpty())
                return;
            // A request arriving in pieces keeps the time of its first piece.
            if (!turn->clientSpoke) {
                turn->clientSpoke = true;
                turn->spokeAtNs = clock_.nsecsElapsed();
            }
            upstream->write(data);
        };
        connect(client, &QTcpSocket::readyRead, upstream, forwardClient);
        if (auto *local = qobject_cast<QLocalSocket *>(upstream))
            connect(local, &QLocalSocket::connected, upstream, forwardClient);
        else
            connect(static_cast<QTcpSocket *>(upstream), &QTcpSocket::connected, upstream,
                    forwardClient);
        connect(upstream, &QIODevice::readyRead, client, [this, client, upstream, turn] {
            const QByteArray data = upstream->readAll();
            if (data.isEmpty())
                return;
            client->write(data);
            client->flush();
            const qint64 now = clock_.nsecsElapsed();
            // Client bytes at 10 ms and answer pieces at 14 and 17 ms add 4 and then 3: one round
            // trip, 7 ms of waiting.
            if (turn->clientSpoke) {
                ++roundTrips_;
                turn->clientSpoke = false;
                waitNs_ += now - turn->spokeAtNs;
            } else {
                // More of the same answer: the client still waits.
                waitNs_ += now - turn->answeredAtNs;
            }
            turn->answeredAtNs = now;
        });
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    }
}

} // namespace vxt::bench
