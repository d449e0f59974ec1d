#include "tools/dongle-sim/sim_frames.h"

namespace vxt::sim {

namespace {

void put(QByteArray &datagram, int offset, const QByteArray &bytes, int width)
{
    const QByteArray field = bytes.left(width).leftJustified(width, '\0');
    datagram.replace(offset, width, field);
}

template<size_t N> QByteArray bytesOf(const std::array<quint8, N> &values)
{
    QByteArray bytes;
    for (quint8 v : values)
        bytes.append(char(v));
    return bytes;
}

QByteArray header(int type, const DongleInfo &info, int size)
{
    QByteArray datagram(size, '\0');
    datagram[0] = 'P';
    put(datagram, 1, info.mac, 6);
    datagram[7] = char(type);
    return datagram;
}

QByteArray filled(QByteArray frame, int totalBytes)
{
    const int room = totalBytes - int(frame.size()) - int(frameEnd().size());
    if (room > 0)
        frame.append(QByteArray(room, '0'));
    return frame + frameEnd();
}

} // namespace

QByteArray infoQuery()
{
    return QByteArray("Zudadera Darizeve Dez.", 22) + QByteArray(1, '\0');
}

QList<QByteArray> infoDatagrams(const DongleInfo &info)
{
    QByteArray type0 = header(0, info, InfoType0Bytes);
    type0[9] = char(info.dhcp);
    put(type0, 10, info.name, 16);
    put(type0, 42, info.password, 16);
    put(type0, 58, bytesOf(info.ip), 4);
    put(type0, 62, bytesOf(info.subnet), 4);
    put(type0, 66, bytesOf(info.gateway), 4);
    put(type0, 70, info.mac, 6);
    put(type0, 78, info.location, 48);
    put(type0, 158, info.serial, 16);
    type0[174] = char(info.port & 0xFF);
    type0[175] = char(info.port >> 8);

    QByteArray type2 = header(2, info, InfoType2Bytes);
    put(type2, 8, info.firmwareVersion, 8);
    put(type2, 16, info.firmwareName, 16);
    return {type0, header(1, info, InfoType1Bytes), type2};
}

QByteArray frameEnd()
{
    return QByteArray("\x03\r\n", 3);
}

QByteArray boxReply(const QByteArray &box, const QByteArray &echo, int totalBytes, char ack)
{
    return filled(QByteArray("MF") + ack + box.left(2) + echo.left(4), totalBytes);
}

QList<QByteArray> boxTextItemPieces(const QByteArray &box)
{
    QList<QByteArray> pieces;
    for (int item = 0; item < 15; ++item)
        pieces.append(boxReply(box, "MFGT", 31));
    pieces.append(boxReply(box, "MFGT", 15));
    return pieces;
}

QByteArray unitReply(const QByteArray &kind, const QByteArray &unit, char code, int totalBytes,
                     char ack)
{
    return filled(kind.left(2) + ack + unit.left(2) + code, totalBytes);
}

QByteArray pduMultiFrameReply(const QByteArray &unit, char code, int frames, int frameBytes)
{
    QByteArray reply;
    for (int k = 0; k < frames; ++k) {
        QByteArray frame = QByteArray("PH\x06", 3) + unit.left(2) + code + '\x02';
        if (k == frames - 1)
            frame += QByteArray(2, char('0' + k));
        else
            frame += "-" + QByteArray(1, char('0' + k));
        reply += filled(frame, frameBytes);
    }
    return reply;
}

QByteArray pduScheduleReply(const QByteArray &unit)
{
    QByteArray reply;
    for (int schedule = 1; schedule <= 6; ++schedule) {
        const QByteArray number = QByteArray::number(schedule).rightJustified(2, '0');
        reply += filled(QByteArray("PH\x06", 3) + unit.left(2) + "g\x02" + number, 35);
    }
    return reply + QByteArray("PH\x06", 3) + unit.left(2) + "g\x02OK" + frameEnd();
}

int standardBoxReplyBytes(const QByteArray &echo)
{
    if (echo == "MFGN")
        return 29;
    if (echo == "MFGC")
        return 33;
    if (echo == "MFGO")
        return 35;
    if (echo == "MFGS")
        return 60;
    if (echo == "MFGT")
        return 480;
    if (echo == "MFIO")
        return 73;
    if (echo == "MFCT" || echo == "MFSA" || echo == "MFSO" || echo == "MFST" || echo == "MFBB")
        return 15;
    return 0;
}

int standardPduReplyBytes(char code)
{
    switch (code) {
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x0F:
    case 0x30:
    case 0x32:
    case 0x39:
    case 0x3E:
    case 0x3F:
    case 0x42:
    case 0x48:
    case 0x4B:
    case 0x4C:
    case 0x55:
    case 0x5B:
    case 0x07:
    case 0x43:
    case 0x6A:
        return 12;
    default:
        return 0;
    }
}

int standardFanReplyBytes(char code)
{
    switch (code) {
    case 0x25:
        return 69;
    case 0x22:
        return 32;
    case 0x24:
    case 0x28:
    case 0x29:
        return 26;
    case 0x2A:
        return 20;
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x09:
    case 0x0A:
    case 0x10:
    case 0x11:
        return 12;
    case 0x12:
        return 15;
    default:
        return 0;
    }
}

} // namespace vxt::sim
