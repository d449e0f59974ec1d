#include "commands/pdu_basic_commands.h"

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

constexpr int OutletSwitchSlot = 8;
constexpr int PDUNameSlot = 2;
constexpr int PDULocationSlot = 3;

void switchOutlet(ManagerObjects &objects, QStringView name, const QString &code,
                  const QString &wanted, const QString &requestId, const QString &userId,
                  const QString &record)
{
    runProcedure(procedureSource(name), [&](qint16 &step) {
        step = 99;
        const QStringList fields = splitRequestRecord(record);
        const qint16 group = recordLevel(fields, 2);
        const qint16 box = recordLevel(fields, 3);
        const qint16 pdu = recordLevel(fields, 4);
        const qint16 outlet = recordLevel(fields, 5);
        const QString value = requestField(fields, 6);
        checkLevelBound(group, GroupCount);
        checkLevelBound(box, BoxCount);
        checkLevelBound(pdu, UnitCount);
        checkLevelBound(outlet, PDUOutletCount);

        ModelText &slot = PDUOutletPendingMarks(group, box, pdu, outlet)[OutletSwitchSlot];
        if (slot != noValueText() || !hasPDUAnsweredSinceReset(group, box, pdu) || value != wanted
            || pduOutletRecord(group, box, pdu, outlet).OutletOnOffStatus == value)
            return;

        PendingMark mark(slot, value);
        U_Database &store = objects.database();
        const QString processId = newProcessId(store, requestId);
        const QString key = isOlderProtocolPDU(group, box, pdu) ? QStringLiteral("0x01W")
                                                                : QStringLiteral("1T07W");
        queueCommandEntry(objects, group, box,
                          commandEntry(processId, userId, key, box, pdu, levelText(outlet), value,
                                       completionKey(code, {box, pdu, outlet})));
        mark.keep();
        store.ToSET_Process(processId, fields.at(2), fields.at(3), noValueText());
    });
}

// The PDU's name (slot 2) or location (slot 3).
void changePDUText(ManagerObjects &objects, QStringView name, const QString &code, int slotNumber,
                   ModelText PDURecord::*field, const QString &olderKey, const QString &newerKey,
                   const QString &requestId, const QString &userId, const QString &record)
{
    runProcedure(procedureSource(name), [&](qint16 &step) {
        step = 99;
        const QStringList fields = splitRequestRecord(record);
        step = 1;
        const qint16 group = recordLevel(fields, 2);
        const qint16 box = recordLevel(fields, 3);
        const qint16 pdu = recordLevel(fields, 4);
        const QString text = deviceText(requestField(fields, 5), DeviceTextForm::Printable);

        step = 2;
        checkLevelBound(group, GroupCount);
        checkLevelBound(box, BoxCount);
        checkLevelBound(pdu, UnitCount);
        ModelText &slot = PDUPendingMarks(group, box, pdu)[slotNumber];
        if (slot != noValueText() || !hasPDUAnsweredSinceReset(group, box, pdu))
            return;

        step = 3;
        if (pduRecord(group, box, pdu).*field == text)
            return;

        step = 4;
        PendingMark mark(slot, text);
        U_Database &store = objects.database();
        const QString processId = newProcessId(store, requestId);
        const QString key = isOlderProtocolPDU(group, box, pdu) ? olderKey : newerKey;

        step = 5;
        const QString entry = commandEntry(processId, userId, key, box, pdu, noValueText(), text,
                                           completionKey(code, {box, pdu}));
        step = 6;
        queueCommandEntry(objects, group, box, entry);
        mark.keep();
        step = 7;
        store.ToSET_Process(processId, fields.at(2), fields.at(3), noValueText());
    });
}

} // namespace

void ToSwitch_POOff(ManagerObjects &objects, const QString &requestId, const QString &userId,
                    const QString &record, const QString &)
{
    switchOutlet(objects, u"ToSwitch_POOff", QStringLiteral("PPS03"), QStringLiteral("0"),
                 requestId, userId, record);
}

void ToSwitch_POOn(ManagerObjects &objects, const QString &requestId, const QString &userId,
                   const QString &record, const QString &)
{
    switchOutlet(objects, u"ToSwitch_POOn", QStringLiteral("PPS04"), QStringLiteral("1"), requestId,
                 userId, record);
}

void ToChange_PName(ManagerObjects &objects, const QString &requestId, const QString &userId,
                    const QString &record, const QString &)
{
    changePDUText(objects, u"ToChange_PName", QStringLiteral("PPS05"), PDUNameSlot,
                  &PDURecord::Name, QStringLiteral("0x12W"), QStringLiteral("2T01W"), requestId,
                  userId, record);
}

void ToChange_PLocation(ManagerObjects &objects, const QString &requestId, const QString &userId,
                        const QString &record, const QString &)
{
    changePDUText(objects, u"ToChange_PLocation", QStringLiteral("PPS06"), PDULocationSlot,
                  &PDURecord::Location, QStringLiteral("0x02W"), QStringLiteral("2T02W"), requestId,
                  userId, record);
}

void ToChange_Detail_PDU_Settings(ManagerObjects &, const QString &, const QString &,
                                  const QString &, const QString &)
{ }

void ToChange_Detail_Outlet_Settings(ManagerObjects &, const QString &, const QString &,
                                     const QString &, const QString &)
{ }

void ToChange_Detail_THSensor_Settings(ManagerObjects &, const QString &, const QString &,
                                       const QString &, const QString &)
{ }

} // namespace vxt
