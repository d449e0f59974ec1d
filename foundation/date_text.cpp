#include "foundation/date_text.h"

#include "platform/clock.h"

namespace vxt {

namespace {
QString padded(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}
} // namespace

QString DateToText(const QDateTime &value, qint16 mode)
{
    if (!value.isValid() || mode < 0 || mode > 2)
        return QString();
    const QDate date = value.date();
    const QTime time = value.time();
    const QString datePart = padded(date.year(), 4) + QLatin1Char('/') + padded(date.month(), 2)
        + QLatin1Char('/') + padded(date.day(), 2);
    const QString timePart = padded(time.hour(), 2) + QLatin1Char(':') + padded(time.minute(), 2)
        + QLatin1Char(':') + padded(time.second(), 2);
    switch (mode) {
    case 0:
        return datePart + QLatin1Char(' ') + timePart;
    case 1:
        return datePart;
    default:
        return timePart;
    }
}

QString nowText()
{
    return DateToText(Clock::now(), 0);
}

QString yesterdayText()
{
    return DateToText(Clock::now().addDays(-1), 0);
}

} // namespace vxt
