/*
 * Takes an EC box's configuration reply into the model and the database, and probes or removes the
 * units behind it. The entry function finds the box's record, skips an unknown or disabled box,
 * and passes one ConfigurationReply through the update helpers. These compare reported values with
 * the records, confirm the setting the answered entry asked for, and store changed columns, going
 * back to the saved record when the store fails. The enable mask is applied before the locations,
 * since a disabled sensor or lamp loses its location text.
 */
#include "decode/ec_box_configuration_reply.h"

#include "decode/column_changes.h"
#include "decode/decoder_support.h"
#include "decode/pdu_removal.h"
#include "decode/silent_devices.h"
#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/frame_notation.h"
#include "foundation/hex_digits.h"
#include "foundation/model_values.h"
#include "foundation/pending_marks.h"
#include "foundation/procedure_boundary.h"
#include "foundation/reply_fields.h"
#include "link/device_request_entry.h"

namespace vxt {

namespace {

const QString NoValue = noValueText();
const QString Zero = QStringLiteral("0");
const QString One = QStringLiteral("1");

// Where each inside sensor's bit sits in the mask, and the kind its position stands for.
struct SensorBit
{
    int character;
    // Weight of the bit inside its hex digit: 1, 2, 4 or 8.
    int value;
    const char16_t *type;
};
// Row i belongs to inside sensor i, so the order must follow the model's sensor index. Row 7, {4,
// 2}, says that the second door is enabled by the bit worth 2 in the mask's fourth digit.
constexpr SensorBit sensorBits[MFISensorCount] = {
    {9, 1, u"0"}, {9, 2, u"0"}, // TH 1, TH 2
    {6, 1, u"4"}, {6, 2, u"4"}, // smoke / shock 1, 2
    {2, 1, u"6"}, {2, 2, u"6"}, // water 1, 2
    {4, 1, u"7"}, {4, 2, u"7"}, {4, 4, u"7"}, {4, 8, u"7"}, // doors 1 to 4
};

// What every step of one configuration reply works with.
struct ConfigurationReply
{
    ManagerObjects &objects;
    qint16 group;
    qint16 box;
    U_Database &database;
    const QStringList &fields;
    const AnsweredEntry &answered;
    // Taken once, so that the records changed by one reply carry the same time.
    QString now;
    // The box's live record, not a copy; being a reference, it stays writable through a const
    // ConfigurationReply.
    MFRecord &mf;

    void confirm(const char *code, int index, ModelText &slot) const
    {
        // The key takes the index from 0, while a record's level text counts from 1: inside sensor
        // 2 has a key ending in "02" but the level "03".
        confirmSetting(objects, group, answered, deviceKey(QLatin1String(code), box, index), slot);
    }
    void confirm(const char *code, int index, bool slotWasSet) const
    {
        // For callers whose slot may already be reset by the time of the confirmation.
        confirmSetting(objects, group, answered, deviceKey(QLatin1String(code), box, index),
                       slotWasSet);
    }
};

void updateNameAndLocation(const ConfigurationReply &reply, qint16 &step)
{
    MFRecord &mf = reply.mf;
    const QString boxKey = levelText(reply.box);
    ColumnChanges changed;
    // Copied before the first change. A failed store puts it back, so the next reply finds the
    // same difference and tries again.
    const MFRecord saved = mf;
    step = 5;
    const QString name = MixBytesToText(replyField(reply.fields, 6), 16);
    step = 6;
    changed.set(mf.Name, name, QStringLiteral("Name"));
    step = 7;
    confirmSetting(reply.objects, reply.group, reply.answered, QStringLiteral("MFS01") + boxKey,
                   MFPendingMarks(reply.group, reply.box)[1]);
    step = 8;
    changed.set(mf.Location, MixBytesToText(replyField(reply.fields, 14), 16),
                QStringLiteral("Location"));
    step = 9;
    confirmSetting(reply.objects, reply.group, reply.answered, QStringLiteral("MFS02") + boxKey,
                   MFPendingMarks(reply.group, reply.box)[2]);
    step = 10;
    if (!changed.isEmpty())
        mf.LastDateModified = reply.now;
    step = 11;
    if (!reply.database.ToSET_MF(reply.group, reply.box, changed.names(), changed.count()))
        mf = saved;
}

// Inside sensors: enable bit and kind.
void updateInsideSensorEnables(const ConfigurationReply &reply, const QString &mask, qint16 &step)
{
    for (int i = 0; i < MFISensorCount; ++i) {
        // The steps start again at 13 for each sensor, so the number alone does not tell which
        // sensor was being handled.
        step = 13;
        MFISensorRecord &sensor = mfISensorRecord(reply.group, reply.box, i);
        ColumnChanges changed;
        const QString bit = enableMaskBit(mask, sensorBits[i].character, sensorBits[i].value);
        const MFISensorRecord saved = sensor;
        step = 14;
        // The identity texts are refreshed on every reply but are not listed as changed columns.
        sensor.MFID = reply.mf.MFID;
        sensor.ISensorLevel = levelText(i + 1);
        sensor.ISensorID = sensor.MFID + sensor.ISensorLevel;
        step = 15;
        if (sensor.Enable != bit) {
            // Switched on again: its connection is reported afresh.
            if (sensor.Enable == Zero)
                sensor.PrevState = -1;
            sensor.Enable = bit;
            changed.add(QStringLiteral("Enable"));
        }
        // Enabling and disabling share one slot. The entry holds a single completion key, so at
        // most one of the two calls frees the slot and writes an event.
        ModelText &slot = MFISensorPendingMarks(reply.group, reply.box, i)[0];
        reply.confirm("MFS11", i, slot);
        reply.confirm("MFS10", i, slot);
        step = 16;
        changed.set(sensor.Type, QString::fromUtf16(sensorBits[i].type), QStringLiteral("Type"));
        step = 17;
        if (!changed.isEmpty())
            sensor.LastDateModified = reply.now;
        if (!reply.database.ToSET_MFISensor(reply.group, reply.box, qint16(i), changed.names(),
                                            changed.count()))
            sensor = saved;
    }
}

// Outside points: the lamps have bits, the other three are always on.
void updateOutsidePointEnables(const ConfigurationReply &reply, const QString &mask)
{
    for (int j = 0; j < MFOSensorCount; ++j) {
        MFOSensorRecord &output = mfOSensorRecord(reply.group, reply.box, j);
        ColumnChanges changed;
        // Point 0 has the bit worth 1 in digit 13 and point 1 the bit worth 2; the points after
        // them have no bit and read as "1".
        const QString bit = j < 2 ? enableMaskBit(mask, 13, j == 0 ? 1 : 2) : One;
        const MFOSensorRecord saved = output;
        output.MFID = reply.mf.MFID;
        output.OSensorLevel = levelText(j + 1);
        output.OSensorID = output.MFID + output.OSensorLevel;
        changed.set(output.Enable, bit, QStringLiteral("Enable"));
        reply.confirm("MFS40", j, MFOSensorPendingMarks(reply.group, reply.box, j)[0]);
        if (!changed.isEmpty())
            output.LastDateModified = reply.now;
        if (!reply.database.ToSET_MFOSensor(reply.group, reply.box, qint16(j), changed.names(),
                                            changed.count()))
            output = saved;
    }
}

// PDU positions: an enabled one is probed once, a disabled one removed.
void updatePDUPositions(const ConfigurationReply &reply, const QString &mask)
{
    const qint16 group = reply.group;
    const qint16 box = reply.box;
    for (int k = 0; k < UnitCount; ++k) {
        PDURecord &pdu = pduRecord(group, box, k);
        ColumnChanges changed;
        const PDURecord saved = pdu;
        pdu.MFID = reply.mf.MFID;
        pdu.PDULevel = levelText(k + 1);
        pdu.PDUID = pdu.MFID + pdu.PDULevel;
        ModelText &slot = PDUPendingMarks(group, box, k)[0];
        // Position k has the bit worth 1 << k: with the digit "5", positions 0 and 2 are enabled
        // and position 1 is not.
        if (enableMaskBit(mask, 11, 1 << k) == One) {
            if (pdu.Enable != One) {
                // Only a known "0" resets PrevState; a position in any other state keeps it, but
                // is still due for a probe.
                if (pdu.Enable == Zero)
                    pdu.PrevState = -1;
                pdu.StatusSeen = 0;
                pdu.Enable = One;
                changed.add(QStringLiteral("Enable"));
            }
            if (!changed.isEmpty())
                pdu.LastDateModified = reply.now;
            if (!reply.database.ToSET_PDU(group, box, qint16(k), changed.names(), changed.count()))
                pdu = saved;
            // Tested after a possible restore, so the old StatusSeen counts when the store failed.
            // Setting -1 keeps later configuration replies from queueing another probe until
            // something puts it back to 0.
            if (pdu.StatusSeen == 0) {
                pdu.StatusSeen = -1;
                U_IPD &link = reply.objects.link(group);
                link.ToSET_PDUDisconnected(box, qint16(k), 0);
                link.ToSETRequestList(box,
                                      followUpEntry(QStringLiteral("3T18W"), box, k, QString(), One,
                                                    QStringLiteral("SXS")));
            }
            reply.confirm("MFS20", k, slot);
            reply.confirm("MFS21", k, slot);
        } else {
            // The removal resets the PDU's slots: the confirmation reports the slot as the
            // request left it.
            const bool slotWasSet = slot != NoValue;
            pdu.StatusSeen = 0;
            ToRemove_PDU(reply.objects, group, box, qint16(k));
            reply.confirm("MFS20", k, slotWasSet);
            reply.confirm("MFS21", k, slotWasSet);
        }
    }
}

// Fan unit positions, the same way.
void updateFanUnitPositions(const ConfigurationReply &reply, const QString &mask)
{
    const qint16 group = reply.group;
    const qint16 box = reply.box;
    for (int l = 0; l < UnitCount; ++l) {
        FanUnitRecord &fu = fanUnitRecord(group, box, l);
        ColumnChanges changed;
        const FanUnitRecord saved = fu;
        fu.MFID = reply.mf.MFID;
        fu.FanUnitLevel = levelText(l + 1);
        fu.FanUnitID = fu.MFID + fu.FanUnitLevel;
        ModelText &slot = FanUnitPendingMarks(group, box, l)[0];
        // Digit 12 holds the fan units, with the same weights as the PDU digit before it.
        if (enableMaskBit(mask, 12, 1 << l) == One) {
            if (fu.Enable != One) {
                if (fu.Enable == Zero)
                    fu.PrevState = -1;
                fu.StatusSeen = 0;
                fu.Enable = One;
                changed.add(QStringLiteral("Enable"));
            }
            if (!changed.isEmpty())
                fu.LastDateModified = reply.now;
            if (!reply.database.ToSET_FanUnit(group, box, qint16(l), changed.names(),
                                              changed.count()))
                fu = saved;
            if (fu.StatusSeen == 0) {
                fu.StatusSeen = -1;
                U_IPD &link = reply.objects.link(group);
                link.ToSET_FanUnitDisconnected(box, qint16(l), 0);
                // Unlike the PDU's probe, this read carries no completion key.
                link.ToSETRequestList(
                    box, followUpEntry(QStringLiteral("0x25F"), box, l, QString(), One));
            }
            reply.confirm("MFS30", l, slot);
            reply.confirm("MFS31", l, slot);
        } else {
            // Read before ToRemove_FanUnit, for the same reason as with the PDUs.
            const bool slotWasSet = slot != NoValue;
            fu.StatusSeen = 0;
            ToRemove_FanUnit(reply.objects, group, box, qint16(l));
            reply.confirm("MFS30", l, slotWasSet);
            reply.confirm("MFS31", l, slotWasSet);
        }
    }
}

// Locations of the inside sensors; a disabled one has none.
void updateInsideSensorLocations(const ConfigurationReply &reply)
{
    for (int m = 0; m < MFISensorCount; ++m) {
        MFISensorRecord &sensor = mfISensorRecord(reply.group, reply.box, m);
        ColumnChanges changed;
        const MFISensorRecord saved = sensor;
        // Enable was already updated from this reply's mask, so a sensor switched off now loses
        // its location at once, and its field is not read at all. The fields lie eight apart:
        // sensor 0 reads field 22, sensor 1 field 30.
        const QString location = sensor.Enable == Zero
            ? NoValue
            : MixBytesToText(replyField(reply.fields, 8 * m + 22), 16);
        changed.set(sensor.Location, location, QStringLiteral("Location"));
        // One slot serves both location codes; whichever of them the entry names frees it.
        ModelText &slot = MFISensorPendingMarks(reply.group, reply.box, m)[1];
        reply.confirm("DRS01", m, slot);
        reply.confirm("SSS01", m, slot);
        if (!changed.isEmpty())
            sensor.LastDateModified = reply.now;
        if (!reply.database.ToSET_MFISensor(reply.group, reply.box, qint16(m), changed.names(),
                                            changed.count()))
            sensor = saved;
    }
}

// Locations of the lamps, the same way.
void updateLampLocations(const ConfigurationReply &reply)
{
    for (int p = 0; p < 2; ++p) {
        MFOSensorRecord &lamp = mfOSensorRecord(reply.group, reply.box, p);
        ColumnChanges changed;
        const MFOSensorRecord saved = lamp;
        // The lamp fields keep the same spacing, 102 and 110.
        const QString location = lamp.Enable == Zero
            ? NoValue
            : MixBytesToText(replyField(reply.fields, 8 * p + 102), 16);
        changed.set(lamp.Location, location, QStringLiteral("Location"));
        reply.confirm("SSS06", p, MFOSensorPendingMarks(reply.group, reply.box, p)[2]);
        if (!changed.isEmpty())
            lamp.LastDateModified = reply.now;
        if (!reply.database.ToSET_MFOSensor(reply.group, reply.box, qint16(p), changed.names(),
                                            changed.count()))
            lamp = saved;
    }
}

} // namespace

QString enableMaskBit(const QString &mask, int character, int value)
{
    // A position outside the mask reads as disabled, so a short mask switches off the parts it
    // does not reach, and for PDUs and fan units that leads to their removal.
    if (character < 1 || character > mask.size())
        return Zero;
    const QString bits = HexDigitsToBinText(mask.mid(character - 1, 1));
    if (bits.size() != 4)
        return Zero;
    // The binary text has its highest bit first. The digit "A" is "1010", so values 8 and 2 give
    // "1" while 4 and 1 give "0".
    const int position = value == 8 ? 0 : value == 4 ? 1 : value == 2 ? 2 : 3;
    return bits.at(position) == u'1' ? One : Zero;
}

qint16 toAnalyzeData_HxxMFGT(ManagerObjects &objects, qint16 group, const QString &entry,
                             const QStringList &fields)
{
    const QString source = procedureSource(u"toAnalyzeData_HxxMFGT");
    return runProcedure(source, qint16(0), [&](qint16 &step) -> qint16 {
        step = 99;
        const AnsweredEntry answered = readAnsweredEntry(entry);
        step = 1;
        const QString now = nowText();
        step = 2;
        const qint16 box = replyAddress(fields);
        MFRecord &mf = mfRecord(group, box);
        // Nothing is stored or confirmed for an unknown box or, below, a disabled one; both return
        // the same -1 as a reply that was taken in full.
        if (mf.MFID == NoValue)
            return -1;
        step = 3;
        if (mf.Enable == Zero)
            return -1;
        const ConfigurationReply reply {objects, group,    box, objects.database(),
                                        fields,  answered, now, mf};

        step = 4;
        updateNameAndLocation(reply, step);

        step = 12;
        // Read once for the four helpers that use the mask. A reply without field 118 fails here,
        // after the name and location have already been taken.
        const QString mask = MixTextToPlainText(replyField(fields, 118));
        updateInsideSensorEnables(reply, mask, step);

        step = 18;
        updateOutsidePointEnables(reply, mask);
        step = 19;
        updatePDUPositions(reply, mask);
        step = 20;
        updateFanUnitPositions(reply, mask);
        step = 21;
        updateInsideSensorLocations(reply);
        step = 22;
        updateLampLocations(reply);

        step = 23;
        // Set last, so a reply that failed on the way is not marked as seen.
        mf.ReplySeen[15] = 1;
        return -1;
    });
}

} // namespace vxt
