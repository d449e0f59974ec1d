#pragma once

#include "foundation/model_records_dongle.h"
#include "foundation/model_records_fan.h"
#include "foundation/model_records_pdu.h"

namespace vxt {

// Item counts per parent.
inline constexpr int MFISensorCount = 10;
inline constexpr int MFOSensorCount = 5;
inline constexpr int MFOutletScheduleCount = 6;
inline constexpr int PDUCircuitCount = 6;
inline constexpr int PDUOutletCount = 72;
inline constexpr int PDUSensorCount = 2;
inline constexpr int FanUnitFanCount = 9;
inline constexpr int FanUnitSensorCount = 1;

// The device model: one fixed array per record kind, allocated at its first use and kept
// for the whole run. Every index is 0-based and checked against its bound; an index out of
// bounds throws IndexOutOfRange.
IPDGroupRecord &ipdGroupRecord(int group);
IPDongleRecord &ipDongleRecord(int group);
MFRecord &mfRecord(int group, int box);
MFISensorRecord &mfISensorRecord(int group, int box, int sensor);
MFOSensorRecord &mfOSensorRecord(int group, int box, int sensor);
MFOutletScheduleRecord &mfOutletScheduleRecord(int group, int box, int schedule);
PDURecord &pduRecord(int group, int box, int unit);
PDUCircuitRecord &pduCircuitRecord(int group, int box, int unit, int circuit);
PDUOutletRecord &pduOutletRecord(int group, int box, int unit, int outlet);
PDUSensorRecord &pduSensorRecord(int group, int box, int unit, int sensor);
FanUnitRecord &fanUnitRecord(int group, int box, int unit);
FanUnitFanRecord &fanUnitFanRecord(int group, int box, int unit, int fan);
FanUnitSensorRecord &fanUnitSensorRecord(int group, int box, int unit, int sensor);

// Resets. A parent's reset also resets its marks and children; an item's reset ends with
// its own marks and never touches its parent. None of them touches the database.
void ResetIPDGroup(int group);
void ResetIPDongle(int group);
void ResetMF(int group, int box);
void ResetMFISensors(int group, int box);
void ResetMFOSensors(int group, int box);
void ResetMFISensor(int group, int box, int sensor);
void ResetMFOSensor(int group, int box, int sensor);
void ResetMFOutletSchedule(int group, int box, int schedule);
void ResetPDU(int group, int box, int unit);
void ResetPDUCircuits(int group, int box, int unit);
void ResetPDUOutlets(int group, int box, int unit);
void ResetPDUSensors(int group, int box, int unit);
void ResetPDUCircuit(int group, int box, int unit, int circuit);
void ResetPDUOutlet(int group, int box, int unit, int outlet);
void ResetPDUSensor(int group, int box, int unit, int sensor);
void ResetFanUnit(int group, int box, int unit);
void ResetFanUnitFans(int group, int box, int unit);
void ResetFanUnitSensors(int group, int box, int unit);
void ResetFanUnitFan(int group, int box, int unit, int fan);
void ResetFanUnitSensor(int group, int box, int unit, int sensor);

// Every group, dongle, box (with its sensors), schedule, PDU and fan unit (with their items)
// and every mark, as the loading procedure does before the database is read. One pass over
// the flat arrays, so tests can call it freely.
void resetDeviceModel();

} // namespace vxt
