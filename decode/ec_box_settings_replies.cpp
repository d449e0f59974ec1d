#include "decode/ec_box_settings_replies.h"

#include "decode/column_changes.h"
#include "decode/decoder_support.h"
#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/model_values.h"
#include "foundation/pending_marks.h"
#include "foundation/procedure_boundary.h"
#include "foundation/reply_fields.h"

#include <array>

namespace vxt {

namespace {

const QString NoValue = noValueText();

// The output reply's selector and the event-mask column d it carries; any other selector
// is column 0.
int maskColumnOf(const QString &selector)
{
    static const std::array<const char16_t *, 12> selectors
        = {u"08", u"09", u"10", u"11", u"21", u"22", u"23", u"24", u"16", u"17", u"01", u"03"};
    for (int d = 0; d < int(selectors.size()); ++d) {
        if (selector == QStringView(selectors[std::size_t(d)]))
            return d;
    }
    return 0;
}

ModelText MFOSensorRecord::*const maskFields[12]
    = {&MFOSensorRecord::Evt01, &MFOSensorRecord::Evt02, &MFOSensorRecord::Evt03,
       &MFOSensorRecord::Evt04, &MFOSensorRecord::Evt05, &MFOSensorRecord::Evt06,
       &MFOSensorRecord::Evt07, &MFOSensorRecord::Evt08, &MFOSensorRecord::Evt09,
       &MFOSensorRecord::Evt10, &MFOSensorRecord::Evt11, &MFOSensorRecord::Evt12};

// Mask field and fixed type of each outside point: lamps 1 and 2, buzzer, beacon, alarm output.
struct OutputPoint
{
    int field;
    const char16_t *type;
};
constexpr OutputPoint outputPoints[MFOSensorCount]
    = {{6, u"0"}, {7, u"0"}, {11, u"1"}, {8, u"2"}, {10, u"3"}};

} // namespace

qint16 toAnalyzeData_HxxMFGN(ManagerObjects &objects, qint16 group, const QString &,
                             const QStringList &fields)
{
    return runProcedure(
        procedureSource(u"toAnalyzeData_HxxMFGN"), qint16(0), [&](qint16 &step) -> qint16 {
            step = 99;
            const QString now = nowText();
            step = 1;
            const qint16 box = replyAddress(fields);
            MFRecord &mf = mfRecord(group, box);
            if (mf.MFID == NoValue)
                return -1;
            step = 2;
            ColumnChanges changed;
            const MFRecord saved = mf;
            const QString code = MixBytesToText(replyField(fields, 5), 16);
            step = 3;
            changed.set(mf.ManufacturingCode, code, QStringLiteral("ManufacturingCode"));
            step = 4;
            if (!changed.isEmpty())
                mf.LastDateModified = now;
            step = 5;
            if (!objects.database().ToSET_MF(group, box, changed.names(), changed.count()))
                mf = saved;
            step = 6;
            mf.ReplySeen[1] = 1;
            return -1;
        });
}

qint16 toAnalyzeData_HxxMFGC(ManagerObjects &objects, qint16 group, const QString &entry,
                             const QStringList &fields)
{
    return runProcedure(
        procedureSource(u"toAnalyzeData_HxxMFGC"), qint16(0), [&](qint16 &step) -> qint16 {
            step = 99;
            const AnsweredEntry answered = readAnsweredEntry(entry);
            const QString now = nowText();
            step = 1;
            const qint16 box = replyAddress(fields);
            MFRecord &mf = mfRecord(group, box);
            if (mf.MFID == NoValue)
                return -1;
            for (int point = 0; point < 2; ++point) {
                step = qint16(2 + point);
                MFOSensorRecord &lamp = mfOSensorRecord(group, box, point);
                ColumnChanges changed;
                const MFOSensorRecord saved = lamp;
                changed.set(lamp.OperationMode, MixBytesToText(replyField(fields, 5 + point), 1),
                            QStringLiteral("OperationMode"));
                ModelText &slot = MFOSensorPendingMarks(group, box, point)[1];
                for (const char *code : {"MFS41", "MFS42", "MFS43"})
                    confirmSetting(objects, group, answered,
                                   deviceKey(QLatin1String(code), box, point), slot);
                if (!changed.isEmpty())
                    lamp.LastDateModified = now;
                if (!objects.database().ToSET_MFOSensor(group, box, qint16(point), changed.names(),
                                                        changed.count()))
                    lamp = saved;
            }
            step = 4;
            mf.ReplySeen[2] = 1;
            return -1;
        });
}

qint16 toAnalyzeData_HxxMFGO(ManagerObjects &objects, qint16 group, const QString &entry,
                             const QStringList &fields)
{
    return runProcedure(
        procedureSource(u"toAnalyzeData_HxxMFGO"), qint16(0), [&](qint16 &step) -> qint16 {
            step = 99;
            const AnsweredEntry answered = readAnsweredEntry(entry);
            step = 1;
            const QString now = nowText();
            step = 2;
            const qint16 box = replyAddress(fields);
            const QString selector = MixBytesToText(replyField(fields, 5), 2);
            step = 3;
            MFRecord &mf = mfRecord(group, box);
            if (mf.MFID == NoValue)
                return -1;
            step = 4;
            const int d = maskColumnOf(selector);
            const QString column = QStringLiteral("Evt") + levelText(d + 1);
            for (int point = 0; point < MFOSensorCount; ++point) {
                step = qint16(5 + point);
                MFOSensorRecord &output = mfOSensorRecord(group, box, point);
                ColumnChanges changed;
                const MFOSensorRecord saved = output;
                QString value = MixBytesToText(replyField(fields, outputPoints[point].field), 1);
                if (value == NoValue)
                    value = QStringLiteral("0");
                changed.set(output.*maskFields[d], value, column);
                ModelText &slot = MFOSensorPendingMarks(group, box, point)[3 + d];
                for (const char *code : {"MSO01", "MSO02"})
                    confirmSetting(objects, group, answered,
                                   deviceKey(QLatin1String(code), box, point, d), slot);
                changed.set(output.Type, QString::fromUtf16(outputPoints[point].type),
                            QStringLiteral("Type"));
                if (!changed.isEmpty())
                    output.LastDateModified = now;
                if (!objects.database().ToSET_MFOSensor(group, box, qint16(point), changed.names(),
                                                        changed.count()))
                    output = saved;
            }
            step = 20;
            mf.ReplySeen[std::size_t(3 + d)] = 1;
            return -1;
        });
}

qint16 toAnalyzeData_HxxMFGS(ManagerObjects &objects, qint16 group, const QString &entry,
                             const QStringList &fields)
{
    return runProcedure(
        procedureSource(u"toAnalyzeData_HxxMFGS"), qint16(0), [&](qint16 &step) -> qint16 {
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
            for (int s = 0; s < 2; ++s) {
                step = qint16(4 + s);
                MFISensorRecord &sensor = mfISensorRecord(group, box, s);
                ColumnChanges changed;
                const MFISensorRecord saved = sensor;

                // What the sensor reports decides which thresholds the reply may carry; the
                // alerts are the manager's own and only get their defaults here.
                QString temperature = NoValue;
                QString humidity = NoValue;
                QString alert01 = sensor.Alert01;
                QString alert02 = sensor.Alert02;
                if (sensor.Enable != u"1") {
                    alert01 = NoValue;
                    alert02 = NoValue;
                } else if (sensor.SubStatus01 != NoValue) {
                    temperature = MixBytesToText(replyField(fields, 6 + 2 * s), 4);
                    if (alert01 == NoValue)
                        alert01 = QStringLiteral("0000");
                    if (sensor.SubStatus02 == NoValue) {
                        alert02 = NoValue;
                    } else {
                        humidity = MixBytesToText(replyField(fields, 7 + 2 * s), 3);
                        if (alert02 == NoValue)
                            alert02 = QStringLiteral("000");
                    }
                }

                MarkSlots<8> &marks = MFISensorPendingMarks(group, box, s);
                changed.set(sensor.Alarm01, temperature, QStringLiteral("Alarm01"));
                confirmSetting(objects, group, answered, deviceKey(QStringLiteral("SSS02"), box, s),
                               marks[2]);
                changed.set(sensor.Alert01, alert01, QStringLiteral("Alert01"));
                changed.set(sensor.Alarm02, humidity, QStringLiteral("Alarm02"));
                confirmSetting(objects, group, answered, deviceKey(QStringLiteral("SSS04"), box, s),
                               marks[3]);
                changed.set(sensor.Alert02, alert02, QStringLiteral("Alert02"));
                if (!changed.isEmpty())
                    sensor.LastDateModified = now;
                if (!objects.database().ToSET_MFISensor(group, box, qint16(s), changed.names(),
                                                        changed.count()))
                    sensor = saved;
            }
            step = 20;
            mf.ReplySeen[14] = 1;
            return -1;
        });
}

} // namespace vxt
