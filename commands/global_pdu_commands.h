#pragma once

#include "alerts/manager_objects.h"

#include <QString>

namespace vxt {

// One change sent to every reachable PDU (enabled and connected, under an enabled, connected
// group and box), with no pending mark and no comparison with the model.
// GLO01: [2] alarm, [3] alert, [4] low of every circuit that passes its own MaxAmp check.
// GLO02: the same for every outlet.
// GLO03: [2] sensor level, [3] "0": switches that sensor off.
// GLO04: [2] sensor level, [3] "1", [4] temperature alarm, [5] humidity alarm, [6] temperature
// alert, [7] humidity alert: switches it on and sets its thresholds (lows off).
void ToGlobalChange_PCAllAmp(ManagerObjects &objects, const QString &requestId,
                             const QString &userId, const QString &record,
                             const QString &requestCode);
void ToGlobalChange_POAllAmp(ManagerObjects &objects, const QString &requestId,
                             const QString &userId, const QString &record,
                             const QString &requestCode);
void ToGlobalDisable_PSensor(ManagerObjects &objects, const QString &requestId,
                             const QString &userId, const QString &record,
                             const QString &requestCode);
void ToGlobalEnable_PSensor(ManagerObjects &objects, const QString &requestId,
                            const QString &userId, const QString &record,
                            const QString &requestCode);

} // namespace vxt
