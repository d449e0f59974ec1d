#pragma once

#include "alerts/manager_objects.h"

#include <QString>

namespace vxt {

// The texts an EC box keeps. Record: [2] group, [3] box, then
// MFS01 / MFS02: [4] the box's new name / location (filtered);
// DRS01: [4] door "01".."04" (inside sensors 6..9), [5] the location in mixed frame notation;
// SSS01: [4] sensor "01".."06" (inside sensors 0..5), [5] the location, likewise;
// SSS06: [4] sensor "07" or "08" (Lamp 1, Lamp 2), [5] the location, likewise.
void ToChange_MFName(ManagerObjects &objects, const QString &requestId, const QString &userId,
                     const QString &record, const QString &requestCode);
void ToChange_MFLocation(ManagerObjects &objects, const QString &requestId, const QString &userId,
                         const QString &record, const QString &requestCode);
void ToChange_DLocation(ManagerObjects &objects, const QString &requestId, const QString &userId,
                        const QString &record, const QString &requestCode);
void ToChange_SLocation_I(ManagerObjects &objects, const QString &requestId, const QString &userId,
                          const QString &record, const QString &requestCode);
void ToChange_SLocation_O(ManagerObjects &objects, const QString &requestId, const QString &userId,
                          const QString &record, const QString &requestCode);

} // namespace vxt
