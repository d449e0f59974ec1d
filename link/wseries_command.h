#pragma once

#include <QString>
#include <QtGlobal>

namespace vxt {

// The "PH" frame of an older-protocol PDU command key "0x01W" to "0x63W": the 5 wait digits,
// the 3 length digits when withLength is not 0, then "<06><50><48>", the unit, the code byte,
// the body and "<47><0D><0A>". "0x01W" has its own wait of 15 tenths; every other key takes
// wait. An unknown key gives the header and the trailer alone. Keys that put the item in as a
// number throw vxt::Failure when it is not one.
QString BuildWSeriesCommand(const QString &key, const QString &unit, const QString &item,
                            const QString &value, qint16 wait, qint16 withLength);

} // namespace vxt
