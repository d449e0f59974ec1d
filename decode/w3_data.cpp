/*
 * Decodes a data reply of function 0x0028 into the model records of a PDU and its circuits,
 * sensors and outlets. The reply is cut into sections that are handled in a fixed order, the PDU
 * first, because that section can show that another device answers and so end the decoding through
 * flag. A section decoder that hands back 0 gets the reply rejected. Only a reply decoded to its
 * end is marked in ReplySeen, and the PDU decoder reads those marks on a later reply to judge
 * whether the connection is complete.
 */
#include "decode/w3_data.h"

#include "decode/column_changes.h"
#include "decode/decoder_support.h"
#include "decode/pdu_identity.h"
#include "decode/w3_reply.h"
#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/frame_notation.h"
#include "foundation/kwh_counters.h"
#include "foundation/logs.h"
#include "foundation/number_text.h"
#include "foundation/procedure_boundary.h"
#include "foundation/reply_fields.h"
#include "link/device_request_entry.h"

#include <cmath>

namespace vxt {

namespace {

const QString Dash = QStringLiteral("-");

// One width per piece, in the order in which the circuit decoder indexes them: 15 pieces, 76 in
// total. Changing an entry shifts the pieces behind it.
const QList<int> CircuitWidths = {1, 4, 3, 3, 4, 1, 3, 12, 3, 12, 8, 7, 7, 1, 7};
// Seven pieces for one record; a sensor is made of two such records, which gives its decoder 14
// pieces.
const QList<int> SensorWidths = {1, 1, 3, 12, 3, 1, 1};

// Widths of the outlet records by the layout character of the section mask; none for any
// other character.
const QList<int> *outletDataWidths(const QString &layout)
{
    // A width of 0 keeps the place of a field that the layout lacks, so a piece has the same index
    // in the four layouts. Layout "1" has no piece 1, yet its third entry is still piece 2.
    static const QList<int> widths[4] = {
        {2, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {2, 0, 1, 0, 0, 0, 0, 0, 0, 0},
        {2, 3, 0, 12, 3, 12, 8, 7, 7, 1},
        {2, 3, 1, 12, 3, 12, 8, 7, 7, 1},
    };
    // The size is tested first, so an empty mask is not indexed. Character "2" gives index 2. The
    // pointer refers to the static table: it stays valid and is not the caller's to delete.
    if (layout.size() != 1 || layout.at(0) < u'0' || layout.at(0) > u'3')
        return nullptr;
    return &widths[layout.at(0).unicode() - u'0'];
}

// Text that is no number ends the calling procedure with a failure instead of entering the power
// factor average as 0.
double decimalOf(const QString &text)
{
    const std::optional<double> value = numberText(text);
    if (!value)
        throw Failure(QStringLiteral("13"), QStringLiteral("Type mismatch"));
    return *value;
}

void disconnectDebug(qint16 group, qint16 box, qint16 pdu, const QString &now,
                     const QString &message)
{
    // The indexes are logged as they come, counted from 0: group 0 and box 2 give "G0_M2".
    LogDisconnectDebug(QStringLiteral("G%1_M%2").arg(group).arg(box),
                       now + QStringLiteral(" F_VXT.toUpdateData_H73PDUFn0028_D_PDU = ")
                           + QStringLiteral("MF Level %1-PDU Level %2").arg(box).arg(pdu)
                           + message);
}

// The display labels of the circuits, chosen once after a reset by the hardware configuration.
void setCircuitLabels(ManagerObjects &objects, qint16 group, qint16 box, qint16 pdu)
{
    // Circuits first get "B1", "B2" and so on, so those outside the chosen set, or a PDU whose
    // configuration matches no set, still have a label. The labels are put in the model only.
    PDURecord &record = pduRecord(group, box, pdu);
    for (int c = 0; c < PDUCircuitCount; ++c)
        pduCircuitRecord(group, box, pdu, c).CircuitLabel = QStringLiteral("B%1").arg(c + 1);

    // Sets are numbered from 1, and 0 means no match. Three phases, rated voltage "400" and 6
    // circuits choose set 6, which is entry 5 of CircuitLabelSets, and its 6 labels.
    int set = 0;
    int circuits = 0;
    if (PhaseCount(record) == u"1") {
        if (RatedCurrent(record) == u"63") {
            set = 2;
            circuits = 4;
        } else {
            set = 1;
            circuits = 2;
        }
    } else if (PhaseCount(record) == u"3") {
        const bool highVoltage = RatedVoltage(record) == u"400";
        if (CircuitCount(record) == u"3") {
            set = highVoltage ? 5 : 3;
            circuits = 3;
        } else if (CircuitCount(record) == u"6") {
            set = highVoltage ? 6 : 4;
            circuits = 6;
        }
    }
    if (set == 0)
        return;
    const std::array<QString, 6> &labels = objects.CircuitLabelSets.at(set - 1);
    for (int c = 0; c < circuits; ++c)
        pduCircuitRecord(group, box, pdu, c).CircuitLabel = labels.at(c);
}

} // namespace

// flag is only ever set to "1" on this path, not cleared, so the caller has to pass it in with
// another value; otherwise decoding ends after the PDU section.
qint16 toUpdateData_H73PDUFn0028_Data(ManagerObjects &objects, qint16 group, qint16 box,
                                      const QString &entry, const QString &reply, QString &flag)
{
    static const QString source = procedureSource(u"toUpdateData_H73PDUFn0028_Data");
    return runProcedure(source, qint16(0), [&](qint16 &step) {
        step = 99;
        step = 1;
        const QString now = nowText();
        const qint16 pdu = w3ReplyPDUIndex(reply, MixFilterReserved);
        const QList<QStringView> fields = toSplit_H73PDUDataFields(reply);
        // The mask is part of field 0. Its first character "0" rejects the reply, its second
        // selects the layout of the outlet records.
        const QString mask = w3SectionMask(replyField(fields, 0));

        step = 2;
        if (mask.mid(0, 1) == u"0")
            rejectW3Reply();

        step = 3;
        // The list is used again further down as the buffer for the outlet pieces, so the PDU
        // pieces are gone after that.
        QStringList pieces = cutW3Pieces(replyField(fields, 0), {13, 13, 8, 4, 4, 4});
        if (toUpdateData_H73PDUFn0028_D_PDU(objects, group, box, pdu, entry, pieces, flag) == 0)
            rejectW3Reply();

        // Returning here also skips the ReplySeen mark at the end, so this reply does not count as
        // received for the new device.
        step = 4;
        // A re-created PDU starts its scan again; this reply is not decoded further.
        if (flag == u"1")
            return qint16(-1);

        step = 5;
        decodeW3Circuits(
            w3Records(replyField(fields, 1)), CircuitWidths,
            [&](qint16 number) {
                return toUpdateData_H73PDUFn0028_D_Circuit_Null(objects, group, box, pdu, number);
            },
            [&](QStringList &circuit) {
                return toUpdateData_H73PDUFn0028_D_Circuit(objects, group, box, pdu, entry,
                                                           circuit);
            });

        step = 6;
        decodeW3SensorPairs(
            w3Records(replyField(fields, 2)), SensorWidths,
            [&](qint16 number) {
                return toUpdateData_H73PDUFn0028_D_Sensor_Null(objects, group, box, pdu, number);
            },
            [&](QStringList &sensor) {
                return toUpdateData_H73PDUFn0028_D_Sensor(objects, group, box, pdu, entry, sensor);
            });

        step = 7;
        const QList<QStringView> outlets = w3Records(replyField(fields, 3));
        if (outlets.isEmpty()) {
            // No outlet records: the outlets up to the count get their ids in the model only.
            // Before the identity reply the count is not known, and no outlet gets one.
            const qint16 count = w3KnownCount(OutletCount(pduRecord(group, box, pdu))).value_or(0);
            // Only outlets whose id is still "-" get one, so existing identities are left alone.
            for (int m = 0; m < count; ++m) {
                if (pduOutletRecord(group, box, pdu, m).OutletID == Dash)
                    setOutletIdentity(group, box, pdu, m);
            }
        } else {
            // Outlet records of a layout without widths cannot be cut: the section is refused.
            const QList<int> *widths = outletDataWidths(mask.mid(1, 1));
            // The next lines dereference widths, so rejectW3Reply must not return.
            if (!widths)
                rejectW3Reply();
            for (const QStringView record : outlets) {
                if (isW3AbsentRecord(record, 2)) {
                    step = 8;
                    // The number is taken from the first 8 characters of the record, as an absent
                    // record is not cut into pieces.
                    if (toUpdateData_H73PDUFn0028_D_Outlet_Null(
                            objects, group, box, pdu, w3PieceNumber(record.left(8).toString()))
                        == 0)
                        rejectW3Reply();
                } else {
                    step = 9;
                    cutW3PiecesInto(pieces, 0, record, *widths);
                    if (toUpdateData_H73PDUFn0028_D_Outlet(objects, group, box, pdu, entry, pieces)
                        == 0)
                        rejectW3Reply();
                }
            }
        }

        // Reached only when no section failed. The mark set here is read by the PDU decoder, which
        // has already run for this reply, so it takes effect with the next one.
        step = 10;
        PDURecord &record = pduRecord(group, box, pdu);
        record.OlderProtocol = 0;
        record.ReplySeen[W3DataReply] = 1;
        record.LastReplyTime = now;
        step = 0;
        return qint16(-1);
    });
}

// Runs before the circuits of the same reply are decoded, so the power factor, voltage and
// frequency it copies from the circuit records are those of earlier replies.
qint16 toUpdateData_H73PDUFn0028_D_PDU(ManagerObjects &objects, qint16 group, qint16 box,
                                       qint16 pdu, const QString &, QStringList &pieces,
                                       QString &flag)
{
    static const QString source = procedureSource(u"toUpdateData_H73PDUFn0028_D_PDU");
    return runProcedure(source, qint16(0), [&](qint16 &step) {
        step = 99;
        // Pieces 1 and 2 are read by index below; padding keeps a short list from being read past
        // its end.
        while (pieces.size() < 6)
            pieces << QString();
        U_Database &store = objects.database();
        PDURecord &record = pduRecord(group, box, pdu);
        ColumnChanges changes;
        PDURecord saved;
        QString now;

        // A second pass follows the re-creation of the PDU.
        for (bool pass = true; pass;) {
            pass = false;
            step = 1;
            now = nowText();
            // The second pass starts from a clean list and a new copy, so a refused write restores
            // the reset record and not the values of the former device.
            changes.clear();
            saved = record;
            setPDUIdentity(group, box, pdu);

            step = 2;
            // Must be read before the code is stored. An unset code is simply taken over: "-" to
            // "A1" resets nothing, while "A1" to "B2" re-creates the PDU. The loop ends once the
            // code was unset or has not changed.
            const bool wasUnset = record.ManufacturingCode == Dash;

            step = 3;
            changes.set(record.RealTimeClock, MixDigitsToDateTime(pieces.at(1), 0),
                        QStringLiteral("RealTimeClock"));

            step = 4;
            if (changes.set(record.ManufacturingCode, MixBytesToText(pieces.at(2), 8),
                            QStringLiteral("ManufacturingCode"))
                && !wasUnset) {
                // Another device answers at this position.
                store.ToDEL_PDUSensor(group, box, pdu);
                store.ToDEL_PDUOutletV1(group, box, pdu);
                store.ToDEL_PDUCircuitV1(group, box, pdu);
                ResetPDU(group, box, pdu);
                record.Enable = QStringLiteral("1");
                record.StatusSeen = -1;
                flag = QStringLiteral("1");
                ResetPDUKWhLast(group, box, pdu);
                pass = true;
            }
        }

        // A single reply not yet seen keeps the search at "1"; it becomes "0" when every entry is
        // marked.
        step = 5;
        bool allSeen = true;
        for (qint16 seen : record.ReplySeen)
            allSeen = allSeen && seen != 0;
        const QString search = allSeen ? QStringLiteral("0") : QStringLiteral("1");

        step = 6;
        // Entered only on a change, so an unchanged state neither logs again nor queues another
        // clock request.
        if (search != record.SearchStatus) {
            if (record.SearchStatus == u"1") {
                disconnectDebug(group, box, pdu, now,
                                QStringLiteral(" Connection is restoring. (Disc_037)"));
                // The clock of a PDU that is back is set again.
                const QString request = followUpEntry(QStringLiteral("1T01W"), box, pdu);
                objects.link(group).ToSETRequestList(box, request);
            } else {
                disconnectDebug(group, box, pdu, now,
                                QStringLiteral(" Connection has been lost. (Disc_038)"));
            }
            record.SearchStatus = search;
            changes.add(QStringLiteral("SearchStatus"));
        }

        step = 7;
        // A PDU whose status was "-" goes to "1" without an event; one with status "0" and
        // PrevState 0 gets the event, and the -1 keeps it from being sent twice.
        if (record.SearchStatus == u"0" && record.PDUStatus != u"1") {
            // Only a recorded disconnection is followed by a reconnection event.
            if (record.PDUStatus == u"0" && record.PrevState == 0) {
                const QString key = deviceKey(QStringLiteral("PP002"), box, pdu);
                writeEventAndMail(objects, group, key);
                record.PrevState = -1;
            }
            record.PDUStatus = QStringLiteral("1");
            changes.add(QStringLiteral("PDUStatus"));
        }

        step = 8;
        QString powerFactor = QStringLiteral("000");
        if (PhaseCount(record) != Dash) {
            const qint16 last = w3Number(PhaseCount(record));
            double sum = 0;
            int n = 0;
            for (int i = 0; i <= last; ++i) {
                const PDUCircuitRecord &circuit = pduCircuitRecord(group, box, pdu, i);
                // A circuit without load has no usable power factor. The test also keeps a circuit
                // cleared as absent, with status "0" and power factor "-", away from decimalOf.
                if (circuit.CircuitID == Dash || circuit.CircuitStatus == u"0"
                    || circuit.LoadAmp == u"---" || circuit.LoadAmp == Dash
                    || circuit.LoadAmp == u"000")
                    continue;
                sum += decimalOf(circuit.PowerFactor);
                ++n;
            }
            if (n > 0) {
                // nearbyint rounds halves to even by default; the added 0.1 lifts them. Factors 95
                // and 94 average 94.5, become 94.6 and round to 95, stored as "095". Without a
                // counted circuit the text stays "000" and nothing is divided by 0.
                const double average = std::nearbyint(sum / n + 0.1);
                powerFactor = (QStringLiteral("000") + QString::number(qint64(average))).right(3);
            }
        }
        changes.set(record.PowerFactor, powerFactor, QStringLiteral("PowerFactor"));

        step = 9;
        const PDUCircuitRecord &first = pduCircuitRecord(group, box, pdu, 0);
        // Circuit 0 stands for the whole PDU in voltage and frequency.
        changes.set(record.Voltage, first.Voltage, QStringLiteral("Voltage"));

        step = 10;
        changes.set(record.Frequency, first.Frequency, QStringLiteral("Frequency"));
        if (!changes.isEmpty())
            record.LastDateModified = now;
        // The copy also brings back SearchStatus, PDUStatus and PrevState, so the next reply goes
        // through the same transition tests again.
        if (!store.ToSET_PDU(group, box, pdu, changes.names(), changes.count()))
            record = saved;

        step = 11;
        // A "-" on circuit 0 means the labels have not been chosen yet. This comes after the write
        // and is not part of the changes above.
        if (pduCircuitRecord(group, box, pdu, 0).CircuitLabel == Dash)
            setCircuitLabels(objects, group, box, pdu);
        step = 0;
        return qint16(-1);
    });
}

} // namespace vxt
