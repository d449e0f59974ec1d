#pragma once

#include <QDateTime>
#include <QString>

namespace vxt {

// Stands in a PDU or fan unit frame where the device's clock is set. The builders leave it in
// place; it is replaced just before the relay goes out, so a resend carries the time of the
// resend. Frame lengths count the replacement, never the token.
inline const QString &SystemClockToken()
{
    static const QString token = QStringLiteral("###SYSTEM_CLOCK###");
    return token;
}

// Bytes of the replacement: "YYMMDDHHNNSS" and the weekday digit in PDU frames,
// "YYYYMMDDHHNNSS" in fan unit frames.
inline constexpr int PDUClockBytes = 13;
inline constexpr int FanClockBytes = 14;

// The replacement in PDU relays: "YYMMDDHHNNSS" followed by "0" (Sunday) to "6" (Saturday).
QString pduClockText(const QDateTime &time);

// The replacement in fan unit relays: "YYYYMMDDHHNNSS".
QString fanClockText(const QDateTime &time);

} // namespace vxt
