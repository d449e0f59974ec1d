#pragma once

#include <QString>

namespace vxt {

// PDU and fan unit frames reach the bus only inside the frame of the EC box in front of them:
// "0x11M" carries a PDU frame, "0x12M" a fan unit frame. inner is the device builder's
// envelope with its length; the relay takes the inner wait as its own and carries the inner
// length and frame. The clock token is still in the result, to be replaced at the send.
QString buildRelayFrame(const QString &relayKey, const QString &box, const QString &unit,
                        const QString &inner);

} // namespace vxt
