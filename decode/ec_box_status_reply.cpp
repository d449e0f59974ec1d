#include "decode/ec_box_status_reply.h"

#include "decode/column_changes.h"
#include "decode/decoder_support.h"
#include "foundation/alert_reached.h"
#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/model_values.h"
#include "foundation/procedure_boundary.h"
#include "foundation/reply_fields.h"
#include "link/device_request_entry.h"

namespace vxt {

namespace {

const QString NoValue = noValueText();
const QString Zero = QStringLiteral("0");
const QString One = QStringLiteral("1");
const QString Two = QStringLiteral("2");

// The state of a TH quantity: "2" (rising alert) when the box reports it normal and the
// reading has reached a set alert threshold.
QString thState(const QString &reported, const QString &reading, const QString &alert,
                const QString &noAlert)
{
    if (reported == Zero && alert != noAlert && alert != NoValue
        && ToCHECK_AlertReached(reading, alert))
        return Two;
    return reported;
}

// Connection edges of a TH or water sensor; the loss mail only while the sensor is enabled.
void sensorConnectionEvents(ManagerObjects &objects, qint16 group, MFISensorRecord &sensor,
                            const QString &lossKey, const QString &returnKey)
{
    connectionEvents(objects, group, sensor.Status, sensor.PrevState, sensor.Enable == One, lossKey,
                     returnKey);
}

// One configured inside sensor of the reply: decode sets its columns (the sensor is passed
// with whether it is enabled); the changes are then written, and the sensor is restored when
// the store refuses them.
template<class Decode>
void updateInsideSensor(U_Database &database, qint16 group, qint16 box, int index,
                        const QString &now, Decode decode)
{
    MFISensorRecord &sensor = mfISensorRecord(group, box, index);
    if (sensor.ISensorID == NoValue)
        return;
    ColumnChanges changed;
    const MFISensorRecord saved = sensor;
    decode(sensor, changed, sensor.Enable == One);
    if (!changed.isEmpty())
        sensor.LastDateModified = now;
    if (!database.ToSET_MFISensor(group, box, qint16(index), changed.names(), changed.count()))
        sensor = saved;
}

} // namespace

qint16 toAnalyzeData_HxxMFIO(ManagerObjects &objects, qint16 group, const QString &,
                             const QStringList &fields)
{
    return runProcedure(
        procedureSource(u"toAnalyzeData_HxxMFIO"), qint16(0), [&](qint16 &step) -> qint16 {
            step = 99;
            const QString now = nowText();
            step = 1;
            const qint16 box = replyAddress(fields);
            step = 2;
            MFRecord &mf = mfRecord(group, box);
            if (mf.MFID == NoValue)
                return -1;
            U_Database &database = objects.database();
            const QString boxKey = levelText(box);
            auto sensorKey = [&](const char *code, int index) {
                return deviceKey(QLatin1String(code), box, index);
            };

            // Box record.
            step = 3;
            {
                ColumnChanges changed;
                const MFRecord saved = mf;
                step = 4;
                QString search = Zero;
                for (qint16 seen : mf.ReplySeen) {
                    if (seen == 0) {
                        search = One;
                        break;
                    }
                }
                step = 5;
                changed.set(mf.SearchStatus, search, QStringLiteral("SearchStatus"));
                step = 7;
                if (mf.SearchStatus == Zero && mf.MFStatus != One) {
                    step = 8;
                    if (mf.MFStatus == Zero && mf.PrevState == 0) {
                        step = 9;
                        writeEventAndMail(objects, group, QStringLiteral("MF002") + boxKey);
                    }
                    step = 10;
                    mf.PrevState = -1;
                    mf.MFStatus = One;
                    changed.add(QStringLiteral("MFStatus"));
                }
                step = 11;
                if (!changed.isEmpty())
                    mf.LastDateModified = now;
                if (!database.ToSET_MF(group, box, changed.names(), changed.count()))
                    mf = saved;
            }

            // TH sensors.
            step = 12;
            bool thresholdReadDue = false;
            for (int i = 0; i < 2; ++i) {
                updateInsideSensor(
                    database, group, box, i, now,
                    [&](MFISensorRecord &sensor, ColumnChanges &changed, bool enabled) {
                        const QString t
                            = enabled ? MixBytesToText(replyField(fields, 6 + 2 * i), 4) : NoValue;
                        if (sensor.Reading01 != t) {
                            if (sensor.Reading01 == NoValue || sensor.Reading01 == u"----")
                                thresholdReadDue = true;
                            sensor.Reading01 = t;
                            changed.add(QStringLiteral("Reading01"));
                        }
                        const QString s = thState(
                            enabled ? MixBytesToText(replyField(fields, 5 + 2 * i), 1) : NoValue,
                            sensor.Reading01, sensor.Alert01, QStringLiteral("0000"));
                        alarmStateEvents(objects, group, sensor.SubStatus01, s,
                                         QStringLiteral("SubStatus01"), changed,
                                         sensorKey("SS003", i), sensorKey("SS004", i),
                                         sensorKey("SS005", i));

                        const QString h
                            = enabled ? MixBytesToText(replyField(fields, 10 + 2 * i), 3) : NoValue;
                        if (sensor.Reading02 != h) {
                            if (sensor.Reading02 == NoValue || sensor.Reading02 == u"---")
                                thresholdReadDue = true;
                            sensor.Reading02 = h;
                            changed.add(QStringLiteral("Reading02"));
                        }
                        const QString s2 = thState(
                            enabled ? MixBytesToText(replyField(fields, 9 + 2 * i), 1) : NoValue,
                            sensor.Reading02, sensor.Alert02, QStringLiteral("000"));
                        alarmStateEvents(objects, group, sensor.SubStatus02, s2,
                                         QStringLiteral("SubStatus02"), changed,
                                         sensorKey("SS010", i), sensorKey("SS006", i),
                                         sensorKey("SS007", i));

                        const QString status
                            = (sensor.SubStatus01 != NoValue || sensor.SubStatus02 != NoValue)
                            ? One
                            : (enabled ? Zero : NoValue);
                        changed.set(sensor.Status, status, QStringLiteral("Status"));
                        sensorConnectionEvents(objects, group, sensor, sensorKey("SS001", i),
                                               sensorKey("SS002", i));
                    });
            }

            step = 13;
            if (thresholdReadDue) {
                step = 14;
                objects.link(group).ToSETRequestList(
                    box, followUpEntry(QStringLiteral("0x05M"), box, 1));
            }

            // Water sensors.
            step = 15;
            for (int i = 0; i < 2; ++i) {
                const int index = 4 + i;
                updateInsideSensor(
                    database, group, box, index, now,
                    [&](MFISensorRecord &sensor, ColumnChanges &changed, bool enabled) {
                        // The box reports the connection inverted.
                        QString connection
                            = enabled ? MixBytesToText(replyField(fields, 13 + 2 * i), 1) : NoValue;
                        if (connection == Zero)
                            connection = One;
                        else if (connection == One)
                            connection = Zero;
                        changed.set(sensor.Status, connection, QStringLiteral("Status"));
                        sensorConnectionEvents(objects, group, sensor, sensorKey("SS011", index),
                                               sensorKey("SS012", index));

                        const QString s
                            = enabled ? MixBytesToText(replyField(fields, 14 + 2 * i), 4) : NoValue;
                        alarmStateEvents(objects, group, sensor.SubStatus01, s,
                                         QStringLiteral("SubStatus01"), changed,
                                         sensorKey("SS013", index), sensorKey("SS014", index));
                    });
            }

            // Doors: events only once the box's search is complete.
            step = 16;
            for (int k = 0; k < 4; ++k) {
                const int index = 6 + k;
                updateInsideSensor(
                    database, group, box, index, now,
                    [&](MFISensorRecord &sensor, ColumnChanges &changed, bool enabled) {
                        changed.set(sensor.Status, enabled ? One : Zero, QStringLiteral("Status"));
                        const QString s
                            = enabled ? MixBytesToText(replyField(fields, 18 + k), 1) : NoValue;
                        if (sensor.SubStatus01 != s) {
                            if (mf.SearchStatus == Zero && sensor.SubStatus01 != NoValue) {
                                if (s == Zero)
                                    writeDeviceEvent(objects, group, sensorKey("DR001", index));
                                else if (s == One)
                                    writeDeviceEvent(objects, group, sensorKey("DR002", index));
                            }
                            sensor.SubStatus01 = s;
                            changed.add(QStringLiteral("SubStatus01"));
                        }
                    });
            }

            // Smoke / shock sensors.
            step = 17;
            for (int i = 0; i < 2; ++i) {
                const int index = 2 + i;
                updateInsideSensor(
                    database, group, box, index, now,
                    [&](MFISensorRecord &sensor, ColumnChanges &changed, bool enabled) {
                        changed.set(sensor.Status, enabled ? One : Zero, QStringLiteral("Status"));
                        const QString s
                            = enabled ? MixBytesToText(replyField(fields, 23 + i), 1) : NoValue;
                        alarmStateEvents(objects, group, sensor.SubStatus01, s,
                                         QStringLiteral("SubStatus01"), changed,
                                         sensorKey("SS015", index), sensorKey("SS016", index));
                    });
            }

            // Outside points, in the order of their fields; only the lamps raise events.
            step = 18;
            struct PointField
            {
                int point;
                int field;
            };
            for (const PointField &p : {PointField {0, 27}, PointField {1, 28}, PointField {3, 29},
                                        PointField {4, 31}, PointField {2, 32}}) {
                MFOSensorRecord &output = mfOSensorRecord(group, box, p.point);
                if (output.OSensorID == NoValue)
                    continue;
                ColumnChanges changed;
                const MFOSensorRecord saved = output;
                const bool enabled = output.Enable == One;
                changed.set(output.Status, enabled ? One : Zero, QStringLiteral("Status"));
                const QString s
                    = enabled ? MixBytesToText(replyField(fields, p.field), 1) : NoValue;
                if (output.SubStatus != s) {
                    if (p.point < 2 && mf.SearchStatus == Zero) {
                        if (s == One)
                            writeDeviceEvent(objects, group, sensorKey("SS008", p.point));
                        else if (s == Zero)
                            writeDeviceEvent(objects, group, sensorKey("SS009", p.point));
                    }
                    output.SubStatus = s;
                    changed.add(QStringLiteral("SubStatus"));
                }
                if (!changed.isEmpty())
                    output.LastDateModified = now;
                if (!database.ToSET_MFOSensor(group, box, qint16(p.point), changed.names(),
                                              changed.count()))
                    output = saved;
            }

            step = 19;
            mf.ReplySeen[0] = 1;
            mf.LastReplyTime = now;
            return -1;
        });
}

} // namespace vxt
