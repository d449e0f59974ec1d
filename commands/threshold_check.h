#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vxt {

// Alarm, alert and low of one target, in this order; "0" switches the alert or the low off.
enum : int {
    ThresholdAlarm = 0,
    ThresholdAlert = 1,
    ThresholdLow = 2,
};

// Validates a threshold triple against the maximum: the alarm 1..maximum, an alert that is on
// 1..below the alarm, a low that is on 1..below the alert (below the alarm while the alert is
// off). When it passes, each of the three texts becomes its number zero-filled to the width
// ("25" with width 3 is "025") and the result is True. A rejected triple, or a text that is no
// 16-bit number (logged as ERROR_ToCHECK_Threshold), gives False and leaves the triple as it
// was.
bool ToCHECK_Threshold(qint16 width, const QString &maximum, QStringList &triple);

// Field n of a threshold request, or the stand-in where the front end left the humidity field
// empty.
QString humidityField(const QStringList &fields, int n, const QString &standIn);

} // namespace vxt
