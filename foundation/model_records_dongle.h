#pragma once

#include "foundation/model_values.h"

#include <QString>
#include <array>

namespace vxt {

// Records of the dongle side: groups, dongles, EC boxes, their sensors and schedules.
// Column fields carry the names of the table columns; the runtime fields come after them.
// The initial values are the reset values, except for the date texts, which a reset sets
// to now or yesterday. 16-bit flags: -1 true, 0 false.

// One per dongle group.
struct IPDGroupRecord
{
    QString GroupID = noValueText();
    QString GroupLevel = noValueText();
    QString Enable = noValueText();
    QString CmdPwControl = noValueText();
    QString IPAddress = noValueText();
    QString DevicePw = noValueText();
    QString CmdPw = noValueText();
    QString Status = noValueText();
    QString SearchStatus = noValueText();
    QString MaintenanceStatus = noValueText();
    QString PwStatus = noValueText();
    QString LastDateModified = noValueText();
    QString LastMailTime; // date text; reset: yesterday
};

// The IP dongle of a group, as its information reply reports it.
struct IPDongleRecord
{
    QString GroupID = noValueText();
    QString GroupLevel = noValueText();
    QString Pw = noValueText();
    QString Name = noValueText();
    QString Location = noValueText();
    QString DHCP = noValueText();
    QString IPAddress = noValueText();
    QString Subnet = noValueText();
    QString Gateway = noValueText();
    QString Port = noValueText();
    QString SerialNumber = noValueText();
    QString MACAddress = noValueText();
    QString Firmware = noValueText();
    QString LastDateModified = noValueText();
};

// One per EC box (bus address on the group's dongle).
struct MFRecord
{
    QString MFID = noValueText();
    QString GroupID = noValueText();
    QString MFLevel = noValueText();
    QString ManufacturingCode = noValueText();
    QString Enable = noValueText();
    QString Name = noValueText();
    QString Location = noValueText();
    QString LogInterval = defaultLogInterval();
    QString LastLogTime; // date text; reset: now
    QString MFStatus = noValueText();
    QString SearchStatus = noValueText();
    QString MaintenanceStatus = noValueText();
    QString LastDateModified = noValueText();
    QString OverdueData = noValueText();
    QString OverdueSetting = noValueText();
    // Runtime only, not columns of the box table.
    qint16 PrevState = -1;
    QString LastReplyTime; // date text; reset: yesterday
    QString LastMailTime; // date text; reset: yesterday
    // 1 once decoded: 0 input/output, 1 identity, 2 configuration, 3 + n outside sensor n,
    // 14 settings, 15 discovery.
    std::array<qint16, 16> ReplySeen = {};
};

// Ten per box; suffixes 01 and 02 are the sensor's two measured quantities.
struct MFISensorRecord
{
    QString ISensorID = noValueText();
    QString MFID = noValueText();
    QString ISensorLevel = noValueText();
    QString Enable = noValueText();
    QString Status = noValueText();
    QString Type = noValueText();
    QString Location = noValueText();
    QString SubStatus01 = noValueText();
    QString SubStatus02 = noValueText();
    QString Reading01 = noValueText();
    QString Reading02 = noValueText();
    QString Alarm01 = noValueText();
    QString Alarm02 = noValueText();
    QString Alert01 = noValueText();
    QString Alert02 = noValueText();
    QString Low01 = noValueText();
    QString Low02 = noValueText();
    QString LastDateModified = noValueText();
    QString OverdueData = noValueText();
    QString OverdueSetting = noValueText();
    // Runtime only.
    qint16 PrevState = -1;
    QString LastMailTime1; // date text; reset: yesterday
    QString LastMailTime2; // date text; reset: yesterday
    QString LastMailTime3; // date text; reset: yesterday
};

// Five per box: two lamps, the alarm output, the beacon, the buzzer.
struct MFOSensorRecord
{
    QString OSensorID = noValueText();
    QString MFID = noValueText();
    QString OSensorLevel = noValueText();
    QString Enable = noValueText();
    QString OperationMode = noValueText();
    QString Status = noValueText();
    QString SubStatus = noValueText();
    QString Type = noValueText();
    QString Location = noValueText();
    QString Evt01 = noValueText();
    QString Evt02 = noValueText();
    QString Evt03 = noValueText();
    QString Evt04 = noValueText();
    QString Evt05 = noValueText();
    QString Evt06 = noValueText();
    QString Evt07 = noValueText();
    QString Evt08 = noValueText();
    QString Evt09 = noValueText();
    QString Evt10 = noValueText();
    QString Evt11 = noValueText();
    QString Evt12 = noValueText();
    QString LastDateModified = noValueText();
    QString OverdueData = noValueText();
    QString OverdueSetting = noValueText();
};

// Six per box. Its reset builds the ids and the name from the position, so a reset schedule is a
// complete row.
struct MFOutletScheduleRecord
{
    QString ScheduleID = noValueText();
    QString MFID = noValueText();
    QString ScheduleLevel = noValueText();
    QString Name = noValueText();
    QString Enable = noValueText();
    QString OutletControl = noValueText();
    QString Action = noValueText();
    QString Year = noValueText();
    QString Month = noValueText();
    QString Date = noValueText();
    QString Hour = noValueText();
    QString Minute = noValueText();
    QString Weekday = noValueText();
    QString P1 = noValueText();
    QString P2 = noValueText();
    QString P3 = noValueText();
    QString P4 = noValueText();
    QString ScheduleStatus = noValueText();
    QString LastDateModified = noValueText();
};

} // namespace vxt
