#pragma once

#include "alerts/manager_objects.h"

#include <QString>

namespace vxt {

// Record of FSS06 and FSS07: [2] group, [3] box, [4] fan unit, [5] sensor (only 1), [6] the
// temperature alarm, [7] the alert, [8] the low ("0" off).
// FSS06 sends the new alarm to the fan unit ("0x16F").
void ToChange_FSTempAlarm(ManagerObjects &objects, const QString &requestId, const QString &userId,
                          const QString &record, const QString &requestCode);
// FSS07 keeps the alert in the database and the model only (no device holds it) and records
// a device event whose flag tells whether the store changed a row.
void ToChange_FSTempAlert(ManagerObjects &objects, const QString &requestId, const QString &userId,
                          const QString &record, const QString &requestCode);

// Every enabled, connected fan unit: GLO05 ([2] sensor, [3] "0") disables its sensor; GLO06
// ([2] sensor, [3] "1", [4] alarm, [6] alert) enables it, sends the alarm and stores the alert.
void ToGlobalDisable_FSensor(ManagerObjects &objects, const QString &requestId,
                             const QString &userId, const QString &record,
                             const QString &requestCode);
void ToGlobalEnable_FSensor(ManagerObjects &objects, const QString &requestId,
                            const QString &userId, const QString &record,
                            const QString &requestCode);

// The stored-only alert's event: the event key (code and two-digit levels) with the result
// of the store call, written to the group's event table.
void writeStoredAlertEvent(U_Database &store, qint16 group, const QString &eventKey,
                           const QString &userId, bool stored);

} // namespace vxt
