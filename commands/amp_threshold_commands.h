#pragma once

#include "alerts/manager_objects.h"

#include <QString>

namespace vxt {

// Load-current thresholds of one circuit (PPS07 alarm, PPS08 alert, PPS09 low) or outlet
// (POS05, POS06, POS07). Record: [2] group, [3] box, [4] PDU, [5] circuit or outlet, all
// 1-based, then [6] alarm, [7] alert and [8] low ("0" off). The three are validated together
// against the target's MaxAmp whichever one changes; only the member's own is compared with
// the model and marked. A PDU of the older protocol receives the whole triple as nine digits,
// one of the newer protocol only the changed threshold.
void ToChange_PCAlarmAmp(ManagerObjects &objects, const QString &requestId, const QString &userId,
                         const QString &record, const QString &requestCode);
void ToChange_PCAlertAmp(ManagerObjects &objects, const QString &requestId, const QString &userId,
                         const QString &record, const QString &requestCode);
void ToChange_PCLowAmp(ManagerObjects &objects, const QString &requestId, const QString &userId,
                       const QString &record, const QString &requestCode);
void ToChange_POAlarmAmp(ManagerObjects &objects, const QString &requestId, const QString &userId,
                         const QString &record, const QString &requestCode);
void ToChange_POAlertAmp(ManagerObjects &objects, const QString &requestId, const QString &userId,
                         const QString &record, const QString &requestCode);
void ToChange_POLowAmp(ManagerObjects &objects, const QString &requestId, const QString &userId,
                       const QString &record, const QString &requestCode);

} // namespace vxt
