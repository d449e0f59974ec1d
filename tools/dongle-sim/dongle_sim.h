#pragma once

#include "tools/dongle-sim/sim_frames.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSet>
#include <functional>
#include <optional>

class QTcpServer;
class QTcpSocket;
class QTimer;
class QUdpSocket;

namespace vxt::sim {

// The dongle's fixed ports.
inline constexpr quint16 InfoPort = 8890;
inline constexpr quint16 EvenChannelPort = 4000;
inline constexpr quint16 OddChannelPort = 4001;

// One request frame as a bus channel received it.
struct SimRequest
{
    enum class Kind { Box, Pdu, Fan, Unknown };

    quint16 port = 0;
    QByteArray raw;
    QByteArray box; // two ASCII digits
    Kind kind = Kind::Unknown;
    QByteArray command; // a box's four-letter command, or a unit's code byte
    QByteArray unit; // two ASCII digits, PDU and fan unit frames
    QByteArray body; // what follows the command, frame end included
};

// What the dongle does with one request: write the chunks (after delayMs, gapMs apart), then
// close the connection when asked. No chunks is silence. A reply that never ends follows the
// chunks with the endless bytes, written again and again until the next request on that
// connection or its end.
struct SimResponse
{
    QList<QByteArray> chunks;
    int delayMs = 0;
    int gapMs = 0;
    bool disconnect = false;
    QByteArray endless = {};
};

// A simulated IP dongle on its own loopback address: the information query on UDP 8890 and
// the two bus channels on TCP 4000 and 4001, with the boxes, PDUs and fan units it was given.
class DongleSim : public QObject
{
    Q_OBJECT

public:
    explicit DongleSim(const QHostAddress &address, QObject *parent = nullptr);
    ~DongleSim() override;

    // Binds the three ports; false (with nothing bound) when any of them is taken.
    bool start();
    void stop();
    QHostAddress address() const { return address_; }

    // The information datagrams: built from the info unless replaced; silent sends nothing.
    void setInfo(const DongleInfo &info) { info_ = info; }
    const DongleInfo &info() const { return info_; }
    void setInfoDatagrams(const QList<QByteArray> &datagrams) { infoOverride_ = datagrams; }
    void setInfoSilent(bool silent) { infoSilent_ = silent; }
    int queryCount() const { return queryCount_; }

    // A channel that does not listen refuses connections.
    bool setChannelListening(quint16 port, bool listening);
    int connectionCount(quint16 port) const;
    // Closes every accepted connection.
    void dropConnections();

    // Devices behind the dongle; the standard answers come only from those that exist.
    void addBox(int level) { boxes_.insert(level); }
    void addPdu(int box, int unit) { pdus_.insert(box * 4 + unit); }
    void addFanUnit(int box, int unit) { fans_.insert(box * 4 + unit); }

    // A test's own answers; no value falls back to the standard one.
    using Responder = std::function<std::optional<SimResponse>(const SimRequest &)>;
    void setResponder(Responder responder) { responder_ = std::move(responder); }
    SimResponse standardResponse(const SimRequest &request) const;

    // The bytes written by endless replies so far.
    qint64 endlessBytes() const { return endlessBytes_; }

    const QList<SimRequest> &requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }

signals:
    void requestReceived(const vxt::sim::SimRequest &request);

private:
    void answerQuery();
    void acceptConnections(QTcpServer *server, quint16 port);
    void readRequests(QTcpSocket *socket, quint16 port);
    void respond(QTcpSocket *socket, const SimResponse &response);
    void startEndless(QTcpSocket *socket, const QByteArray &bytes);
    void stopEndless(QTcpSocket *socket);

    QHostAddress address_;
    DongleInfo info_;
    std::optional<QList<QByteArray>> infoOverride_;
    bool infoSilent_ = false;
    int queryCount_ = 0;
    QUdpSocket *udp_ = nullptr;
    QTcpServer *even_ = nullptr;
    QTcpServer *odd_ = nullptr;
    QList<QTcpSocket *> connections_;
    QSet<int> boxes_;
    QSet<int> pdus_;
    QSet<int> fans_;
    Responder responder_;
    QList<SimRequest> requests_;
    QHash<QTcpSocket *, QTimer *> endless_;
    qint64 endlessBytes_ = 0;
};

// Splits the bytes a channel received into request frames; the rest (an incomplete frame)
// stays in buffer.
QList<SimRequest> takeRequests(QByteArray &buffer, quint16 port);

} // namespace vxt::sim
