#pragma once

#include <QString>
#include <QtGlobal>

namespace vxt {

// The frame of a newer-protocol PDU command key (a family digit, "T", two digits, "W"): the 5
// wait digits, the 3 length digits when withLength is not 0, then "<06><50><48>", the unit,
// "<73><02>", the payload (a 4-digit record count and the records) and "<30><30><03><0D><0A>".
// A key without a row gives an empty payload (length 12). Keys that read the item as a number
// throw vxt::Failure when it is not one.
QString BuildW3Command(const QString &key, const QString &unit, const QString &item,
                       const QString &value, qint16 wait, qint16 withLength);

} // namespace vxt
