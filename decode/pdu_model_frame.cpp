// The model frame of the older PDU protocol's model and settings reply.
#include "decode/column_changes.h"
#include "decode/decoder_support.h"
#include "decode/older_pdu_decoders.h"
#include "decode/pdu_identity.h"
#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/frame_notation.h"
#include "foundation/procedure_boundary.h"
#include "foundation/reply_fields.h"
#include "link/device_request_entry.h"

namespace vxt {

qint16 toUpdateData_H69Model(ManagerObjects &objects, qint16 group, qint16 box,
                             const QString & /*entry*/, QStringList &fields)
{
    return runProcedure(procedureSource(u"toUpdateData_H69Model"), qint16(0), [&](qint16 &step) {
        step = 99;
        const QString now = nowText();
        step = 1;
        const qint16 unit = replyAddress(fields);
        PDURecord &pdu = pduRecord(group, box, unit);
        if (pdu.Enable == QStringLiteral("0"))
            return qint16(-1);
        step = 2;
        U_Database &store = objects.database();
        ColumnChanges changes;
        const PDURecord saved = pdu;
        if (pdu.PDUID != QStringLiteral("-")) {
            setPDUIdentity(group, box, unit);
            changes.set(pdu.Model, MixBytesToText(replyField(fields, 6), 32),
                        QStringLiteral("Model"));
        }
        step = 3;
        if (!changes.isEmpty())
            pdu.LastDateModified = now;
        if (!store.ToSET_PDU(group, box, unit, changes.names(), changes.count()))
            pdu = saved;
        step = 4;
        if (pdu.PDUID == QStringLiteral("-"))
            return qint16(-1);

        const QString &types = replyField(fields, 7);
        const QString &control = replyField(fields, 9);
        const QString &circuits = replyField(fields, 10);
        int outlets = 0;
        int typeTwoOutlets = 0;
        for (int v = 0; v < PDUOutletCount; ++v) {
            step = qint16(5 + v);
            // The list ends at the first "-" byte, or after the field's last byte.
            if ((v + 1) * 4 > types.size() || types.mid(v * 4, 4) == noValueField())
                break;
            pdu.TotalNumberOfOutlet = QString::number(v + 1);

            PDUOutletRecord &outlet = pduOutletRecord(group, box, unit, v);
            changes.clear();
            const PDUOutletRecord copy = outlet;
            setOutletIdentity(group, box, unit, v);
            changes.set(outlet.OutletType, MixCharAt(types, qint16(v)),
                        QStringLiteral("OutletType"));
            ++outlets;
            QString number;
            if (outlet.OutletType == QStringLiteral("2")) {
                ++typeTwoOutlets;
                number = QStringLiteral("C") + levelText(typeTwoOutlets);
            } else {
                number = levelText(outlets);
            }
            changes.set(outlet.OutletNumber, number, QStringLiteral("OutletNumber"));
            changes.set(outlet.OutletControl, MixCharAtTo01(control, qint16(v)),
                        QStringLiteral("OutletControl"));
            changes.set(outlet.OutletMesureStatus, MixCharAtToFlag(control, qint16(v)),
                        QStringLiteral("OutletMesureStatus"));
            changes.set(outlet.OutletCircuitType, MixCharAt(circuits, qint16(v)),
                        QStringLiteral("OutletCircuitType"));
            if (!changes.isEmpty())
                outlet.LastDateModified = now;
            if (!store.ToSET_PDUOutletV1(group, box, unit, v, changes.names(), changes.count()))
                outlet = copy;
        }
        pdu.OlderProtocol = 1;
        pdu.ReplySeen[1] = 1;
        return qint16(-1);
    });
}

} // namespace vxt
