#include "foundation/two_digits.h"

namespace vxt {

QString twoDigits(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

QString lastTwoDigits(const QString &text)
{
    return (QStringLiteral("00") + text).right(2);
}

QString levelText(int level)
{
    return lastTwoDigits(QString::number(level));
}

QString twoDigitLevel(int position)
{
    return levelText(position + 1);
}

} // namespace vxt
