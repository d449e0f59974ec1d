/*
 * Decodes the five replies that describe a fan unit: model, name, location, sensor location and
 * fan layout. Each decoder finds the unit by the reply's address, leaves if it is disabled or has
 * no FanUnitID, stores the text, writes the changed columns and sets its own flag in ReplySeen.
 * The status decoder reads those flags to tell when the search is complete. It also assigns
 * FanUnitID, so texts that arrive before the unit has one are dropped. Name and location share
 * unitTextReply, and the mask from fanPresenceText decides how the status decoder numbers the
 * fans.
 */
#include "decode/fan_unit_text_replies.h"

#include "decode/column_changes.h"
#include "decode/decoder_support.h"
#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/frame_notation.h"
#include "foundation/model_values.h"
#include "foundation/pending_marks.h"
#include "foundation/procedure_boundary.h"
#include "foundation/reply_fields.h"

#include <algorithm>

namespace vxt {

namespace {

const QString NoValue = noValueText();

// The unit of the reply when it is enabled; null when the decoder leaves at once.
FanUnitRecord *answeringUnit(qint16 group, qint16 box, qint16 unit)
{
    // Hands out the shared record itself, so a caller's changes take effect at once and need a
    // copy to undo them.
    FanUnitRecord &fu = fanUnitRecord(group, box, unit);
    if (fu.Enable == u"0")
        return nullptr;
    return &fu;
}

// The name and location replies: one 16-byte text of the unit into its field, with the
// confirmation of its setting.
struct UnitText
{
    const char16_t *procedure;
    // A pointer to member lets one routine fill either Name or Location; column has to name the
    // same field, because the database write is given the column name.
    ModelText FanUnitRecord::*field;
    const char *column;
    const char *code;
    int slot; // of the unit's pending marks
    // 0 is the status reply, 1 model, 2 name, 3 location, 4 sensor location and 5 layout; an index
    // used twice would let the search finish without one of these replies.
    std::size_t reply; // of the unit's reply-received flags
    // With confirmStep 4 the field is set in step 3, the confirmation is step 4, the write 5 and
    // the flag 6.
    qint16 confirmStep; // the steps of the confirmation, the write and the flag
};

qint16 unitTextReply(ManagerObjects &objects, qint16 group, qint16 box, const QString &entry,
                     const QStringList &fields, const UnitText &text)
{
    return runProcedure(procedureSource(text.procedure), qint16(0), [&](qint16 &step) -> qint16 {
        step = 99;
        const AnsweredEntry answered = readAnsweredEntry(entry);
        const QString now = nowText();
        step = 1;
        const qint16 unit = replyAddress(fields);
        FanUnitRecord *fu = answeringUnit(group, box, unit);
        if (!fu)
            return -1;
        step = 2;
        ColumnChanges changed;
        // Leaving here keeps the ReplySeen flag as it was, so a text that came before the unit had
        // its ID does not count towards the search.
        if (fu->FanUnitID == NoValue)
            return -1;
        step = 3;
        const FanUnitRecord saved = *fu;
        const QString value = MixBytesToText(replyField(fields, 5), 16);
        step = qint16(text.confirmStep - 1);
        changed.set(fu->*text.field, value, QLatin1String(text.column));
        step = text.confirmStep;
        // Runs whether or not the text changed, so setting the name a unit already has is
        // confirmed too. The pending marks lie outside the record, and putting back the copy below
        // does not restore them.
        confirmSetting(objects, group, answered, deviceKey(QLatin1String(text.code), box, unit),
                       FanUnitPendingMarks(group, box, unit)[text.slot]);
        step = qint16(text.confirmStep + 1);
        if (!changed.isEmpty())
            fu->LastDateModified = now;
        if (!objects.database().ToSET_FanUnit(group, box, unit, changed.names(), changed.count()))
            *fu = saved;
        step = qint16(text.confirmStep + 2);
        // Set after the copy may have been put back, which could otherwise wipe it, and set even
        // when the write failed: it says that the reply came, not that it was stored.
        fu->ReplySeen[text.reply] = 1;
        return -1;
    });
}

} // namespace

QString fanPresenceText(const QStringList &fields)
{
    QString bits;
    // Each byte gives its four low bits with the highest first, so the joined text runs from the
    // last position to the first until it is reversed. Example: with fields 6 to 9 zero and low
    // bits 0101 in field 10, the 20 characters end in "0101"; reversed they start with "1010", so
    // positions 0 and 2 are fitted.
    for (int n = 6; n <= 10; ++n)
        bits += ConvMixByte(MixModeBits, replyField(fields, n), MixFilterNone).mid(4, 4);
    std::reverse(bits.begin(), bits.end());
    return bits;
}

// Takes the same course as unitTextReply, but with a 22-byte text and no setting to confirm, which
// is why the request entry goes unused.
qint16 toAnalyzeData_F22FAGM(ManagerObjects &objects, qint16 group, qint16 box, const QString &,
                             const QStringList &fields)
{
    return runProcedure(procedureSource(u"toAnalyzeData_F22FAGM"), qint16(0),
                        [&](qint16 &step) -> qint16 {
                            step = 99;
                            const QString now = nowText();
                            step = 1;
                            const qint16 unit = replyAddress(fields);
                            step = 2;
                            FanUnitRecord *fu = answeringUnit(group, box, unit);
                            if (!fu)
                                return -1;
                            step = 3;
                            ColumnChanges changed;
                            if (fu->FanUnitID == NoValue)
                                return -1;
                            step = 4;
                            const FanUnitRecord saved = *fu;
                            step = 5;
                            const QString model = MixBytesToText(replyField(fields, 5), 22);
                            step = 6;
                            if (fu->Model != model) {
                                step = 7;
                                fu->Model = model;
                                changed.add(QStringLiteral("Model"));
                            }
                            step = 8;
                            // The date moves only when the stored model differs, so repeated
                            // replies with the same model leave it alone.
                            if (!changed.isEmpty())
                                fu->LastDateModified = now;
                            step = 9;
                            if (!objects.database().ToSET_FanUnit(group, box, unit, changed.names(),
                                                                  changed.count()))
                                *fu = saved;
                            step = 10;
                            fu->ReplySeen[1] = 1;
                            return -1;
                        });
}

qint16 toAnalyzeData_F24FAGP(ManagerObjects &objects, qint16 group, qint16 box,
                             const QString &entry, const QStringList &fields)
{
    return unitTextReply(
        objects, group, box, entry, fields,
        {u"toAnalyzeData_F24FAGP", &FanUnitRecord::Name, "Name", "FFS06", 2, 2, 5});
}

qint16 toAnalyzeData_F28FALL(ManagerObjects &objects, qint16 group, qint16 box,
                             const QString &entry, const QStringList &fields)
{
    return unitTextReply(
        objects, group, box, entry, fields,
        {u"toAnalyzeData_F28FALL", &FanUnitRecord::Location, "Location", "FFS07", 3, 3, 4});
}

// Changes the sensor's record but tests and flags the unit's. The copy for undoing is therefore
// one of the sensor, and putting it back does not touch ReplySeen.
qint16 toAnalyzeData_F29FAGT(ManagerObjects &objects, qint16 group, qint16 box,
                             const QString &entry, const QStringList &fields)
{
    return runProcedure(procedureSource(u"toAnalyzeData_F29FAGT"), qint16(0),
                        [&](qint16 &step) -> qint16 {
                            step = 99;
                            const AnsweredEntry answered = readAnsweredEntry(entry);
                            const QString now = nowText();
                            step = 1;
                            const qint16 unit = replyAddress(fields);
                            FanUnitRecord *fu = answeringUnit(group, box, unit);
                            if (!fu)
                                return -1;
                            step = 2;
                            ColumnChanges changed;
                            if (fu->FanUnitID == NoValue)
                                return -1;
                            step = 3;
                            FanUnitSensorRecord &sensor = fanUnitSensorRecord(group, box, unit, 0);
                            const FanUnitSensorRecord saved = sensor;
                            const QString location = MixBytesToText(replyField(fields, 5), 16);
                            step = 4;
                            changed.set(sensor.Location, location, QStringLiteral("Location"));
                            step = 5;
                            const QString key = deviceKey(QStringLiteral("FSS03"), box, unit, 0);
                            if (answered.completionKey == key) {
                                ModelText &slot = FanUnitSensorPendingMarks(group, box, unit, 0)[2];
                                // Chosen before the call so that a failure inside confirmSetting
                                // can be told apart: 6 for a slot that was already free, 7 for one
                                // still taken.
                                step = slot == NoValue ? 6 : 7;
                                confirmSetting(objects, group, answered, key, slot);
                            }
                            step = 8;
                            if (!changed.isEmpty())
                                sensor.LastDateModified = now;
                            if (!objects.database().ToSET_FanUnitSensor(
                                    group, box, unit, 0, changed.names(), changed.count()))
                                sensor = saved;
                            step = 9;
                            fu->ReplySeen[4] = 1;
                            return -1;
                        });
}

qint16 toAnalyzeData_F2AFAGI(ManagerObjects &objects, qint16 group, qint16 box, const QString &,
                             const QStringList &fields)
{
    return runProcedure(procedureSource(u"toAnalyzeData_F2AFAGI"), qint16(0),
                        [&](qint16 &step) -> qint16 {
                            step = 99;
                            const QString now = nowText();
                            step = 1;
                            const qint16 unit = replyAddress(fields);
                            FanUnitRecord *fu = answeringUnit(group, box, unit);
                            if (!fu)
                                return -1;
                            step = 2;
                            ColumnChanges changed;
                            if (fu->FanUnitID == NoValue)
                                return -1;
                            step = 3;
                            const FanUnitRecord saved = *fu;
                            step = 4;
                            const QString layout = MixBytesToText(replyField(fields, 5), 5);
                            if (fu->FanUnitLayout != layout) {
                                step = 5;
                                fu->FanUnitLayout = layout;
                                changed.add(QStringLiteral("FanUnitLayout"));
                            }
                            // The mask adds nothing to changed, so a reply that alters only the
                            // mask names no column for the write and leaves LastDateModified as it
                            // is.
                            step = 6;
                            // Kept in memory only: the status reply numbers the fans from it.
                            fu->FanUnitInfoText = fanPresenceText(fields);
                            step = 7;
                            if (!changed.isEmpty())
                                fu->LastDateModified = now;
                            if (!objects.database().ToSET_FanUnit(group, box, unit, changed.names(),
                                                                  changed.count()))
                                *fu = saved;
                            step = 8;
                            // Once no flag is 0, the next status reply sets SearchStatus to "0",
                            // counts the fans in the mask and starts on their records.
                            fu->ReplySeen[5] = 1;
                            return -1;
                        });
}

} // namespace vxt
