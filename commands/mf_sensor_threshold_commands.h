#pragma once

#include "alerts/manager_objects.h"

#include <QString>

namespace vxt {

// The thresholds of an EC box's temperature/humidity sensors "TH 1" and "TH 2". Record of
// SSS02 to SSS05: [2] group, [3] box, [4] sensor "01" or "02", [5] temperature alarm,
// [6] humidity alarm, [7] temperature alert, [8] humidity alert, [9] temperature low,
// [10] humidity low; a humidity field "-" stands for its default.
// SSS02 / SSS04 send the sensor's two alarms ("0x08M") when the temperature / humidity alarm
// changes.
void ToChange_STempAlarm(ManagerObjects &objects, const QString &requestId, const QString &userId,
                         const QString &record, const QString &requestCode);
void ToChange_SHumidAlarm(ManagerObjects &objects, const QString &requestId, const QString &userId,
                          const QString &record, const QString &requestCode);
// SSS03 / SSS05 keep the temperature / humidity alert in the database and the model only,
// with a device event.
void ToChange_STempAlert(ManagerObjects &objects, const QString &requestId, const QString &userId,
                         const QString &record, const QString &requestCode);
void ToChange_SHumidAlert(ManagerObjects &objects, const QString &requestId, const QString &userId,
                          const QString &record, const QString &requestCode);

// GLO09, every enabled, connected box: [2] sensor "01" or "02", [3] temperature alarm,
// [4] humidity alarm, [5] temperature alert, [6] humidity alert. The alarms are sent, the
// alerts stored.
void ToGlobalChange_STempAlarm(ManagerObjects &objects, const QString &requestId,
                               const QString &userId, const QString &record,
                               const QString &requestCode);

} // namespace vxt
