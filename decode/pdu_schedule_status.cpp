// The schedule frames of the older PDU protocol's outlet schedule reply.
#include "decode/decoder_support.h"
#include "decode/older_pdu_decoders.h"
#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/frame_notation.h"
#include "foundation/procedure_boundary.h"
#include "foundation/reply_fields.h"
#include "store/device_table.h"

namespace vxt {

// Compares an outlet schedule reported by a PDU with the stored record and keeps the outcome as
// one character per PDU in ScheduleStatus. The schedule itself stays as stored: its times,
// weekday, action and outlet mask are only compared. Up to four PDUs share one record, so a frame
// changes just the character at its own address.
qint16 toUpdateData_H67PDU(ManagerObjects &objects, qint16 group, qint16 box,
                           const QString & /*entry*/, QStringList &fields)
{
    return runProcedure(procedureSource(u"toUpdateData_H67PDU"), qint16(0), [&](qint16 &step) {
        step = 99;
        const QString now = nowText();
        step = 1;
        const qint16 unit = replyAddress(fields);
        // Schedules count from 1 in the frame and from 0 in the records: 1 selects record 0.
        const qint16 schedule
            = levelToInt16(ConvMixBytes(MixModeChar, replyField(fields, 5), MixFilterText)) - 1;
        PDURecord &pdu = pduRecord(group, box, unit);
        MFOutletScheduleRecord &record = mfOutletScheduleRecord(group, box, schedule);
        if (pdu.Enable == QStringLiteral("0"))
            return qint16(-1);

        bool differs = false;
        step = 2;
        differs |= MixBytesToText(replyField(fields, 6), 2) != record.Month;
        step = 3;
        differs |= MixBytesToText(replyField(fields, 7), 2) != record.Date;
        step = 4;
        differs |= MixBytesToText(replyField(fields, 8), 2) != record.Hour;
        step = 5;
        differs |= MixBytesToText(replyField(fields, 9), 2) != record.Minute;
        step = 6;
        differs |= MixBytesToText(replyField(fields, 10), 1) != record.Weekday;
        step = 7;
        differs |= MixBytesToText(replyField(fields, 11), 1) != record.Action;
        step = 8;
        // Address 0 is compared with P1, address 3 with P4.
        const ModelText *outlets[] = {&record.P1, &record.P2, &record.P3, &record.P4};
        const QString stored = *outlets[unit];
        step = 9;
        differs |= MixLowNibbleBitsReversed(replyField(fields, 13)) != stored;

        step = 10;
        QString status = record.ScheduleStatus;
        // A status that is not four characters (never loaded) starts from all matching.
        if (status.size() != 4)
            status = QStringLiteral("0000");
        // With "0100" stored, a mismatch from unit 2 gives "0110"; a later match from unit 1 gives
        // "0010".
        status[unit] = differs ? u'1' : u'0';

        step = 11;
        // Copied before the change, so a failed write takes back both status and date.
        const MFOutletScheduleRecord saved = record;
        record.ScheduleStatus = status;
        record.LastDateModified = now;
        step = 12;
        if (!objects.database().ToSET_MFOutletSchedule(group, box, schedule,
                                                       {QStringLiteral("ScheduleStatus")}, 1))
            record = saved;
        step = 13;
        // Set even after a failed write, because the frame did arrive; linkState reads ReplySeen.
        pdu.OlderProtocol = 1;
        pdu.ReplySeen[2] = 1;
        return qint16(-1);
    });
}

} // namespace vxt
