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

// What every step of one status reply works with.
struct StatusReply
{
    ManagerObjects &objects;
    qint16 group;
    qint16 box;
    U_Database &database;
    const QStringList &fields;
    QString now;
    MFRecord &mf;

    QString key(const char *code, int index) const
    {
        return deviceKey(QLatin1String(code), box, index);
    }
    AlarmCodes codes(const char16_t *back, const char16_t *one, const char16_t *two,
                     int index) const
    {
        return {{back, one, two, nullptr}, box, index};
    }
    // A field of the reply as text of n characters, or no value for a disabled sensor.
    QString text(bool enabled, int field, int n) const
    {
        return enabled ? MixBytesToText(replyField(fields, field), n) : NoValue;
    }
};

// Search status, and the reconnection of a box whose search has completed.
void updateBoxRecord(StatusReply &reply, qint16 &step)
{
    MFRecord &mf = reply.mf;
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
            writeEventAndMail(reply.objects, reply.group,
                              QStringLiteral("MF002") + levelText(reply.box));
        }
        step = 10;
        mf.PrevState = -1;
        mf.MFStatus = One;
        changed.add(QStringLiteral("MFStatus"));
    }
    step = 11;
    if (!changed.isEmpty())
        mf.LastDateModified = reply.now;
    if (!reply.database.ToSET_MF(reply.group, reply.box, changed.names(), changed.count()))
        mf = saved;
}

// The two TH sensors: temperature and humidity with their states; true when a sensor that
// had no reading has one now, so that its thresholds are read.
bool updateTHSensors(StatusReply &reply)
{
    bool thresholdReadDue = false;
    for (int i = 0; i < 2; ++i) {
        updateInsideSensor(
            reply.database, reply.group, reply.box, i, reply.now,
            [&](MFISensorRecord &sensor, ColumnChanges &changed, bool enabled) {
                const QString t = reply.text(enabled, 6 + 2 * i, 4);
                if (sensor.Reading01 != t) {
                    if (sensor.Reading01 == NoValue || sensor.Reading01 == u"----")
                        thresholdReadDue = true;
                    sensor.Reading01 = t;
                    changed.add(QStringLiteral("Reading01"));
                }
                const QString s = thState(reply.text(enabled, 5 + 2 * i, 1), sensor.Reading01,
                                          sensor.Alert01, QStringLiteral("0000"));
                alarmStateEvents(reply.objects, reply.group, sensor.SubStatus01, s,
                                 QStringLiteral("SubStatus01"), changed,
                                 reply.codes(u"SS003", u"SS004", u"SS005", i));

                const QString h = reply.text(enabled, 10 + 2 * i, 3);
                if (sensor.Reading02 != h) {
                    if (sensor.Reading02 == NoValue || sensor.Reading02 == u"---")
                        thresholdReadDue = true;
                    sensor.Reading02 = h;
                    changed.add(QStringLiteral("Reading02"));
                }
                const QString s2 = thState(reply.text(enabled, 9 + 2 * i, 1), sensor.Reading02,
                                           sensor.Alert02, QStringLiteral("000"));
                alarmStateEvents(reply.objects, reply.group, sensor.SubStatus02, s2,
                                 QStringLiteral("SubStatus02"), changed,
                                 reply.codes(u"SS010", u"SS006", u"SS007", i));

                const QString status
                    = (sensor.SubStatus01 != NoValue || sensor.SubStatus02 != NoValue)
                    ? One
                    : (enabled ? Zero : NoValue);
                changed.set(sensor.Status, status, QStringLiteral("Status"));
                sensorConnectionEvents(reply.objects, reply.group, sensor, reply.key("SS001", i),
                                       reply.key("SS002", i));
            });
    }
    return thresholdReadDue;
}

void updateWaterSensors(StatusReply &reply)
{
    for (int i = 0; i < 2; ++i) {
        const int index = 4 + i;
        updateInsideSensor(
            reply.database, reply.group, reply.box, index, reply.now,
            [&](MFISensorRecord &sensor, ColumnChanges &changed, bool enabled) {
                // The box reports the connection inverted.
                QString connection = reply.text(enabled, 13 + 2 * i, 1);
                if (connection == Zero)
                    connection = One;
                else if (connection == One)
                    connection = Zero;
                changed.set(sensor.Status, connection, QStringLiteral("Status"));
                sensorConnectionEvents(reply.objects, reply.group, sensor,
                                       reply.key("SS011", index), reply.key("SS012", index));

                alarmStateEvents(reply.objects, reply.group, sensor.SubStatus01,
                                 reply.text(enabled, 14 + 2 * i, 4), QStringLiteral("SubStatus01"),
                                 changed, reply.codes(u"SS013", u"SS014", nullptr, index));
            });
    }
}

// Doors: events only once the box's search is complete.
void updateDoors(StatusReply &reply)
{
    for (int k = 0; k < 4; ++k) {
        const int index = 6 + k;
        updateInsideSensor(
            reply.database, reply.group, reply.box, index, reply.now,
            [&](MFISensorRecord &sensor, ColumnChanges &changed, bool enabled) {
                changed.set(sensor.Status, enabled ? One : Zero, QStringLiteral("Status"));
                const QString s = reply.text(enabled, 18 + k, 1);
                if (sensor.SubStatus01 != s) {
                    if (reply.mf.SearchStatus == Zero && sensor.SubStatus01 != NoValue) {
                        if (s == Zero)
                            writeDeviceEvent(reply.objects, reply.group, reply.key("DR001", index));
                        else if (s == One)
                            writeDeviceEvent(reply.objects, reply.group, reply.key("DR002", index));
                    }
                    sensor.SubStatus01 = s;
                    changed.add(QStringLiteral("SubStatus01"));
                }
            });
    }
}

void updateSmokeShockSensors(StatusReply &reply)
{
    for (int i = 0; i < 2; ++i) {
        const int index = 2 + i;
        updateInsideSensor(
            reply.database, reply.group, reply.box, index, reply.now,
            [&](MFISensorRecord &sensor, ColumnChanges &changed, bool enabled) {
                changed.set(sensor.Status, enabled ? One : Zero, QStringLiteral("Status"));
                alarmStateEvents(reply.objects, reply.group, sensor.SubStatus01,
                                 reply.text(enabled, 23 + i, 1), QStringLiteral("SubStatus01"),
                                 changed, reply.codes(u"SS015", u"SS016", nullptr, index));
            });
    }
}

// Outside points, in the order of their fields; only the lamps raise events.
void updateOutsidePoints(StatusReply &reply)
{
    struct PointField
    {
        int point;
        int field;
    };
    for (const PointField &p : {PointField {0, 27}, PointField {1, 28}, PointField {3, 29},
                                PointField {4, 31}, PointField {2, 32}}) {
        MFOSensorRecord &output = mfOSensorRecord(reply.group, reply.box, p.point);
        if (output.OSensorID == NoValue)
            continue;
        ColumnChanges changed;
        const MFOSensorRecord saved = output;
        const bool enabled = output.Enable == One;
        changed.set(output.Status, enabled ? One : Zero, QStringLiteral("Status"));
        const QString s = reply.text(enabled, p.field, 1);
        if (output.SubStatus != s) {
            if (p.point < 2 && reply.mf.SearchStatus == Zero) {
                if (s == One)
                    writeDeviceEvent(reply.objects, reply.group, reply.key("SS008", p.point));
                else if (s == Zero)
                    writeDeviceEvent(reply.objects, reply.group, reply.key("SS009", p.point));
            }
            output.SubStatus = s;
            changed.add(QStringLiteral("SubStatus"));
        }
        if (!changed.isEmpty())
            output.LastDateModified = reply.now;
        if (!reply.database.ToSET_MFOSensor(reply.group, reply.box, qint16(p.point),
                                            changed.names(), changed.count()))
            output = saved;
    }
}

} // namespace

qint16 toAnalyzeData_HxxMFIO(ManagerObjects &objects, qint16 group, const QString &,
                             const QStringList &fields)
{
    static const QString source = procedureSource(u"toAnalyzeData_HxxMFIO");
    return runProcedure(source, qint16(0), [&](qint16 &step) -> qint16 {
        step = 99;
        const QString now = nowText();
        step = 1;
        const qint16 box = replyAddress(fields);
        step = 2;
        MFRecord &mf = mfRecord(group, box);
        if (mf.MFID == NoValue)
            return -1;
        StatusReply reply {objects, group, box, objects.database(), fields, now, mf};

        step = 3;
        updateBoxRecord(reply, step);

        step = 12;
        const bool thresholdReadDue = updateTHSensors(reply);

        step = 13;
        if (thresholdReadDue) {
            step = 14;
            objects.link(group).ToSETRequestList(box,
                                                 followUpEntry(QStringLiteral("0x05M"), box, 1));
        }

        step = 15;
        updateWaterSensors(reply);
        step = 16;
        updateDoors(reply);
        step = 17;
        updateSmokeShockSensors(reply);
        step = 18;
        updateOutsidePoints(reply);

        step = 19;
        mf.ReplySeen[0] = 1;
        mf.LastReplyTime = now;
        return -1;
    });
}

} // namespace vxt
