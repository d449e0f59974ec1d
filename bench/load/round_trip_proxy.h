#pragma once

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <atomic>

class QTcpServer;

namespace vxt::bench {

// A loopback relay between the manager and the database server that counts what it carries:
// the connections opened and the round trips, a round trip being the server answering after
// the client spoke (whatever the protocol messages in either direction), and how long the
// client waited on them: from its bytes reaching the relay to the last bytes of the answer
// leaving it. The manager runs its statements one at a time on its one thread, so that is
// time its thread waits on the server (less the two loopback hops to the relay).
class RoundTripProxy : public QObject
{
    Q_OBJECT

public:
    // The server is a host and port, or a folder holding the server's local socket.
    RoundTripProxy(const QString &serverHost, quint16 serverPort, QObject *parent = nullptr);

    bool listen(const QHostAddress &address);
    quint16 port() const;

    // Read from any thread.
    qint64 connections() const { return connections_; }
    qint64 roundTrips() const { return roundTrips_; }
    double waitMs() const { return double(waitNs_) / 1e6; }

private:
    void accept();

    QString serverHost_;
    quint16 serverPort_;
    QTcpServer *server_ = nullptr;
    std::atomic<qint64> connections_ = 0;
    std::atomic<qint64> roundTrips_ = 0;
    std::atomic<qint64> waitNs_ = 0;
    QElapsedTimer clock_;
};

} // namespace vxt::bench
