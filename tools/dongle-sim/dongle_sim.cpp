#include "tools/dongle-sim/dongle_sim.h"

#include <QNetworkDatagram>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <memory>

namespace vxt::sim {

namespace {

// A relay carries a PDU or fan unit frame after its 3-digit length.
constexpr int RelayHeaderBytes = 14;

} // namespace

QList<SimRequest> takeRequests(QByteArray &buffer, quint16 port)
{
    QList<SimRequest> taken;
    for (;;) {
        // Every request starts with ACK "MF"; bytes before one are noise.
        const qsizetype start = buffer.indexOf(QByteArray("\x06MF", 3));
        if (start < 0) {
            buffer.clear();
            return taken;
        }
        buffer.remove(0, start);
        if (buffer.size() < 11)
            return taken;
        SimRequest request;
        request.port = port;
        request.box = buffer.mid(3, 2);
        const QByteArray relay = buffer.mid(5, 6);
        qsizetype length = -1;
        if (relay == "MFLK64" || relay == "MFLK65") {
            if (buffer.size() < RelayHeaderBytes)
                return taken;
            bool ok = false;
            const int inner = buffer.mid(11, 3).toInt(&ok);
            if (!ok) {
                buffer.remove(0, 1);
                continue;
            }
            length = RelayHeaderBytes + inner;
            if (buffer.size() < length)
                return taken;
            request.kind = relay == "MFLK64" ? SimRequest::Kind::Pdu : SimRequest::Kind::Fan;
            request.unit = buffer.mid(RelayHeaderBytes + 3, 2);
            request.command = buffer.mid(RelayHeaderBytes + 5, 1);
            request.body = buffer.mid(RelayHeaderBytes + 6, length - RelayHeaderBytes - 6);
        } else {
            const qsizetype end = buffer.indexOf(QByteArray("G\r\n"));
            if (end < 0)
                return taken;
            length = end + 3;
            request.kind = SimRequest::Kind::Box;
            request.command = buffer.mid(5, 4);
            request.body = buffer.mid(9, length - 9);
        }
        request.raw = buffer.left(length);
        buffer.remove(0, length);
        taken.append(request);
    }
}

DongleSim::DongleSim(const QHostAddress &address, QObject *parent)
    : QObject(parent), address_(address)
{ }

DongleSim::~DongleSim()
{
    stop();
}

bool DongleSim::start()
{
    stop();
    udp_ = new QUdpSocket(this);
    even_ = new QTcpServer(this);
    odd_ = new QTcpServer(this);
    if (!udp_->bind(address_, InfoPort) || !even_->listen(address_, EvenChannelPort)
        || !odd_->listen(address_, OddChannelPort)) {
        stop();
        return false;
    }
    connect(udp_, &QUdpSocket::readyRead, this, &DongleSim::answerQuery);
    acceptConnections(even_, EvenChannelPort);
    acceptConnections(odd_, OddChannelPort);
    return true;
}

void DongleSim::stop()
{
    dropConnections();
    delete udp_;
    delete even_;
    delete odd_;
    udp_ = nullptr;
    even_ = nullptr;
    odd_ = nullptr;
}

bool DongleSim::setChannelListening(quint16 port, bool listening)
{
    QTcpServer *server = port == EvenChannelPort ? even_ : port == OddChannelPort ? odd_ : nullptr;
    if (server == nullptr)
        return false;
    if (!listening) {
        server->close();
        return true;
    }
    return server->isListening() || server->listen(address_, port);
}

int DongleSim::connectionCount(quint16 port) const
{
    int count = 0;
    for (const QTcpSocket *socket : connections_) {
        if (socket->localPort() == port && socket->state() == QAbstractSocket::ConnectedState)
            ++count;
    }
    return count;
}

void DongleSim::dropConnections()
{
    const QList<QTcpSocket *> open = connections_;
    connections_.clear();
    for (QTcpSocket *socket : open) {
        stopEndless(socket);
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

void DongleSim::answerQuery()
{
    while (udp_ != nullptr && udp_->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = udp_->receiveDatagram();
        if (datagram.data() != infoQuery())
            continue;
        ++queryCount_;
        if (infoSilent_)
            continue;
        const QList<QByteArray> datagrams = infoOverride_ ? *infoOverride_ : infoDatagrams(info_);
        for (const QByteArray &data : datagrams)
            udp_->writeDatagram(data, datagram.senderAddress(), quint16(datagram.senderPort()));
    }
}

void DongleSim::acceptConnections(QTcpServer *server, quint16 port)
{
    connect(server, &QTcpServer::newConnection, this, [this, server, port] {
        while (QTcpSocket *socket = server->nextPendingConnection()) {
            connections_.append(socket);
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, port, buffer] {
                buffer->append(socket->readAll());
                for (const SimRequest &request : takeRequests(*buffer, port)) {
                    // The dongle goes on to the next command.
                    stopEndless(socket);
                    requests_.append(request);
                    emit requestReceived(request);
                    std::optional<SimResponse> response;
                    if (responder_)
                        response = responder_(request);
                    respond(socket, response ? *response : standardResponse(request));
                }
            });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                stopEndless(socket);
                connections_.removeAll(socket);
                socket->deleteLater();
            });
        }
    });
}

void DongleSim::respond(QTcpSocket *socket, const SimResponse &response)
{
    QPointer<QTcpSocket> target(socket);
    int at = response.delayMs;
    for (const QByteArray &chunk : response.chunks) {
        QTimer::singleShot(at, this, [target, chunk] {
            if (target && target->state() == QAbstractSocket::ConnectedState)
                target->write(chunk);
        });
        at += response.gapMs;
    }
    if (!response.endless.isEmpty()) {
        const QByteArray endless = response.endless;
        QTimer::singleShot(at, this, [this, target, endless] {
            if (target && target->state() == QAbstractSocket::ConnectedState)
                startEndless(target, endless);
        });
    }
    if (response.disconnect) {
        QTimer::singleShot(at, this, [target] {
            if (target) {
                target->flush();
                target->disconnectFromHost();
            }
        });
    }
}

void DongleSim::startEndless(QTcpSocket *socket, const QByteArray &bytes)
{
    stopEndless(socket);
    auto *timer = new QTimer(this);
    timer->setInterval(2);
    // Kept ahead of the peer by a little: the stream is endless, the simulator's own buffer not.
    constexpr qint64 Ahead = 64 * 1024;
    connect(timer, &QTimer::timeout, this, [this, socket, bytes] {
        while (socket->bytesToWrite() < Ahead) {
            socket->write(bytes);
            endlessBytes_ += bytes.size();
        }
    });
    endless_.insert(socket, timer);
    timer->start();
}

void DongleSim::stopEndless(QTcpSocket *socket)
{
    if (QTimer *timer = endless_.take(socket))
        delete timer;
}

SimResponse DongleSim::standardResponse(const SimRequest &request) const
{
    SimResponse response;
    const int box = request.box.toInt();
    if (!boxes_.contains(box))
        return response;
    const int unit = request.unit.toInt();
    const char code = request.command.isEmpty() ? '\0' : request.command.at(0);
    switch (request.kind) {
    case SimRequest::Kind::Box:
        if (request.command == "MFGT")
            response.chunks = boxTextItemPieces(request.box);
        else if (const int bytes = standardBoxReplyBytes(request.command))
            response.chunks = {boxReply(request.box, request.command, bytes)};
        break;
    case SimRequest::Kind::Pdu:
        if (!pdus_.contains(box * 4 + unit))
            break;
        if (code == 'h' || code == 'i')
            response.chunks = {pduMultiFrameReply(request.unit, code, 2, 60)};
        else if (code == 'g')
            response.chunks = {pduScheduleReply(request.unit)};
        else if (code == 's')
            response.chunks = {unitReply("PH", request.unit, 's', 20)};
        else if (const int bytes = standardPduReplyBytes(code))
            response.chunks = {unitReply("PH", request.unit, code, bytes)};
        break;
    case SimRequest::Kind::Fan:
        if (!fans_.contains(box * 4 + unit))
            break;
        if (const int bytes = standardFanReplyBytes(code))
            response.chunks = {unitReply("FA", request.unit, code, bytes)};
        break;
    case SimRequest::Kind::Unknown:
        break;
    }
    return response;
}

} // namespace vxt::sim
