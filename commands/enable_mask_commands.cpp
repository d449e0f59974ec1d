#include "commands/enable_mask_commands.h"

#include "commands/command_pipeline.h"
#include "commands/mf_setting_strings.h"
#include "commands/outside_sensor_commands.h"
#include "foundation/device_model.h"
#include "foundation/model_values.h"
#include "foundation/pending_marks.h"
#include "foundation/procedure_boundary.h"
#include "link/device_request_entry.h"
#include "platform/failure.h"
#include "store/device_table.h"

#include <limits>

namespace vxt {

namespace {

enum class UnitKind { InsideSensor, PDU, FanUnit };

struct MaskSteps
{
    qint16 levels, flag, length, bounds, enable, mark, processId, build, queue, row, doorTest,
        doorWanted, pid2, build2, queue2, row2;
};

struct MaskMember
{
    QStringView name;
    UnitKind kind;
    bool enable;
    MaskSteps steps;
};

void changeEnable(ManagerObjects &objects, const MaskMember &m, const QString &requestId,
                  const QString &userId, const QString &record, const QString &code)
{
    const QString source = procedureSource(m.name);
    runProcedure(source, [&](qint16 &step) {
        const MaskSteps &s = m.steps;
        step = 99;
        const QStringList fields = splitRequestRecord(record);
        step = s.levels;
        const qint16 group = recordLevel(fields, 2);
        const qint16 box = recordLevel(fields, 3);
        const qint16 index = levelToInt16(requestField(fields, 4));
        const QString flags = requestField(fields, 5);
        requestField(fields, 6);

        step = s.flag;
        const int offset = m.kind == UnitKind::InsideSensor ? 1 : m.kind == UnitKind::PDU ? 11 : 15;
        const QString flag = settingFlagAt(flags, flagPosition(index, offset));
        const QString mask = ToChange_MFSettingStr_2nd(flags);
        step = s.length;
        if (mask.size() != 16) {
            logFailureMessage(source, step, QStringLiteral("0, "));
            return;
        }

        step = s.bounds;
        checkLevelBound(group, GroupCount);
        checkLevelBound(box, BoxCount);
        ModelText *slot = nullptr;
        const ModelText *current = nullptr;
        if (m.kind == UnitKind::InsideSensor) {
            checkLevelBound(index, MFISensorCount);
            slot = &MFISensorPendingMarks(group, box, index)[0];
            current = &mfISensorRecord(group, box, index).Enable;
        } else if (m.kind == UnitKind::PDU) {
            checkLevelBound(index, UnitCount);
            slot = &PDUPendingMarks(group, box, index)[0];
            current = &pduRecord(group, box, index).Enable;
        } else {
            checkLevelBound(index, UnitCount);
            slot = &FanUnitPendingMarks(group, box, index)[0];
            current = &fanUnitRecord(group, box, index).Enable;
        }
        if (*slot != noValueText())
            return;
        step = s.enable;
        if (*current == flag)
            return;

        step = s.mark;
        PendingMark mark(*slot, flag);
        step = s.processId;
        U_Database &store = objects.database();
        const QString processId = newProcessId(store, requestId);
        step = s.build;
        const QString entry
            = enableMaskEntry(processId, userId, box, mask, completionKey(code, {box, index}));
        step = s.queue;
        queueCommandEntry(objects, group, box, entry);
        mark.keep();
        step = s.row;
        store.ToSET_Process(processId, fields.at(2), fields.at(3), noValueText());

        step = s.doorTest;
        if (m.kind != UnitKind::InsideSensor || index < 6)
            return;
        step = s.doorWanted;
        // Doors 1 and 2 light Lamp 1, doors 3 and 4 Lamp 2.
        const QString linkString = m.enable ? lampLinkString(index < 8 ? 0 : 1) : unlinkedString();
        step = s.pid2;
        const QString secondId = newProcessId(store, requestId);
        step = s.build2;
        const QString second = triggerLinkEntry(secondId, userId, box, doorTriggerPoint(index),
                                                linkString, noValueText());
        step = s.queue2;
        queueCommandEntry(objects, group, box, second);
        step = s.row2;
        store.ToSET_Process(secondId, fields.at(2), fields.at(3), noValueText());
    });
}

constexpr MaskSteps DisableSensorSteps {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 11, 12, 13, 14, 15};
constexpr MaskSteps EnableSensorSteps {1, 2, 3, 4, 5, 6, 6, 7, 8, 9, 10, 10, 11, 12, 13, 14};
constexpr MaskSteps DisablePDUSteps {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 10, 10, 10, 10, 10};
constexpr MaskSteps EnablePDUSteps {1, 2, 3, 4, 5, 6, 6, 7, 8, 9, 9, 9, 9, 9, 9, 9};
constexpr MaskSteps DisableFanUnitSteps {1, 1, 2, 3, 4, 5, 5, 6, 7, 8, 8, 8, 8, 8, 8, 8};
constexpr MaskSteps EnableFanUnitSteps {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 10, 10, 10, 10, 10};

} // namespace

QString enableMaskEntry(const QString &processId, const QString &userId, qint16 box,
                        const QString &mask, const QString &completion)
{
    return commandEntry(processId, userId, QStringLiteral("0x17M"), box, 14, noValueText(), mask,
                        completion);
}

int flagPosition(qint16 index, int offset)
{
    const int position = int(index) + offset;
    if (position > std::numeric_limits<qint16>::max())
        throw Failure(QStringLiteral("6"), QStringLiteral("Overflow"));
    return position;
}

void ToDisable_MFISensor(ManagerObjects &objects, const QString &requestId, const QString &userId,
                         const QString &record, const QString &requestCode)
{
    changeEnable(objects,
                 {u"ToDisable_MFISensor", UnitKind::InsideSensor, false, DisableSensorSteps},
                 requestId, userId, record, requestCode);
}

void ToEnable_MFISensor(ManagerObjects &objects, const QString &requestId, const QString &userId,
                        const QString &record, const QString &requestCode)
{
    changeEnable(objects, {u"ToEnable_MFISensor", UnitKind::InsideSensor, true, EnableSensorSteps},
                 requestId, userId, record, requestCode);
}

void ToDisable_PDU(ManagerObjects &objects, const QString &requestId, const QString &userId,
                   const QString &record, const QString &requestCode)
{
    changeEnable(objects, {u"ToDisable_PDU", UnitKind::PDU, false, DisablePDUSteps}, requestId,
                 userId, record, requestCode);
}

void ToEnable_PDU(ManagerObjects &objects, const QString &requestId, const QString &userId,
                  const QString &record, const QString &requestCode)
{
    changeEnable(objects, {u"ToEnable_PDU", UnitKind::PDU, true, EnablePDUSteps}, requestId, userId,
                 record, requestCode);
}

void ToDisable_FanUnit(ManagerObjects &objects, const QString &requestId, const QString &userId,
                       const QString &record, const QString &requestCode)
{
    changeEnable(objects, {u"ToDisable_FanUnit", UnitKind::FanUnit, false, DisableFanUnitSteps},
                 requestId, userId, record, requestCode);
}

void ToEnable_FanUnit(ManagerObjects &objects, const QString &requestId, const QString &userId,
                      const QString &record, const QString &requestCode)
{
    changeEnable(objects, {u"ToEnable_FanUnit", UnitKind::FanUnit, true, EnableFanUnitSteps},
                 requestId, userId, record, requestCode);
}

} // namespace vxt
