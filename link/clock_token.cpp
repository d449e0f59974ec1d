#include "link/clock_token.h"
#include "foundation/date_text.h"

namespace vxt {

QString pduClockText(const QDateTime &time)
{
    // Qt counts Monday 1 to Sunday 7; the PDU counts Sunday 0 to Saturday 6.
    const int weekday = time.date().dayOfWeek() % 7;
    const QString digits = DateDigitsText(time);
    return (digits.size() == 14 ? digits.mid(2) : time.toString(QStringLiteral("yyMMddHHmmss")))
        + QString::number(weekday);
}

QString fanClockText(const QDateTime &time)
{
    return DateDigitsText(time);
}

} // namespace vxt
