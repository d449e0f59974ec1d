/*
 * Turns one threshold-change request into a queued device command. The six public handlers only
 * pick constants; one shared routine splits the record, checks levels, pending slot and triple,
 * compares with the model, marks the slot, builds the entry and queues it. The pending slot is the
 * shared state: it is claimed only when free and stays claimed once the entry is queued. Early
 * returns leave no mark and no entry.
 */
#include "commands/amp_threshold_commands.h"

#include "commands/command_pipeline.h"
#include "commands/threshold_check.h"
#include "foundation/device_model.h"
#include "foundation/model_values.h"
#include "foundation/pending_marks.h"
#include "foundation/procedure_boundary.h"
#include "link/device_request_entry.h"

namespace vxt {

namespace {

enum class Target { Circuit, Outlet };

// What sets one handler apart. The threshold number is also an index, so the constants must keep
// the values 0, 1 and 2 in the order alarm, alert, low.
struct AmpMember
{
    QStringView name;
    QString code;
    Target target;
    int threshold; // ThresholdAlarm, ThresholdAlert or ThresholdLow
    // Used only for a newer-protocol PDU; for an older one the key follows from the target alone.
    QString newerKey;
};

// The model's threshold of the member's kind.
template<typename Record> const ModelText &modelThreshold(const Record &record, int threshold)
{
    if (threshold == ThresholdAlarm)
        return record.AlarmAmp;
    if (threshold == ThresholdAlert)
        return record.AlertAmp;
    // Any other number lands here too, so a new threshold kind needs its own branch above.
    return record.LowAmp;
}

void changeAmpThreshold(ManagerObjects &objects, const AmpMember &member, const QString &requestId,
                        const QString &userId, const QString &record)
{
    // The step number belongs to runProcedure and is set before each stage, so when an exception
    // leaves the body it still names the stage that was under way.
    runProcedure(procedureSource(member.name), [&](qint16 &step) {
        step = 1;
        const QStringList fields = splitRequestRecord(record);
        const qint16 group = recordLevel(fields, 2);
        const qint16 box = recordLevel(fields, 3);
        const qint16 pdu = recordLevel(fields, 4);
        const qint16 item = recordLevel(fields, 5);
        QStringList triple {requestField(fields, 6), requestField(fields, 7),
                            requestField(fields, 8)};

        step = 2;
        const bool circuit = member.target == Target::Circuit;
        // A level sent as "0" arrives here as -1. The bounds must hold before the slot reference
        // below is formed from these levels.
        checkLevelBound(group, GroupCount);
        checkLevelBound(box, BoxCount);
        checkLevelBound(pdu, UnitCount);
        checkLevelBound(item, circuit ? PDUCircuitCount : PDUOutletCount);
        // Circuit slots 0-2 and outlet slots 1-3 hold alarm, alert and low.
        ModelText &slot = circuit
            ? PDUCircuitPendingMarks(group, box, pdu, item)[member.threshold]
            : PDUOutletPendingMarks(group, box, pdu, item)[member.threshold + 1];
        // A command still pending for this threshold makes the new request end quietly. The slot
        // must be free at this point because PendingMark overwrites it and, on failure, resets it
        // to no value.
        if (slot != noValueText() || !hasPDUAnsweredSinceReset(group, box, pdu))
            return;

        step = 3;
        const QString &maximum = circuit ? pduCircuitRecord(group, box, pdu, item).MaxAmp
                                         : pduOutletRecord(group, box, pdu, item).MaxAmp;
        // The list is not const and is read again only after this call, so the form the check
        // leaves in it is what gets compared and sent.
        if (!ToCHECK_Threshold(3, maximum, triple))
            return;

        step = 4;
        const QString own = triple.at(member.threshold);
        const QString &current = circuit
            ? modelThreshold(pduCircuitRecord(group, box, pdu, item), member.threshold)
            : modelThreshold(pduOutletRecord(group, box, pdu, item), member.threshold);
        // The comparison is by text. An unchanged threshold sends nothing, even if the other two
        // in the record differ from the model.
        if (current == own)
            return;

        step = 5;
        const QString nineDigits = triple.join(QString());
        // Claimed before the process id is drawn: if that draw or the queueing throws, the
        // destructor frees the slot.
        PendingMark mark(slot, own);

        step = 6;
        U_Database &store = objects.database();
        const QString processId = newProcessId(store, requestId);
        // The group is not part of the key; the entry goes to the link object of its own group.
        const QString completion = completionKey(member.code, {box, pdu, item});
        QString entry;
        if (!isOlderProtocolPDU(group, box, pdu)) {
            step = 7;
            entry = commandEntry(processId, userId, member.newerKey, box, pdu, levelText(item), own,
                                 completion);
        } else {
            step = 8;
            // The older protocol has one key per target, so alarm, alert and low changes all send
            // the same command with the full triple.
            entry = commandEntry(processId, userId,
                                 circuit ? QStringLiteral("0x04W") : QStringLiteral("0x41W"), box,
                                 pdu, levelText(item), nineDigits, completion);
        }

        step = 9;
        queueCommandEntry(objects, group, box, entry);
        // Must directly follow the queueing. If the store call below threw first, the slot would
        // be freed while its command was still on the list.
        mark.keep();
        step = 10;
        // Takes the 1-based texts of the record, not the indices. Both fields exist, since
        // recordLevel has already read them.
        store.ToSET_Process(processId, fields.at(2), fields.at(3), noValueText());
    });
}

} // namespace

void ToChange_PCAlarmAmp(ManagerObjects &objects, const QString &requestId, const QString &userId,
                         const QString &record, const QString &)
{
    changeAmpThreshold(objects,
                       {u"ToChange_PCAlarmAmp", QStringLiteral("PPS07"), Target::Circuit,
                        ThresholdAlarm, QStringLiteral("1T12W")},
                       requestId, userId, record);
}

void ToChange_PCAlertAmp(ManagerObjects &objects, const QString &requestId, const QString &userId,
                         const QString &record, const QString &)
{
    changeAmpThreshold(objects,
                       {u"ToChange_PCAlertAmp", QStringLiteral("PPS08"), Target::Circuit,
                        ThresholdAlert, QStringLiteral("1T13W")},
                       requestId, userId, record);
}

void ToChange_PCLowAmp(ManagerObjects &objects, const QString &requestId, const QString &userId,
                       const QString &record, const QString &)
{
    changeAmpThreshold(objects,
                       {u"ToChange_PCLowAmp", QStringLiteral("PPS09"), Target::Circuit,
                        ThresholdLow, QStringLiteral("1T14W")},
                       requestId, userId, record);
}

// For an outlet the alarm is index 0 of the triple, record field 6, but pending slot 1.
void ToChange_POAlarmAmp(ManagerObjects &objects, const QString &requestId, const QString &userId,
                         const QString &record, const QString &)
{
    changeAmpThreshold(objects,
                       {u"ToChange_POAlarmAmp", QStringLiteral("POS05"), Target::Outlet,
                        ThresholdAlarm, QStringLiteral("1T09W")},
                       requestId, userId, record);
}

void ToChange_POAlertAmp(ManagerObjects &objects, const QString &requestId, const QString &userId,
                         const QString &record, const QString &)
{
    changeAmpThreshold(objects,
                       {u"ToChange_POAlertAmp", QStringLiteral("POS06"), Target::Outlet,
                        ThresholdAlert, QStringLiteral("1T10W")},
                       requestId, userId, record);
}

// Low is index 2 of the triple, record field 8, and pending slot 3.
void ToChange_POLowAmp(ManagerObjects &objects, const QString &requestId, const QString &userId,
                       const QString &record, const QString &)
{
    changeAmpThreshold(objects,
                       {u"ToChange_POLowAmp", QStringLiteral("POS07"), Target::Outlet, ThresholdLow,
                        QStringLiteral("1T11W")},
                       requestId, userId, record);
}

} // namespace vxt
