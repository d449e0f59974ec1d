#include "commands/fan_sensor_threshold_commands.h"

#include "alerts/device_event_text.h"
#include "commands/command_pipeline.h"
#include "commands/global_walk.h"
#include "commands/threshold_check.h"
#include "foundation/device_model.h"
#include "foundation/model_values.h"
#include "foundation/pending_marks.h"
#include "foundation/procedure_boundary.h"
#include "foundation/two_digits.h"
#include "link/device_request_entry.h"
#include "store/held_changes.h"

namespace vxt {

namespace {

constexpr int AlarmSlot = 3;
constexpr int AlertSlot = 4;

const QString &temperatureMaximum()
{
    static const QString maximum = QStringLiteral("0999");
    return maximum;
}

struct SensorTarget
{
    qint16 group, box, unit, sensor;
};

// The alert threshold of a fan unit sensor, as a line names it: "TempAlert of sensor 1, fan
// unit 020302".
QString fanSensorAlert(const SensorTarget &t)
{
    return QStringLiteral("TempAlert of sensor ") + QString::number(t.sensor + 1)
        + QStringLiteral(", fan unit ") + twoDigits(t.group + 1) + twoDigits(t.box + 1)
        + twoDigits(t.unit + 1);
}

// The common start of FSS06 and FSS07: the levels, the triple, the bounds, the slot and the
// validation. False when the request ends silently.
bool readThresholdRequest(const QStringList &fields, qint16 &step, int slotNumber,
                          SensorTarget &target, QStringList &triple)
{
    step = 1;
    target.group = recordLevel(fields, 2);
    target.box = recordLevel(fields, 3);
    target.unit = recordLevel(fields, 4);
    target.sensor = recordLevel(fields, 5);
    triple = {requestField(fields, 6), requestField(fields, 7), requestField(fields, 8)};

    step = 2;
    checkLevelBound(target.group, GroupCount);
    checkLevelBound(target.box, BoxCount);
    checkLevelBound(target.unit, UnitCount);
    checkLevelBound(target.sensor, FanUnitSensorCount);
    if (FanUnitSensorPendingMarks(target.group, target.box, target.unit, target.sensor)[slotNumber]
        != noValueText())
        return false;

    step = 3;
    if (!ToCHECK_Threshold(4, temperatureMaximum(), triple))
        return false;
    step = 4;
    return true;
}

} // namespace

void writeStoredAlertEvent(U_Database &store, qint16 group, const QString &eventKey,
                           const QString &userId, bool stored)
{
    // The event's parts are joined by character 30: the requester must not add parts.
    store.ToSET_DeviceEvent(
        group, GetDeviceEventText(group, eventKey, entryFieldText(userId), stored ? 1 : 0));
}

void ToChange_FSTempAlarm(ManagerObjects &objects, const QString &requestId, const QString &userId,
                          const QString &record, const QString &requestCode)
{
    runProcedure(procedureSource(u"ToChange_FSTempAlarm"), [&](qint16 &step) {
        step = 99;
        const QStringList fields = splitRequestRecord(record);
        SensorTarget t {};
        QStringList triple;
        if (!readThresholdRequest(fields, step, AlarmSlot, t, triple))
            return;
        const QString &alarm = triple.at(ThresholdAlarm);
        if (fanUnitSensorRecord(t.group, t.box, t.unit, t.sensor).TempAlarm == alarm)
            return;

        step = 5;
        PendingMark mark(FanUnitSensorPendingMarks(t.group, t.box, t.unit, t.sensor)[AlarmSlot],
                         alarm);
        U_Database &store = objects.database();
        const QString processId = newProcessId(store, requestId);
        const QString entry = commandEntry(processId, userId, QStringLiteral("0x16F"), t.box,
                                           t.unit, levelText(t.sensor), alarm,
                                           completionKey(requestCode, {t.box, t.unit, t.sensor}));
        step = 6;
        queueCommandEntry(objects, t.group, t.box, entry);
        mark.keep();
        step = 7;
        store.ToSET_Process(processId, fields.at(2), fields.at(3), noValueText());
        step = 0;
    });
}

void ToChange_FSTempAlert(ManagerObjects &objects, const QString &, const QString &userId,
                          const QString &record, const QString &)
{
    const QString source = procedureSource(u"ToChange_FSTempAlert");
    runProcedure(source, [&](qint16 &step) {
        HeldChanges held(objects.database(), source);
        step = 99;
        const QStringList fields = splitRequestRecord(record);
        SensorTarget t {};
        QStringList triple;
        if (!readThresholdRequest(fields, step, AlertSlot, t, triple))
            return;
        const QString &alert = triple.at(ThresholdAlert);
        if (fanUnitSensorRecord(t.group, t.box, t.unit, t.sensor).TempAlert == alert)
            return;

        step = 5;
        U_Database &store = objects.database();
        const bool stored
            = store.ToSendCmd_FanUnitSensorTempAlert(t.group, t.box, t.unit, t.sensor, alert);
        held.note(step, fanSensorAlert(t));
        step = stored ? 6 : 7;
        writeStoredAlertEvent(store, t.group,
                              completionKey(QStringLiteral("FSS07"), {t.box, t.unit, t.sensor}),
                              userId, stored);
        step = 0;
    });
}

void ToGlobalDisable_FSensor(ManagerObjects &objects, const QString &requestId,
                             const QString &userId, const QString &record, const QString &)
{
    runProcedure(procedureSource(u"ToGlobalDisable_FSensor"), [&](qint16 &step) {
        step = 99;
        const QStringList fields = splitRequestRecord(record);
        // Not held to the one sensor: the fan frames do not carry it.
        const qint16 sensor = recordLevel(fields, 2);
        const QString state = requestField(fields, 3);
        if (state != u"0")
            return;
        U_Database &store = objects.database();
        forEachReachableFanUnit([&](qint16 group, qint16 box, qint16 unit) {
            queueGlobalCommand(objects, group, box, newProcessId(store, requestId), userId,
                               QStringLiteral("0x18F"), unit, levelText(sensor),
                               state + QStringLiteral("0"));
        });
    });
}

void ToGlobalEnable_FSensor(ManagerObjects &objects, const QString &requestId,
                            const QString &userId, const QString &record, const QString &)
{
    const QString source = procedureSource(u"ToGlobalEnable_FSensor");
    runProcedure(source, [&](qint16 &step) {
        HeldChanges held(objects.database(), source);
        step = 99;
        const QStringList fields = splitRequestRecord(record);
        const qint16 sensor = recordLevel(fields, 2);
        const QString state = requestField(fields, 3);
        QStringList triple {requestField(fields, 4), requestField(fields, 6),
                            QStringLiteral("0000")};
        if (state != u"1")
            return;
        U_Database &store = objects.database();
        forEachReachableFanUnit([&](qint16 group, qint16 box, qint16 unit) {
            if (!ToCHECK_Threshold(4, temperatureMaximum(), triple))
                return;
            // Enabled first, then given its alarm; both under one process id, whose one row the
            // first entry writes.
            const QString processId = newProcessId(store, requestId);
            queueGlobalCommand(objects, group, box, processId, userId, QStringLiteral("0x18F"),
                               unit, levelText(sensor), state + QStringLiteral("0"));
            queueCommandEntry(objects, group, box,
                              commandEntry(processId, userId, QStringLiteral("0x16F"), box, unit,
                                           levelText(sensor), triple.at(ThresholdAlarm),
                                           noValueText()));
            store.ToSendCmd_FanUnitSensorTempAlert(group, box, unit, sensor,
                                                   triple.at(ThresholdAlert));
            held.note(step, fanSensorAlert({group, box, unit, sensor}));
        });
    });
}

} // namespace vxt
