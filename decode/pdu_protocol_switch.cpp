#include "decode/pdu_protocol_switch.h"

#include "foundation/device_model.h"
#include "foundation/procedure_boundary.h"
#include "link/device_request_entry.h"
#include "store/process_id.h"

namespace vxt {

void ToSwitch_PDUCommand(ManagerObjects &objects, qint16 group, qint16 box, qint16 pdu,
                         const QString &entry)
{
    runProcedure(procedureSource(u"ToSwitch_PDUCommand"), [&](qint16 &step) {
        step = 99;
        const QStringList fields = splitRequestEntry(entry);
        U_IPD &link = objects.link(group);
        link.ToSET_PDUDisconnected(box, pdu, 0);
        link.ToDELRequestList(box, pdu, QStringLiteral("W"));
        link.ToDELLoopList(box, pdu, QStringLiteral("W"));

        U_Database &store = objects.database();
        // No free id (the database does not answer): the read goes without a process row.
        const QString processId = drawProcessId(store, QStringLiteral("xxx"), 4);
        const QString read = joinRequestEntry(
            {processId, QString(), QStringLiteral("0x60W"), entryField(fields, EntryBox),
             entryField(fields, EntryUnit), QString(), QString(), QStringLiteral("1"), QString()});
        link.ToSETRequestList(box, read);

        if (!processId.isEmpty() && pduRecord(group, box, pdu).PDUID == QStringLiteral("-"))
            store.ToSET_Process(processId, ipdGroupRecord(group).GroupLevel,
                                mfRecord(group, box).MFLevel, QStringLiteral("-"));
    });
}

} // namespace vxt
