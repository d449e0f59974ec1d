#pragma once

#include <QString>

namespace vxt {

// Device states as the words of reports and alarm mails. The arguments are the raw
// one-character codes; each test is an exact comparison, so "" is neither "0" nor "1".

QString ConnStatusText(const QString &enable, const QString &status);
QString PDUConnStatusText(const QString &enable, const QString &status);
QString FanConnStatusText(const QString &enable, const QString &status);
QString ConnAlarmStatusText(const QString &enable, const QString &status, const QString &alarm);
QString ConnAlarmStatusText2(const QString &enable, const QString &status,
                             const QString &firstAlarm, const QString &secondAlarm);
// Only the enable counts; status and alarm are taken for the callers' sake.
QString EnableConnText(const QString &enable, const QString &status, const QString &alarm);
QString DoorStatusText(const QString &enable, const QString &status, const QString &doorState);
QString OnOffText(const QString &state);
QString CircuitStatusText(const QString &circuitStatus, const QString &breakerStatus,
                          const QString &loadStatus);
QString FanSpeedText(const QString &speed);
QString FanStatusText(const QString &connection, const QString &failure, const QString &onOff,
                      const QString &speed);

} // namespace vxt
