#include "commands/lamp_commands.h"

#include "commands/command_pipeline.h"
#include "commands/enable_mask_commands.h"
#include "commands/mf_setting_strings.h"
#include "foundation/device_model.h"
#include "foundation/model_values.h"
#include "foundation/pending_marks.h"
#include "foundation/procedure_boundary.h"
#include "link/device_request_entry.h"
#include "store/device_table.h"

namespace vxt {

namespace {

struct LampSteps
{
    qint16 levels, flag, mask, length, bounds, guard, mark, processId, build, queue, row, pid2,
        build2, queue2, row2;
};

constexpr LampSteps DisableSteps {1, 1, 2, 3, 4, 5, 5, 6, 7, 8, 9, 10, 10, 11, 12};
constexpr LampSteps AutoSteps {1, 2, 2, 3, 4, 5, 6, 6, 6, 7, 8, 9, 9, 10, 11};
constexpr LampSteps PlainSteps {99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

struct LampMember
{
    QStringView name;
    QString mode;
    bool disable; // MFS40: guarded by the lamp's Enable, keyed on the mask entry
    bool lampCodesOn; // lamp codes "2" and "3" read as "1"
    bool lengthLogged; // a mask of another length is logged
    LampSteps steps;
};

void driveLamp(ManagerObjects &objects, const LampMember &m, const QString &requestId,
               const QString &userId, const QString &record, const QString &code)
{
    const QString source = procedureSource(m.name);
    runProcedure(source, [&](qint16 &step) {
        const LampSteps &s = m.steps;
        step = 99;
        const QStringList fields = splitRequestRecord(record);
        step = s.levels;
        const qint16 group = recordLevel(fields, 2);
        const qint16 box = recordLevel(fields, 3);
        const qint16 lamp = levelToInt16(requestField(fields, 4));
        QString flags = requestField(fields, 5);
        requestField(fields, 6);
        const qint16 lampNumber = qint16(flagPosition(lamp, 1));

        step = s.flag;
        if (m.lampCodesOn) {
            flags.replace(QLatin1Char('3'), QLatin1Char('1'));
            flags.replace(QLatin1Char('2'), QLatin1Char('1'));
        }
        const QString flag = settingFlagAt(flags, flagPosition(lamp, 19));
        step = s.mask;
        const QString mask = ToChange_MFSettingStr_2nd(flags);
        step = s.length;
        if (mask.size() != 16) {
            if (m.lengthLogged)
                logFailureMessage(source, step, QStringLiteral("0, "));
            return;
        }

        step = s.bounds;
        checkLevelBound(group, GroupCount);
        checkLevelBound(box, BoxCount);
        checkLevelBound(lamp, MFOSensorCount);
        ModelText &slot = MFOSensorPendingMarks(group, box, lamp)[m.disable ? 0 : 1];
        if (slot != noValueText())
            return;
        step = s.guard;
        const MFOSensorRecord &model = mfOSensorRecord(group, box, lamp);
        if (m.disable ? model.Enable == flag
                      : model.Enable == u"1" && model.OperationMode == m.mode)
            return;

        step = s.mark;
        PendingMark mark(slot, m.disable ? flag : m.mode);
        step = s.processId;
        U_Database &store = objects.database();
        const QString key = completionKey(code, {box, lamp});
        const QString maskId = newProcessId(store, requestId);
        step = s.build;
        const QString maskEntry
            = enableMaskEntry(maskId, userId, box, mask, m.disable ? key : noValueText());
        step = s.queue;
        queueCommandEntry(objects, group, box, maskEntry);
        // The mark lives as long as an entry that carries its key is queued.
        if (m.disable)
            mark.keep();
        step = s.row;
        store.ToSET_Process(maskId, fields.at(2), fields.at(3), noValueText());

        step = s.pid2;
        const QString modeId = newProcessId(store, requestId);
        step = s.build2;
        const QString modeEntry = lampModeEntry(modeId, userId, box, lampNumber, m.mode,
                                                m.disable ? noValueText() : key);
        step = s.queue2;
        queueCommandEntry(objects, group, box, modeEntry);
        mark.keep();
        step = s.row2;
        store.ToSET_Process(modeId, fields.at(2), fields.at(3), noValueText());
    });
}

} // namespace

QString lampModeEntry(const QString &processId, const QString &userId, qint16 box,
                      qint16 lampNumber, const QString &mode, const QString &completion)
{
    return commandEntry(processId, userId, QStringLiteral("0x01M"), box, lampNumber, noValueText(),
                        mode, completion);
}

void ToDisable_Lamp(ManagerObjects &objects, const QString &requestId, const QString &userId,
                    const QString &record, const QString &requestCode)
{
    driveLamp(objects, {u"ToDisable_Lamp", QStringLiteral("0"), true, false, true, DisableSteps},
              requestId, userId, record, requestCode);
}

void ToSwitchOff_Lamp(ManagerObjects &objects, const QString &requestId, const QString &userId,
                      const QString &record, const QString &requestCode)
{
    driveLamp(objects, {u"ToSwitchOff_Lamp", QStringLiteral("0"), false, false, false, PlainSteps},
              requestId, userId, record, requestCode);
}

void ToSwitchOn_Lamp(ManagerObjects &objects, const QString &requestId, const QString &userId,
                     const QString &record, const QString &requestCode)
{
    driveLamp(objects, {u"ToSwitchOn_Lamp", QStringLiteral("1"), false, true, false, PlainSteps},
              requestId, userId, record, requestCode);
}

void ToAuto_Lamp(ManagerObjects &objects, const QString &requestId, const QString &userId,
                 const QString &record, const QString &requestCode)
{
    driveLamp(objects, {u"ToAuto_Lamp", QStringLiteral("2"), false, true, false, AutoSteps},
              requestId, userId, record, requestCode);
}

} // namespace vxt
