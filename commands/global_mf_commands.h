#pragma once

#include "alerts/manager_objects.h"

#include <QString>

namespace vxt {

// GLO08, every enabled, connected EC box: [2] a 20-character flag pattern in the positions of
// the box's flag string, "-" keeping the box's own flag. Each box gets its merged enable
// mask, a mode for each lamp the pattern sets (lamp code "0"/"1" always off, "2" always on,
// "3" by the door sensor) and a lamp link for each door the pattern sets to "0" or "1".
void ToGlobalChange_MFISensor(ManagerObjects &objects, const QString &requestId,
                              const QString &userId, const QString &record,
                              const QString &requestCode);

} // namespace vxt
