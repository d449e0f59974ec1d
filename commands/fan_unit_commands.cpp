#include "commands/fan_unit_commands.h"

#include "commands/command_pipeline.h"
#include "commands/device_text.h"
#include "foundation/device_model.h"
#include "foundation/frame_notation.h"
#include "foundation/model_values.h"
#include "foundation/pending_marks.h"
#include "foundation/procedure_boundary.h"
#include "link/device_request_entry.h"
#include "store/device_table.h"

namespace vxt {

namespace {

constexpr int FanSwitchSlot = 0;
constexpr int NameSlot = 2;
constexpr int LocationSlot = 3;
constexpr int AirflowSlot = 4;

// One fan's switch: the guard, the mark and the queued entry. False when the guard held it
// back.
bool switchFan(ManagerObjects &objects, const QString &code, const QString &wanted,
               const QString &requestId, const QString &userId, const QStringList &fields,
               qint16 group, qint16 box, qint16 unit, qint16 fan, const QString &value)
{
    checkLevelBound(fan, FanUnitFanCount);
    ModelText &slot = FanUnitFanPendingMarks(group, box, unit, fan)[FanSwitchSlot];
    if (slot != noValueText() || value != wanted
        || fanUnitFanRecord(group, box, unit, fan).FanOnOff == value)
        return false;
    PendingMark mark(slot, value);
    U_Database &store = objects.database();
    const QString processId = newProcessId(store, requestId);
    queueCommandEntry(objects, group, box,
                      commandEntry(processId, userId, QStringLiteral("0x19F"), box, unit,
                                   levelText(fan), value, completionKey(code, {box, unit, fan})));
    mark.keep();
    store.ToSET_Process(processId, fields.at(2), fields.at(3), noValueText());
    return true;
}

void switchAllFans(ManagerObjects &objects, QStringView name, const QString &wanted,
                   const QString &requestId, const QString &userId, const QString &record,
                   const QString &code)
{
    runProcedure(procedureSource(name), [&](qint16 &step) {
        step = 99;
        const QStringList fields = splitRequestRecord(record);
        const qint16 group = recordLevel(fields, 2);
        const qint16 box = recordLevel(fields, 3);
        const qint16 unit = recordLevel(fields, 4);
        const QString value = requestField(fields, 5);
        checkLevelBound(group, GroupCount);
        checkLevelBound(box, BoxCount);
        checkLevelBound(unit, UnitCount);
        // Read once: a unit never read ("-") is no number and ends here.
        const qint16 count = levelToInt16(fanUnitRecord(group, box, unit).TotalNumberOfFan);
        for (qint16 fan = 0; fan < count; ++fan)
            switchFan(objects, code, wanted, requestId, userId, fields, group, box, unit, fan,
                      value);
    });
}

void switchOneFan(ManagerObjects &objects, QStringView name, const QString &wanted,
                  const QString &requestId, const QString &userId, const QString &record,
                  const QString &code)
{
    runProcedure(procedureSource(name), [&](qint16 &step) {
        step = 99;
        const QStringList fields = splitRequestRecord(record);
        const qint16 group = recordLevel(fields, 2);
        const qint16 box = recordLevel(fields, 3);
        const qint16 unit = recordLevel(fields, 4);
        const qint16 fan = recordLevel(fields, 5);
        const QString value = requestField(fields, 6);
        checkLevelBound(group, GroupCount);
        checkLevelBound(box, BoxCount);
        checkLevelBound(unit, UnitCount);
        // The fan count is not consulted: a fan above it, or never read, is still switched.
        switchFan(objects, code, wanted, requestId, userId, fields, group, box, unit, fan, value);
    });
}

enum class UnitSetting { Airflow, Name, Location };

struct UnitMember
{
    QStringView name;
    UnitSetting setting;
    QString mode; // the one airflow mode the member sends
};

void changeFanUnit(ManagerObjects &objects, const UnitMember &member, const QString &requestId,
                   const QString &userId, const QString &record, const QString &code)
{
    runProcedure(procedureSource(member.name), [&](qint16 &step) {
        const bool airflow = member.setting == UnitSetting::Airflow;
        step = 99;
        const QStringList fields = splitRequestRecord(record);
        step = 1;
        const qint16 group = recordLevel(fields, 2);
        const qint16 box = recordLevel(fields, 3);
        const qint16 unit = recordLevel(fields, 4);
        const QString value = airflow
            ? requestField(fields, 5)
            : deviceText(requestField(fields, 5), DeviceTextForm::Decoded);

        step = 2;
        checkLevelBound(group, GroupCount);
        checkLevelBound(box, BoxCount);
        checkLevelBound(unit, UnitCount);
        const int slotNumber = airflow            ? AirflowSlot
            : member.setting == UnitSetting::Name ? NameSlot
                                                  : LocationSlot;
        ModelText &slot = FanUnitPendingMarks(group, box, unit)[slotNumber];
        if (slot != noValueText())
            return;

        step = 3;
        if (airflow) {
            if (value != member.mode)
                return;
            step = 4;
        }
        const FanUnitRecord &model = fanUnitRecord(group, box, unit);
        const QString &current = airflow          ? model.CFM
            : member.setting == UnitSetting::Name ? model.Name
                                                  : model.Location;
        if (current == value)
            return;

        ++step;
        PendingMark mark(slot, value);
        U_Database &store = objects.database();
        const QString processId = newProcessId(store, requestId);
        const QString key = airflow               ? QStringLiteral("0x10F")
            : member.setting == UnitSetting::Name ? QStringLiteral("0x12F")
                                                  : QStringLiteral("0x11F");
        const QString entry = commandEntry(processId, userId, key, box, unit, noValueText(), value,
                                           completionKey(code, {box, unit}));
        ++step;
        queueCommandEntry(objects, group, box, entry);
        mark.keep();
        ++step;
        store.ToSET_Process(processId, fields.at(2), fields.at(3), noValueText());
    });
}

} // namespace

void ToSwitch_FFOff_All(ManagerObjects &objects, const QString &requestId, const QString &userId,
                        const QString &record, const QString &requestCode)
{
    switchAllFans(objects, u"ToSwitch_FFOff_All", QStringLiteral("0"), requestId, userId, record,
                  requestCode);
}

void ToSwitch_FFOn_All(ManagerObjects &objects, const QString &requestId, const QString &userId,
                       const QString &record, const QString &requestCode)
{
    switchAllFans(objects, u"ToSwitch_FFOn_All", QStringLiteral("1"), requestId, userId, record,
                  requestCode);
}

void ToChange_FCFM_Low(ManagerObjects &objects, const QString &requestId, const QString &userId,
                       const QString &record, const QString &requestCode)
{
    changeFanUnit(objects, {u"ToChange_FCFM_Low", UnitSetting::Airflow, QStringLiteral("1")},
                  requestId, userId, record, requestCode);
}

void ToChange_FCFM_High(ManagerObjects &objects, const QString &requestId, const QString &userId,
                        const QString &record, const QString &requestCode)
{
    changeFanUnit(objects, {u"ToChange_FCFM_High", UnitSetting::Airflow, QStringLiteral("2")},
                  requestId, userId, record, requestCode);
}

void ToChange_FCFM_Max(ManagerObjects &objects, const QString &requestId, const QString &userId,
                       const QString &record, const QString &requestCode)
{
    changeFanUnit(objects, {u"ToChange_FCFM_Max", UnitSetting::Airflow, QStringLiteral("3")},
                  requestId, userId, record, requestCode);
}

void ToChange_FName(ManagerObjects &objects, const QString &requestId, const QString &userId,
                    const QString &record, const QString &requestCode)
{
    changeFanUnit(objects, {u"ToChange_FName", UnitSetting::Name, QString()}, requestId, userId,
                  record, requestCode);
}

void ToChange_FLocation(ManagerObjects &objects, const QString &requestId, const QString &userId,
                        const QString &record, const QString &requestCode)
{
    changeFanUnit(objects, {u"ToChange_FLocation", UnitSetting::Location, QString()}, requestId,
                  userId, record, requestCode);
}

void ToSwitch_FFOff(ManagerObjects &objects, const QString &requestId, const QString &userId,
                    const QString &record, const QString &requestCode)
{
    switchOneFan(objects, u"ToSwitch_FFOff", QStringLiteral("0"), requestId, userId, record,
                 requestCode);
}

void ToSwitch_FFOn(ManagerObjects &objects, const QString &requestId, const QString &userId,
                   const QString &record, const QString &requestCode)
{
    switchOneFan(objects, u"ToSwitch_FFOn", QStringLiteral("1"), requestId, userId, record,
                 requestCode);
}

} // namespace vxt
