#include "link/clock_token.h"

namespace vxt {

QString pduClockText(const QDateTime &time)
{
    // Qt counts Monday 1 to Sunday 7; the PDU counts Sunday 0 to Saturday 6.
    const int weekday = time.date().dayOfWeek() % 7;
    return time.toString(QStringLiteral("yyMMddHHmmss")) + QString::number(weekday);
}

QString fanClockText(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyyMMddHHmmss"));
}

} // namespace vxt
