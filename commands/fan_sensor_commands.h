#pragma once

#include "alerts/manager_objects.h"

#include <QString>

namespace vxt {

// The temperature sensor of a fan unit. Record: [2] group, [3] box, [4] fan unit, [5] sensor
// (only 1), [6] the value. "0x18F" always carries both settings, sensor control first, then
// CFM driven: disable (FSS01, [6] "0") sends "00", enable (FSS02, "1") "10"; CFM driven off
// (FSS04, "0") "10" and on (FSS05, "1") "11". FSS03 gives the sensor the location [6].
void ToDisable_FSensor(ManagerObjects &objects, const QString &requestId, const QString &userId,
                       const QString &record, const QString &requestCode);
void ToEnable_FSensor(ManagerObjects &objects, const QString &requestId, const QString &userId,
                      const QString &record, const QString &requestCode);
void ToChange_FSLocation(ManagerObjects &objects, const QString &requestId, const QString &userId,
                         const QString &record, const QString &requestCode);
void ToDisable_FSCFMDriven(ManagerObjects &objects, const QString &requestId, const QString &userId,
                           const QString &record, const QString &requestCode);
void ToEnable_FSCFMDriven(ManagerObjects &objects, const QString &requestId, const QString &userId,
                          const QString &record, const QString &requestCode);

} // namespace vxt
