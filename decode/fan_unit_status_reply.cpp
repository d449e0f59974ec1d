/*
 * Decodes one status poll of a fan unit into the in-memory records and the database, in the order
 * unit, fans, temperature sensor. toAnalyzeData_F25FAGR packs what the steps share into a
 * FanStatusReply, and updateUnitRecord has to run first, as it fills in the unit number and the ID
 * that the later steps copy. Each record follows one pattern: copy it, apply the reply while
 * ColumnChanges gathers the changed columns, raise events, write, and put the copy back if the
 * write fails. Fans are handled only while SearchStatus is "0", which depends on ReplySeen flags
 * that the text decoders set too.
 */
#include "decode/fan_unit_status_reply.h"

#include "decode/column_changes.h"
#include "decode/decoder_support.h"
#include "foundation/alert_reached.h"
#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/frame_notation.h"
#include "foundation/model_values.h"
#include "foundation/pending_marks.h"
#include "foundation/procedure_boundary.h"
#include "foundation/reply_fields.h"

namespace vxt {

namespace {

const QString NoValue = noValueText();
const QString Zero = QStringLiteral("0");
const QString One = QStringLiteral("1");
const QString Two = QStringLiteral("2");

// What every step of one status reply works with; unit is known once the unit record is
// taken.
struct FanStatusReply
{
    ManagerObjects &objects;
    qint16 group;
    qint16 box;
    QStringList &fields;
    const AnsweredEntry &answered;
    QString now;
    U_Database &database;
    qint16 unit = 0;

    // Two digits each for box and unit, so box 1 and unit 0 give "0100"; event keys append the fan
    // or sensor level to it.
    QString unitKey() const { return levelText(box) + levelText(unit); }
};

enum class UnitRecordResult {
    Done,
    Recreated, // another unit at this position: its record was reset
};

// Clock, search and connection status, airflow mode and the count of fitted fans.
void updateUnitState(const FanStatusReply &reply, FanUnitRecord &fu, ColumnChanges &changed,
                     qint16 &step)
{
    const qint16 group = reply.group;
    const qint16 box = reply.box;
    const qint16 unit = reply.unit;
    step = 5;
    changed.set(fu.RealTimeClock, MixTextToDateTime(replyField(reply.fields, 5)),
                QStringLiteral("RealTimeClock"));
    step = 6;
    // The search is complete ("0") only when no flag in ReplySeen is 0. Flag 0 is set at the end
    // of toAnalyzeData_F25FAGR, so while it is still 0 a status reply yields "1" even if the
    // others are set, and the next one can yield "0".
    QString search = Zero;
    for (qint16 seen : fu.ReplySeen) {
        if (seen == 0) {
            search = One;
            break;
        }
    }
    changed.set(fu.SearchStatus, search, QStringLiteral("SearchStatus"));
    step = 7;
    // FU002 needs a former status of "0" together with PrevState 0; a unit whose status had no
    // value yet goes to "1" without an event.
    if (fu.SearchStatus == Zero && fu.FanUnitStatus != One) {
        if (fu.FanUnitStatus == Zero && fu.PrevState == 0)
            writeEventAndMail(reply.objects, group, QStringLiteral("FU002") + reply.unitKey());
        fu.PrevState = -1;
        fu.FanUnitStatus = One;
        changed.add(QStringLiteral("FanUnitStatus"));
    }
    step = 8;
    changed.set(fu.CFM, MixBitPair5(replyField(reply.fields, 14)), QStringLiteral("CFM"));
    step = 9;
    for (const char16_t *c : {u"FFS03", u"FFS04", u"FFS05"})
        confirmSetting(reply.objects, group, reply.answered, {c, box, unit},
                       FanUnitPendingMarks(group, box, unit)[4]);
    step = 10;
    if (fu.SearchStatus == Zero) {
        // Counts the mask characters other than "0": a mask of "10110" would give 5 - 2 = 3.
        const qsizetype fitted = fu.FanUnitInfoText.size() - fu.FanUnitInfoText.count(Zero);
        changed.set(fu.TotalNumberOfFan, QString::number(fitted),
                    QStringLiteral("TotalNumberOfFan"));
    }
}

// The unit record: its manufacturing code (a new one rebuilds the unit once), then its state.
UnitRecordResult updateUnitRecord(FanStatusReply &reply, bool rebuilt, QString &recreated,
                                  qint16 &step)
{
    const qint16 group = reply.group;
    const qint16 box = reply.box;
    step = 1;
    const qint16 unit = replyAddress(reply.fields);
    reply.unit = unit;
    step = 2;
    FanUnitRecord &fu = fanUnitRecord(group, box, unit);
    ColumnChanges changed;
    // Copied before the ID fields are filled in, so a failed write also takes back the ID of a
    // unit that had none.
    const FanUnitRecord saved = fu;
    // Must be read before FanUnitID is assigned below; afterwards the ID is filled, and the first
    // reply of a new unit would trigger a rebuild.
    const bool wasUnconfigured = fu.FanUnitID == NoValue;
    fu.MFID = mfRecord(group, box).MFID;
    // Levels in IDs count from 1, those in event keys from 0: unit 0 has FanUnitLevel "01" but
    // "00" in unitKey().
    fu.FanUnitLevel = levelText(unit + 1);
    fu.FanUnitID = fu.MFID + fu.FanUnitLevel;
    U_Database &database = reply.database;

    step = 3;
    const QString code = MixBytesToText(replyField(reply.fields, 19), 8);
    bool recreate = false;
    if (fu.ManufacturingCode != code) {
        recreate = !wasUnconfigured;
        fu.ManufacturingCode = code;
        changed.add(QStringLiteral("ManufacturingCode"));
    }
    // The rebuilt argument limits this to one rebuild per reply; on the second pass a differing
    // code is just stored.
    if (recreate && !rebuilt) {
        // Another unit at this position: it starts as a new device.
        step = 4;
        database.ToDEL_FanUnitSensor(group, box, unit);
        database.ToDEL_FanUnitFan(group, box, unit);
        ResetFanUnit(group, box, unit);
        // Set after the reset, because the text decoders drop the replies of a unit whose Enable
        // is "0".
        fu.Enable = One;
        fu.StatusSeen = -1;
        recreated = One;
        return UnitRecordResult::Recreated;
    }

    updateUnitState(reply, fu, changed, step);
    step = 11;
    if (!changed.isEmpty())
        fu.LastDateModified = reply.now;
    // Putting the copy back on failure lets a later reply with the same values find the same
    // differences and try the write again.
    if (!database.ToSET_FanUnit(group, box, unit, changed.names(), changed.count()))
        fu = saved;
    return UnitRecordResult::Done;
}

// One fitted fan (position i of the layout, k-th fitted): connection and failure with their
// events, speed, and the confirmations of its settings.
void updateFan(const FanStatusReply &reply, const FanUnitRecord &fu, int i, int k)
{
    const qint16 group = reply.group;
    const qint16 box = reply.box;
    const qint16 unit = reply.unit;
    FanUnitFanRecord &fan = fanUnitFanRecord(group, box, unit, k);
    ColumnChanges changed;
    const FanUnitFanRecord saved = fan;
    fan.FanUnitID = fu.FanUnitID;
    fan.FanLevel = levelText(k + 1);
    fan.FanID = fan.FanUnitID + fan.FanLevel;
    fan.FanAuxText = QString::number(i);
    const QString fanKey = reply.unitKey() + levelText(k);

    // Holds at most one code, so a lost fan writes a single FF002 whatever its failure bits say:
    // the new connection is stored first, and the failure branch picks no event while it is "0".
    QString event;
    const QString connection = MixBitAt(replyField(reply.fields, 16), i);
    if (fan.FanConnection != connection) {
        if (connection == Zero)
            event = QStringLiteral("FF002");
        fan.FanConnection = connection;
        changed.add(QStringLiteral("FanConnection"));
    }
    const QString failure = MixNibbleBitPair(replyField(reply.fields, 17), i, 0);
    if (fan.FanStatus != failure) {
        if (fan.FanConnection != Zero) {
            // Going from no value to "0" is a first report and not a recovery, so it writes
            // nothing; going from "1" to "0" gives FF001.
            if (failure == Zero && fan.FanStatus != NoValue)
                event = QStringLiteral("FF001");
            else if (failure == One)
                event = QStringLiteral("FF002");
        }
        fan.FanStatus = failure;
        changed.add(QStringLiteral("FanStatus"));
    }
    if (event == u"FF002")
        writeDeviceEvent(reply.objects, group, event + fanKey);
    else if (event == u"FF001")
        writeEventAndMail(reply.objects, group, event + fanKey);
    // Tests the state and not the change, so the mail is asked for again at each reply while the
    // fan is disconnected or failed.
    if (fan.FanConnection == Zero || fan.FanStatus == One)
        sendAlarmMail(reply.objects, group, QStringLiteral("FF002") + fanKey);

    const QString speed = MixNibbleBitPair(replyField(reply.fields, 17), i, 1);
    changed.set(fan.FanOnOff, FlagText01(speed), QStringLiteral("FanOnOff"));
    for (const char16_t *c : {u"FFS01", u"FFS02", u"FFS08", u"FFS09"})
        confirmSetting(reply.objects, group, reply.answered, {c, box, unit, k},
                       FanUnitFanPendingMarks(group, box, unit, k)[0]);
    changed.set(fan.FanSpeed, speed, QStringLiteral("FanSpeed"));
    if (!changed.isEmpty())
        fan.LastDateModified = reply.now;
    if (!reply.database.ToSET_FanUnitFan(group, box, unit, qint16(k), changed.names(),
                                         changed.count()))
        fan = saved;
}

// The fans fitted by the unit's layout, once its search is complete.
void updateFans(const FanStatusReply &reply, const FanUnitRecord &fu)
{
    if (fu.SearchStatus != Zero)
        return;
    // i is the position in the layout and k counts just the fitted ones: with a mask starting
    // "1011", positions 0, 2 and 3 become fans 0, 1 and 2. The reply's bits are read at i, while
    // records and event keys use k.
    int k = 0;
    for (int i = 0; i < FanUnitFanCount; ++i) {
        if (fu.FanUnitInfoText.mid(i, 1) != One)
            continue;
        updateFan(reply, fu, i, k);
        ++k;
    }
}

// The sensor's connection status and alarm threshold as its control and reading give them; the
// reading fields of a sensor that is off, and the alarm field of one without a reading, are
// blanked.
struct SensorState
{
    QString status;
    QString alert;
};
SensorState temperatureSensorState(QStringList &fields, const FanUnitSensorRecord &sensor)
{
    if (sensor.SensorControl == Zero) {
        replyField(fields, 7) = noValueField();
        replyField(fields, 9) = noValueField();
        return {NoValue, NoValue};
    }
    QString status = One;
    if (MixBytesToText(replyField(fields, 7), 4) == u"----") {
        replyField(fields, 9) = noValueField();
        status = Zero;
    }
    // A sensor that is on but has no threshold yet starts with "0000", which
    // updateTemperatureSensor takes as no limit to compare with.
    return {status,
            sensor.TempAlert == NoValue ? QStringLiteral("0000") : sensor.TempAlert.toString()};
}

// The temperature sensor: control, connection, reading, alarm threshold and alarm state.
void updateTemperatureSensor(FanStatusReply &reply, const FanUnitRecord &fu)
{
    const qint16 group = reply.group;
    const qint16 box = reply.box;
    const qint16 unit = reply.unit;
    QStringList &fields = reply.fields;
    FanUnitSensorRecord &sensor = fanUnitSensorRecord(group, box, unit, 0);
    MarkSlots<6> &marks = FanUnitSensorPendingMarks(group, box, unit, 0);
    ColumnChanges changed;
    const FanUnitSensorRecord saved = sensor;
    sensor.FanUnitID = fu.FanUnitID;
    sensor.SensorLevel = QStringLiteral("01");
    sensor.SensorID = sensor.FanUnitID + sensor.SensorLevel;
    const QString sensorKey = reply.unitKey() + QStringLiteral("00");

    const QString control = MixBitsMid(replyField(fields, 14), 4, 1);
    if (sensor.SensorControl != control) {
        // Switched on again: its connection is reported afresh.
        if (sensor.SensorControl == Zero)
            sensor.PrevState = -1;
        sensor.SensorControl = control;
        changed.add(QStringLiteral("SensorControl"));
    }
    for (const char16_t *c : {u"FSS01", u"FSS02"})
        confirmSetting(reply.objects, group, reply.answered, {c, box, unit, 0}, marks[0]);
    changed.set(sensor.CFMDriven, MixBitsMid(replyField(fields, 13), 7, 1),
                QStringLiteral("CFMDriven"));
    for (const char16_t *c : {u"FSS04", u"FSS05"})
        confirmSetting(reply.objects, group, reply.answered, {c, box, unit, 0}, marks[1]);

    // Needs the control stored above, and must come before fields 7 and 9 are read below, since it
    // may blank them. In the other order a sensor that is off would still take over a reading.
    const SensorState state = temperatureSensorState(fields, sensor);
    changed.set(sensor.TempAlert, state.alert, QStringLiteral("TempAlert"));
    changed.set(sensor.SensorStatus, state.status, QStringLiteral("SensorStatus"));

    connectionEvents(reply.objects, group, sensor.SensorStatus, sensor.PrevState,
                     sensor.SensorControl == One, QStringLiteral("FS001") + sensorKey,
                     QStringLiteral("FS002") + sensorKey);

    changed.set(sensor.TempReading, MixBytesToText(replyField(fields, 7), 4),
                QStringLiteral("TempReading"));
    changed.set(sensor.TempAlarm, MixBytesToText(replyField(fields, 9), 4),
                QStringLiteral("TempAlarm"));
    // Mark 2 is left out here because the sensor location reply uses it to confirm FSS03.
    confirmSetting(reply.objects, group, reply.answered, {u"FSS06", box, unit, 0}, marks[3]);

    QString reading = MixBitsMid(replyField(fields, 14), 1, 1);
    // Only a "0" from the unit can be raised to "2", when a threshold is set and the reading just
    // stored has reached it. A "1" stays "1", and with a threshold of "0000" a "0" stays "0".
    if (reading == Zero && sensor.TempAlert != u"0000" && sensor.TempAlert != NoValue
        && ToCHECK_AlertReached(sensor.TempReading, sensor.TempAlert))
        reading = Two;
    // Receives changed as well, so it has to run before the columns are written.
    alarmStateEvents(reply.objects, group, sensor.TempReadingStatus, reading,
                     QStringLiteral("TempReadingStatus"), changed,
                     {{u"FS003", u"FS004", u"FS005", nullptr}, box, unit, 0});

    if (!changed.isEmpty())
        sensor.LastDateModified = reply.now;
    if (!reply.database.ToSET_FanUnitSensor(group, box, unit, 0, changed.names(), changed.count()))
        sensor = saved;
}

} // namespace

qint16 toAnalyzeData_F25FAGR(ManagerObjects &objects, qint16 group, qint16 box,
                             const QString &entry, QStringList &fields, QString &recreated)
{
    static const QString source = procedureSource(u"toAnalyzeData_F25FAGR");
    return runProcedure(source, qint16(0), [&](qint16 &step) -> qint16 {
        step = 99;
        const AnsweredEntry answered = readAnsweredEntry(entry);
        const QString now = nowText();
        FanStatusReply reply {objects, group, box, fields, answered, now, objects.database()};

        // A rebuilt unit runs the unit record once more, as a new unit.
        if (updateUnitRecord(reply, false, recreated, step) == UnitRecordResult::Recreated)
            updateUnitRecord(reply, true, recreated, step);

        FanUnitRecord &fu = fanUnitRecord(group, box, reply.unit);
        step = 12;
        // A rebuilt unit whose write failed is back to its reset record.
        if (fu.FanUnitID == NoValue)
            return -1;

        step = 13;
        updateFans(reply, fu);

        step = 14;
        if (fu.FanUnitID == NoValue)
            return -1;
        step = 15;
        updateTemperatureSensor(reply, fu);

        step = 16;
        // Set after the unit record is written, so that putting back its copy cannot clear the
        // flag; an early return or an exception leaves both values as they were.
        fu.ReplySeen[0] = 1;
        fu.LastReplyTime = reply.now;
        return -1;
    });
}

} // namespace vxt
