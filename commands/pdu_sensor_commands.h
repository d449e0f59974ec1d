#pragma once

#include "alerts/manager_objects.h"

#include <QString>

namespace vxt {

// One temperature/humidity sensor of a PDU: switch it off (PSS01, [6] "0"), on (PSS02, [6]
// "1") or give it a new location (PSS03, [6] the text). Record: [2] group, [3] box, [4] PDU,
// [5] sensor "1" or "2". The older protocol takes its own switch codes ("1" off, "3" on) and
// the sensor's number; the newer one takes "0"/"1" and the sensor's first measuring point.
void ToDisable_PSensor(ManagerObjects &objects, const QString &requestId, const QString &userId,
                       const QString &record, const QString &requestCode);
void ToEnable_PSensor(ManagerObjects &objects, const QString &requestId, const QString &userId,
                      const QString &record, const QString &requestCode);
void ToChange_PSLocation(ManagerObjects &objects, const QString &requestId, const QString &userId,
                         const QString &record, const QString &requestCode);

// The older protocol's sensor switch values, shared by every sender of "0x24W".
QString olderSensorSwitchValue(bool on);
// The newer protocol's item of a sensor: its first measuring point, "02" for sensor level 2
// and "00" for any other level.
QString newerSensorPoint(qint16 sensorLevel);

} // namespace vxt
