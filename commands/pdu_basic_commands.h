#pragma once

#include "alerts/manager_objects.h"

#include <QString>

namespace vxt {

// Outlet switch, PDU name and location. Record: [2] group, [3] box, [4] PDU (1-based), then
// for the switch [5] the outlet and [6] "0" (PPS03) or "1" (PPS04), for the texts [5] the new
// name or location. Each queues one command at the end of the box's list and inserts its
// process row; a pending change of the same setting, a value the PDU already has or a value
// the code does not take ends it silently.
void ToSwitch_POOff(ManagerObjects &objects, const QString &requestId, const QString &userId,
                    const QString &record, const QString &requestCode);
void ToSwitch_POOn(ManagerObjects &objects, const QString &requestId, const QString &userId,
                   const QString &record, const QString &requestCode);
void ToChange_PName(ManagerObjects &objects, const QString &requestId, const QString &userId,
                    const QString &record, const QString &requestCode);
void ToChange_PLocation(ManagerObjects &objects, const QString &requestId, const QString &userId,
                        const QString &record, const QString &requestCode);

// The detail-settings codes carry nothing the manager acts on: the record is consumed.
void ToChange_Detail_PDU_Settings(ManagerObjects &objects, const QString &requestId,
                                  const QString &userId, const QString &record,
                                  const QString &requestCode);
void ToChange_Detail_Outlet_Settings(ManagerObjects &objects, const QString &requestId,
                                     const QString &userId, const QString &record,
                                     const QString &requestCode);
void ToChange_Detail_THSensor_Settings(ManagerObjects &objects, const QString &requestId,
                                       const QString &userId, const QString &record,
                                       const QString &requestCode);

} // namespace vxt
