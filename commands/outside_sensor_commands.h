#pragma once

#include "alerts/manager_objects.h"

#include <QString>
#include <QtGlobal>

namespace vxt {

// Which outside points (Lamp 1, Lamp 2, buzzer, beacon, alarm output) react to the alarm of
// a trigger point. Record of MSO01 and MSO02: [2] group, [3] box, [4] output kind ("0"
// buzzer, "1" beacon, "2" alarm output), [5] item "0".."5" (inside sensors 1 to 6), [6] the
// link flags of buzzer, beacon and alarm output, [7] the requested state ("0" unlink for
// MSO01, "1" link for MSO02).
void ToDisable_MFOSensor(ManagerObjects &objects, const QString &requestId, const QString &userId,
                         const QString &record, const QString &requestCode);
void ToEnable_MFOSensor(ManagerObjects &objects, const QString &requestId, const QString &userId,
                        const QString &record, const QString &requestCode);
// GLO07, every enabled, connected box: [2] item, [3] link flags, sent as they come.
void ToGlobalChange_MFOSensor(ManagerObjects &objects, const QString &requestId,
                              const QString &userId, const QString &record,
                              const QString &requestCode);

// The trigger point of door 1..4 (inside sensor index 6..9): "08".."11".
qint16 doorTriggerPoint(qint16 sensorIndex);

// Link strings of "0x09M", 20 positions (1 Lamp 1, 2 Lamp 2, 3 beacon, 5 alarm output,
// 6 buzzer): the trigger point drives nothing, or drives one lamp (0 or 1).
QString unlinkedString();
QString lampLinkString(int lamp);

// The "0x09M" entry of a trigger point.
QString triggerLinkEntry(const QString &processId, const QString &userId, qint16 box,
                         qint16 triggerPoint, const QString &linkString, const QString &completion);

} // namespace vxt
