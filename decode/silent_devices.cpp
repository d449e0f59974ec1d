/*
 * Brings the model records of a disabled box, a removed fan unit, or a silent box or fan unit to a
 * defined empty state and writes the result to the store. The clearing procedures share one
 * pattern: copy the record, clear its fields through clearTo so that a ColumnChanges list collects
 * what really changed, stamp the record if the list has entries, write it, and put the copy back
 * when the store refuses. Removal takes another path: mails, link lists and rows are dealt with
 * first, then the reset record is stored anew.
 */
#include "decode/silent_devices.h"

#include "alerts/alarm_mail.h"
#include "decode/column_changes.h"
#include "decode/decoder_support.h"
#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/model_values.h"
#include "foundation/procedure_boundary.h"

namespace vxt {

namespace {

// Marks a text that holds nothing. As an id it also tells the loops below to pass over a sensor,
// output or fan.
const QString NoValue = noValueText();
const QString Zero = QStringLiteral("0");

// Stores value unless the field already holds it, listing the column.
void clearTo(ModelText &field, const QString &value, ColumnChanges &changed, const char *column)
{
    // Comparing first keeps unchanged columns out of the write: a Name that is already "-" adds no
    // entry, so a record that was cleared before ends with an empty list and keeps its date.
    changed.set(field, value, QLatin1String(column));
}

} // namespace

// The statuses become "-" here, while toAnalyzeData_M00MF00 gives MFStatus and SearchStatus "0",
// so a disabled box stays distinguishable from a silent one.
qint16 ToDisable_MF(ManagerObjects &objects, qint16 group, qint16 box)
{
    return runProcedure(procedureSource(u"ToDisable_MF"), qint16(0), [&](qint16 &step) -> qint16 {
        step = 99;
        const QString now = nowText();
        step = 1;
        ColumnChanges changed;
        MFRecord &mf = mfRecord(group, box);
        // A copy by value, needed because mf refers to the model record itself. It has to be taken
        // before the first clearTo, or a refused write could not be undone in full.
        const MFRecord saved = mf;
        step = 2;
        clearTo(mf.Enable, Zero, changed, "Enable");
        step = 3;
        clearTo(mf.ManufacturingCode, NoValue, changed, "ManufacturingCode");
        step = 4;
        clearTo(mf.Name, NoValue, changed, "Name");
        step = 5;
        clearTo(mf.Location, NoValue, changed, "Location");
        step = 6;
        clearTo(mf.MFStatus, NoValue, changed, "MFStatus");
        step = 7;
        clearTo(mf.SearchStatus, NoValue, changed, "SearchStatus");
        step = 8;
        clearTo(mf.MaintenanceStatus, NoValue, changed, "MaintenanceStatus");
        step = 9;
        // The flags are not listed as a column, so clearing them alone does not move the date. A
        // refused write brings the old flags back with the rest of the record.
        mf.ReplySeen.fill(0);
        step = 10;
        // The stamp has to precede the write: ToSET_MF is given only the position and column
        // names, no values.
        if (!changed.isEmpty())
            mf.LastDateModified = now;
        step = 11;
        if (!objects.database().ToSET_MF(group, box, changed.names(), changed.count()))
            mf = saved;
        return -1;
    });
}

void ToRemove_FanUnit(ManagerObjects &objects, qint16 M_GroupLevel, qint16 M_MFLevel,
                      qint16 M_FanUnitLevel)
{
    runProcedure(procedureSource(u"ToRemove_FanUnit"), [&](qint16 &step) {
        step = 99;
        // Absent: its held mails go, naming what it told since the swap ("-" for the rest).
        alarmMailTextsRead(M_GroupLevel, M_MFLevel, MailDevice::FanUnit, M_FanUnitLevel);
        const QString now = nowText();
        U_IPD &link = objects.link(M_GroupLevel);
        // The link's entries for this position go before its rows and its model record, so that no
        // queued or polling entry outlives what it refers to.
        link.ToSET_FanUnitDisconnected(M_MFLevel, M_FanUnitLevel, 0);
        link.ToDELRequestList(M_MFLevel, M_FanUnitLevel, QStringLiteral("F"));
        link.ToDELLoopList(M_MFLevel, M_FanUnitLevel, QStringLiteral("F"));
        U_Database &database = objects.database();
        database.ToDEL_FanUnit(M_GroupLevel, M_MFLevel, M_FanUnitLevel);
        ResetFanUnit(M_GroupLevel, M_MFLevel, M_FanUnitLevel);

        FanUnitRecord &fu = fanUnitRecord(M_GroupLevel, M_MFLevel, M_FanUnitLevel);
        ColumnChanges changed;
        // The ids are filled in after the reset, which would otherwise wipe them. Levels count
        // from 1 and indexes from 0: index 2 gets the level text of 3, appended to the MFID of the
        // box.
        fu.MFID = mfRecord(M_GroupLevel, M_MFLevel).MFID;
        fu.FanUnitLevel = levelText(M_FanUnitLevel + 1);
        fu.FanUnitID = fu.MFID + fu.FanUnitLevel;
        fu.Enable = Zero;
        // Listed without a comparison, because the reset may already have left "0" in Enable and
        // clearTo would then list nothing. The count of 1 passed to the store must match this
        // single entry.
        changed.add(QStringLiteral("Enable"));
        fu.LastDateModified = now;
        // The row is gone, so the store inserts the whole reset record.
        database.ToSET_FanUnit(M_GroupLevel, M_MFLevel, M_FanUnitLevel, changed.names(), 1);
    });
}

// Works in three stages: the box, its sensors, its outputs. Each record is written by itself, so a
// refused write undoes that record alone and the remaining ones are still handled. One time text
// stamps them all.
qint16 toAnalyzeData_M00MF00(ManagerObjects &objects, qint16 group, qint16 box)
{
    return runProcedure(
        procedureSource(u"toAnalyzeData_M00MF00"), qint16(0), [&](qint16 &step) -> qint16 {
            step = 99;
            const QString now = nowText();
            U_Database &database = objects.database();
            step = 1;
            ColumnChanges changed;
            MFRecord &mf = mfRecord(group, box);
            // Taken before the ids are rebuilt, so a refusal undoes those as well.
            const MFRecord saved = mf;
            // The ids are assigned directly and not listed. They follow from the position (box 0
            // gets the level text of 1), so rebuilding them does not count as a change and leaves
            // the date alone.
            mf.GroupID = ipdGroupRecord(group).GroupID;
            mf.MFLevel = levelText(box + 1);
            mf.MFID = mf.GroupID + mf.MFLevel;
            step = 2;
            clearTo(mf.MFStatus, Zero, changed, "MFStatus");
            step = 3;
            clearTo(mf.SearchStatus, Zero, changed, "SearchStatus");
            step = 4;
            mf.ReplySeen.fill(0);
            step = 5;
            if (!changed.isEmpty())
                mf.LastDateModified = now;
            step = 6;
            if (!database.ToSET_MF(group, box, changed.names(), changed.count()))
                mf = saved;

            step = 7;
            for (int i = 0; i < MFISensorCount; ++i) {
                MFISensorRecord &sensor = mfISensorRecord(group, box, i);
                // List and copy are made anew for each sensor; a shared list would carry the
                // columns of one sensor into the write of the next.
                ColumnChanges sensorChanged;
                const MFISensorRecord sensorSaved = sensor;
                if (sensor.ISensorID == NoValue)
                    continue;
                clearTo(sensor.Status, Zero, sensorChanged, "Status");
                clearTo(sensor.SubStatus01, Zero, sensorChanged, "SubStatus01");
                clearTo(sensor.SubStatus02, Zero, sensorChanged, "SubStatus02");
                // Readings take "-", since "0" could be a measured value. If only Status "1" and
                // Reading01 "25" were still set, the list ends with two columns.
                clearTo(sensor.Reading01, NoValue, sensorChanged, "Reading01");
                clearTo(sensor.Reading02, NoValue, sensorChanged, "Reading02");
                clearTo(sensor.Alarm01, NoValue, sensorChanged, "Alarm01");
                clearTo(sensor.Alarm02, NoValue, sensorChanged, "Alarm02");
                if (!sensorChanged.isEmpty())
                    sensor.LastDateModified = now;
                if (!database.ToSET_MFISensor(group, box, qint16(i), sensorChanged.names(),
                                              sensorChanged.count()))
                    sensor = sensorSaved;
            }

            step = 8;
            for (int j = 0; j < MFOSensorCount; ++j) {
                MFOSensorRecord &output = mfOSensorRecord(group, box, j);
                ColumnChanges outputChanged;
                const MFOSensorRecord outputSaved = output;
                // Skipping comes before the first change, so an output without an id needs neither
                // a restore nor a write.
                if (output.OSensorID == NoValue)
                    continue;
                clearTo(output.Status, Zero, outputChanged, "Status");
                clearTo(output.SubStatus, Zero, outputChanged, "SubStatus");
                if (!outputChanged.isEmpty())
                    output.LastDateModified = now;
                if (!database.ToSET_MFOSensor(group, box, qint16(j), outputChanged.names(),
                                              outputChanged.count()))
                    output = outputSaved;
            }
            return -1;
        });
}

// Handles the unit, then its fans, then its sensor 0. The MFID is read from the box record, so the
// box needs its id before this runs.
qint16 toAnalyzeData_F00FA00(ManagerObjects &objects, qint16 group, qint16 box, qint16 unit)
{
    return runProcedure(
        procedureSource(u"toAnalyzeData_F00FA00"), qint16(0), [&](qint16 &step) -> qint16 {
            step = 0;
            const QString now = nowText();
            U_Database &database = objects.database();
            ColumnChanges changed;
            FanUnitRecord &fu = fanUnitRecord(group, box, unit);
            const FanUnitRecord saved = fu;
            fu.MFID = mfRecord(group, box).MFID;
            fu.FanUnitLevel = levelText(unit + 1);
            fu.FanUnitID = fu.MFID + fu.FanUnitLevel;
            clearTo(fu.RealTimeClock, NoValue, changed, "RealTimeClock");
            clearTo(fu.CFM, NoValue, changed, "CFM");
            clearTo(fu.FanUnitStatus, Zero, changed, "FanUnitStatus");
            clearTo(fu.SearchStatus, Zero, changed, "SearchStatus");
            fu.ReplySeen.fill(0);
            if (!changed.isEmpty())
                fu.LastDateModified = now;
            if (!database.ToSET_FanUnit(group, box, unit, changed.names(), changed.count()))
                fu = saved;

            for (int f = 0; f < FanUnitFanCount; ++f) {
                FanUnitFanRecord &fan = fanUnitFanRecord(group, box, unit, f);
                ColumnChanges fanChanged;
                const FanUnitFanRecord fanSaved = fan;
                if (fan.FanID == NoValue)
                    continue;
                // Set even when the fan's texts are already clear, and not listed as a column.
                // fanSaved still holds the former value, so a refused write brings it back.
                fan.PrevState = -1;
                clearTo(fan.FanConnection, Zero, fanChanged, "FanConnection");
                clearTo(fan.FanStatus, Zero, fanChanged, "FanStatus");
                clearTo(fan.FanOnOff, Zero, fanChanged, "FanOnOff");
                clearTo(fan.FanSpeed, Zero, fanChanged, "FanSpeed");
                if (!fanChanged.isEmpty())
                    fan.LastDateModified = now;
                if (!database.ToSET_FanUnitFan(group, box, unit, qint16(f), fanChanged.names(),
                                               fanChanged.count()))
                    fan = fanSaved;
            }

            FanUnitSensorRecord &sensor = fanUnitSensorRecord(group, box, unit, 0);
            ColumnChanges sensorChanged;
            const FanUnitSensorRecord sensorSaved = sensor;
            // Both conditions must hold: a sensor switched off by SensorControl "0", or one
            // without an id, keeps its texts, its date and its row.
            if (sensor.SensorControl != Zero && sensor.SensorID != NoValue) {
                clearTo(sensor.TempReading, NoValue, sensorChanged, "TempReading");
                clearTo(sensor.TempAlarm, NoValue, sensorChanged, "TempAlarm");
                clearTo(sensor.SensorStatus, Zero, sensorChanged, "SensorStatus");
                clearTo(sensor.TempReadingStatus, Zero, sensorChanged, "TempReadingStatus");
                if (!sensorChanged.isEmpty())
                    sensor.LastDateModified = now;
                if (!database.ToSET_FanUnitSensor(group, box, unit, 0, sensorChanged.names(),
                                                  sensorChanged.count()))
                    sensor = sensorSaved;
            }
            return -1;
        });
}

} // namespace vxt
