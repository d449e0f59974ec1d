// The outlet status frames of the older PDU protocol's status reply.
#include "decode/column_changes.h"
#include "decode/decoder_support.h"
#include "decode/older_pdu_decoders.h"
#include "decode/pdu_identity.h"
#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/kwh_counters.h"
#include "foundation/pending_marks.h"
#include "foundation/procedure_boundary.h"
#include "foundation/reply_fields.h"
#include "link/device_request_entry.h"
#include "store/device_table.h"

namespace vxt {

namespace {

const QString Dash = QStringLiteral("-");

constexpr int OutletsPerStatusFrame = 6;

} // namespace

qint16 toUpdateData_H68Outlet(ManagerObjects &objects, qint16 group, qint16 box, qint16 k,
                              const QString &entry, QStringList &fields)
{
    static const QString source = procedureSource(u"toUpdateData_H68Outlet");
    return runProcedure(source, qint16(0), [&](qint16 &step) {
        step = 99;
        const AnsweredEntry answered = readAnsweredEntry(entry, ShortEntry::ReadsEmpty);
        const QString now = nowText();

        step = 1;
        const qint16 unit = replyAddress(fields);
        const PDURecord &pdu = pduRecord(group, box, unit);
        if (pdu.Enable == QStringLiteral("0") || pdu.PDUID == Dash)
            return qint16(-1);
        step = 2;
        U_Database &store = objects.database();

        step = 3;
        for (int j = 0; j < OutletsPerStatusFrame; ++j) {
            step = qint16(4 + j);
            const int o = OutletsPerStatusFrame * k + j;
            ColumnChanges changes;
            if (o >= PDUOutletCount || o < 0)
                return qint16(-1);
            // Block j and the terminator after it.
            if (fields.size() <= 10 + 4 * j)
                return qint16(-1);
            PDUOutletRecord &outlet = pduOutletRecord(group, box, unit, o);
            const PDUOutletRecord saved = outlet;
            if (outlet.OutletID == Dash)
                continue;
            setOutletIdentity(group, box, unit, o);
            if (outlet.OutletMesureStatus == QStringLiteral("0")
                || outlet.OutletMesureStatus == Dash)
                continue;

            const int at = 6 + 4 * j;
            const FieldDigitsDateTime peak(replyField(fields, at + 1));
            const FieldDigitsDateTime energy(replyField(fields, at + 2));
            const QString &statusByte = replyField(fields, at + 3);
            MarkSlots<9> &marks = PDUOutletPendingMarks(group, box, unit, o);

            changes.set(outlet.LoadAmp, FieldCharacters(replyField(fields, at)).left(3),
                        QStringLiteral("LoadAmp"));
            changes.set(outlet.PeakAmp, peak.view(1), QStringLiteral("PeakAmp"));
            changes.set(outlet.PeakAmpTimestamp, peak.view(0), QStringLiteral("PeakAmpTimestamp"));
            confirmSetting(objects, group, answered, {u"POS01", box, unit, o}, marks[5], -1);

            const QStringView kWh = energy.view(1);
            changes.set(outlet.kWh, isNumericText(kWh) ? kWh : QStringView(Dash),
                        QStringLiteral("kWh"));
            accumulateOutletKWh(group, box, unit, o);
            changes.set(outlet.kWhTimestamp, energy.view(0), QStringLiteral("kWhTimestamp"));
            confirmSetting(objects, group, answered, {u"POS02", box, unit, o}, marks[4], -1);

            // The first state after a reset raises no event.
            alarmStateEvents(objects, group, outlet.OutletLoadAmpStatus,
                             MixBitPairOrBits(statusByte, 0), QStringLiteral("OutletLoadAmpStatus"),
                             changes, {{u"PO001", u"PO002", u"PO003", u"PO004"}, box, unit, o},
                             {outlet.OutletLoadAmpStatus != Dash});

            changes.set(outlet.OutletOnOffStatus, MixBitPairOrBits(statusByte, 1),
                        QStringLiteral("OutletOnOffStatus"));

            if (!changes.isEmpty())
                outlet.LastDateModified = now;
            if (!store.ToSET_PDUOutletV1(group, box, unit, o, changes.names(), changes.count()))
                outlet = saved;
        }
        return qint16(-1);
    });
}

} // namespace vxt
