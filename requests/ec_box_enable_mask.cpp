#include "requests/ec_box_enable_mask.h"

#include "alerts/manager_objects.h"
#include "foundation/device_model.h"
#include "foundation/procedure_boundary.h"
#include "link/device_request_entry.h"
#include "requests/request_core_services.h"
#include "requests/request_fields.h"
#include "store/held_changes.h"

namespace vxt {

namespace {

constexpr int MaskLength = 16;

// The table rows go first: they are found by the ids the records still hold.
void switchOff(ManagerObjects &objects, RequestCoreServices &core, qint16 group, qint16 box)
{
    objects.link(group).ToDEL_Device(box);
    core.ToDisable_MF(group, box);
    U_Database &store = objects.database();
    for (qint16 schedule = 0; schedule < MFOutletScheduleCount; ++schedule)
        store.ToDEL_MFOutletSchedule(group, box, schedule);
    for (qint16 unit = 0; unit < 4; ++unit)
        store.ToDEL_FanUnit(group, box, unit);
    for (qint16 unit = 0; unit < 4; ++unit)
        store.ToDEL_PDU(group, box, unit);
    store.ToDEL_MFOSensor(group, box);
    store.ToDEL_MFISensor(group, box);
    for (int schedule = 0; schedule < MFOutletScheduleCount; ++schedule)
        ResetMFOutletSchedule(group, box, schedule);
    for (int unit = 0; unit < 4; ++unit)
        ResetFanUnit(group, box, unit);
    for (int unit = 0; unit < 4; ++unit)
        ResetPDU(group, box, unit);
    ResetMFOSensors(group, box);
    ResetMFISensors(group, box);
}

// The first scan rediscovers the box and its devices.
void switchOn(ManagerObjects &objects, qint16 group, qint16 box)
{
    mfRecord(group, box).PrevState = -1;
    const QString entry
        = joinRequestEntry({QString(), QString(), QStringLiteral("0x07M"), levelText(box),
                            QString(), QString(), QString(), QStringLiteral("1"), QString()});
    objects.link(group).ToSETRequestList(box, entry);
}

} // namespace

void PSET08(ManagerObjects &objects, RequestCoreServices &core, const QString &,
            const QString &UserID, const QString &RequestItem, const QString &)
{
    const QString source = procedureSource(u"PSET08");
    runProcedure(source, [&](qint16 &step) {
        // A box switched while the connection is gone is switched in memory and on the link
        // at once; its row follows on the return, with its deletes and its event.
        HeldChanges held(objects.database(), source);
        step = 99;

        step = 1;
        const QStringList fields = splitRequestRecord(RequestItem);
        const qint16 group = qint16(requestNumber(requestField(fields, 2)) - 1);
        const QString &mask = requestField(fields, 3);

        step = 2;
        if (mask.size() != MaskLength)
            return;

        step = 3;
        for (qint16 box = 0; box < MaskLength; ++box) {
            step = qint16(4 + box);
            const QString choice = mask.mid(box, 1);
            // The boxes before keep their new state; the rest of the mask is not read.
            if (choice != u"0" && choice != u"1")
                throw Failure(QStringLiteral("0"), QString());
            if (choice == mfRecord(group, box).Enable)
                continue;
            if (!objects.database().ToSendCmd_EnableDisableMF(group, box, choice))
                continue;
            held.note(step,
                      QStringLiteral("box level ") + twoDigits(box + 1) + QStringLiteral(" Enable ")
                          + choice);
            QString key;
            if (choice == u"0") {
                switchOff(objects, core, group, box);
                key = QStringLiteral("MIS01");
            } else {
                switchOn(objects, group, box);
                key = QStringLiteral("MIS02");
            }
            appendDeviceEvent(objects, group, key + twoDigits(box), UserID, 1);
        }
    });
}

} // namespace vxt
