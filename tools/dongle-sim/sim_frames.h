#pragma once

#include <QByteArray>
#include <QList>
#include <array>

namespace vxt::sim {

// What a dongle tells about itself in its three information datagrams.
struct DongleInfo
{
    QByteArray mac = QByteArray::fromHex("001A2B3C4D5E");
    quint8 dhcp = 0;
    QByteArray name = "SIM-IPD";
    QByteArray password = "admin";
    QByteArray location = "Rack room";
    QByteArray serial = "SN0001";
    std::array<quint8, 4> ip = {192, 168, 1, 20};
    std::array<quint8, 4> subnet = {255, 255, 255, 0};
    std::array<quint8, 4> gateway = {192, 168, 1, 1};
    quint16 port = 4000;
    QByteArray firmwareVersion = "V1.2.3";
    QByteArray firmwareName = "IPD-FW";
};

// Sizes of the datagrams of type 0, 1 and 2.
inline constexpr int InfoType0Bytes = 1008;
inline constexpr int InfoType1Bytes = 982;
inline constexpr int InfoType2Bytes = 845;

// The query a dongle answers: its text and one zero byte.
QByteArray infoQuery();

// The datagrams of type 0, 1 and 2, in that order.
QList<QByteArray> infoDatagrams(const DongleInfo &info);

// Frames end with ETX CR LF.
QByteArray frameEnd();

// An EC box reply: "MF", the acknowledgement, the box address, the four-letter echo, filler
// data and the frame end, totalBytes long in all.
QByteArray boxReply(const QByteArray &box, const QByteArray &echo, int totalBytes, char ack = 0x06);

// The box's text-item reply (echo "MFGT"): 480 bytes in 16 frames.
QList<QByteArray> boxTextItemPieces(const QByteArray &box);

// A PDU ("PH") or fan unit ("FA") reply: kind, acknowledgement, unit, code, filler data and the
// frame end, totalBytes long.
QByteArray unitReply(const QByteArray &kind, const QByteArray &unit, char code, int totalBytes,
                     char ack = 0x06);

// A PDU reply of several frames of frameBytes each (codes 'h' and 'i'): the last frame marks the
// end with its bytes 7 and 8 both the digit of the number of frames before it.
QByteArray pduMultiFrameReply(const QByteArray &unit, char code, int frames, int frameBytes);

// A PDU outlet schedule reply (code 'g'): six schedule frames and the "OK" end frame.
QByteArray pduScheduleReply(const QByteArray &unit);

// The reply lengths a device gives to each command; 0 for a command it does not know.
int standardBoxReplyBytes(const QByteArray &echo);
int standardPduReplyBytes(char code);
int standardFanReplyBytes(char code);

} // namespace vxt::sim
