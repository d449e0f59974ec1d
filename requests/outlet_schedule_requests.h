#pragma once

#include <QString>
#include <QtGlobal>

namespace vxt {

struct ManagerObjects;

// The 23 bytes that clear a schedule in a PDU: the configuration of a reset schedule followed
// by twelve all-clear outlet groups.
inline const QString ScheduleClearingValue = QStringLiteral("0101") + QString(19, QLatin1Char('0'));

// The six outlet schedules of an EC box: disabled, enabled with a full configuration, renamed
// and changed. A changed schedule is written into every connected, enabled PDU of the box;
// names stay in the manager.
void ToDisable_MFOutletSchedule(ManagerObjects &objects, const QString &RequestID,
                                const QString &UserID, const QString &RequestItem,
                                const QString &RequestCode);
void ToEnable_MFOutletSchedule(ManagerObjects &objects, const QString &RequestID,
                               const QString &UserID, const QString &RequestItem,
                               const QString &RequestCode);
void ToChange_MOScheduleName(ManagerObjects &objects, const QString &RequestID,
                             const QString &UserID, const QString &RequestItem,
                             const QString &RequestCode);
void ToChange_MOScheduleConf(ManagerObjects &objects, const QString &RequestID,
                             const QString &UserID, const QString &RequestItem,
                             const QString &RequestCode);

// Month, date, hour, minute, weekday, action and outlet control of the schedule, joined; the
// empty text (logged) for a position outside 0-49, 0-15, 0-5.
QString ToGEN_MFOutletScheduleConfStr(qint16 M_GroupLevel, qint16 M_MFLevel,
                                      qint16 M_ScheduleLevel);

} // namespace vxt
