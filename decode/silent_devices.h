#pragma once

#include "alerts/manager_objects.h"

#include <QtGlobal>

namespace vxt {

// Puts a configured EC box into its disabled state: Enable "0", identity and statuses "-",
// its read-reply flags cleared. Only the box record is touched. -1 when done (also when the
// write was refused), 0 after a failure, which is logged.
qint16 ToDisable_MF(ManagerObjects &objects, qint16 group, qint16 box);

// Takes a fan unit position off its box: queued and polling entries dropped, rows deleted,
// record reset and stored again with Enable "0". A failure is logged.
void ToRemove_FanUnit(ManagerObjects &objects, qint16 M_GroupLevel, qint16 M_MFLevel,
                      qint16 M_FanUnitLevel);

// The no-data decoders of a silent EC box and of a silent fan unit: statuses "0", readings
// and device-reported thresholds "-", read-reply flags cleared so the first scan starts
// again. -1 when done, 0 after a failure, which is logged.
qint16 toAnalyzeData_M00MF00(ManagerObjects &objects, qint16 group, qint16 box);
qint16 toAnalyzeData_F00FA00(ManagerObjects &objects, qint16 group, qint16 box, qint16 unit);

} // namespace vxt
