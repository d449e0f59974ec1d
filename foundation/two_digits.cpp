#include "foundation/two_digits.h"

#include <array>

namespace vxt {

namespace {

// "00" to "99" one after the other. The texts of levels and indexes go into every key and
// command of every reply, so they are read from here, never allocated.
constexpr std::array<char16_t, 200> everyTwoDigits = [] {
    std::array<char16_t, 200> digits {};
    for (int n = 0; n < 100; ++n) {
        digits[size_t(2 * n)] = char16_t(u'0' + n / 10);
        digits[size_t(2 * n + 1)] = char16_t(u'0' + n % 10);
    }
    return digits;
}();

// The last two decimal digits of a number 0 or more.
QString lastTwoOf(int number)
{
    const size_t at = size_t(2 * (number % 100));
    return QString::fromRawData(reinterpret_cast<const QChar *>(everyTwoDigits.data() + at), 2);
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
