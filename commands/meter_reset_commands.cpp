#include "commands/meter_reset_commands.h"

#include "commands/command_pipeline.h"
#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/kwh_counters.h"
#include "foundation/model_values.h"
#include "foundation/pending_marks.h"
#include "foundation/procedure_boundary.h"
#include "link/device_request_entry.h"

namespace vxt {

namespace {

enum class Target { Circuit, Outlet };
enum class Meter { Peak, Energy };

struct ResetMember
{
    QStringView name;
    QString code;
    Target target;
    Meter meter;
    int slot;
    QString olderKey;
    QString newerKey;
};

void resetMeter(ManagerObjects &objects, const ResetMember &member, const QString &requestId,
                const QString &userId, const QString &record)
{
    runProcedure(procedureSource(member.name), [&](qint16 &step) {
        step = 99;
        const QString timeText = nowText();
        const QStringList fields = splitRequestRecord(record);
        const qint16 group = recordLevel(fields, 2);
        const qint16 box = recordLevel(fields, 3);
        const qint16 pdu = recordLevel(fields, 4);
        const qint16 item = recordLevel(fields, 5);
        checkLevelBound(group, GroupCount);
        checkLevelBound(box, BoxCount);
        checkLevelBound(pdu, UnitCount);
        const bool circuit = member.target == Target::Circuit;
        checkLevelBound(item, circuit ? PDUCircuitCount : PDUOutletCount);

        ModelText &slot = circuit ? PDUCircuitPendingMarks(group, box, pdu, item)[member.slot]
                                  : PDUOutletPendingMarks(group, box, pdu, item)[member.slot];
        const QString &timestamp = circuit
            ? (member.meter == Meter::Peak
                   ? pduCircuitRecord(group, box, pdu, item).PeakAmpTimestamp
                   : pduCircuitRecord(group, box, pdu, item).kWhTimestamp)
            : (member.meter == Meter::Peak ? pduOutletRecord(group, box, pdu, item).PeakAmpTimestamp
                                           : pduOutletRecord(group, box, pdu, item).kWhTimestamp);
        if (slot != noValueText() || timestamp == timeText
            || !hasPDUAnsweredSinceReset(group, box, pdu))
            return;

        if (member.meter == Meter::Energy) {
            if (circuit)
                accumulateCircuitKWh(group, box, pdu, item);
            else
                accumulateOutletKWh(group, box, pdu, item);
        }

        PendingMark mark(slot, timeText);
        U_Database &store = objects.database();
        const QString processId = newProcessId(store, requestId);
        const QString key = isOlderProtocolPDU(group, box, pdu) ? member.olderKey : member.newerKey;
        queueCommandEntry(objects, group, box,
                          commandEntry(processId, userId, key, box, pdu, levelText(item),
                                       noValueText(),
                                       completionKey(member.code, {box, pdu, item})));
        mark.keep();
        store.ToSET_Process(processId, fields.at(2), fields.at(3), noValueText());
    });
}

} // namespace

void ToReset_PCPeakAmp(ManagerObjects &objects, const QString &requestId, const QString &userId,
                       const QString &record, const QString &)
{
    resetMeter(objects,
               {u"ToReset_PCPeakAmp", QStringLiteral("PPS01"), Target::Circuit, Meter::Peak, 4,
                QStringLiteral("0x35W"), QStringLiteral("1T03W")},
               requestId, userId, record);
}

void ToReset_PCkWh(ManagerObjects &objects, const QString &requestId, const QString &userId,
                   const QString &record, const QString &)
{
    resetMeter(objects,
               {u"ToReset_PCkWh", QStringLiteral("PPS02"), Target::Circuit, Meter::Energy, 3,
                QStringLiteral("0x29W"), QStringLiteral("1T04W")},
               requestId, userId, record);
}

void ToReset_POPeakAmp(ManagerObjects &objects, const QString &requestId, const QString &userId,
                       const QString &record, const QString &)
{
    resetMeter(objects,
               {u"ToReset_POPeakAmp", QStringLiteral("POS01"), Target::Outlet, Meter::Peak, 5,
                QStringLiteral("0x44W"), QStringLiteral("1T05W")},
               requestId, userId, record);
}

void ToReset_POkWh(ManagerObjects &objects, const QString &requestId, const QString &userId,
                   const QString &record, const QString &)
{
    resetMeter(objects,
               {u"ToReset_POkWh", QStringLiteral("POS02"), Target::Outlet, Meter::Energy, 4,
                QStringLiteral("0x31W"), QStringLiteral("1T06W")},
               requestId, userId, record);
}

} // namespace vxt
