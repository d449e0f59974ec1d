#pragma once

#include <QString>
#include <QtGlobal>

namespace vxt {

// One echo check of an address: its time-out and payload, used by one NetPing call.
class C_Net
{
public:
    void SetPING_TIMEOUT(qint32 ICMP_PING_TIMEOUT) { PING_TIMEOUT = ICMP_PING_TIMEOUT; }
    void SetPING_TEXT(const QString &ICMP_PING_TEXT) { PING_TEXT = ICMP_PING_TEXT; }

    // 0 when the echo was answered within the time-out, -1 for a text that is no IPv4 address
    // (or the all-ones address), otherwise the echo status (11010 for the time-out).
    qint32 NetPing(const QString &sAddress) const;

private:
    qint32 PING_TIMEOUT = 0;
    QString PING_TEXT;
};

// Mode 1: the echo result of address as decimal text ("0" answered). A time-out of 0 or less
// means 500 ms, an empty payload "ICMP Ping Test". Other modes give the empty text. Failures
// (a payload character beyond one byte) reach the caller.
QString IcmpPing(qint16 mode, const QString &address, qint32 timeout, const QString &payload);

} // namespace vxt
