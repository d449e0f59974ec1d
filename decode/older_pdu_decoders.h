#pragma once

#include "alerts/manager_objects.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vxt {

// Decoders of the older PDU protocol's replies. Each takes the group (0-49), the box level
// (0-15), the request entry of the completed read and the reply or its cut fields, and
// returns -1 when done (also when there was nothing to do) and 0 after a failure, which it
// has logged under its own name.

// The analysers: split a reply into frames, test every frame's length, cut each frame into its
// fields and hand it to its decoder. The status analyser sets recreate to "1" when the PDU
// answered with another manufacturing code and was built anew.
qint16 toAnalyzeData_H68PH00(ManagerObjects &objects, qint16 group, qint16 box,
                             const QString &entry, const QString &reply, QString &recreate);
qint16 toAnalyzeData_H69PH00(ManagerObjects &objects, qint16 group, qint16 box,
                             const QString &entry, const QString &reply);
qint16 toAnalyzeData_H67PH00(ManagerObjects &objects, qint16 group, qint16 box,
                             const QString &entry, const QString &reply);

// The status frame: identity, clock, supply, circuits, sensors, link state and outlet on/off.
qint16 toUpdateData_H68PDU(ManagerObjects &objects, qint16 group, qint16 box, const QString &entry,
                           QStringList &fields, QString &recreate);
// Outlet status frame k: outlets 6k to 6k+5.
qint16 toUpdateData_H68Outlet(ManagerObjects &objects, qint16 group, qint16 box, qint16 k,
                              const QString &entry, QStringList &fields);
// The model frame: model text and outlet layout.
qint16 toUpdateData_H69Model(ManagerObjects &objects, qint16 group, qint16 box,
                             const QString &entry, QStringList &fields);
// The settings frame: firmware, name, location, group label and thresholds.
qint16 toUpdateData_H69PDU(ManagerObjects &objects, qint16 group, qint16 box, const QString &entry,
                           QStringList &fields);
// Outlet settings frame k: outlets 8k to 8k+7.
qint16 toUpdateData_H69Outlet(ManagerObjects &objects, qint16 group, qint16 box,
                              const QString &entry, qint16 k, QStringList &fields);
// One schedule frame: whether the PDU's copy of the schedule matches the box's.
qint16 toUpdateData_H67PDU(ManagerObjects &objects, qint16 group, qint16 box, const QString &entry,
                           QStringList &fields);

} // namespace vxt
