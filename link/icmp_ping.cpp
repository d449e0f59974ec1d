#include "link/icmp_ping.h"

#include "platform/icmp_echo.h"
#include "platform/single_byte.h"

namespace vxt {

qint32 C_Net::NetPing(const QString &sAddress) const
{
    const QString text = PING_TEXT.isEmpty() ? QStringLiteral("Quolasys Ping Test") : PING_TEXT;
    for (const QChar c : sAddress) {
        if (c.unicode() > 0x7F)
            return -1;
    }
    const quint32 address = icmpAddressValue(sAddress.toLatin1());
    if (address == IcmpAddressNone)
        return -1;
    return sendIcmpEcho(address, toSingleByte(text), PING_TIMEOUT);
}

QString IcmpPing(qint16 mode, const QString &address, qint32 timeout, const QString &payload)
{
    if (mode != 1)
        return QString();
    C_Net net;
    net.SetPING_TIMEOUT(timeout > 0 ? timeout : 500);
    net.SetPING_TEXT(payload.isEmpty() ? QStringLiteral("ICMP Ping Test") : payload);
    return QString::number(net.NetPing(address));
}

} // namespace vxt
