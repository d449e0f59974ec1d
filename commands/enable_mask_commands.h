#pragma once

#include "alerts/manager_objects.h"

#include <QString>
#include <QtGlobal>

namespace vxt {

// One unit's enable flag on its EC box, sent as the box's whole enable mask ("0x17M").
// Record: [2] group, [3] box, [4] the unit index, 0-based as it stands, [5] the box's wanted
// 20-flag string, [6] present but not used. Only the unit's own flag is checked against the
// model. The door sensors (inside sensor indexes 6..9) also get their lamp link: none when
// disabled, Lamp 1 (doors 1, 2) or Lamp 2 (doors 3, 4) when enabled.
void ToDisable_MFISensor(ManagerObjects &objects, const QString &requestId, const QString &userId,
                         const QString &record, const QString &requestCode);
void ToEnable_MFISensor(ManagerObjects &objects, const QString &requestId, const QString &userId,
                        const QString &record, const QString &requestCode);
void ToDisable_PDU(ManagerObjects &objects, const QString &requestId, const QString &userId,
                   const QString &record, const QString &requestCode);
void ToEnable_PDU(ManagerObjects &objects, const QString &requestId, const QString &userId,
                  const QString &record, const QString &requestCode);
void ToDisable_FanUnit(ManagerObjects &objects, const QString &requestId, const QString &userId,
                       const QString &record, const QString &requestCode);
void ToEnable_FanUnit(ManagerObjects &objects, const QString &requestId, const QString &userId,
                      const QString &record, const QString &requestCode);

// The "0x17M" entry: the 16-character mask under the unit field "14".
QString enableMaskEntry(const QString &processId, const QString &userId, qint16 box,
                        const QString &mask, const QString &completion);

// The unit index of a record field plus the offset of its first flag position; throws
// Overflow where the sum leaves 16 bits.
int flagPosition(qint16 index, int offset);

} // namespace vxt
