/*
 * Decodes one reply into the record of the PDU that the reply itself names. The reply is split
 * into fields, the first field's register code is checked, and its data is cut into configuration
 * texts, which are validated and then handed to the database with the record.
 */
#include "decode/w3_single_field.h"

#include "decode/decoder_support.h"
#include "decode/pdu_identity.h"
#include "decode/w3_reply.h"
#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/frame_notation.h"
#include "foundation/procedure_boundary.h"
#include "foundation/reply_fields.h"

namespace vxt {

namespace {

// Both bounds are allowed values.
bool inRange(const QString &text, int low, int high)
{
    const qint16 value = w3Number(text);
    return value >= low && value <= high;
}

} // namespace

qint16 toUpdateData_H73PDUSingleField(ManagerObjects &objects, qint16 group, qint16 box,
                                      const QString &entry, const QString &reply)
{
    return runProcedure(
        procedureSource(u"toUpdateData_H73PDUSingleField"), qint16(0), [&](qint16 &step) {
            step = 99;
            readAnsweredEntry(entry);
            // Taken before decoding, so LastReplyTime tells when handling began, not when the
            // database call ended.
            const QString now = nowText();

            step = 1;
            const QList<QStringView> fields = toSplit_H73PDUDataFields(reply);
            const qint16 pdu = w3ReplyPDUIndex(reply, MixFilterText);

            step = 2;
            PDURecord &record = pduRecord(group, box, pdu);
            // Copied before any field changes here, so that the restore in step 4 brings back the
            // earlier values.
            const PDURecord saved = record;
            setPDUIdentity(group, box, pdu);

            step = 3;
            const QStringView field0 = replyField(fields, 0);
            if (MixBytesToText(field0.mid(4, 16).toString(), 4) != u"0030")
                rejectW3Reply();
            // Ten characters at fixed places: "0132420816" gives layout "0", phases "1", circuits
            // "3", outlets "24", voltage "208" and current "16".
            const QString t = MixBytesToText(w3FieldData(field0), 10);
            OutletLayoutCode(record) = t.mid(0, 1);
            PhaseCount(record) = t.mid(1, 1);
            CircuitCount(record) = t.mid(2, 1);
            OutletCount(record) = t.mid(3, 2);
            RatedVoltage(record) = t.mid(5, 3);
            RatedCurrent(record) = t.mid(8, 2);

            // Checked in this order; the texts stay in the record whatever the outcome.
            if (!inRange(OutletLayoutCode(record), 0, 3))
                rejectW3Reply();
            // Two phases are refused, so a plain range check would not do.
            const qint16 phases = w3Number(PhaseCount(record));
            if (phases != 1 && phases != 3)
                rejectW3Reply();
            if (!inRange(CircuitCount(record), 1, 6) || !inRange(OutletCount(record), 1, 72)
                || RatedVoltage(record).size() != 3 || RatedCurrent(record).size() != 2)
                rejectW3Reply();
            record.ManufacturingCode = QStringLiteral("-");
            pduCircuitRecord(group, box, pdu, 0).CircuitLabel = QStringLiteral("-");

            step = 4;
            // Nothing is listed: the configuration texts are no columns.
            if (!objects.database().ToSET_PDU(group, box, pdu, {}, 0))
                record = saved;

            step = 5;
            // Set after the possible restore, which would otherwise wipe these marks; they are set
            // whether or not the database took the record.
            record.OlderProtocol = 0;
            record.ReplySeen[W3SingleFieldReply] = 1;
            record.LastReplyTime = now;
            step = 0;
            return qint16(-1);
        });
}

} // namespace vxt
