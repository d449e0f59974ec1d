#include "decode/w3_schedule.h"

#include "decode/column_changes.h"
#include "decode/decoder_support.h"
#include "decode/w3_reply.h"
#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/frame_notation.h"
#include "foundation/procedure_boundary.h"
#include "foundation/reply_fields.h"

namespace vxt {

namespace {

constexpr int ScheduleRecords = 6;

ModelText &outletsOfPDU(MFOutletScheduleRecord &schedule, qint16 pdu)
{
    switch (pdu) {
    case 0:
        return schedule.P1;
    case 1:
        return schedule.P2;
    case 2:
        return schedule.P3;
    case 3:
        return schedule.P4;
    default:
        throw IndexOutOfRange();
    }
}

} // namespace

qint16 toAnalysis_H73PDUFn0022_Data(ManagerObjects &objects, qint16 group, qint16 box,
                                    const QString &entry, const QString &reply, QString &)
{
    return runProcedure(
        procedureSource(u"toAnalysis_H73PDUFn0022_Data"), qint16(0), [&](qint16 &step) {
            step = 99;
            const QString now = nowText();

            step = 1;
            const qint16 pdu = w3ReplyPDUIndex(reply, MixFilterReserved);
            const QList<QStringView> fields = toSplit_H73PDUDataFields(reply);
            const QString data = w3FieldData(replyField(fields, 0));
            const QList<QStringView> records = w3Records(data);

            for (int i = 0; i < ScheduleRecords; ++i) {
                step = qint16(i + 2);
                const QStringList pieces
                    = cutW3Pieces(replyField(records, i), {2, 2, 2, 2, 2, 1, 1, 1, 12});
                if (toUpdateData_H73PDUFn0022_Data(objects, group, pdu, box, entry, pieces) != -1)
                    rejectW3Reply();
            }

            step = 10;
            pduRecord(group, box, pdu).LastReplyTime = now;
            step = 0;
            return qint16(-1);
        });
}

qint16 toUpdateData_H73PDUFn0022_Data(ManagerObjects &objects, qint16 group, qint16 pdu, qint16 box,
                                      const QString &, const QStringList &pieces)
{
    return runProcedure(
        procedureSource(u"toUpdateData_H73PDUFn0022_Data"), qint16(0), [&](qint16 &step) {
            step = 99;
            const QString now = nowText();

            step = 1;
            const qint16 s = qint16(w3PieceNumber(pieces.value(0)) - 1);
            bool differs = false;

            step = 2;
            MFOutletScheduleRecord &schedule = mfOutletScheduleRecord(group, box, s);
            const std::pair<int, ModelText *> compared[] = {
                {1, &schedule.Month},         {2, &schedule.Date},    {3, &schedule.Hour},
                {4, &schedule.Minute},        {5, &schedule.Weekday}, {6, &schedule.Action},
                {7, &schedule.OutletControl},
            };
            for (const auto &[piece, field] : compared) {
                step = qint16(piece < 7 ? piece + 1 : 7);
                if (MixBytesToText(pieces.value(piece), 2) != *field)
                    differs = true;
            }

            step = 8;
            const QString &outlets = outletsOfPDU(schedule, pdu);
            step = 9;
            if (MixLowNibbleBitsReversed(pieces.value(8)) != outlets)
                differs = true;

            step = 10;
            const QString current = schedule.ScheduleStatus;
            QString status;
            for (int p = 0; p < 4; ++p) {
                if (p == pdu)
                    status += differs ? QLatin1Char('1') : QLatin1Char('0');
                else
                    status += current.mid(p, 1);
            }

            step = 11;
            ColumnChanges changes;
            const MFOutletScheduleRecord saved = schedule;
            // Written on every reply, changed or not.
            schedule.ScheduleStatus = status;
            changes.add(QStringLiteral("ScheduleStatus"));

            step = 12;
            schedule.LastDateModified = now;
            if (!objects.database().ToSET_MFOutletSchedule(group, box, s, changes.names(),
                                                           changes.count()))
                schedule = saved;

            step = 13;
            PDURecord &record = pduRecord(group, box, pdu);
            record.OlderProtocol = 0;
            record.ReplySeen[W3ScheduleReply] = 1;
            step = 0;
            return qint16(-1);
        });
}

} // namespace vxt
