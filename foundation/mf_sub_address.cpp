#include "foundation/mf_sub_address.h"

namespace vxt {

QString GetMFSubAddress(const QString &kind, int index)
{
    int number = 0;
    if (kind == QLatin1String("MF")) {
        if (index == 1)
            number = 1;
    } else if (kind == QLatin1String("ISensor")) {
        if (index >= 0 && index <= 9)
            number = index + 2;
    } else if (kind == QLatin1String("OSensor")) {
        if (index == 0 || index == 1)
            number = index + 12;
    }
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

} // namespace vxt
