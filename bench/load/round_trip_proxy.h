#pragma once

#include <QHostAddress>
#include <QObject>
#include <QString>

class QTcpServer;

namespace vxt::bench {

// A loopback relay between the manager and the database server that counts what it carries:
// the connections opened and the round trips, a round trip being the server answering after
// the client spoke (whatever the protocol messages in either direction).
class RoundTripProxy : public QObject
{
    Q_OBJECT

public:
    // The server is a host and port, or a folder holding the server's local socket.
    RoundTripProxy(const QString &serverHost, quint16 serverPort, QObject *parent = nullptr);

    bool listen(const QHostAddress &address);
    quint16 port() const;

    qint64 connections() const { return connections_; }
    qint64 roundTrips() const { return roundTrips_; }

private:
    void accept();

    QString serverHost_;
    quint16 serverPort_;
    QTcpServer *server_ = nullptr;
    qint64 connections_ = 0;
    qint64 roundTrips_ = 0;
};

} // namespace vxt::bench
