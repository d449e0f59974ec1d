#pragma once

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
    QString FanUnitID = noValueText();
    QString MFID = noValueText();
    QString FanUnitLevel = noValueText();
    QString ManufacturingCode = noValueText();
    QString Enable = noValueText();
    QString Firmware = noValueText();
    QString RealTimeClock = noValueText();
    QString Model = noValueText();
    QString Name = noValueText();
    QString Location = noValueText();
    QString CFM = noValueText();
    QString TotalNumberOfFan = noValueText();
    QString FanUnitLayout = noValueText();
    // Filled by the information reply decoder, read by the status decoder.
    QString FanUnitInfoText = noValueText();
    QString LogInterval = defaultLogInterval();
    QString LastLogTime; // date text; reset: now
    QString FanUnitStatus = noValueText();
    QString SearchStatus = noValueText();
    QString MaintenanceStatus = noValueText();
    QString RTCStatus = noValueText();
    QString LastDateModified = noValueText();
    QString OverdueData = noValueText();
    QString OverdueSetting = noValueText();
    // Runtime only.
    qint16 PrevState = -1;
    QString LastReplyTime; // date text; reset: yesterday
    QString LastMailTime; // date text; reset: yesterday
    qint16 StatusSeen = 0;
    // 1 once decoded: 0 F25FAGR, 1 F22FAGM, 2 F24FAGP, 3 F28FALL, 4 F29FAGT, 5 F2AFAGI.
    std::array<qint16, 6> ReplySeen = {};
};

// Nine per fan unit.
struct FanUnitFanRecord
{
    QString FanID = noValueText();
    QString FanUnitID = noValueText();
    QString FanLevel = noValueText();
    // Written by the fan unit status decoder.
    QString FanAuxText = noValueText();
    QString FanConnection = noValueText();
    QString FanStatus = noValueText();
    QString FanOnOff = noValueText();
    QString FanSpeed = noValueText();
    QString LogInterval = defaultLogInterval();
    QString LastLogTime; // date text; reset: now
    QString LastDateModified = noValueText();
    QString OverdueData = noValueText();
    QString OverdueSetting = noValueText();
    qint16 PrevState = -1;
    QString LastMailTime; // date text; reset: yesterday
};

// One per fan unit; it keeps no log interval.
struct FanUnitSensorRecord
{
    QString SensorID = noValueText();
    QString FanUnitID = noValueText();
    QString SensorLevel = noValueText();
    QString SensorControl = noValueText();
    QString CFMDriven = noValueText();
    QString Location = noValueText();
    QString TempReading = noValueText();
    QString TempAlarm = noValueText();
    QString TempAlert = noValueText();
    QString TempLow = noValueText();
    QString SensorStatus = noValueText();
    QString TempReadingStatus = noValueText();
    QString LastDateModified = noValueText();
    QString OverdueData = noValueText();
    QString OverdueSetting = noValueText();
    qint16 PrevState = -1;
    QString LastMailTime1; // date text; reset: yesterday
    QString LastMailTime2; // date text; reset: yesterday
};

} // namespace vxt
