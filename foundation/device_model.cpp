/*
 * Holds the device records in fixed arrays and puts them back to their start values. The accessors
 * hand out references into these arrays, and the resets write through the same references.
 * Resetting a single item sets its record and then, where its kind has them, its pending marks;
 * resetting a PDU, a box or a fan unit goes on to the items below it. The full reset instead
 * sweeps each array once with one shared pair of dates and clears the marks in a single call at
 * the end.
 */
#include "foundation/device_model.h"

#include "foundation/date_text.h"
#include "foundation/model_array.h"
#include "foundation/pending_marks.h"
#include "foundation/process_state.h"
#include "foundation/two_digits.h"

namespace vxt {

using namespace Qt::StringLiterals;

namespace {

using IPDGroupArray = GroupArray<IPDGroupRecord>;
using IPDongleArray = GroupArray<IPDongleRecord>;
using MFArray = BoxArray<MFRecord>;
using MFISensorArray = BoxItemArray<MFISensorRecord, MFISensorCount>;
using MFOSensorArray = BoxItemArray<MFOSensorRecord, MFOSensorCount>;
using MFOutletScheduleArray = BoxItemArray<MFOutletScheduleRecord, MFOutletScheduleCount>;
using PDUArray = UnitArray<PDURecord>;
using PDUCircuitArray = UnitItemArray<PDUCircuitRecord, PDUCircuitCount>;
using PDUOutletArray = UnitItemArray<PDUOutletRecord, PDUOutletCount>;
using PDUSensorArray = UnitItemArray<PDUSensorRecord, PDUSensorCount>;
using FanUnitArray = UnitArray<FanUnitRecord>;
using FanUnitFanArray = UnitItemArray<FanUnitFanRecord, FanUnitFanCount>;
using FanUnitSensorArray = UnitItemArray<FanUnitSensorRecord, FanUnitSensorCount>;

// Each array is allocated at its first use and lives to the end of the run.
template<typename Array> Array &model()
{
    // The language makes this first-use setup happen once even when threads race for it; access to
    // the records afterwards is not guarded here. The array is never deleted, so references to its
    // elements stay valid until the process ends.
    static Array *const array = new Array;
    return *array;
}

// The two date texts a reset hands out. One reset takes the clock once, so the fields it sets
// agree with each other and a pass over the whole model does not format a date per field.
struct ResetMoments
{
    ModelText now = nowText();
    ModelText yesterday = yesterdayText();
};

// A record with every field at its reset value except the dates, copied over the element.
template<typename Record> const Record &blank()
{
    // The values come from the record type's own defaults. A new field with a default is therefore
    // reset without a change here, while a new date field also needs a line in the matching
    // resetRecord.
    static const Record record;
    return record;
}

void resetRecord(IPDGroupRecord &r, const ResetMoments &m)
{
    // The whole record is overwritten first; dates set before this copy would be lost. The other
    // overloads keep the same order.
    r = blank<IPDGroupRecord>();
    r.LastMailTime = m.yesterday;
}

// No date is set for this kind. The unused parameter stays because resetAll calls every overload
// with the same two arguments.
void resetRecord(IPDongleRecord &r, const ResetMoments &)
{
    r = blank<IPDongleRecord>();
}

void resetRecord(MFRecord &r, const ResetMoments &m)
{
    r = blank<MFRecord>();
    r.LastLogTime = m.now;
    // With a start one day back, a waiting time shorter than a day that is counted from these
    // fields has already run out after a reset.
    r.LastReplyTime = m.yesterday;
    r.LastMailTime = m.yesterday;
}

void resetRecord(MFISensorRecord &r, const ResetMoments &m)
{
    r = blank<MFISensorRecord>();
    r.LastMailTime1 = m.yesterday;
    r.LastMailTime2 = m.yesterday;
    r.LastMailTime3 = m.yesterday;
}

void resetRecord(MFOSensorRecord &r, const ResetMoments &)
{
    r = blank<MFOSensorRecord>();
}

void resetRecord(PDURecord &r, const ResetMoments &m)
{
    r = blank<PDURecord>();
    r.LastLogTime = m.now;
    r.LastReplyTime = m.yesterday;
    r.LastMailTime = m.yesterday;
}

void resetRecord(PDUCircuitRecord &r, const ResetMoments &m)
{
    r = blank<PDUCircuitRecord>();
    r.LastMailTime1 = m.yesterday;
    r.LastMailTime2 = m.yesterday;
}

void resetRecord(PDUOutletRecord &r, const ResetMoments &m)
{
    r = blank<PDUOutletRecord>();
    r.LastLogTime = m.now;
    r.LastMailTime = m.yesterday;
}

void resetRecord(PDUSensorRecord &r, const ResetMoments &m)
{
    r = blank<PDUSensorRecord>();
    r.LastLogTime = m.now;
    r.LastMailTime1 = m.yesterday;
    r.LastMailTime2 = m.yesterday;
    r.LastMailTime3 = m.yesterday;
}

void resetRecord(FanUnitRecord &r, const ResetMoments &m)
{
    r = blank<FanUnitRecord>();
    r.LastLogTime = m.now;
    r.LastReplyTime = m.yesterday;
    r.LastMailTime = m.yesterday;
}

void resetRecord(FanUnitFanRecord &r, const ResetMoments &m)
{
    r = blank<FanUnitFanRecord>();
    r.LastLogTime = m.now;
    r.LastMailTime = m.yesterday;
}

void resetRecord(FanUnitSensorRecord &r, const ResetMoments &m)
{
    r = blank<FanUnitSensorRecord>();
    r.LastMailTime1 = m.yesterday;
    r.LastMailTime2 = m.yesterday;
}

// Takes the indices because the texts are built from the record's place, which a shared blank
// record cannot supply. Fields are assigned one by one, so a field added to the record keeps its
// old value until it is named here too.
void resetSchedule(MFOutletScheduleRecord &r, int group, int box, int schedule,
                   const ResetMoments &m)
{
    // One shared block for the slot texts of every schedule.
    static const ModelText noSlots = QString(48, QLatin1Char('0'));
    // Ids count from 1 while indices count from 0: group 0, box 2, schedule 4 gives MFID "0103",
    // level "05", ScheduleID "010305" and the name "OutletSchedule_5".
    const QString mfId = twoDigits(group + 1) + twoDigits(box + 1);
    const QString level = twoDigits(schedule + 1);
    r.MFID = mfId;
    r.ScheduleLevel = level;
    r.ScheduleID = mfId + level;
    r.Name = QStringLiteral("OutletSchedule_") + QString::number(schedule + 1);
    r.Enable = "0"_L1;
    r.OutletControl = "0"_L1;
    r.Action = "0"_L1;
    r.Year = "-"_L1;
    r.Month = "01"_L1;
    r.Date = "01"_L1;
    r.Hour = "00"_L1;
    r.Minute = "00"_L1;
    r.Weekday = "0"_L1;
    r.P1 = noSlots;
    r.P2 = noSlots;
    r.P3 = noSlots;
    r.P4 = noSlots;
    r.ScheduleStatus = "0000"_L1;
    r.LastDateModified = m.now;
}

// The element type of the array selects the resetRecord overload. Marks are left alone, so the
// caller has to clear them, and an array not used before is allocated here.
template<typename Array> void resetAll(const ResetMoments &m)
{
    for (auto &record : model<Array>())
        resetRecord(record, m);
}

} // namespace

// The reference points into the live array, as with the accessors below: a later reset changes the
// record under anyone who still holds it.
IPDGroupRecord &ipdGroupRecord(int group)
{
    return model<IPDGroupArray>()(group);
}

IPDongleRecord &ipDongleRecord(int group)
{
    return model<IPDongleArray>()(group);
}

MFRecord &mfRecord(int group, int box)
{
    return model<MFArray>()(group, box);
}

MFISensorRecord &mfISensorRecord(int group, int box, int sensor)
{
    return model<MFISensorArray>()(group, box, sensor);
}

MFOSensorRecord &mfOSensorRecord(int group, int box, int sensor)
{
    return model<MFOSensorArray>()(group, box, sensor);
}

MFOutletScheduleRecord &mfOutletScheduleRecord(int group, int box, int schedule)
{
    return model<MFOutletScheduleArray>()(group, box, schedule);
}

PDURecord &pduRecord(int group, int box, int unit)
{
    return model<PDUArray>()(group, box, unit);
}

PDUCircuitRecord &pduCircuitRecord(int group, int box, int unit, int circuit)
{
    return model<PDUCircuitArray>()(group, box, unit, circuit);
}

PDUOutletRecord &pduOutletRecord(int group, int box, int unit, int outlet)
{
    return model<PDUOutletArray>()(group, box, unit, outlet);
}

PDUSensorRecord &pduSensorRecord(int group, int box, int unit, int sensor)
{
    return model<PDUSensorArray>()(group, box, unit, sensor);
}

FanUnitRecord &fanUnitRecord(int group, int box, int unit)
{
    return model<FanUnitArray>()(group, box, unit);
}

FanUnitFanRecord &fanUnitFanRecord(int group, int box, int unit, int fan)
{
    return model<FanUnitFanArray>()(group, box, unit, fan);
}

FanUnitSensorRecord &fanUnitSensorRecord(int group, int box, int unit, int sensor)
{
    return model<FanUnitSensorArray>()(group, box, unit, sensor);
}

// Resets the group's own record only; its dongle and boxes keep their values.
void ResetIPDGroup(int group)
{
    resetRecord(ipdGroupRecord(group), ResetMoments());
}

void ResetIPDongle(int group)
{
    resetRecord(ipDongleRecord(group), ResetMoments());
}

// Goes down to the input and output sensors. Outlet schedules, PDUs and fan units of the box are
// not touched and have resets of their own.
void ResetMF(int group, int box)
{
    resetRecord(mfRecord(group, box), ResetMoments());
    ResetMFSettingMarks(group, box);
    ResetMFISensors(group, box);
    ResetMFOSensors(group, box);
}

void ResetMFISensors(int group, int box)
{
    for (int sensor = 0; sensor < MFISensorCount; ++sensor)
        ResetMFISensor(group, box, sensor);
}

void ResetMFOSensors(int group, int box)
{
    for (int sensor = 0; sensor < MFOSensorCount; ++sensor)
        ResetMFOSensor(group, box, sensor);
}

// Usable alone or from the loop above; each call takes its own dates, so sensors reset in one loop
// can differ by a second.
void ResetMFISensor(int group, int box, int sensor)
{
    resetRecord(mfISensorRecord(group, box, sensor), ResetMoments());
    ResetMFISensorSettingMarks(group, box, sensor);
}

void ResetMFOSensor(int group, int box, int sensor)
{
    resetRecord(mfOSensorRecord(group, box, sensor), ResetMoments());
    ResetMFOSensorSettingMarks(group, box, sensor);
}

// Schedules have no marks to clear here, and ResetMF does not call this.
void ResetMFOutletSchedule(int group, int box, int schedule)
{
    resetSchedule(mfOutletScheduleRecord(group, box, schedule), group, box, schedule,
                  ResetMoments());
}

// Covers 81 records in all: the PDU, 6 circuits, 72 outlets and 2 sensors, each with its marks.
void ResetPDU(int group, int box, int unit)
{
    resetRecord(pduRecord(group, box, unit), ResetMoments());
    ResetPDUSettingMarks(group, box, unit);
    ResetPDUCircuits(group, box, unit);
    ResetPDUOutlets(group, box, unit);
    ResetPDUSensors(group, box, unit);
}

void ResetPDUCircuits(int group, int box, int unit)
{
    for (int circuit = 0; circuit < PDUCircuitCount; ++circuit)
        ResetPDUCircuit(group, box, unit, circuit);
}

void ResetPDUOutlets(int group, int box, int unit)
{
    // One moment for all 72 outlets: the dates would differ at most across one second.
    const ResetMoments moments;
    for (int outlet = 0; outlet < PDUOutletCount; ++outlet) {
        resetRecord(pduOutletRecord(group, box, unit, outlet), moments);
        ResetPDUOutletSettingMarks(group, box, unit, outlet);
    }
}

void ResetPDUSensors(int group, int box, int unit)
{
    for (int sensor = 0; sensor < PDUSensorCount; ++sensor)
        ResetPDUSensor(group, box, unit, sensor);
}

void ResetPDUCircuit(int group, int box, int unit, int circuit)
{
    resetRecord(pduCircuitRecord(group, box, unit, circuit), ResetMoments());
    ResetPDUCircuitSettingMarks(group, box, unit, circuit);
}

void ResetPDUOutlet(int group, int box, int unit, int outlet)
{
    resetRecord(pduOutletRecord(group, box, unit, outlet), ResetMoments());
    ResetPDUOutletSettingMarks(group, box, unit, outlet);
}

void ResetPDUSensor(int group, int box, int unit, int sensor)
{
    resetRecord(pduSensorRecord(group, box, unit, sensor), ResetMoments());
    ResetPDUSensorSettingMarks(group, box, unit, sensor);
}

// Covers 11 records: the unit, its 9 fans and its one sensor, each with its marks.
void ResetFanUnit(int group, int box, int unit)
{
    resetRecord(fanUnitRecord(group, box, unit), ResetMoments());
    ResetFanUnitSettingMarks(group, box, unit);
    ResetFanUnitFans(group, box, unit);
    ResetFanUnitSensors(group, box, unit);
}

void ResetFanUnitFans(int group, int box, int unit)
{
    for (int fan = 0; fan < FanUnitFanCount; ++fan)
        ResetFanUnitFan(group, box, unit, fan);
}

void ResetFanUnitSensors(int group, int box, int unit)
{
    for (int sensor = 0; sensor < FanUnitSensorCount; ++sensor)
        ResetFanUnitSensor(group, box, unit, sensor);
}

void ResetFanUnitFan(int group, int box, int unit, int fan)
{
    resetRecord(fanUnitFanRecord(group, box, unit, fan), ResetMoments());
    ResetFanUnitFanSettingMarks(group, box, unit, fan);
}

void ResetFanUnitSensor(int group, int box, int unit, int sensor)
{
    resetRecord(fanUnitSensorRecord(group, box, unit, sensor), ResetMoments());
    ResetFanUnitSensorSettingMarks(group, box, unit, sensor);
}

void resetDeviceModel()
{
    // One pair of dates serves every record, so the whole model agrees on its start time.
    const ResetMoments moments;
    resetAll<IPDGroupArray>(moments);
    resetAll<IPDongleArray>(moments);
    resetAll<MFArray>(moments);
    resetAll<MFISensorArray>(moments);
    resetAll<MFOSensorArray>(moments);
    resetAll<PDUArray>(moments);
    resetAll<PDUCircuitArray>(moments);
    resetAll<PDUOutletArray>(moments);
    resetAll<PDUSensorArray>(moments);
    resetAll<FanUnitArray>(moments);
    resetAll<FanUnitFanArray>(moments);
    resetAll<FanUnitSensorArray>(moments);
    // Schedules are reached by index rather than through resetAll, since their ids and names
    // depend on group, box and level.
    for (int schedule = 0; schedule < MFOutletScheduleCount; ++schedule)
        for (int box = 0; box < BoxCount; ++box)
            for (int group = 0; group < GroupCount; ++group)
                resetSchedule(mfOutletScheduleRecord(group, box, schedule), group, box, schedule,
                              moments);
    // Clears the marks for all records at once, because the sweeps above reset records only.
    resetAllPendingMarks();
}

namespace {
// The constant exists for its initializer, which registers the reset while the program's static
// objects are set up, before any explicit call. Its value is not read, hence the attribute.
[[maybe_unused]] const bool resetDeviceModelRegistered = registerProcessReset(resetDeviceModel);
} // namespace

} // namespace vxt
