#pragma once

#include <QString>
#include <QtGlobal>

namespace vxt {

// mode value that asks for the variant layout of a fan unit (its fans numbered differently).
inline constexpr qint16 FanVariantMode = 2;

// The "FA" frame of a fan unit command key "0x01F" to "0x31F": the 5 wait digits, the 3 length
// digits when withLength is not 0, then "<06><46><41>", the unit, the code byte, the body and
// "<47><0D><0A>". mode FanVariantMode selects the variant layout with wait 0; any other mode
// is the wait. "0x10F" and "0x19F" have their own wait of 40 tenths. An unknown key gives the
// header and the trailer alone.
QString BuildFanCommand(const QString &key, const QString &unit, const QString &item,
                        const QString &value, qint16 mode, qint16 withLength);

} // namespace vxt
