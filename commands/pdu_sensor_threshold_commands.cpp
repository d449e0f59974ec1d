#include "commands/pdu_sensor_threshold_commands.h"

#include "commands/command_pipeline.h"
#include "commands/threshold_check.h"
#include "foundation/device_model.h"
#include "foundation/model_values.h"
#include "foundation/pending_marks.h"
#include "foundation/procedure_boundary.h"
#include "link/device_request_entry.h"

namespace vxt {

namespace {

enum class Quantity { Temperature, Humidity };

struct SensorThresholdMember
{
    QStringView name;
    QString code;
    Quantity quantity;
    int threshold; // ThresholdAlarm or ThresholdAlert
    int slot;
};

const ModelText &modelThreshold(const PDUSensorRecord &sensor, const SensorThresholdMember &m)
{
    if (m.quantity == Quantity::Temperature)
        return m.threshold == ThresholdAlarm ? sensor.TempAlarm : sensor.TempAlert;
    return m.threshold == ThresholdAlarm ? sensor.HumidAlarm : sensor.HumidAlert;
}

void changeSensorThreshold(ManagerObjects &objects, const SensorThresholdMember &member,
                           const QString &requestId, const QString &userId, const QString &record)
{
    runProcedure(procedureSource(member.name), [&](qint16 &step) {
        step = 99;
        const QStringList fields = splitRequestRecord(record);
        step = 1;
        const qint16 group = recordLevel(fields, 2);
        const qint16 box = recordLevel(fields, 3);
        const qint16 pdu = recordLevel(fields, 4);
        const qint16 sensor = recordLevel(fields, 5);
        QStringList temperature {requestField(fields, 6), requestField(fields, 8),
                                 requestField(fields, 10)};
        QStringList humidity {humidityField(fields, 7, QStringLiteral("650")),
                              humidityField(fields, 9, QStringLiteral("000")),
                              humidityField(fields, 11, QStringLiteral("000"))};

        step = 2;
        checkLevelBound(group, GroupCount);
        checkLevelBound(box, BoxCount);
        checkLevelBound(pdu, UnitCount);
        checkLevelBound(sensor, PDUSensorCount);
        ModelText &slot = PDUSensorPendingMarks(group, box, pdu, sensor)[member.slot];
        if (slot != noValueText() || !hasPDUAnsweredSinceReset(group, box, pdu))
            return;

        step = 3;
        // Both are checked, whichever threshold changes.
        const bool temperatureValid = ToCHECK_Threshold(4, QStringLiteral("0999"), temperature);
        const bool humidityValid = ToCHECK_Threshold(3, QStringLiteral("999"), humidity);
        if (!temperatureValid || !humidityValid)
            return;

        step = 4;
        const QString own = (member.quantity == Quantity::Temperature ? temperature : humidity)
                                .at(member.threshold);
        if (modelThreshold(pduSensorRecord(group, box, pdu, sensor), member) == own)
            return;

        step = 5;
        const QString allSix = sensorThresholdValue(temperature, humidity);
        PendingMark mark(slot, own);

        step = 6;
        U_Database &store = objects.database();
        const QString processId = newProcessId(store, requestId);
        const QString completion = completionKey(member.code, {box, pdu, sensor});
        QString entry;
        if (!isOlderProtocolPDU(group, box, pdu)) {
            step = 7;
            // Measuring points: 0 and 2 the temperatures, 1 and 3 the humidities.
            const qint16 point = qint16(sensor * 2 + (member.quantity == Quantity::Humidity));
            entry = commandEntry(processId, userId,
                                 member.threshold == ThresholdAlarm ? QStringLiteral("1T15W")
                                                                    : QStringLiteral("1T16W"),
                                 box, pdu, levelText(point), own, completion);
        } else {
            step = 8;
            entry = commandEntry(processId, userId, QStringLiteral("0x23W"), box, pdu,
                                 levelText(sensor), allSix, completion);
        }

        step = 9;
        queueCommandEntry(objects, group, box, entry);
        mark.keep();
        step = 10;
        store.ToSET_Process(processId, fields.at(2), fields.at(3), noValueText());
    });
}

} // namespace

QString sensorThresholdValue(const QStringList &temperature, const QStringList &humidity)
{
    return temperature.at(ThresholdAlarm) + humidity.at(ThresholdAlarm)
        + temperature.at(ThresholdAlert) + humidity.at(ThresholdAlert)
        + temperature.at(ThresholdLow) + humidity.at(ThresholdLow);
}

void ToChange_PSTempAlarm(ManagerObjects &objects, const QString &requestId, const QString &userId,
                          const QString &record, const QString &)
{
    changeSensorThreshold(objects,
                          {u"ToChange_PSTempAlarm", QStringLiteral("PSS04"), Quantity::Temperature,
                           ThresholdAlarm, 2},
                          requestId, userId, record);
}

void ToChange_PSTempAlert(ManagerObjects &objects, const QString &requestId, const QString &userId,
                          const QString &record, const QString &)
{
    changeSensorThreshold(objects,
                          {u"ToChange_PSTempAlert", QStringLiteral("PSS05"), Quantity::Temperature,
                           ThresholdAlert, 3},
                          requestId, userId, record);
}

void ToChange_PSHumidAlarm(ManagerObjects &objects, const QString &requestId, const QString &userId,
                           const QString &record, const QString &)
{
    changeSensorThreshold(
        objects,
        {u"ToChange_PSHumidAlarm", QStringLiteral("PSS06"), Quantity::Humidity, ThresholdAlarm, 5},
        requestId, userId, record);
}

void ToChange_PSHumidAlert(ManagerObjects &objects, const QString &requestId, const QString &userId,
                           const QString &record, const QString &)
{
    changeSensorThreshold(
        objects,
        {u"ToChange_PSHumidAlert", QStringLiteral("PSS07"), Quantity::Humidity, ThresholdAlert, 6},
        requestId, userId, record);
}

} // namespace vxt
