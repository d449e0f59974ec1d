#include "foundation/two_digits.h"

namespace vxt {

namespace {

// The last two decimal digits of a number 0 or more.
QString lastTwoOf(int number)
{
    const char16_t digits[2] = {char16_t(u'0' + number / 10 % 10), char16_t(u'0' + number % 10)};
    return QString(reinterpret_cast<const QChar *>(digits), 2);
}

} // namespace

QString twoDigits(int number)
{
    if (number >= 0 && number < 100)
        return lastTwoOf(number);
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

QString lastTwoDigits(const QString &text)
{
    return (QStringLiteral("00") + text).right(2);
}

QString levelText(int level)
{
    if (level >= 0)
        return lastTwoOf(level);
    return lastTwoDigits(QString::number(level));
}

QString twoDigitLevel(int position)
{
    return levelText(position + 1);
}

} // namespace vxt
