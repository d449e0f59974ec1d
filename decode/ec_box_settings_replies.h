#pragma once

#include "alerts/manager_objects.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vxt {

// The EC box's identity, lamp mode, output mask and threshold replies ("0x03M", "0x02M",
// "0x04M", "0x05M"), each cut by its key's width table. -1 when the reply is dealt with (also
// for a box that is not configured), 0 after a failure, which is logged.
qint16 toAnalyzeData_HxxMFGN(ManagerObjects &objects, qint16 group, const QString &entry,
                             const QStringList &fields);
qint16 toAnalyzeData_HxxMFGC(ManagerObjects &objects, qint16 group, const QString &entry,
                             const QStringList &fields);
qint16 toAnalyzeData_HxxMFGO(ManagerObjects &objects, qint16 group, const QString &entry,
                             const QStringList &fields);
qint16 toAnalyzeData_HxxMFGS(ManagerObjects &objects, qint16 group, const QString &entry,
                             const QStringList &fields);

} // namespace vxt
