#include "commands/fan_sensor_commands.h"

#include "commands/command_pipeline.h"
#include "foundation/device_model.h"
#include "foundation/model_values.h"
#include "foundation/pending_marks.h"
#include "foundation/procedure_boundary.h"
#include "link/device_request_entry.h"

namespace vxt {

namespace {

enum class SensorSetting { Control, CFMDriven, Location };

// Step numbers of the stages after the model comparison.
struct LaterSteps
{
    qint16 mark, processId, build, queue, row;
};

struct SensorMember
{
    QStringView name;
    SensorSetting setting;
    QString wanted; // the only value the member accepts; empty for the location
    LaterSteps steps;
};

void changeFanSensor(ManagerObjects &objects, const SensorMember &member, const QString &requestId,
                     const QString &userId, const QString &record, const QString &code)
{
    runProcedure(procedureSource(member.name), [&](qint16 &step) {
        step = 99;
        const QStringList fields = splitRequestRecord(record);
        step = 1;
        const qint16 group = recordLevel(fields, 2);
        const qint16 box = recordLevel(fields, 3);
        const qint16 unit = recordLevel(fields, 4);
        const qint16 sensor = recordLevel(fields, 5);
        const QString value = requestField(fields, 6);

        step = 2;
        checkLevelBound(group, GroupCount);
        checkLevelBound(box, BoxCount);
        checkLevelBound(unit, UnitCount);
        checkLevelBound(sensor, FanUnitSensorCount);
        const int slotNumber = member.setting == SensorSetting::Control ? 0
            : member.setting == SensorSetting::CFMDriven                ? 1
                                                                        : 2;
        ModelText &slot = FanUnitSensorPendingMarks(group, box, unit, sensor)[slotNumber];
        if (slot != noValueText())
            return;

        step = 3;
        const bool location = member.setting == SensorSetting::Location;
        if (!location) {
            if (value != member.wanted)
                return;
            step = 4;
        }
        const FanUnitSensorRecord &model = fanUnitSensorRecord(group, box, unit, sensor);
        const QString &current = member.setting == SensorSetting::Control ? model.SensorControl
            : member.setting == SensorSetting::CFMDriven                  ? model.CFMDriven
                                                                          : model.Location;
        if (current == value)
            return;

        step = member.steps.mark;
        PendingMark mark(slot, value);
        step = member.steps.processId;
        U_Database &store = objects.database();
        const QString processId = newProcessId(store, requestId);
        step = member.steps.build;
        // The device takes both settings in one value, sensor control first.
        QString sent = value;
        QString key = QStringLiteral("0x17F");
        if (member.setting == SensorSetting::Control) {
            sent = value + QStringLiteral("0");
            key = QStringLiteral("0x18F");
        } else if (member.setting == SensorSetting::CFMDriven) {
            sent = QStringLiteral("1") + value;
            key = QStringLiteral("0x18F");
        }
        const QString entry = commandEntry(processId, userId, key, box, unit, levelText(sensor),
                                           sent, completionKey(code, {box, unit, sensor}));
        step = member.steps.queue;
        queueCommandEntry(objects, group, box, entry);
        mark.keep();
        step = member.steps.row;
        store.ToSET_Process(processId, fields.at(2), fields.at(3), noValueText());
    });
}

constexpr LaterSteps SwitchSteps {5, 5, 6, 7, 8};
constexpr LaterSteps CFMOnSteps {5, 6, 7, 8, 9};
constexpr LaterSteps LocationSteps {4, 4, 4, 5, 6};

} // namespace

void ToDisable_FSensor(ManagerObjects &objects, const QString &requestId, const QString &userId,
                       const QString &record, const QString &requestCode)
{
    changeFanSensor(
        objects, {u"ToDisable_FSensor", SensorSetting::Control, QStringLiteral("0"), SwitchSteps},
        requestId, userId, record, requestCode);
}

void ToEnable_FSensor(ManagerObjects &objects, const QString &requestId, const QString &userId,
                      const QString &record, const QString &requestCode)
{
    changeFanSensor(objects,
                    {u"ToEnable_FSensor", SensorSetting::Control, QStringLiteral("1"), SwitchSteps},
                    requestId, userId, record, requestCode);
}

void ToChange_FSLocation(ManagerObjects &objects, const QString &requestId, const QString &userId,
                         const QString &record, const QString &requestCode)
{
    changeFanSensor(objects,
                    {u"ToChange_FSLocation", SensorSetting::Location, QString(), LocationSteps},
                    requestId, userId, record, requestCode);
}

void ToDisable_FSCFMDriven(ManagerObjects &objects, const QString &requestId, const QString &userId,
                           const QString &record, const QString &requestCode)
{
    changeFanSensor(
        objects,
        {u"ToDisable_FSCFMDriven", SensorSetting::CFMDriven, QStringLiteral("0"), SwitchSteps},
        requestId, userId, record, requestCode);
}

void ToEnable_FSCFMDriven(ManagerObjects &objects, const QString &requestId, const QString &userId,
                          const QString &record, const QString &requestCode)
{
    changeFanSensor(
        objects,
        {u"ToEnable_FSCFMDriven", SensorSetting::CFMDriven, QStringLiteral("1"), CFMOnSteps},
        requestId, userId, record, requestCode);
}

} // namespace vxt
