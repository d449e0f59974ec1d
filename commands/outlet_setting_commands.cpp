#include "commands/outlet_setting_commands.h"

#include "commands/command_pipeline.h"
#include "commands/device_text.h"
#include "foundation/device_model.h"
#include "foundation/frame_notation.h"
#include "foundation/model_values.h"
#include "foundation/pending_marks.h"
#include "foundation/procedure_boundary.h"
#include "foundation/validators.h"
#include "link/device_request_entry.h"
#include "store/device_table.h"

namespace vxt {

namespace {

constexpr int OutletNameSlot = 0;
constexpr int OutletDelaySlot = 6;

struct OutletTarget
{
    qint16 group;
    qint16 box;
    qint16 pdu;
    qint16 outlet;
};

OutletTarget outletLevels(const QStringList &fields)
{
    return {recordLevel(fields, 2), recordLevel(fields, 3), recordLevel(fields, 4),
            recordLevel(fields, 5)};
}

void checkOutletBounds(const OutletTarget &t)
{
    checkLevelBound(t.group, GroupCount);
    checkLevelBound(t.box, BoxCount);
    checkLevelBound(t.pdu, UnitCount);
    checkLevelBound(t.outlet, PDUOutletCount);
}

} // namespace

void ToChange_POName(ManagerObjects &objects, const QString &requestId, const QString &userId,
                     const QString &record, const QString &)
{
    runProcedure(procedureSource(u"ToChange_POName"), [&](qint16 &step) {
        step = 1;
        const QStringList fields = splitRequestRecord(record);
        const OutletTarget t = outletLevels(fields);
        const QString name = deviceText(requestField(fields, 6), DeviceTextForm::Printable);

        step = 2;
        checkOutletBounds(t);
        ModelText &slot = PDUOutletPendingMarks(t.group, t.box, t.pdu, t.outlet)[OutletNameSlot];
        if (slot != noValueText() || !hasPDUAnsweredSinceReset(t.group, t.box, t.pdu))
            return;

        step = 3;
        if (pduOutletRecord(t.group, t.box, t.pdu, t.outlet).Name == name)
            return;

        step = 4;
        PendingMark mark(slot, name);
        U_Database &store = objects.database();
        const QString processId = newProcessId(store, requestId);
        const QString key = isOlderProtocolPDU(t.group, t.box, t.pdu) ? QStringLiteral("0x03W")
                                                                      : QStringLiteral("2T08W");
        step = 5;
        const QString entry
            = commandEntry(processId, userId, key, t.box, t.pdu, levelText(t.outlet), name,
                           completionKey(QStringLiteral("POS03"), {t.box, t.pdu, t.outlet}));
        step = 6;
        queueCommandEntry(objects, t.group, t.box, entry);
        mark.keep();
        step = 7;
        store.ToSET_Process(processId, fields.at(2), fields.at(3), noValueText());
    });
}

void ToChange_POPowerUpDelay(ManagerObjects &objects, const QString &requestId,
                             const QString &userId, const QString &record, const QString &)
{
    runProcedure(procedureSource(u"ToChange_POPowerUpDelay"), [&](qint16 &step) {
        step = 1;
        const QStringList fields = splitRequestRecord(record);
        const OutletTarget t = outletLevels(fields);
        const QString requested = requestField(fields, 6);

        step = 2;
        if (!IsNumberInRange(requested, 1, 10))
            return;

        step = 3;
        const qint16 delay = levelToInt16(requested);
        const QString value = QString::number(delay - 1);

        step = 4;
        checkOutletBounds(t);
        ModelText &slot = PDUOutletPendingMarks(t.group, t.box, t.pdu, t.outlet)[OutletDelaySlot];
        if (slot != noValueText() || !hasPDUAnsweredSinceReset(t.group, t.box, t.pdu))
            return;

        step = 5;
        if (pduOutletRecord(t.group, t.box, t.pdu, t.outlet).OutletOnDelayTime
            == QString::number(delay))
            return;

        step = 6;
        PendingMark mark(slot, value);
        U_Database &store = objects.database();
        const QString processId = newProcessId(store, requestId);
        const QString key = isOlderProtocolPDU(t.group, t.box, t.pdu) ? QStringLiteral("0x32W")
                                                                      : QStringLiteral("2T12W");
        step = 7;
        const QString entry
            = commandEntry(processId, userId, key, t.box, t.pdu, levelText(t.outlet), value,
                           completionKey(QStringLiteral("POS04"), {t.box, t.pdu, t.outlet}));
        step = 8;
        queueCommandEntry(objects, t.group, t.box, entry);
        mark.keep();
        step = 9;
        store.ToSET_Process(processId, fields.at(2), fields.at(3), noValueText());
    });
}

} // namespace vxt
