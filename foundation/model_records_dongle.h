#pragma once

#include "foundation/log_instant.h"
#include "foundation/model_text.h"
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
    ModelText GroupID = noValueText();
    ModelText GroupLevel = noValueText();
    ModelText Enable = noValueText();
    ModelText CmdPwControl = noValueText();
    ModelText IPAddress = noValueText();
    ModelText DevicePw = noValueText();
    ModelText CmdPw = noValueText();
    ModelText Status = noValueText();
    ModelText SearchStatus = noValueText();
    ModelText MaintenanceStatus = noValueText();
    ModelText PwStatus = noValueText();
    ModelText LastDateModified = noValueText();
    ModelText LastMailTime; // date text; reset: yesterday
};

// The IP dongle of a group, as its information reply reports it.
struct IPDongleRecord
{
    ModelText GroupID = noValueText();
    ModelText GroupLevel = noValueText();
    ModelText Pw = noValueText();
    ModelText Name = noValueText();
    ModelText Location = noValueText();
    ModelText DHCP = noValueText();
    ModelText IPAddress = noValueText();
    ModelText Subnet = noValueText();
    ModelText Gateway = noValueText();
    ModelText Port = noValueText();
    ModelText SerialNumber = noValueText();
    ModelText MACAddress = noValueText();
    ModelText Firmware = noValueText();
    ModelText LastDateModified = noValueText();
};

// One per EC box (bus address on the group's dongle).
struct MFRecord
{
    ModelText MFID = noValueText();
    ModelText GroupID = noValueText();
    ModelText MFLevel = noValueText();
    ModelText ManufacturingCode = noValueText();
    ModelText Enable = noValueText();
    ModelText Name = noValueText();
    ModelText Location = noValueText();
    ModelText LogInterval = defaultLogInterval();
    ModelText LastLogTime; // date text; reset: now
    LogInstant LastLogInstant; // runtime only: the instant LastLogTime was written for
    ModelText MFStatus = noValueText();
    ModelText SearchStatus = noValueText();
    ModelText MaintenanceStatus = noValueText();
    ModelText LastDateModified = noValueText();
    ModelText OverdueData = noValueText();
    ModelText OverdueSetting = noValueText();
    // Runtime only, not columns of the box table.
    qint16 PrevState = -1;
    ModelText LastReplyTime; // date text; reset: yesterday
    ModelText LastMailTime; // date text; reset: yesterday
    // 1 once decoded: 0 input/output, 1 identity, 2 configuration, 3 + n outside sensor n,
    // 14 settings, 15 discovery.
    std::array<qint16, 16> ReplySeen = {};
};

// Ten per box; suffixes 01 and 02 are the sensor's two measured quantities.
struct MFISensorRecord
{
    ModelText ISensorID = noValueText();
    ModelText MFID = noValueText();
    ModelText ISensorLevel = noValueText();
    ModelText Enable = noValueText();
    ModelText Status = noValueText();
    ModelText Type = noValueText();
    ModelText Location = noValueText();
    ModelText SubStatus01 = noValueText();
    ModelText SubStatus02 = noValueText();
    ModelText Reading01 = noValueText();
    ModelText Reading02 = noValueText();
    ModelText Alarm01 = noValueText();
    ModelText Alarm02 = noValueText();
    ModelText Alert01 = noValueText();
    ModelText Alert02 = noValueText();
    ModelText Low01 = noValueText();
    ModelText Low02 = noValueText();
    ModelText LastDateModified = noValueText();
    ModelText OverdueData = noValueText();
    ModelText OverdueSetting = noValueText();
    // Runtime only.
    qint16 PrevState = -1;
    ModelText LastMailTime1; // date text; reset: yesterday
    ModelText LastMailTime2; // date text; reset: yesterday
    ModelText LastMailTime3; // date text; reset: yesterday
};

// Five per box: two lamps, the alarm output, the beacon, the buzzer.
struct MFOSensorRecord
{
    ModelText OSensorID = noValueText();
    ModelText MFID = noValueText();
    ModelText OSensorLevel = noValueText();
    ModelText Enable = noValueText();
    ModelText OperationMode = noValueText();
    ModelText Status = noValueText();
    ModelText SubStatus = noValueText();
    ModelText Type = noValueText();
    ModelText Location = noValueText();
    ModelText Evt01 = noValueText();
    ModelText Evt02 = noValueText();
    ModelText Evt03 = noValueText();
    ModelText Evt04 = noValueText();
    ModelText Evt05 = noValueText();
    ModelText Evt06 = noValueText();
    ModelText Evt07 = noValueText();
    ModelText Evt08 = noValueText();
    ModelText Evt09 = noValueText();
    ModelText Evt10 = noValueText();
    ModelText Evt11 = noValueText();
    ModelText Evt12 = noValueText();
    ModelText LastDateModified = noValueText();
    ModelText OverdueData = noValueText();
    ModelText OverdueSetting = noValueText();
};

// Six per box. Its reset builds the ids and the name from the position, so a reset schedule is a
// complete row.
struct MFOutletScheduleRecord
{
    ModelText ScheduleID = noValueText();
    ModelText MFID = noValueText();
    ModelText ScheduleLevel = noValueText();
    ModelText Name = noValueText();
    ModelText Enable = noValueText();
    ModelText OutletControl = noValueText();
    ModelText Action = noValueText();
    ModelText Year = noValueText();
    ModelText Month = noValueText();
    ModelText Date = noValueText();
    ModelText Hour = noValueText();
    ModelText Minute = noValueText();
    ModelText Weekday = noValueText();
    ModelText P1 = noValueText();
    ModelText P2 = noValueText();
    ModelText P3 = noValueText();
    ModelText P4 = noValueText();
    ModelText ScheduleStatus = noValueText();
    ModelText LastDateModified = noValueText();
};

} // namespace vxt
