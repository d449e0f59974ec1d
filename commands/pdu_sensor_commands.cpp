#include "commands/pdu_sensor_commands.h"

#include "commands/command_pipeline.h"
#include "commands/device_text.h"
#include "foundation/device_model.h"
#include "foundation/frame_notation.h"
#include "foundation/model_values.h"
#include "foundation/pending_marks.h"
#include "foundation/procedure_boundary.h"
#include "link/device_request_entry.h"

namespace vxt {

namespace {

constexpr int SensorSwitchSlot = 0;
constexpr int SensorLocationSlot = 1;

// Step numbers reached by the failure exit of each member, by stage.
struct SensorSteps
{
    qint16 read, bounds, valueTest, compare, mark, processId, flag, newer, older, queue, row;
};

// PSS02 draws its process id within the step that sets the mark.
constexpr SensorSteps DisableSteps {1, 2, 3, 4, 5, 6, 6, 7, 8, 9, 10};
constexpr SensorSteps EnableSteps {1, 2, 3, 4, 5, 5, 6, 7, 8, 9, 10};
// PSS03 has no value test.
constexpr SensorSteps LocationSteps {1, 2, 2, 3, 4, 5, 5, 6, 7, 8, 9};

enum class SensorChange { Off, On, Location };

void changeSensor(ManagerObjects &objects, QStringView name, const QString &code,
                  SensorChange change, const SensorSteps &steps, const QString &requestId,
                  const QString &userId, const QString &record)
{
    runProcedure(procedureSource(name), [&](qint16 &step) {
        step = 99;
        const QStringList fields = splitRequestRecord(record);
        step = steps.read;
        const qint16 group = recordLevel(fields, 2);
        const qint16 box = recordLevel(fields, 3);
        const qint16 pdu = recordLevel(fields, 4);
        const qint16 sensor = recordLevel(fields, 5);
        const bool location = change == SensorChange::Location;
        const QString value = location
            ? deviceText(requestField(fields, 6), DeviceTextForm::Printable)
            : requestField(fields, 6);

        step = steps.bounds;
        checkLevelBound(group, GroupCount);
        checkLevelBound(box, BoxCount);
        checkLevelBound(pdu, UnitCount);
        checkLevelBound(sensor, PDUSensorCount);
        ModelText &slot = PDUSensorPendingMarks(
            group, box, pdu, sensor)[location ? SensorLocationSlot : SensorSwitchSlot];
        if (slot != noValueText() || !hasPDUAnsweredSinceReset(group, box, pdu))
            return;

        step = steps.valueTest;
        if ((change == SensorChange::Off && value != u"0")
            || (change == SensorChange::On && value != u"1"))
            return;

        step = steps.compare;
        const PDUSensorRecord &model = pduSensorRecord(group, box, pdu, sensor);
        if ((location ? model.Location : model.SensorControl) == value)
            return;

        step = steps.mark;
        PendingMark mark(slot, value);
        step = steps.processId;
        U_Database &store = objects.database();
        const QString processId = newProcessId(store, requestId);
        step = steps.flag;
        const bool older = isOlderProtocolPDU(group, box, pdu);

        QString key;
        QString item;
        QString sent = value;
        if (!older) {
            step = steps.newer;
            key = location ? QStringLiteral("2T13W") : QStringLiteral("1T08W");
            item = newerSensorPoint(qint16(sensor + 1));
        } else {
            step = steps.older;
            key = location ? QStringLiteral("0x45W") : QStringLiteral("0x24W");
            item = levelText(sensor);
            if (!location)
                sent = olderSensorSwitchValue(change == SensorChange::On);
        }
        const QString entry = commandEntry(processId, userId, key, box, pdu, item, sent,
                                           completionKey(code, {box, pdu, sensor}));

        step = steps.queue;
        queueCommandEntry(objects, group, box, entry);
        mark.keep();
        step = steps.row;
        store.ToSET_Process(processId, fields.at(2), fields.at(3), noValueText());
    });
}

} // namespace

QString olderSensorSwitchValue(bool on)
{
    return on ? QStringLiteral("3") : QStringLiteral("1");
}

QString newerSensorPoint(qint16 sensorLevel)
{
    return sensorLevel == 2 ? QStringLiteral("02") : QStringLiteral("00");
}

void ToDisable_PSensor(ManagerObjects &objects, const QString &requestId, const QString &userId,
                       const QString &record, const QString &)
{
    changeSensor(objects, u"ToDisable_PSensor", QStringLiteral("PSS01"), SensorChange::Off,
                 DisableSteps, requestId, userId, record);
}

void ToEnable_PSensor(ManagerObjects &objects, const QString &requestId, const QString &userId,
                      const QString &record, const QString &)
{
    changeSensor(objects, u"ToEnable_PSensor", QStringLiteral("PSS02"), SensorChange::On,
                 EnableSteps, requestId, userId, record);
}

void ToChange_PSLocation(ManagerObjects &objects, const QString &requestId, const QString &userId,
                         const QString &record, const QString &)
{
    changeSensor(objects, u"ToChange_PSLocation", QStringLiteral("PSS03"), SensorChange::Location,
                 LocationSteps, requestId, userId, record);
}

} // namespace vxt
