#include "foundation/reading_texts.h"

#include "platform/failure.h"

#include <initializer_list>

namespace vxt {

namespace {

bool isNoValue(const QString &reading, int width)
{
    if (reading == u'-')
        return true;
    return reading.size() == width && reading.count(u'-') == width;
}

// Sums are kept exact in units of 1e-20, so "0.35" and the like round as written and not as
// their nearest binary fraction.
using Fixed = __int128;
constexpr int kFractionDigits = 20;
constexpr int kIntegerDigits = 17; // six such values still fit into Fixed

constexpr Fixed power10(int n)
{
    Fixed p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// The leading decimal number of the text (sign, digits, point, digits); 0 when the text
// does not begin with one. False when the integer part is too long to be held.
bool leadingNumber(const QString &text, Fixed &value)
{
    const QChar *p = text.constData();
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool negative = false;
    if (i < n && (p[i] == u'-' || p[i] == u'+'))
        negative = p[i++] == u'-';

    Fixed integer = 0;
    int integerDigits = 0;
    bool anyDigit = false;
    for (; i < n && p[i].unicode() >= u'0' && p[i].unicode() <= u'9'; ++i) {
        anyDigit = true;
        integer = integer * 10 + (p[i].unicode() - u'0');
        if (integer != 0 && ++integerDigits > kIntegerDigits)
            return false;
    }
    Fixed fraction = 0;
    int fractionDigits = 0;
    bool sticky = false;
    if (i < n && p[i] == u'.') {
        for (++i; i < n && p[i].unicode() >= u'0' && p[i].unicode() <= u'9'; ++i) {
            anyDigit = true;
            if (fractionDigits < kFractionDigits) {
                fraction = fraction * 10 + (p[i].unicode() - u'0');
                ++fractionDigits;
            } else if (p[i] != u'0') {
                sticky = true; // digits past the kept ones only decide a tie
            }
        }
    }
    if (!anyDigit) {
        value = 0;
        return true;
    }
    Fixed magnitude = integer * power10(kFractionDigits)
        + fraction * power10(kFractionDigits - fractionDigits) + (sticky ? 1 : 0);
    value = negative ? -magnitude : magnitude;
    return true;
}

// The sum of the readings, "-" counting 0, rounded half to even to `decimals` places and
// written with at least `integerWidth` integer digits.
QString sumText(std::initializer_list<const QString *> readings, int integerWidth, int decimals)
{
    bool allDashes = true;
    Fixed sum = 0;
    for (const QString *reading : readings) {
        if (*reading == u'-')
            continue;
        allDashes = false;
        Fixed value = 0;
        if (!leadingNumber(*reading, value))
            return QStringLiteral("-");
        sum += value;
    }
    if (allDashes)
        return QStringLiteral("-");

    const bool negative = sum < 0;
    const Fixed magnitude = negative ? -sum : sum;
    const Fixed unit = power10(kFractionDigits - decimals);
    Fixed rounded = magnitude / unit;
    const Fixed rest = magnitude % unit;
    if (2 * rest > unit || (2 * rest == unit && rounded % 2 == 1))
        ++rounded;

    const Fixed scale = power10(decimals);
    const auto integer = static_cast<qint64>(rounded / scale);
    const auto fraction = static_cast<qint64>(rounded % scale);
    QString text;
    if (negative && rounded != 0)
        text.append(u'-');
    text.append(QString::number(integer).rightJustified(integerWidth, u'0'));
    text.append(u'.');
    text.append(QString::number(fraction).rightJustified(decimals, u'0'));
    return text;
}

} // namespace

QString AmpText(const QString &reading)
{
    if (isNoValue(reading, 3))
        return QStringLiteral("-");
    return reading.mid(0, 2) + u'.' + reading.mid(2, 1);
}

QString HumidityText(const QString &reading)
{
    if (isNoValue(reading, 3))
        return QStringLiteral("-");
    return reading.mid(0, 2) + u'.' + reading.mid(2, 1);
}

QString TemperatureText(const QString &reading)
{
    if (isNoValue(reading, 4))
        return QStringLiteral("-");
    return reading.mid(0, 3) + u'.' + reading.mid(3, 1);
}

QString KWhText(const QString &reading)
{
    if (isNoValue(reading, 8))
        return QStringLiteral("-");
    return reading.mid(1, 5) + u'.' + reading.mid(6, 2);
}

QString RoundedReadingText(const QString &reading)
{
    if (isNoValue(reading, 7))
        return QStringLiteral("-");
    if (reading.size() < 5)
        throw Failure(QStringLiteral("13"), QStringLiteral("Type mismatch"));
    int whole = 0;
    for (int i = 0; i < 5; ++i) {
        const char16_t c = reading[i].unicode();
        if (c < u'0' || c > u'9')
            throw Failure(QStringLiteral("13"), QStringLiteral("Type mismatch"));
        if (i < 4)
            whole = whole * 10 + (c - u'0');
        else if (c >= u'5')
            ++whole;
    }
    // 99.995 and more keep their whole integer part ("100.00"), not just its last digits.
    const QString digits = QString::number(whole).rightJustified(4, u'0');
    return digits.left(digits.size() - 2) + u'.' + digits.right(2);
}

QString DashOrText(const QString &reading)
{
    return isNoValue(reading, 3) ? QStringLiteral("-") : reading;
}

QString AmpSumText(const QString &a, const QString &b)
{
    return sumText({&a, &b}, 2, 1);
}

QString AmpSumText6(const QString &a, const QString &b, const QString &c, const QString &d,
                    const QString &e, const QString &f)
{
    return sumText({&a, &b, &c, &d, &e, &f}, 2, 1);
}

QString KWhSumText(const QString &a, const QString &b)
{
    return sumText({&a, &b}, 5, 2);
}

QString KWhSumText6(const QString &a, const QString &b, const QString &c, const QString &d,
                    const QString &e, const QString &f)
{
    return sumText({&a, &b, &c, &d, &e, &f}, 5, 2);
}

} // namespace vxt
