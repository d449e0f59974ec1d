#include "commands/mf_sensor_threshold_commands.h"

#include "commands/command_pipeline.h"
#include "commands/fan_sensor_threshold_commands.h"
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

enum class Quantity { Temperature, Humidity };

// "01" is TH 1 (inside sensor 0), "02" TH 2. Any other number is refused rather than taken
// for TH 1.
qint16 thSensorIndex(const QString &number)
{
    if (number == u"01")
        return 0;
    if (number == u"02")
        return 1;
    throw IndexOutOfRange();
}

// Both triples are checked, whichever threshold the request is about.
bool validThresholds(QStringList &temperature, QStringList &humidity)
{
    const bool temperatureValid = ToCHECK_Threshold(4, QStringLiteral("0999"), temperature);
    const bool humidityValid = ToCHECK_Threshold(3, QStringLiteral("999"), humidity);
    return temperatureValid && humidityValid;
}

// The value of "0x08M": both alarms of the sensor.
QString alarmsValue(const QStringList &temperature, const QStringList &humidity)
{
    return temperature.at(ThresholdAlarm) + humidity.at(ThresholdAlarm);
}

// An alert threshold of an inside sensor, as a line names it: "Alert01 of TH 1, box 0203".
QString insideSensorAlert(bool temperature, qint16 group, qint16 box, qint16 sensor)
{
    return (temperature ? QStringLiteral("Alert01 of TH ") : QStringLiteral("Alert02 of TH "))
        + QString::number(sensor + 1) + QStringLiteral(", box ") + twoDigits(group + 1)
        + twoDigits(box + 1);
}

struct ThresholdRequest
{
    qint16 group = 0, box = 0, sensor = 0;
    QStringList temperature, humidity;
};

// Steps 1 to 3 of every single-box member; false when the request ends silently.
bool readThresholdRequest(const QStringList &fields, qint16 &step, int slotNumber,
                          ThresholdRequest &r)
{
    step = 1;
    r.group = recordLevel(fields, 2);
    r.box = recordLevel(fields, 3);
    const QString number = requestField(fields, 4);
    r.temperature = {requestField(fields, 5), requestField(fields, 7), requestField(fields, 9)};
    r.humidity = {humidityField(fields, 6, QStringLiteral("065")),
                  humidityField(fields, 8, QStringLiteral("000")),
                  humidityField(fields, 10, QStringLiteral("000"))};

    step = 2;
    r.sensor = thSensorIndex(number);
    checkLevelBound(r.group, GroupCount);
    checkLevelBound(r.box, BoxCount);
    if (MFISensorPendingMarks(r.group, r.box, r.sensor)[slotNumber] != noValueText())
        return false;

    step = 3;
    return validThresholds(r.temperature, r.humidity);
}

void changeAlarm(ManagerObjects &objects, QStringView name, Quantity quantity,
                 const QString &requestId, const QString &userId, const QString &record,
                 const QString &code)
{
    runProcedure(procedureSource(name), [&](qint16 &step) {
        const bool temperature = quantity == Quantity::Temperature;
        const int slotNumber = temperature ? 2 : 3;
        step = 99;
        const QStringList fields = splitRequestRecord(record);
        ThresholdRequest r;
        if (!readThresholdRequest(fields, step, slotNumber, r))
            return;

        step = 4;
        const QString &own = (temperature ? r.temperature : r.humidity).at(ThresholdAlarm);
        const MFISensorRecord &model = mfISensorRecord(r.group, r.box, r.sensor);
        if ((temperature ? model.Alarm01 : model.Alarm02) == own)
            return;

        step = 5;
        PendingMark mark(MFISensorPendingMarks(r.group, r.box, r.sensor)[slotNumber], own);
        U_Database &store = objects.database();
        const QString processId = newProcessId(store, requestId);
        step = temperature ? 6 : 5;
        const QString entry = commandEntry(
            processId, userId, QStringLiteral("0x08M"), r.box, r.sensor, noValueText(),
            alarmsValue(r.temperature, r.humidity), completionKey(code, {r.box, r.sensor}));
        step = temperature ? 7 : 6;
        queueCommandEntry(objects, r.group, r.box, entry);
        mark.keep();
        step = temperature ? 8 : 7;
        store.ToSET_Process(processId, fields.at(2), fields.at(3), noValueText());
    });
}

void changeAlert(ManagerObjects &objects, QStringView name, Quantity quantity,
                 const QString &userId, const QString &record)
{
    const QString source = procedureSource(name);
    runProcedure(source, [&](qint16 &step) {
        HeldChanges held(objects.database(), source);
        const bool temperature = quantity == Quantity::Temperature;
        step = 99;
        const QStringList fields = splitRequestRecord(record);
        ThresholdRequest r;
        if (!readThresholdRequest(fields, step, temperature ? 4 : 5, r))
            return;

        step = 4;
        const QString &own = (temperature ? r.temperature : r.humidity).at(ThresholdAlert);
        const MFISensorRecord &model = mfISensorRecord(r.group, r.box, r.sensor);
        if ((temperature ? model.Alert01 : model.Alert02) == own)
            return;

        step = 5;
        U_Database &store = objects.database();
        const bool stored = temperature
            ? store.ToSendCmd_MFISensorTempAlert(r.group, r.box, r.sensor, own)
            : store.ToSendCmd_MFISensorHumidAlert(r.group, r.box, r.sensor, own);
        held.note(step, insideSensorAlert(temperature, r.group, r.box, r.sensor));
        step = stored ? 6 : 7;
        const QString code = temperature ? QStringLiteral("SSS03") : QStringLiteral("SSS05");
        writeStoredAlertEvent(store, r.group, completionKey(code, {r.box, r.sensor}), userId,
                              stored);
    });
}

} // namespace

void ToChange_STempAlarm(ManagerObjects &objects, const QString &requestId, const QString &userId,
                         const QString &record, const QString &requestCode)
{
    changeAlarm(objects, u"ToChange_STempAlarm", Quantity::Temperature, requestId, userId, record,
                requestCode);
}

void ToChange_SHumidAlarm(ManagerObjects &objects, const QString &requestId, const QString &userId,
                          const QString &record, const QString &requestCode)
{
    changeAlarm(objects, u"ToChange_SHumidAlarm", Quantity::Humidity, requestId, userId, record,
                requestCode);
}

void ToChange_STempAlert(ManagerObjects &objects, const QString &, const QString &userId,
                         const QString &record, const QString &)
{
    changeAlert(objects, u"ToChange_STempAlert", Quantity::Temperature, userId, record);
}

void ToChange_SHumidAlert(ManagerObjects &objects, const QString &, const QString &userId,
                          const QString &record, const QString &)
{
    changeAlert(objects, u"ToChange_SHumidAlert", Quantity::Humidity, userId, record);
}

void ToGlobalChange_STempAlarm(ManagerObjects &objects, const QString &requestId,
                               const QString &userId, const QString &record, const QString &)
{
    const QString source = procedureSource(u"ToGlobalChange_STempAlarm");
    runProcedure(source, [&](qint16 &step) {
        HeldChanges held(objects.database(), source);
        step = 99;
        const QStringList fields = splitRequestRecord(record);
        const QString number = requestField(fields, 2);
        // No stand-ins here: a humidity "-" fails the check.
        QStringList temperature {requestField(fields, 3), requestField(fields, 5),
                                 QStringLiteral("0000")};
        QStringList humidity {requestField(fields, 4), requestField(fields, 6),
                              QStringLiteral("000")};
        const qint16 sensor = thSensorIndex(number);
        if (!validThresholds(temperature, humidity))
            return;
        const QString value = alarmsValue(temperature, humidity);
        U_Database &store = objects.database();
        forEachReachableBox([&](qint16 group, qint16 box) {
            queueGlobalCommand(objects, group, box, newProcessId(store, requestId), userId,
                               QStringLiteral("0x08M"), sensor, noValueText(), value);
            store.ToSendCmd_MFISensorTempAlert(group, box, sensor, temperature.at(ThresholdAlert));
            held.note(step, insideSensorAlert(true, group, box, sensor));
            store.ToSendCmd_MFISensorHumidAlert(group, box, sensor, humidity.at(ThresholdAlert));
            held.note(step, insideSensorAlert(false, group, box, sensor));
        });
    });
}

} // namespace vxt
