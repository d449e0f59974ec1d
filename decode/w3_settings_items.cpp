// The circuit, sensor and outlet records of the settings reply of function 0x0028.
#include "decode/column_changes.h"
#include "decode/decoder_support.h"
#include "decode/w3_reply.h"
#include "decode/w3_settings.h"
#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/frame_notation.h"
#include "foundation/pending_marks.h"
#include "foundation/procedure_boundary.h"
#include "foundation/reply_fields.h"

namespace vxt {

namespace {

const QString Dash = QStringLiteral("-");
const QString NoThreshold = QStringLiteral("<2D><2D><2D>");

// A temperature of three characters is kept with four.
QString temperatureText(const QString &value)
{
    if (value == u"---" || value == Dash)
        return value;
    return QStringLiteral("0") + value;
}

} // namespace

qint16 toUpdateData_H73PDUFn0028_S_Circuit(ManagerObjects &objects, qint16 group, qint16 box,
                                           qint16 pdu, const QString &entry,
                                           const QStringList &pieces)
{
    return runProcedure(procedureSource(u"toUpdateData_H73PDUFn0028_S_Circuit"), qint16(0),
                        [&](qint16 &step) {
                            step = 99;
                            const AnsweredEntry answered = readAnsweredEntry(entry);
                            const QString now = nowText();

                            step = 1;
                            const qint16 n = w3PieceNumber(pieces.value(0));

                            step = 2;
                            PDUCircuitRecord &record = pduCircuitRecord(group, box, pdu, n);
                            if (record.CircuitID == Dash)
                                return qint16(-1);

                            step = 3;
                            if (n >= w3Number(CircuitCount(pduRecord(group, box, pdu))))
                                return qint16(-1);

                            step = 4;
                            ColumnChanges changes;
                            const PDUCircuitRecord saved = record;
                            MarkSlots<5> &marks = PDUCircuitPendingMarks(group, box, pdu, n);

                            step = 5;
                            changes.set(record.MaxAmp, MixBytesToText(pieces.value(5), 3),
                                        QStringLiteral("MaxAmp"));
                            step = 6;
                            changes.set(record.AlarmAmp, MixBytesToText(pieces.value(2), 3),
                                        QStringLiteral("AlarmAmp"));
                            confirmSetting(objects, group, answered,
                                           deviceKey(QStringLiteral("PPS07"), box, pdu, n),
                                           marks[0], 1, FreeSlot::Ignored);
                            step = 7;
                            changes.set(record.AlertAmp, MixBytesToText(pieces.value(3), 3),
                                        QStringLiteral("AlertAmp"));
                            confirmSetting(objects, group, answered,
                                           deviceKey(QStringLiteral("PPS08"), box, pdu, n),
                                           marks[1], 1, FreeSlot::Ignored);
                            step = 8;
                            changes.set(record.LowAmp, MixBytesToText(pieces.value(4), 3),
                                        QStringLiteral("LowAmp"));
                            confirmSetting(objects, group, answered,
                                           deviceKey(QStringLiteral("PPS09"), box, pdu, n),
                                           marks[2], 1, FreeSlot::Ignored);

                            step = 9;
                            if (!changes.isEmpty())
                                record.LastDateModified = now;
                            if (!objects.database().ToSET_PDUCircuitV1(
                                    group, box, pdu, n, changes.names(), changes.count()))
                                record = saved;
                            step = 0;
                            return qint16(-1);
                        });
}

qint16 toUpdateData_H73PDUFn0028_S_Sensor(ManagerObjects &objects, qint16 group, qint16 box,
                                          qint16 pdu, const QString &entry, QStringList pieces)
{
    const QString source = procedureSource(u"toUpdateData_H73PDUFn0028_S_Sensor");
    return runProcedure(source, qint16(0), [&](qint16 &step) {
        step = 99;
        const AnsweredEntry answered = readAnsweredEntry(entry);
        const QString now = nowText();
        while (pieces.size() < 12)
            pieces << QString();

        step = 1;
        const qint16 n = w3PieceNumber(pieces.at(0));
        const int s = w3SensorOfNumber(n, step);

        step = 3;
        PDUSensorRecord &record = pduSensorRecord(group, box, pdu, s);
        if (record.SensorLevel == Dash)
            return qint16(-1);

        step = 4;
        ColumnChanges changes;
        const PDUSensorRecord saved = record;
        MarkSlots<8> &marks = PDUSensorPendingMarks(group, box, pdu, s);
        // What the sensor's present state leaves unset.
        if (record.SensorControl == u"0") {
            for (int i : {2, 3, 4, 9, 10})
                pieces[i] = noValueField();
        } else if (record.SensorStatus == u"0") {
            for (int i : {3, 4, 9, 10})
                pieces[i] = noValueField();
        } else if (record.SensorStatus == u"1") {
            for (int i : {9, 10})
                pieces[i] = noValueField();
        }

        step = 5;
        changes.set(record.Location, MixBytesToText(pieces.at(2), 16), QStringLiteral("Location"));
        confirmSetting(objects, group, answered, deviceKey(QStringLiteral("PSS03"), box, pdu, s),
                       marks[1], 1, FreeSlot::Ignored);
        step = 6;
        changes.set(record.TempAlarm, temperatureText(MixBytesToText(pieces.at(3), 3)),
                    QStringLiteral("TempAlarm"));
        confirmSetting(objects, group, answered, deviceKey(QStringLiteral("PSS04"), box, pdu, s),
                       marks[2], 1, FreeSlot::Ignored);
        step = 7;
        changes.set(record.TempAlert, temperatureText(MixBytesToText(pieces.at(4), 3)),
                    QStringLiteral("TempAlert"));
        confirmSetting(objects, group, answered, deviceKey(QStringLiteral("PSS05"), box, pdu, s),
                       marks[3], 1, FreeSlot::Ignored);
        step = 8;
        changes.set(record.HumidAlarm, MixBytesToText(pieces.at(9), 3),
                    QStringLiteral("HumidAlarm"));
        confirmSetting(objects, group, answered, deviceKey(QStringLiteral("PSS06"), box, pdu, s),
                       marks[5], 1, FreeSlot::Ignored);
        step = 9;
        changes.set(record.HumidAlert, MixBytesToText(pieces.at(10), 3),
                    QStringLiteral("HumidAlert"));
        confirmSetting(objects, group, answered, deviceKey(QStringLiteral("PSS07"), box, pdu, s),
                       marks[6], 1, FreeSlot::Ignored);

        step = 10;
        if (!changes.isEmpty())
            record.LastDateModified = now;
        if (!objects.database().ToSET_PDUSensor(group, box, pdu, s, changes.names(),
                                                changes.count()))
            record = saved;
        step = 0;
        return qint16(-1);
    });
}

qint16 toUpdateData_H73PDUFn0028_S_Outlet(ManagerObjects &objects, qint16 group, qint16 box,
                                          qint16 pdu, const QString &entry, QStringList pieces)
{
    return runProcedure(
        procedureSource(u"toUpdateData_H73PDUFn0028_S_Outlet"), qint16(0), [&](qint16 &step) {
            step = 99;
            const AnsweredEntry answered = readAnsweredEntry(entry);
            const QString now = nowText();
            while (pieces.size() < 11)
                pieces << QString();

            step = 1;
            const qint16 n = w3PieceNumber(pieces.at(0));

            step = 2;
            PDUOutletRecord &record = pduOutletRecord(group, box, pdu, n);
            if (record.OutletID == Dash)
                return qint16(-1);

            step = 3;
            if (n >= w3Number(OutletCount(pduRecord(group, box, pdu))))
                return qint16(-1);

            step = 4;
            ColumnChanges changes;
            const PDUOutletRecord saved = record;
            MarkSlots<9> &marks = PDUOutletPendingMarks(group, box, pdu, n);

            step = 5;
            changes.set(record.Name, MixBytesToText(pieces.at(1), 16), QStringLiteral("Name"));
            confirmSetting(objects, group, answered,
                           deviceKey(QStringLiteral("POS03"), box, pdu, n), marks[0], 1,
                           FreeSlot::Ignored);
            step = 6;
            changes.set(record.OutletType, MixBytesToText(pieces.at(5), 1),
                        QStringLiteral("OutletType"));
            step = 7;
            changes.set(record.OutletNumber, MixBytesToText(pieces.at(10), 3),
                        QStringLiteral("OutletNumber"));
            step = 8;
            changes.set(record.OutletCircuitType, MixBytesToText(pieces.at(8), 1),
                        QStringLiteral("OutletCircuitType"));

            // Capability: value 1 switched, value 2 metered.
            step = 9;
            const QString capability = MixBytesToText(pieces.at(7), 1);
            QString metered;
            QString switched;
            if (capability.size() == 1 && capability.at(0) >= u'0' && capability.at(0) <= u'3') {
                const int value = capability.at(0).unicode() - u'0';
                switched = (value & 1) ? QStringLiteral("1") : QStringLiteral("0");
                metered = (value & 2) ? QStringLiteral("1") : QStringLiteral("0");
            }
            step = 10;
            changes.set(record.OutletMesureStatus, metered, QStringLiteral("OutletMesureStatus"));
            step = 11;
            changes.set(record.OutletControl, switched, QStringLiteral("OutletControl"));

            step = 12;
            // An outlet that cannot be switched is always on; listed on every reply.
            if (record.OutletControl == u"0") {
                record.OutletOnOffStatus = QStringLiteral("1");
                changes.add(QStringLiteral("OutletOnOffStatus"));
            }

            step = 13;
            QString delay = Dash;
            if (!pieces.at(9).isEmpty()) {
                const QString t = MixBytesToText(pieces.at(9), 1);
                if (t.size() == 1 && t.at(0) >= u'0' && t.at(0) <= u'9')
                    delay = QString::number(t.at(0).unicode() - u'0' + 1);
            }
            step = 14;
            changes.set(record.OutletOnDelayTime, delay, QStringLiteral("OutletOnDelayTime"));
            confirmSetting(objects, group, answered,
                           deviceKey(QStringLiteral("POS04"), box, pdu, n), marks[6], 1,
                           FreeSlot::Ignored);

            step = 15;
            QString maxAmp;
            if (record.OutletMesureStatus != u"0") {
                const qint16 circuit = w3Number(record.OutletCircuitType);
                maxAmp = pduCircuitRecord(group, box, pdu, circuit).MaxAmp;
            } else {
                maxAmp = QStringLiteral("---");
                pieces[2] = pieces[3] = pieces[4] = NoThreshold;
            }
            step = 16;
            changes.set(record.MaxAmp, maxAmp, QStringLiteral("MaxAmp"));

            auto threshold = [&](int i) {
                return MixBytesToText(pieces.at(i).isEmpty() ? NoThreshold : pieces.at(i), 3);
            };
            step = 17;
            changes.set(record.AlarmAmp, threshold(2), QStringLiteral("AlarmAmp"));
            confirmSetting(objects, group, answered,
                           deviceKey(QStringLiteral("POS05"), box, pdu, n), marks[1], 1,
                           FreeSlot::Ignored);
            step = 18;
            changes.set(record.AlertAmp, threshold(3), QStringLiteral("AlertAmp"));
            confirmSetting(objects, group, answered,
                           deviceKey(QStringLiteral("POS06"), box, pdu, n), marks[2], 1,
                           FreeSlot::Ignored);
            step = 19;
            changes.set(record.LowAmp, threshold(4), QStringLiteral("LowAmp"));
            confirmSetting(objects, group, answered,
                           deviceKey(QStringLiteral("POS07"), box, pdu, n), marks[3], 1,
                           FreeSlot::Ignored);

            step = 20;
            if (!changes.isEmpty())
                record.LastDateModified = now;
            if (!objects.database().ToSET_PDUOutletV1(group, box, pdu, n, changes.names(),
                                                      changes.count()))
                record = saved;
            step = 0;
            return qint16(-1);
        });
}

} // namespace vxt
