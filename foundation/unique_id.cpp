#include "foundation/unique_id.h"

#include "foundation/random_source.h"

#include <cmath>

namespace vxt {

QString randomDigitGroup(double r)
{
    // nearbyint follows the default rounding mode: halves go to the even number.
    const int value = static_cast<int>(std::nearbyint(r * 100.0));
    return QStringLiteral("%1").arg(value, 3, 10, QLatin1Char('0'));
}

QString AppendRandomDigits(qint16 count, const QString &prefix)
{
    QString id = prefix;
    for (qint16 i = 0; i < count; ++i)
        id += randomDigitGroup(randomUnit());
    return id;
}

} // namespace vxt
