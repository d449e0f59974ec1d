#include "link/icmp_ping.h"

#include "foundation/logs.h"
#include "platform/icmp_echo.h"
#include "platform/single_byte.h"

namespace vxt {

namespace {

// Whether the missing echo socket has been told since the last echo that had one.
bool socketFailureTold = false;

void tellSocketFailure(const QString &failure)
{
    if (failure.isEmpty()) {
        socketFailureTold = false;
        return;
    }
    if (socketFailureTold)
        return;
    socketFailureTold = true;
    // Without the echo every group starts in its disconnected mode, which looks like dead
    // dongles: say why once, and what lets the echo through.
    LogError(QStringLiteral("ERROR_NetPing"), 1,
             QString::number(IcmpStatusGeneralFailure) + QStringLiteral(", no ICMP echo socket (")
                 + failure
                 + QStringLiteral("): no dongle answers its echo, so every group starts in its "
                                  "disconnected mode. Let the service's group open ping "
                                  "sockets (sysctl net.ipv4.ping_group_range) or give VXT the "
                                  "capability CAP_NET_RAW (AmbientCapabilities=CAP_NET_RAW in "
                                  "its unit)"));
}

} // namespace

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
    QString socketFailure;
    const qint32 status = sendIcmpEcho(address, toSingleByte(text), PING_TIMEOUT, &socketFailure);
    tellSocketFailure(socketFailure);
    return status;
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
