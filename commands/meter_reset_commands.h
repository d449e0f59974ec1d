#pragma once

#include "alerts/manager_objects.h"

#include <QString>

namespace vxt {

// Peak current and energy resets of one circuit (PPS01, PPS02) or outlet (POS01, POS02).
// Record: [2] group, [3] box, [4] PDU, [5] circuit or outlet, all 1-based. The slot holds the
// time of the request while the reset is under way; a target whose timestamp is that very
// second is not reset again. An energy reset first takes the meter's rise since the last
// reading into the manager's own total, so the logged energy does not fall with the meter.
void ToReset_PCPeakAmp(ManagerObjects &objects, const QString &requestId, const QString &userId,
                       const QString &record, const QString &requestCode);
void ToReset_PCkWh(ManagerObjects &objects, const QString &requestId, const QString &userId,
                   const QString &record, const QString &requestCode);
void ToReset_POPeakAmp(ManagerObjects &objects, const QString &requestId, const QString &userId,
                       const QString &record, const QString &requestCode);
void ToReset_POkWh(ManagerObjects &objects, const QString &requestId, const QString &userId,
                   const QString &record, const QString &requestCode);

} // namespace vxt
