/*
 * Picks a display word by testing one-character codes in order of precedence, the first match
 * winning. An empty or unknown code fails the exact tests and ends in a fallback word that differs
 * by function, such as Connected for a link and OFF for a speed. The PDU and fan link texts share
 * one rule, the one-alarm text goes through the two-alarm one, and both fan texts draw their speed
 * words from one helper. No state is kept, so calls may come in any order.
 */
#include "foundation/status_texts.h"

namespace vxt {

namespace {

inline bool is(const QString &code, char16_t c)
{
    // The size is tested first, so code[0] is not read on an empty text. "01" does not match '1'.
    return code.size() == 1 && code[0] == c;
}

QString speedWord(const QString &speed)
{
    if (is(speed, u'1'))
        return QStringLiteral("Normal");
    if (is(speed, u'2'))
        return QStringLiteral("High");
    if (is(speed, u'3'))
        return QStringLiteral("Max.");
    return QStringLiteral("OFF");
}

} // namespace

QString ConnStatusText(const QString &enable, const QString &status)
{
    if (is(enable, u'0'))
        return QStringLiteral("Disabled");
    if (is(status, u'0'))
        return QStringLiteral("Disconnected");
    return QStringLiteral("Connected");
}

QString PDUConnStatusText(const QString &enable, const QString &status)
{
    return ConnStatusText(enable, status);
}

QString FanConnStatusText(const QString &enable, const QString &status)
{
    return ConnStatusText(enable, status);
}

QString ConnAlarmStatusText(const QString &enable, const QString &status, const QString &alarm)
{
    // The constant "0" stands for a second alarm at rest, so the first alarm alone decides.
    return ConnAlarmStatusText2(enable, status, alarm, QStringLiteral("0"));
}

QString ConnAlarmStatusText2(const QString &enable, const QString &status,
                             const QString &firstAlarm, const QString &secondAlarm)
{
    if (is(enable, u'0'))
        return QStringLiteral("Disabled");
    if (is(status, u'0'))
        return QStringLiteral("Disconnected");
    // Whatever is not exactly "0" counts as an alarm: alarms "" and "0" on a connected device give
    // "Alarm".
    if (!is(firstAlarm, u'0') || !is(secondAlarm, u'0'))
        return QStringLiteral("Alarm");
    return QStringLiteral("Connected");
}

QString EnableConnText(const QString &enable, const QString &, const QString &)
{
    return is(enable, u'0') ? QStringLiteral("Disabled") : QStringLiteral("Connected");
}

QString DoorStatusText(const QString &enable, const QString &status, const QString &doorState)
{
    if (is(enable, u'0') || is(status, u'0'))
        return QStringLiteral("Disabled");
    return is(doorState, u'0') ? QStringLiteral("Closed") : QStringLiteral("Opened");
}

QString OnOffText(const QString &state)
{
    return is(state, u'1') ? QStringLiteral("ON") : QStringLiteral("OFF");
}

QString CircuitStatusText(const QString &circuitStatus, const QString &breakerStatus,
                          const QString &loadStatus)
{
    if (!is(circuitStatus, u'1'))
        return QStringLiteral("-");
    if (!is(breakerStatus, u'0'))
        return QStringLiteral("Circuit breaker tripped");
    if (is(loadStatus, u'1'))
        return QStringLiteral("Amp. alarm");
    if (is(loadStatus, u'2'))
        return QStringLiteral("Amp. rising alert");
    if (is(loadStatus, u'3'))
        return QStringLiteral("Amp. low alert");
    return QStringLiteral("Normal");
}

QString FanSpeedText(const QString &speed)
{
    return speedWord(speed);
}

QString FanStatusText(const QString &connection, const QString &failure, const QString &onOff,
                      const QString &speed)
{
    if (is(connection, u'0'))
        return QStringLiteral("Failure");
    // Off is tested before failure: connection "1", failure "1", onOff "0" gives "OFF". A
    // connection of "0" comes before both.
    if (is(onOff, u'0'))
        return QStringLiteral("OFF");
    if (is(failure, u'1'))
        return QStringLiteral("Failure");
    return speedWord(speed);
}

} // namespace vxt
