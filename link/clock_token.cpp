#include "link/clock_token.h"
#include "foundation/date_text.h"

namespace vxt {

QString pduClockText(const QDateTime &time)
{
    // Qt counts Monday 1 to Sunday 7; the PDU counts Sunday 0 to Saturday 6.
    const int weekday = time.date().dayOfWeek() % 7;
    // The year's last two digits on: "YYMMDDHHNNSS".
    return DateDigitsText(time).right(12) + QString::number(weekday);
}

QString fanClockText(const QDateTime &time)
{
    return DateDigitsText(time);
}

} // namespace vxt
