#pragma once

#include "alerts/manager_objects.h"

#include <QString>
#include <QStringList>

namespace vxt {

// One threshold of a PDU sensor: PSS04 temperature alarm, PSS05 temperature alert, PSS06
// humidity alarm, PSS07 humidity alert. Record: [2] group, [3] box, [4] PDU, [5] sensor "1" or
// "2", then [6] temperature alarm, [7] humidity alarm, [8] temperature alert, [9] humidity
// alert, [10] temperature low, [11] humidity low (a humidity field "-" stands for 650 as the
// alarm, 000 otherwise). Both triples are validated whichever threshold changes; the older
// protocol receives all six in one command, the newer one only the changed threshold at the
// measuring point of the sensor's temperature or humidity.
void ToChange_PSTempAlarm(ManagerObjects &objects, const QString &requestId, const QString &userId,
                          const QString &record, const QString &requestCode);
void ToChange_PSTempAlert(ManagerObjects &objects, const QString &requestId, const QString &userId,
                          const QString &record, const QString &requestCode);
void ToChange_PSHumidAlarm(ManagerObjects &objects, const QString &requestId, const QString &userId,
                           const QString &record, const QString &requestCode);
void ToChange_PSHumidAlert(ManagerObjects &objects, const QString &requestId, const QString &userId,
                           const QString &record, const QString &requestCode);

// The 21 characters of the older protocol's threshold command from the two validated
// triples: temperature alarm, humidity alarm, temperature alert, humidity alert, temperature
// low, humidity low.
QString sensorThresholdValue(const QStringList &temperature, const QStringList &humidity);

} // namespace vxt
