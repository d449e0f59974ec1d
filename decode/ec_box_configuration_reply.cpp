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
    int value;
    const char16_t *type;
};
constexpr SensorBit sensorBits[MFISensorCount] = {
    {9, 1, u"0"}, {9, 2, u"0"}, // TH 1, TH 2
    {6, 1, u"4"}, {6, 2, u"4"}, // smoke / shock 1, 2
    {2, 1, u"6"}, {2, 2, u"6"}, // water 1, 2
    {4, 1, u"7"}, {4, 2, u"7"}, {4, 4, u"7"}, {4, 8, u"7"}, // doors 1 to 4
};

} // namespace

QString enableMaskBit(const QString &mask, int character, int value)
{
    if (character < 1 || character > mask.size())
        return Zero;
    const QString bits = HexDigitsToBinText(mask.mid(character - 1, 1));
    if (bits.size() != 4)
        return Zero;
    const int position = value == 8 ? 0 : value == 4 ? 1 : value == 2 ? 2 : 3;
    return bits.at(position) == u'1' ? One : Zero;
}

qint16 toAnalyzeData_HxxMFGT(ManagerObjects &objects, qint16 group, const QString &entry,
                             const QStringList &fields)
{
    return runProcedure(
        procedureSource(u"toAnalyzeData_HxxMFGT"), qint16(0), [&](qint16 &step) -> qint16 {
            step = 99;
            const AnsweredEntry answered = readAnsweredEntry(entry);
            step = 1;
            const QString now = nowText();
            step = 2;
            const qint16 box = replyAddress(fields);
            MFRecord &mf = mfRecord(group, box);
            if (mf.MFID == NoValue)
                return -1;
            step = 3;
            if (mf.Enable == Zero)
                return -1;
            U_Database &database = objects.database();
            const QString boxKey = levelText(box);
            auto pointKey = [&](const char *code, int index) {
                return deviceKey(QLatin1String(code), box, index);
            };

            // Box name and location.
            step = 4;
            {
                ColumnChanges changed;
                const MFRecord saved = mf;
                step = 5;
                const QString name = MixBytesToText(replyField(fields, 6), 16);
                step = 6;
                changed.set(mf.Name, name, QStringLiteral("Name"));
                step = 7;
                confirmSetting(objects, group, answered, QStringLiteral("MFS01") + boxKey,
                               MFPendingMarks(group, box)[1]);
                step = 8;
                changed.set(mf.Location, MixBytesToText(replyField(fields, 14), 16),
                            QStringLiteral("Location"));
                step = 9;
                confirmSetting(objects, group, answered, QStringLiteral("MFS02") + boxKey,
                               MFPendingMarks(group, box)[2]);
                step = 10;
                if (!changed.isEmpty())
                    mf.LastDateModified = now;
                step = 11;
                if (!database.ToSET_MF(group, box, changed.names(), changed.count()))
                    mf = saved;
            }

            step = 12;
            const QString mask = MixTextToPlainText(replyField(fields, 118));

            // Inside sensors: enable bit and kind.
            for (int i = 0; i < MFISensorCount; ++i) {
                step = 13;
                MFISensorRecord &sensor = mfISensorRecord(group, box, i);
                ColumnChanges changed;
                const QString bit
                    = enableMaskBit(mask, sensorBits[i].character, sensorBits[i].value);
                const MFISensorRecord saved = sensor;
                step = 14;
                sensor.MFID = mf.MFID;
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
                ModelText &slot = MFISensorPendingMarks(group, box, i)[0];
                confirmSetting(objects, group, answered, pointKey("MFS11", i), slot);
                confirmSetting(objects, group, answered, pointKey("MFS10", i), slot);
                step = 16;
                changed.set(sensor.Type, QString::fromUtf16(sensorBits[i].type),
                            QStringLiteral("Type"));
                step = 17;
                if (!changed.isEmpty())
                    sensor.LastDateModified = now;
                if (!database.ToSET_MFISensor(group, box, qint16(i), changed.names(),
                                              changed.count()))
                    sensor = saved;
            }

            // Outside points: the lamps have bits, the other three are always on.
            step = 18;
            for (int j = 0; j < MFOSensorCount; ++j) {
                MFOSensorRecord &output = mfOSensorRecord(group, box, j);
                ColumnChanges changed;
                const QString bit = j < 2 ? enableMaskBit(mask, 13, j == 0 ? 1 : 2) : One;
                const MFOSensorRecord saved = output;
                output.MFID = mf.MFID;
                output.OSensorLevel = levelText(j + 1);
                output.OSensorID = output.MFID + output.OSensorLevel;
                changed.set(output.Enable, bit, QStringLiteral("Enable"));
                confirmSetting(objects, group, answered, pointKey("MFS40", j),
                               MFOSensorPendingMarks(group, box, j)[0]);
                if (!changed.isEmpty())
                    output.LastDateModified = now;
                if (!database.ToSET_MFOSensor(group, box, qint16(j), changed.names(),
                                              changed.count()))
                    output = saved;
            }

            // PDU positions.
            step = 19;
            for (int k = 0; k < UnitCount; ++k) {
                PDURecord &pdu = pduRecord(group, box, k);
                ColumnChanges changed;
                const PDURecord saved = pdu;
                pdu.MFID = mf.MFID;
                pdu.PDULevel = levelText(k + 1);
                pdu.PDUID = pdu.MFID + pdu.PDULevel;
                ModelText &slot = PDUPendingMarks(group, box, k)[0];
                if (enableMaskBit(mask, 11, 1 << k) == One) {
                    if (pdu.Enable != One) {
                        if (pdu.Enable == Zero)
                            pdu.PrevState = -1;
                        pdu.StatusSeen = 0;
                        pdu.Enable = One;
                        changed.add(QStringLiteral("Enable"));
                    }
                    if (!changed.isEmpty())
                        pdu.LastDateModified = now;
                    if (!database.ToSET_PDU(group, box, qint16(k), changed.names(),
                                            changed.count()))
                        pdu = saved;
                    if (pdu.StatusSeen == 0) {
                        pdu.StatusSeen = -1;
                        U_IPD &link = objects.link(group);
                        link.ToSET_PDUDisconnected(box, qint16(k), 0);
                        link.ToSETRequestList(box,
                                              followUpEntry(QStringLiteral("3T18W"), box, k,
                                                            QString(), One, QStringLiteral("SXS")));
                    }
                    confirmSetting(objects, group, answered, pointKey("MFS20", k), slot);
                    confirmSetting(objects, group, answered, pointKey("MFS21", k), slot);
                } else {
                    // The removal resets the PDU's slots: the confirmation reports the slot as
                    // the request left it.
                    const bool slotWasSet = slot != NoValue;
                    pdu.StatusSeen = 0;
                    ToRemove_PDU(objects, group, box, qint16(k));
                    confirmSetting(objects, group, answered, pointKey("MFS20", k), slotWasSet);
                    confirmSetting(objects, group, answered, pointKey("MFS21", k), slotWasSet);
                }
            }

            // Fan unit positions.
            step = 20;
            for (int l = 0; l < UnitCount; ++l) {
                FanUnitRecord &fu = fanUnitRecord(group, box, l);
                ColumnChanges changed;
                const FanUnitRecord saved = fu;
                fu.MFID = mf.MFID;
                fu.FanUnitLevel = levelText(l + 1);
                fu.FanUnitID = fu.MFID + fu.FanUnitLevel;
                ModelText &slot = FanUnitPendingMarks(group, box, l)[0];
                if (enableMaskBit(mask, 12, 1 << l) == One) {
                    if (fu.Enable != One) {
                        if (fu.Enable == Zero)
                            fu.PrevState = -1;
                        fu.StatusSeen = 0;
                        fu.Enable = One;
                        changed.add(QStringLiteral("Enable"));
                    }
                    if (!changed.isEmpty())
                        fu.LastDateModified = now;
                    if (!database.ToSET_FanUnit(group, box, qint16(l), changed.names(),
                                                changed.count()))
                        fu = saved;
                    if (fu.StatusSeen == 0) {
                        fu.StatusSeen = -1;
                        U_IPD &link = objects.link(group);
                        link.ToSET_FanUnitDisconnected(box, qint16(l), 0);
                        link.ToSETRequestList(
                            box, followUpEntry(QStringLiteral("0x25F"), box, l, QString(), One));
                    }
                    confirmSetting(objects, group, answered, pointKey("MFS30", l), slot);
                    confirmSetting(objects, group, answered, pointKey("MFS31", l), slot);
                } else {
                    const bool slotWasSet = slot != NoValue;
                    fu.StatusSeen = 0;
                    ToRemove_FanUnit(objects, group, box, qint16(l));
                    confirmSetting(objects, group, answered, pointKey("MFS30", l), slotWasSet);
                    confirmSetting(objects, group, answered, pointKey("MFS31", l), slotWasSet);
                }
            }

            // Locations of the inside sensors and lamps; a disabled one has none.
            step = 21;
            for (int m = 0; m < MFISensorCount; ++m) {
                MFISensorRecord &sensor = mfISensorRecord(group, box, m);
                ColumnChanges changed;
                const MFISensorRecord saved = sensor;
                const QString location = sensor.Enable == Zero
                    ? NoValue
                    : MixBytesToText(replyField(fields, 8 * m + 22), 16);
                changed.set(sensor.Location, location, QStringLiteral("Location"));
                ModelText &slot = MFISensorPendingMarks(group, box, m)[1];
                confirmSetting(objects, group, answered, pointKey("DRS01", m), slot);
                confirmSetting(objects, group, answered, pointKey("SSS01", m), slot);
                if (!changed.isEmpty())
                    sensor.LastDateModified = now;
                if (!database.ToSET_MFISensor(group, box, qint16(m), changed.names(),
                                              changed.count()))
                    sensor = saved;
            }
            step = 22;
            for (int p = 0; p < 2; ++p) {
                MFOSensorRecord &lamp = mfOSensorRecord(group, box, p);
                ColumnChanges changed;
                const MFOSensorRecord saved = lamp;
                const QString location = lamp.Enable == Zero
                    ? NoValue
                    : MixBytesToText(replyField(fields, 8 * p + 102), 16);
                changed.set(lamp.Location, location, QStringLiteral("Location"));
                confirmSetting(objects, group, answered, pointKey("SSS06", p),
                               MFOSensorPendingMarks(group, box, p)[2]);
                if (!changed.isEmpty())
                    lamp.LastDateModified = now;
                if (!database.ToSET_MFOSensor(group, box, qint16(p), changed.names(),
                                              changed.count()))
                    lamp = saved;
            }

            step = 23;
            mf.ReplySeen[15] = 1;
            return -1;
        });
}

} // namespace vxt
