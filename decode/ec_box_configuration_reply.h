#pragma once

#include "alerts/manager_objects.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vxt {

// The EC box's configuration reply ("0x06M", cut into its 121 fields): names and locations,
// and the enable mask by which inside sensors, lamps, PDUs and fan units are switched on or
// off. A newly enabled PDU or fan unit position is probed; a disabled one is removed. -1 when
// the reply is dealt with (also for a box that is not configured or disabled), 0 after a
// failure, which is logged.
qint16 toAnalyzeData_HxxMFGT(ManagerObjects &objects, qint16 group, const QString &entry,
                             const QStringList &fields);

// Bit `value` (1, 2, 4 or 8) of character `character` (from 1) of the enable mask: "1" or "0".
// A character that is no upper-case hexadecimal digit, or one beyond the text, has no bit set.
QString enableMaskBit(const QString &mask, int character, int value);

} // namespace vxt
