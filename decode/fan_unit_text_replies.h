#pragma once

#include "alerts/manager_objects.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vxt {

// The fan unit's identification replies, each cut by its key's width table, for the unit at
// the reply's address behind box: model ("0x22F"), name ("0x24F"), location ("0x28F"), sensor
// location ("0x29F") and fan layout ("0x31F"). -1 when the reply is dealt with (also for a
// unit that is disabled or not configured), 0 after a failure, which is logged.
qint16 toAnalyzeData_F22FAGM(ManagerObjects &objects, qint16 group, qint16 box,
                             const QString &entry, const QStringList &fields);
qint16 toAnalyzeData_F24FAGP(ManagerObjects &objects, qint16 group, qint16 box,
                             const QString &entry, const QStringList &fields);
qint16 toAnalyzeData_F28FALL(ManagerObjects &objects, qint16 group, qint16 box,
                             const QString &entry, const QStringList &fields);
qint16 toAnalyzeData_F29FAGT(ManagerObjects &objects, qint16 group, qint16 box,
                             const QString &entry, const QStringList &fields);
qint16 toAnalyzeData_F2AFAGI(ManagerObjects &objects, qint16 group, qint16 box,
                             const QString &entry, const QStringList &fields);

// The fan position mask of a layout reply: the four low bits of fields 6 to 10, joined and
// reversed, so that character n + 1 tells whether position n is fitted.
QString fanPresenceText(const QStringList &fields);

} // namespace vxt
