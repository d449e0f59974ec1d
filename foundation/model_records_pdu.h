#pragma once

#include "foundation/model_values.h"

#include <QString>
#include <array>

namespace vxt {

// Records of the PDUs behind an EC box: the PDU, its circuits, outlets and sensors.
// Column fields carry the names of the table columns; the runtime fields come after them.
// The initial values are the reset values, except for the date texts, which a reset sets
// to now or yesterday. 16-bit flags: -1 true, 0 false.

// Four per box.
struct PDURecord
{
    QString PDUID = noValueText();
    QString MFID = noValueText();
    QString PDULevel = noValueText();
    QString ManufacturingCode = noValueText();
    QString Enable = noValueText();
    QString Firmware = noValueText();
    QString RealTimeClock = noValueText();
    QString Model = noValueText();
    QString Name = noValueText();
    QString Location = noValueText();
    QString Voltage = noValueText();
    QString Frequency = noValueText();
    QString PowerFactor = noValueText();
    QString GroupLabel = noValueText();
    QString TotalNumberOfOutlet = noValueText();
    QString LogInterval = defaultLogInterval();
    QString LastLogTime; // date text; reset: now
    QString PDUStatus = noValueText();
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
    // 1 once decoded: 0 status, 1 model and settings, 2 older-protocol schedule, 3 newer-protocol
    // schedule data.
    std::array<qint16, 4> ReplySeen = {};
    // 1 while the PDU speaks the older protocol; chooses every command key.
    qint32 OlderProtocol = 0;
    // Characters 1, 2, 3, 4, 6 and 9 of the model text of the newer protocol.
    QString ModelCodeChar1 = noValueText();
    QString ModelCodeChar2 = noValueText();
    QString ModelCodeChar3 = noValueText();
    QString ModelCodeChar4 = noValueText();
    QString ModelCodeChar5 = noValueText();
    QString ModelCodeChar6 = noValueText();
};

// Six per PDU.
struct PDUCircuitRecord
{
    QString CircuitID = noValueText();
    QString PDUID = noValueText();
    QString CircuitLevel = noValueText();
    QString LoadAmp = noValueText();
    QString AlarmAmp = noValueText();
    QString AlertAmp = noValueText();
    QString LowAmp = noValueText();
    QString MaxAmp = noValueText();
    QString kWh = noValueText();
    QString kWhTimestamp = noValueText();
    QString PeakAmp = noValueText();
    QString PeakAmpTimestamp = noValueText();
    QString ActivePower = noValueText();
    QString ApparentPower = noValueText();
    QString CircuitStatus = noValueText();
    QString CircuitBreakerStatus = noValueText();
    QString CircuitLoadAmpStatus = noValueText();
    QString LastDateModified = noValueText();
    QString OverdueData = noValueText();
    QString OverdueSetting = noValueText();
    QString Voltage = noValueText();
    QString Frequency = noValueText();
    QString PowerFactor = noValueText();
    QString VoltageImbalance = noValueText();
    // Display label (for example B1), filled by the decoders while it is "-".
    QString CircuitLabel = noValueText();
    QString LastMailTime1; // date text; reset: yesterday
    QString LastMailTime2; // date text; reset: yesterday
};

// 72 per PDU. The log timer skips an outlet whose OutletID is "-".
struct PDUOutletRecord
{
    QString OutletID = noValueText();
    QString PDUID = noValueText();
    QString OutletLevel = noValueText();
    QString Name = noValueText();
    QString OutletType = noValueText();
    QString OutletControl = noValueText();
    QString OutletNumber = noValueText();
    QString OutletCircuitType = noValueText();
    QString LoadAmp = noValueText();
    QString AlarmAmp = noValueText();
    QString AlertAmp = noValueText();
    QString LowAmp = noValueText();
    QString MaxAmp = noValueText();
    QString kWh = noValueText();
    QString kWhTimestamp = noValueText();
    QString PeakAmp = noValueText();
    QString PeakAmpTimestamp = noValueText();
    QString OutletOnDelayTime = noValueText();
    QString OutletOffDelayTime = noValueText();
    QString LogInterval = defaultLogInterval();
    QString LastLogTime; // date text; reset: now
    QString OutletMesureStatus = noValueText();
    QString OutletLoadAmpStatus = noValueText();
    QString OutletOnOffStatus = noValueText();
    QString LastDateModified = noValueText();
    QString OverdueData = noValueText();
    QString OverdueSetting = noValueText();
    QString ActivePower = noValueText();
    QString ApparentPower = noValueText();
    QString LastMailTime; // date text; reset: yesterday
};

// Two temperature/humidity sensors per PDU.
struct PDUSensorRecord
{
    QString SensorID = noValueText();
    QString PDUID = noValueText();
    QString SensorLevel = noValueText();
    QString SensorControl = noValueText();
    QString Location = noValueText();
    QString TempReading = noValueText();
    QString TempAlarm = noValueText();
    QString TempAlert = noValueText();
    QString TempLow = noValueText();
    QString PeakTemp = noValueText();
    QString PeakTempTimestamp = noValueText();
    QString HumidReading = noValueText();
    QString HumidAlarm = noValueText();
    QString HumidAlert = noValueText();
    QString HumidLow = noValueText();
    QString PeakHumid = noValueText();
    QString PeakHumidTimestamp = noValueText();
    QString SensorStatus = noValueText();
    QString TempReadingStatus = noValueText();
    QString HumidReadingStatus = noValueText();
    QString LogInterval = defaultLogInterval();
    QString LastLogTime; // date text; reset: now
    QString LastDateModified = noValueText();
    QString OverdueData = noValueText();
    QString OverdueSetting = noValueText();
    // Runtime only.
    qint16 PrevState = -1;
    QString LastMailTime1; // date text; reset: yesterday
    QString LastMailTime2; // date text; reset: yesterday
    QString LastMailTime3; // date text; reset: yesterday
};

} // namespace vxt
