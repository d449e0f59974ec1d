#include "decode/fan_unit_status_reply.h"

#include "decode/column_changes.h"
#include "decode/decoder_support.h"
#include "foundation/alert_reached.h"
#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/frame_notation.h"
#include "foundation/model_values.h"
#include "foundation/pending_marks.h"
#include "foundation/procedure_boundary.h"
#include "foundation/reply_fields.h"

namespace vxt {

namespace {

const QString NoValue = noValueText();
const QString Zero = QStringLiteral("0");
const QString One = QStringLiteral("1");
const QString Two = QStringLiteral("2");

} // namespace

qint16 toAnalyzeData_F25FAGR(ManagerObjects &objects, qint16 group, qint16 box,
                             const QString &entry, QStringList &fields, QString &recreated)
{
    return runProcedure(
        procedureSource(u"toAnalyzeData_F25FAGR"), qint16(0), [&](qint16 &step) -> qint16 {
            step = 99;
            const AnsweredEntry answered = readAnsweredEntry(entry);
            const QString now = nowText();
            U_Database &database = objects.database();
            const QString boxKey = levelText(box);

            qint16 unit = 0;
            bool rebuilt = false;
            for (;;) {
                step = 1;
                unit = replyAddress(fields);
                step = 2;
                FanUnitRecord &fu = fanUnitRecord(group, box, unit);
                ColumnChanges changed;
                const FanUnitRecord saved = fu;
                const bool wasUnconfigured = fu.FanUnitID == NoValue;
                fu.MFID = mfRecord(group, box).MFID;
                fu.FanUnitLevel = levelText(unit + 1);
                fu.FanUnitID = fu.MFID + fu.FanUnitLevel;
                const QString unitKey = boxKey + levelText(unit);

                step = 3;
                const QString code = MixBytesToText(replyField(fields, 19), 8);
                bool recreate = false;
                if (fu.ManufacturingCode != code) {
                    recreate = !wasUnconfigured;
                    fu.ManufacturingCode = code;
                    changed.add(QStringLiteral("ManufacturingCode"));
                }
                if (recreate && !rebuilt) {
                    // Another unit at this position: it starts as a new device.
                    step = 4;
                    database.ToDEL_FanUnitSensor(group, box, unit);
                    database.ToDEL_FanUnitFan(group, box, unit);
                    ResetFanUnit(group, box, unit);
                    fu.Enable = One;
                    fu.StatusSeen = -1;
                    recreated = One;
                    rebuilt = true;
                    continue;
                }

                step = 5;
                changed.set(fu.RealTimeClock, MixTextToDateTime(replyField(fields, 5)),
                            QStringLiteral("RealTimeClock"));
                step = 6;
                QString search = Zero;
                for (qint16 seen : fu.ReplySeen) {
                    if (seen == 0) {
                        search = One;
                        break;
                    }
                }
                changed.set(fu.SearchStatus, search, QStringLiteral("SearchStatus"));
                step = 7;
                if (fu.SearchStatus == Zero && fu.FanUnitStatus != One) {
                    if (fu.FanUnitStatus == Zero && fu.PrevState == 0)
                        writeEventAndMail(objects, group, QStringLiteral("FU002") + unitKey);
                    fu.PrevState = -1;
                    fu.FanUnitStatus = One;
                    changed.add(QStringLiteral("FanUnitStatus"));
                }
                step = 8;
                changed.set(fu.CFM, MixBitPair5(replyField(fields, 14)), QStringLiteral("CFM"));
                step = 9;
                for (const char16_t *c : {u"FFS03", u"FFS04", u"FFS05"})
                    confirmSetting(objects, group, answered, {c, box, unit},
                                   FanUnitPendingMarks(group, box, unit)[4]);
                step = 10;
                if (fu.SearchStatus == Zero) {
                    const qsizetype fitted
                        = fu.FanUnitInfoText.size() - fu.FanUnitInfoText.count(Zero);
                    changed.set(fu.TotalNumberOfFan, QString::number(fitted),
                                QStringLiteral("TotalNumberOfFan"));
                }
                step = 11;
                if (!changed.isEmpty())
                    fu.LastDateModified = now;
                if (!database.ToSET_FanUnit(group, box, unit, changed.names(), changed.count()))
                    fu = saved;
                break;
            }

            FanUnitRecord &fu = fanUnitRecord(group, box, unit);
            const QString unitKey = boxKey + levelText(unit);
            step = 12;
            // A rebuilt unit whose write failed is back to its reset record.
            if (fu.FanUnitID == NoValue)
                return -1;

            step = 13;
            if (fu.SearchStatus == Zero) {
                int k = 0;
                for (int i = 0; i < FanUnitFanCount; ++i) {
                    if (fu.FanUnitInfoText.mid(i, 1) != One)
                        continue;
                    FanUnitFanRecord &fan = fanUnitFanRecord(group, box, unit, k);
                    ColumnChanges changed;
                    const FanUnitFanRecord saved = fan;
                    fan.FanUnitID = fu.FanUnitID;
                    fan.FanLevel = levelText(k + 1);
                    fan.FanID = fan.FanUnitID + fan.FanLevel;
                    fan.FanAuxText = QString::number(i);
                    const QString fanKey = unitKey + levelText(k);

                    QString event;
                    const QString connection = MixBitAt(replyField(fields, 16), i);
                    if (fan.FanConnection != connection) {
                        if (connection == Zero)
                            event = QStringLiteral("FF002");
                        fan.FanConnection = connection;
                        changed.add(QStringLiteral("FanConnection"));
                    }
                    const QString failure = MixNibbleBitPair(replyField(fields, 17), i, 0);
                    if (fan.FanStatus != failure) {
                        if (fan.FanConnection != Zero) {
                            if (failure == Zero && fan.FanStatus != NoValue)
                                event = QStringLiteral("FF001");
                            else if (failure == One)
                                event = QStringLiteral("FF002");
                        }
                        fan.FanStatus = failure;
                        changed.add(QStringLiteral("FanStatus"));
                    }
                    if (event == u"FF002")
                        writeDeviceEvent(objects, group, event + fanKey);
                    else if (event == u"FF001")
                        writeEventAndMail(objects, group, event + fanKey);
                    if (fan.FanConnection == Zero || fan.FanStatus == One)
                        sendAlarmMail(objects, group, QStringLiteral("FF002") + fanKey);

                    const QString speed = MixNibbleBitPair(replyField(fields, 17), i, 1);
                    changed.set(fan.FanOnOff, FlagText01(speed), QStringLiteral("FanOnOff"));
                    for (const char16_t *c : {u"FFS01", u"FFS02", u"FFS08", u"FFS09"})
                        confirmSetting(objects, group, answered, {c, box, unit, k},
                                       FanUnitFanPendingMarks(group, box, unit, k)[0]);
                    changed.set(fan.FanSpeed, speed, QStringLiteral("FanSpeed"));
                    if (!changed.isEmpty())
                        fan.LastDateModified = now;
                    if (!database.ToSET_FanUnitFan(group, box, unit, qint16(k), changed.names(),
                                                   changed.count()))
                        fan = saved;
                    ++k;
                }
            }

            step = 14;
            if (fu.FanUnitID == NoValue)
                return -1;
            step = 15;
            {
                FanUnitSensorRecord &sensor = fanUnitSensorRecord(group, box, unit, 0);
                MarkSlots<6> &marks = FanUnitSensorPendingMarks(group, box, unit, 0);
                ColumnChanges changed;
                const FanUnitSensorRecord saved = sensor;
                sensor.FanUnitID = fu.FanUnitID;
                sensor.SensorLevel = QStringLiteral("01");
                sensor.SensorID = sensor.FanUnitID + sensor.SensorLevel;
                const QString sensorKey = unitKey + QStringLiteral("00");

                const QString control = MixBitsMid(replyField(fields, 14), 4, 1);
                if (sensor.SensorControl != control) {
                    // Switched on again: its connection is reported afresh.
                    if (sensor.SensorControl == Zero)
                        sensor.PrevState = -1;
                    sensor.SensorControl = control;
                    changed.add(QStringLiteral("SensorControl"));
                }
                for (const char16_t *c : {u"FSS01", u"FSS02"})
                    confirmSetting(objects, group, answered, {c, box, unit, 0}, marks[0]);
                changed.set(sensor.CFMDriven, MixBitsMid(replyField(fields, 13), 7, 1),
                            QStringLiteral("CFMDriven"));
                for (const char16_t *c : {u"FSS04", u"FSS05"})
                    confirmSetting(objects, group, answered, {c, box, unit, 0}, marks[1]);

                QString status;
                QString alert;
                if (sensor.SensorControl != Zero) {
                    if (MixBytesToText(replyField(fields, 7), 4) == u"----") {
                        replyField(fields, 9) = noValueField();
                        status = Zero;
                    } else {
                        status = One;
                    }
                    alert = sensor.TempAlert == NoValue ? QStringLiteral("0000")
                                                        : sensor.TempAlert.toString();
                } else {
                    replyField(fields, 7) = noValueField();
                    replyField(fields, 9) = noValueField();
                    status = NoValue;
                    alert = NoValue;
                }
                changed.set(sensor.TempAlert, alert, QStringLiteral("TempAlert"));
                changed.set(sensor.SensorStatus, status, QStringLiteral("SensorStatus"));

                connectionEvents(objects, group, sensor.SensorStatus, sensor.PrevState,
                                 sensor.SensorControl == One, QStringLiteral("FS001") + sensorKey,
                                 QStringLiteral("FS002") + sensorKey);

                changed.set(sensor.TempReading, MixBytesToText(replyField(fields, 7), 4),
                            QStringLiteral("TempReading"));
                changed.set(sensor.TempAlarm, MixBytesToText(replyField(fields, 9), 4),
                            QStringLiteral("TempAlarm"));
                confirmSetting(objects, group, answered, {u"FSS06", box, unit, 0}, marks[3]);

                QString reading = MixBitsMid(replyField(fields, 14), 1, 1);
                if (reading == Zero && sensor.TempAlert != u"0000" && sensor.TempAlert != NoValue
                    && ToCHECK_AlertReached(sensor.TempReading, sensor.TempAlert))
                    reading = Two;
                alarmStateEvents(objects, group, sensor.TempReadingStatus, reading,
                                 QStringLiteral("TempReadingStatus"), changed,
                                 QStringLiteral("FS003") + sensorKey,
                                 QStringLiteral("FS004") + sensorKey,
                                 QStringLiteral("FS005") + sensorKey);

                if (!changed.isEmpty())
                    sensor.LastDateModified = now;
                if (!database.ToSET_FanUnitSensor(group, box, unit, 0, changed.names(),
                                                  changed.count()))
                    sensor = saved;
            }

            step = 16;
            fu.ReplySeen[0] = 1;
            fu.LastReplyTime = now;
            return -1;
        });
}

} // namespace vxt
