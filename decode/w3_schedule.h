#pragma once

#include "alerts/manager_objects.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vxt {

// The reply to "1T21W" (function 0x0022): the six outlet schedules as the PDU holds them.
// Each schedule's ScheduleStatus keeps one character per PDU of the box: "1" when that PDU's
// copy differs from the box's schedule. -1 all six handled, 0 failed. The last argument is
// not used.
qint16 toAnalysis_H73PDUFn0022_Data(ManagerObjects &objects, qint16 group, qint16 box,
                                    const QString &entry, const QString &reply, QString &unused);

// One schedule record: 9 pieces. Note the order: the PDU index comes before the box.
qint16 toUpdateData_H73PDUFn0022_Data(ManagerObjects &objects, qint16 group, qint16 pdu, qint16 box,
                                      const QString &entry, const QStringList &pieces);

} // namespace vxt
