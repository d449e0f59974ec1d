#include "commands/threshold_check.h"

#include "foundation/model_values.h"
#include "foundation/procedure_boundary.h"
#include "foundation/request_record.h"
#include "store/device_table.h"

namespace vxt {

namespace {

QString element(const QStringList &triple, int n)
{
    if (n >= triple.size())
        throw IndexOutOfRange();
    return triple.at(n);
}

QString zeroFilled(qint16 value, qint16 width)
{
    // Value 7 with width 3 gives "000007", cut to its last three characters, "007". The maximum
    // must not have more digits than the width, or leading digits would be cut off.
    return (QStringLiteral("00000") + QString::number(value)).right(width);
}

} // namespace

bool ToCHECK_Threshold(qint16 width, const QString &maximum, QStringList &triple)
{
    return runProcedure(procedureSource(u"ToCHECK_Threshold"), false, [&](qint16 &step) {
        step = 99;
        const qint16 alarm = levelToInt16(element(triple, ThresholdAlarm));
        if (alarm < 1 || alarm > levelToInt16(maximum))
            return false;

        step = 1;
        const qint16 alert = levelToInt16(element(triple, ThresholdAlert));
        step = 2;
        if (alert != 0 && (alert < 1 || alert >= alarm))
            return false;

        step = 4;
        const qint16 low = levelToInt16(element(triple, ThresholdLow));
        step = 5;
        if (low != 0) {
            // With alarm 40 and low 35, an alert of 0 lets the low pass, while an alert of 30
            // rejects it.
            if (alert == 0) {
                step = 6;
                if (low < 1 || low >= alarm)
                    return false;
            } else {
                step = 8;
                if (low < 1 || low >= alert)
                    return false;
            }
        }

        step = 10;
        // Writing starts only after all three have passed, so a rejection cannot leave a
        // half-changed triple.
        triple[ThresholdAlarm] = zeroFilled(alarm, width);
        triple[ThresholdAlert] = zeroFilled(alert, width);
        triple[ThresholdLow] = zeroFilled(low, width);
        return true;
    });
}

QString humidityField(const QStringList &fields, int n, const QString &standIn)
{
    const QString text = requestField(fields, n);
    return text == noValueText() ? standIn : text;
}

} // namespace vxt
