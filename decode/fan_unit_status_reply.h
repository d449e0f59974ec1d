#pragma once

#include "alerts/manager_objects.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vxt {

// The fan unit's status poll ("0x25F", cut into its 20 fields) for the unit at the reply's
// address behind box: the unit record, its present fans and its sensor, their events, mails
// and confirmations. A new manufacturing code on a configured unit rebuilds the unit and sets
// recreated to "1". The decoder may replace fields 7 and 9. -1 when the reply is dealt with,
// 0 after a failure, which is logged.
qint16 toAnalyzeData_F25FAGR(ManagerObjects &objects, qint16 group, qint16 box,
                             const QString &entry, QStringList &fields, QString &recreated);

} // namespace vxt
