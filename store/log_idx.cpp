#include "store/log_idx.h"

#include "foundation/date_text.h"
#include "foundation/random_source.h"

#include <cmath>

namespace vxt {

QString logIdxOf(const QDateTime &moment, const std::array<double, 3> &draws)
{
    QString key = DateDigitsText(moment);
    for (double r : draws) {
        // nearbyint follows the default rounding mode: halves go to the even number.
        key += QString::number(static_cast<int>(std::nearbyint(r * 100.0)));
    }
    key += QString(LogIdxLength, QLatin1Char('0'));
    key.truncate(LogIdxLength);
    return key;
}

QString ToMake_LogIdx(const QDateTime &moment)
{
    // The one sequence is never re-seeded, so keys drawn within one second still differ.
    const double first = randomUnit();
    const double second = randomUnit();
    const double third = randomUnit();
    return logIdxOf(moment, {first, second, third});
}

} // namespace vxt
