#pragma once

#include "foundation/log_instant.h"
#include "foundation/model_text.h"
#include "foundation/model_values.h"

#include <QString>
#include <array>

namespace vxt {

// Records of the fan units behind an EC box: the unit, its fans and its sensor.
// Column fields carry the names of the table columns; the runtime fields come after them.
// The initial values are the reset values, except for the date texts, which a reset sets
// to now or yesterday. 16-bit flags: -1 true, 0 false.

// Four per box.
struct FanUnitRecord
{
    ModelText FanUnitID = noValueText();
    ModelText MFID = noValueText();
    ModelText FanUnitLevel = noValueText();
    ModelText ManufacturingCode = noValueText();
    ModelText Enable = noValueText();
    ModelText Firmware = noValueText();
    ModelText RealTimeClock = noValueText();
    ModelText Model = noValueText();
    ModelText Name = noValueText();
    ModelText Location = noValueText();
    ModelText CFM = noValueText();
    ModelText TotalNumberOfFan = noValueText();
    ModelText FanUnitLayout = noValueText();
    // Filled by the information reply decoder, read by the status decoder.
    ModelText FanUnitInfoText = noValueText();
    ModelText LogInterval = defaultLogInterval();
    ModelText LastLogTime; // date text; reset: now
    LogInstant LastLogInstant; // runtime only: the instant LastLogTime was written for
    ModelText FanUnitStatus = noValueText();
    ModelText SearchStatus = noValueText();
    ModelText MaintenanceStatus = noValueText();
    ModelText RTCStatus = noValueText();
    ModelText LastDateModified = noValueText();
    ModelText OverdueData = noValueText();
    ModelText OverdueSetting = noValueText();
    // Runtime only.
    qint16 PrevState = -1;
    ModelText LastReplyTime; // date text; reset: yesterday
    ModelText LastMailTime; // date text; reset: yesterday
    qint16 StatusSeen = 0;
    // 1 once decoded: 0 F25FAGR, 1 F22FAGM, 2 F24FAGP, 3 F28FALL, 4 F29FAGT, 5 F2AFAGI.
    std::array<qint16, 6> ReplySeen = {};
};

// Nine per fan unit.
struct FanUnitFanRecord
{
    ModelText FanID = noValueText();
    ModelText FanUnitID = noValueText();
    ModelText FanLevel = noValueText();
    // Written by the fan unit status decoder.
    ModelText FanAuxText = noValueText();
    ModelText FanConnection = noValueText();
    ModelText FanStatus = noValueText();
    ModelText FanOnOff = noValueText();
    ModelText FanSpeed = noValueText();
    ModelText LogInterval = defaultLogInterval();
    ModelText LastLogTime; // date text; reset: now
    LogInstant LastLogInstant; // runtime only: the instant LastLogTime was written for
    ModelText LastDateModified = noValueText();
    ModelText OverdueData = noValueText();
    ModelText OverdueSetting = noValueText();
    qint16 PrevState = -1;
    ModelText LastMailTime; // date text; reset: yesterday
};

// One per fan unit; it keeps no log interval.
struct FanUnitSensorRecord
{
    ModelText SensorID = noValueText();
    ModelText FanUnitID = noValueText();
    ModelText SensorLevel = noValueText();
    ModelText SensorControl = noValueText();
    ModelText CFMDriven = noValueText();
    ModelText Location = noValueText();
    ModelText TempReading = noValueText();
    ModelText TempAlarm = noValueText();
    ModelText TempAlert = noValueText();
    ModelText TempLow = noValueText();
    ModelText SensorStatus = noValueText();
    ModelText TempReadingStatus = noValueText();
    ModelText LastDateModified = noValueText();
    ModelText OverdueData = noValueText();
    ModelText OverdueSetting = noValueText();
    qint16 PrevState = -1;
    ModelText LastMailTime1; // date text; reset: yesterday
    ModelText LastMailTime2; // date text; reset: yesterday
};

} // namespace vxt
