#include "decode/w3_settings.h"

#include "decode/column_changes.h"
#include "decode/decoder_support.h"
#include "decode/w3_reply.h"
#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/frame_notation.h"
#include "foundation/pending_marks.h"
#include "foundation/procedure_boundary.h"
#include "foundation/reply_fields.h"
#include "link/device_request_entry.h"

namespace vxt {

namespace {

// A one-character text from low to high.
bool isDigitIn(const QString &text, char16_t low, char16_t high)
{
    return text.size() == 1 && text.at(0).unicode() >= low && text.at(0).unicode() <= high;
}

// Widths of the outlet records by the layout character of the section mask; none for any
// other character.
const QList<int> *outletSettingWidths(const QString &layout)
{
    static const QList<int> widths[4] = {
        {2, 16, 0, 0, 0, 1, 1, 1, 1, 0, 3},
        {2, 16, 0, 0, 0, 1, 1, 1, 1, 1, 3},
        {2, 16, 3, 3, 3, 1, 1, 1, 1, 0, 3},
        {2, 16, 3, 3, 3, 1, 1, 1, 1, 1, 3},
    };
    if (!isDigitIn(layout, u'0', u'3'))
        return nullptr;
    return &widths[layout.at(0).unicode() - u'0'];
}

} // namespace

qint16 toUpdateData_H73PDUFn0028_Setting(ManagerObjects &objects, qint16 group, qint16 box,
                                         const QString &entry, const QString &reply)
{
    return runProcedure(
        procedureSource(u"toUpdateData_H73PDUFn0028_Setting"), qint16(0), [&](qint16 &step) {
            step = 99;
            readAnsweredEntry(entry);
            const QString now = nowText();

            step = 1;
            const qint16 pdu = w3ReplyPDUIndex(reply, MixFilterReserved);
            const QList<QStringView> fields = toSplit_H73PDUDataFields(reply);
            const QString mask = w3SectionMask(replyField(fields, 0));

            step = 2;
            const QString sectionFlag = mask.mid(0, 1);
            const QString outletLayout = mask.mid(1, 1);
            if (sectionFlag == u"1") {
                step = 3;
                rejectW3Reply();
            }

            step = 4;
            const QStringList pduPieces
                = cutW3Pieces(replyField(fields, 0), {13, 1, 16, 16, 16, 3, 16, 16, 16, 1, 16});
            if (toUpdateData_H73PDUFn0028_S_PDU(objects, group, box, pdu, entry, pduPieces) == 0)
                rejectW3Reply();

            step = 5;
            decodeW3Circuits(
                w3Records(replyField(fields, 1)), {1, 16, 3, 3, 3, 3},
                [&](qint16 number) {
                    return toUpdateData_H73PDUFn0028_S_Circuit_Null(objects, group, box, pdu,
                                                                    number);
                },
                [&](QStringList &circuit) {
                    return toUpdateData_H73PDUFn0028_S_Circuit(objects, group, box, pdu, entry,
                                                               circuit);
                });

            step = 6;
            decodeW3SensorPairs(
                w3Records(replyField(fields, 2)), {1, 16, 16, 3, 3, 3},
                [&](qint16 number) {
                    return toUpdateData_H73PDUFn0028_S_Sensor_Null(objects, group, box, pdu,
                                                                   number);
                },
                [&](QStringList &sensor) {
                    return toUpdateData_H73PDUFn0028_S_Sensor(objects, group, box, pdu, entry,
                                                              sensor);
                });

            step = 7;
            const QList<QStringView> outlets = w3Records(replyField(fields, 3));
            if (!outlets.isEmpty()) {
                // Outlet records of a layout without widths cannot be cut: the section is refused.
                const QList<int> *widths = outletSettingWidths(outletLayout);
                if (!widths)
                    rejectW3Reply();
                QStringList pieces;
                for (const QStringView record : outlets) {
                    qint16 result;
                    if (isW3AbsentRecord(record, 2)) {
                        result = toUpdateData_H73PDUFn0028_S_Outlet_Null(
                            objects, group, box, pdu, w3PieceNumber(record.left(8).toString()));
                    } else {
                        cutW3PiecesInto(pieces, 0, record, *widths);
                        result = toUpdateData_H73PDUFn0028_S_Outlet(objects, group, box, pdu, entry,
                                                                    pieces);
                    }
                    if (result == 0)
                        rejectW3Reply();
                }
            }

            step = 8;
            PDURecord &record = pduRecord(group, box, pdu);
            record.OlderProtocol = 0;
            record.ReplySeen[W3SettingsReply] = 1;
            record.ReplySeen[W3ScheduleReply] = 1;
            record.LastReplyTime = now;
            step = 0;
            return qint16(-1);
        });
}

qint16 toUpdateData_H73PDUFn0028_S_PDU(ManagerObjects &objects, qint16 group, qint16 box,
                                       qint16 pdu, const QString &entry, const QStringList &pieces)
{
    return runProcedure(
        procedureSource(u"toUpdateData_H73PDUFn0028_S_PDU"), qint16(0), [&](qint16 &step) {
            step = 99;
            const AnsweredEntry answered = readAnsweredEntry(entry);
            const QString now = nowText();

            step = 1;
            PDURecord &record = pduRecord(group, box, pdu);
            if (record.PDUID == noValueText())
                return qint16(-1);

            step = 2;
            ColumnChanges changes;
            const PDURecord saved = record;

            step = 3;
            QString type = MixBytesToText(pieces.value(1), 1);
            const QString check = MixBytesToText(pieces.value(10), 5);
            if (check != u"3P208") {
                if (type == u"3")
                    type = QStringLiteral("5");
                else if (type == u"4")
                    type = QStringLiteral("6");
            }
            if (!isDigitIn(type, u'0', u'6')) {
                step = 4;
                rejectW3Reply();
            }
            // The type code picks the PDU's log tables.
            changes.set(record.RTCStatus, type, QStringLiteral("RTCStatus"));

            step = 4;
            MarkSlots<5> &marks = PDUPendingMarks(group, box, pdu);
            const QString pduKey = levelText(box) + levelText(pdu);
            changes.set(record.Name, MixBytesToText(pieces.value(2), 16), QStringLiteral("Name"));
            confirmSetting(objects, group, answered, QStringLiteral("PPS05") + pduKey, marks[2], 1,
                           FreeSlot::Ignored);

            step = 5;
            changes.set(record.Location, MixBytesToText(pieces.value(3), 16),
                        QStringLiteral("Location"));
            confirmSetting(objects, group, answered, QStringLiteral("PPS06") + pduKey, marks[3], 1,
                           FreeSlot::Ignored);

            step = 6;
            changes.set(record.GroupLabel, MixBytesToText(pieces.value(5), 3),
                        QStringLiteral("GroupLabel"));

            step = 7;
            const QString expected = QStringLiteral("%1").arg(group + 1, 3, 10, QLatin1Char('0'));
            if (record.GroupLabel != expected) {
                // The wrong label stays until a later settings reply reads the corrected one.
                const QString request = followUpEntry(QStringLiteral("2T03W"), box, pdu, expected);
                objects.link(group).ToSETRequestList(box, request);
            }

            step = 8;
            changes.set(record.Firmware, MixBytesToText(pieces.value(6), 16),
                        QStringLiteral("Firmware"));

            step = 9;
            const QString model = MixBytesToText(pieces.value(7), 16).trimmed()
                + MixBytesToText(pieces.value(8), 16).trimmed();
            changes.set(record.Model, model, QStringLiteral("Model"));

            step = 10;
            if (!changes.isEmpty())
                record.LastDateModified = now;
            if (!objects.database().ToSET_PDU(group, box, pdu, changes.names(), changes.count()))
                record = saved;
            step = 0;
            return qint16(-1);
        });
}

} // namespace vxt
