#pragma once

#include <QString>
#include <QtGlobal>

namespace vxt {

// The frame of an EC box command key "0x01M" to "0x17M", in the envelope without length:
// the 5 wait digits, "<06><4D><46>", the box address and the command, and the trailer
// "<47><0D><0A>". The relay keys "0x11M" (a PDU frame) and "0x12M" (a fan unit frame) carry
// the inner builder's result from its 6th character on (its length and frame) as value and
// end with the carried frame's own trailer. "0x10M" and any other key give the header and
// the trailer alone. "0x08M" and "0x13M" to "0x15M" read unit as a 16-bit number and throw
// vxt::Failure when it is not one.
QString BuildMFCommand(const QString &key, const QString &box, const QString &unit,
                       const QString &value, qint16 wait);

} // namespace vxt
