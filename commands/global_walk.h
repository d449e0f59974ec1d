#pragma once

#include "alerts/manager_objects.h"

#include <QString>
#include <QtGlobal>
#include <functional>

namespace vxt {

// The walk of every global command: each group 0..49 whose Enable and Status are "1", within
// it each box 0..15 whose Enable and MFStatus are "1", in ascending order. Anything else is
// skipped without a message.
void forEachReachableBox(const std::function<void(qint16 group, qint16 box)> &visit);

// Within those boxes, each PDU 0..3 whose Enable and PDUStatus are "1".
void forEachReachablePDU(const std::function<void(qint16 group, qint16 box, qint16 pdu)> &visit);

// Within those boxes, each fan unit 0..3 whose Enable and FanUnitStatus are "1".
void forEachReachableFanUnit(
    const std::function<void(qint16 group, qint16 box, qint16 unit)> &visit);

// A global command entry: completion key "-", since a global command holds no pending mark.
// Queued at the end of the box's list; its process row carries the group and box as 0-based
// two-digit levels.
void queueGlobalCommand(ManagerObjects &objects, qint16 group, qint16 box, const QString &processId,
                        const QString &userId, const QString &key, qint16 unit, const QString &item,
                        const QString &value);

// A finished entry of a global command, queued the same way with its process row.
void queueGlobalEntry(ManagerObjects &objects, qint16 group, qint16 box, const QString &processId,
                      const QString &entry);

} // namespace vxt
