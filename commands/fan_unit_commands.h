#pragma once

#include "alerts/manager_objects.h"

#include <QString>

namespace vxt {

// Every fan of a fan unit off (FFS01, [5] "0") or on (FFS02, [5] "1"). Record: [2] group,
// [3] box, [4] fan unit. Each fan that is not in that state and has no switch under way gets
// its own command, lowest fan first; the fan count is the unit's TotalNumberOfFan.
void ToSwitch_FFOff_All(ManagerObjects &objects, const QString &requestId, const QString &userId,
                        const QString &record, const QString &requestCode);
void ToSwitch_FFOn_All(ManagerObjects &objects, const QString &requestId, const QString &userId,
                       const QString &record, const QString &requestCode);

// The fan unit's airflow mode: low (FFS03, [5] "1"), high (FFS04, "2"), max (FFS05, "3").
void ToChange_FCFM_Low(ManagerObjects &objects, const QString &requestId, const QString &userId,
                       const QString &record, const QString &requestCode);
void ToChange_FCFM_High(ManagerObjects &objects, const QString &requestId, const QString &userId,
                        const QString &record, const QString &requestCode);
void ToChange_FCFM_Max(ManagerObjects &objects, const QString &requestId, const QString &userId,
                       const QString &record, const QString &requestCode);

// The fan unit's name (FFS06) or location (FFS07): [5] in mixed frame notation.
void ToChange_FName(ManagerObjects &objects, const QString &requestId, const QString &userId,
                    const QString &record, const QString &requestCode);
void ToChange_FLocation(ManagerObjects &objects, const QString &requestId, const QString &userId,
                        const QString &record, const QString &requestCode);

// One fan off (FFS08) or on (FFS09): [5] the fan 1..9, [6] "0" or "1".
void ToSwitch_FFOff(ManagerObjects &objects, const QString &requestId, const QString &userId,
                    const QString &record, const QString &requestCode);
void ToSwitch_FFOn(ManagerObjects &objects, const QString &requestId, const QString &userId,
                   const QString &record, const QString &requestCode);

} // namespace vxt
