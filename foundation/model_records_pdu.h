#pragma once

#include "foundation/log_instant.h"
#include "foundation/model_text.h"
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
    ModelText PDUID = noValueText();
    ModelText MFID = noValueText();
    ModelText PDULevel = noValueText();
    ModelText ManufacturingCode = noValueText();
    ModelText Enable = noValueText();
    ModelText Firmware = noValueText();
    ModelText RealTimeClock = noValueText();
    ModelText Model = noValueText();
    ModelText Name = noValueText();
    ModelText Location = noValueText();
    ModelText Voltage = noValueText();
    ModelText Frequency = noValueText();
    ModelText PowerFactor = noValueText();
    ModelText GroupLabel = noValueText();
    ModelText TotalNumberOfOutlet = noValueText();
    ModelText LogInterval = defaultLogInterval();
    ModelText LastLogTime; // date text; reset: now
    LogInstant LastLogInstant; // runtime only: the instant LastLogTime was written for
    ModelText PDUStatus = noValueText();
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
    // 1 once decoded: 0 status, 1 model and settings, 2 older-protocol schedule, 3 newer-protocol
    // schedule data.
    std::array<qint16, 4> ReplySeen = {};
    // 1 while the PDU speaks the older protocol; chooses every command key.
    qint32 OlderProtocol = 0;
    // Characters 1, 2, 3, 4, 6 and 9 of the model text of the newer protocol.
    ModelText ModelCodeChar1 = noValueText();
    ModelText ModelCodeChar2 = noValueText();
    ModelText ModelCodeChar3 = noValueText();
    ModelText ModelCodeChar4 = noValueText();
    ModelText ModelCodeChar5 = noValueText();
    ModelText ModelCodeChar6 = noValueText();
};

// Six per PDU.
struct PDUCircuitRecord
{
    ModelText CircuitID = noValueText();
    ModelText PDUID = noValueText();
    ModelText CircuitLevel = noValueText();
    ModelText LoadAmp = noValueText();
    ModelText AlarmAmp = noValueText();
    ModelText AlertAmp = noValueText();
    ModelText LowAmp = noValueText();
    ModelText MaxAmp = noValueText();
    ModelText kWh = noValueText();
    ModelText kWhTimestamp = noValueText();
    ModelText PeakAmp = noValueText();
    ModelText PeakAmpTimestamp = noValueText();
    ModelText ActivePower = noValueText();
    ModelText ApparentPower = noValueText();
    ModelText CircuitStatus = noValueText();
    ModelText CircuitBreakerStatus = noValueText();
    ModelText CircuitLoadAmpStatus = noValueText();
    ModelText LastDateModified = noValueText();
    ModelText OverdueData = noValueText();
    ModelText OverdueSetting = noValueText();
    ModelText Voltage = noValueText();
    ModelText Frequency = noValueText();
    ModelText PowerFactor = noValueText();
    ModelText VoltageImbalance = noValueText();
    // Display label (for example B1), filled by the decoders while it is "-".
    ModelText CircuitLabel = noValueText();
    ModelText LastMailTime1; // date text; reset: yesterday
    ModelText LastMailTime2; // date text; reset: yesterday
};

// 72 per PDU. The log timer skips an outlet whose OutletID is "-".
struct PDUOutletRecord
{
    ModelText OutletID = noValueText();
    // The log tick reads these four of every outlet each second: they share a cache line.
    ModelText LogInterval = defaultLogInterval();
    ModelText LastLogTime; // date text; reset: now
    LogInstant LastLogInstant; // runtime only: the instant LastLogTime was written for
    ModelText PDUID = noValueText();
    ModelText OutletLevel = noValueText();
    ModelText Name = noValueText();
    ModelText OutletType = noValueText();
    ModelText OutletControl = noValueText();
    ModelText OutletNumber = noValueText();
    ModelText OutletCircuitType = noValueText();
    ModelText LoadAmp = noValueText();
    ModelText AlarmAmp = noValueText();
    ModelText AlertAmp = noValueText();
    ModelText LowAmp = noValueText();
    ModelText MaxAmp = noValueText();
    ModelText kWh = noValueText();
    ModelText kWhTimestamp = noValueText();
    ModelText PeakAmp = noValueText();
    ModelText PeakAmpTimestamp = noValueText();
    ModelText OutletOnDelayTime = noValueText();
    ModelText OutletOffDelayTime = noValueText();
    ModelText OutletMesureStatus = noValueText();
    ModelText OutletLoadAmpStatus = noValueText();
    ModelText OutletOnOffStatus = noValueText();
    ModelText LastDateModified = noValueText();
    ModelText OverdueData = noValueText();
    ModelText OverdueSetting = noValueText();
    ModelText ActivePower = noValueText();
    ModelText ApparentPower = noValueText();
    ModelText LastMailTime; // date text; reset: yesterday
};

// Two temperature/humidity sensors per PDU.
struct PDUSensorRecord
{
    ModelText SensorID = noValueText();
    ModelText PDUID = noValueText();
    ModelText SensorLevel = noValueText();
    ModelText SensorControl = noValueText();
    ModelText Location = noValueText();
    ModelText TempReading = noValueText();
    ModelText TempAlarm = noValueText();
    ModelText TempAlert = noValueText();
    ModelText TempLow = noValueText();
    ModelText PeakTemp = noValueText();
    ModelText PeakTempTimestamp = noValueText();
    ModelText HumidReading = noValueText();
    ModelText HumidAlarm = noValueText();
    ModelText HumidAlert = noValueText();
    ModelText HumidLow = noValueText();
    ModelText PeakHumid = noValueText();
    ModelText PeakHumidTimestamp = noValueText();
    ModelText SensorStatus = noValueText();
    ModelText TempReadingStatus = noValueText();
    ModelText HumidReadingStatus = noValueText();
    ModelText LogInterval = defaultLogInterval();
    ModelText LastLogTime; // date text; reset: now
    ModelText LastDateModified = noValueText();
    ModelText OverdueData = noValueText();
    ModelText OverdueSetting = noValueText();
    // Runtime only.
    qint16 PrevState = -1;
    ModelText LastMailTime1; // date text; reset: yesterday
    ModelText LastMailTime2; // date text; reset: yesterday
    ModelText LastMailTime3; // date text; reset: yesterday
};

} // namespace vxt
