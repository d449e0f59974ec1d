#pragma once

#include "alerts/manager_objects.h"

#include <QString>

namespace vxt {

// The lamps of an EC box (outside points 0 and 1). Record: [2] group, [3] box, [4] lamp
// index "0" or "1" as it stands, [5] the box's wanted 20-flag string, [6] present but not
// used. Each request sends the enable mask ("0x17M"), then the lamp's mode ("0x01M").
// MFS40 when the lamp's flag differs from its Enable, mode always off.
void ToDisable_Lamp(ManagerObjects &objects, const QString &requestId, const QString &userId,
                    const QString &record, const QString &requestCode);
// MFS41 always off, MFS42 always on, MFS43 on and off by the door sensor; unless the lamp is
// enabled and already in that mode.
void ToSwitchOff_Lamp(ManagerObjects &objects, const QString &requestId, const QString &userId,
                      const QString &record, const QString &requestCode);
void ToSwitchOn_Lamp(ManagerObjects &objects, const QString &requestId, const QString &userId,
                     const QString &record, const QString &requestCode);
void ToAuto_Lamp(ManagerObjects &objects, const QString &requestId, const QString &userId,
                 const QString &record, const QString &requestCode);

// The "0x01M" entry: the lamp number "01" or "02" and the mode.
QString lampModeEntry(const QString &processId, const QString &userId, qint16 box,
                      qint16 lampNumber, const QString &mode, const QString &completion);

} // namespace vxt
