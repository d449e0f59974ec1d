#include "foundation/number_text.h"

#include "platform/failure.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace vxt {

namespace {

[[noreturn]] void typeMismatch()
{
    throw Failure(QStringLiteral("13"), QStringLiteral("Type mismatch"));
}

[[noreturn]] void overflow()
{
    throw Failure(QStringLiteral("6"), QStringLiteral("Overflow"));
}

// A whole number as wholeNumberIn reads it, or nothing beyond [low, high].
std::optional<qint64> wholeNumberWithin(const QString &text, qint64 low, qint64 high)
{
    const QString trimmed = text.trimmed();
    qsizetype i = 0;
    if (i < trimmed.size() && (trimmed[i] == u'+' || trimmed[i] == u'-'))
        ++i;
    if (i == trimmed.size())
        typeMismatch();
    for (qsizetype k = i; k < trimmed.size(); ++k) {
        if (trimmed[k] < u'0' || trimmed[k] > u'9')
            typeMismatch();
    }
    // Only digits are left, so a failed reading is a number beyond 64 bits.
    bool ok = false;
    const qlonglong value = trimmed.toLongLong(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// The failure is made only when it is thrown: the readers run for every event key.
template<typename Whole> Whole wholeNumberOf(const QString &text)
{
    const std::optional<qint64> value = wholeNumberWithin(text, std::numeric_limits<Whole>::min(),
                                                          std::numeric_limits<Whole>::max());
    if (!value)
        overflow();
    return static_cast<Whole>(*value);
}

// A plain decimal as the devices send it ("12.5", "-3", "0042"): an optional minus, at most 15
// digits and at most one point with digits on both sides, read without the locale's parser.
// A whole number below 2^53 divided by an exact power of ten is the correctly rounded value, as
// the parser gives it. Any other text is left to the parser.
std::optional<double> plainDecimal(QStringView text)
{
    static constexpr double powers[]
        = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const qsizetype n = text.size();
    qsizetype i = n > 0 && text.at(0) == u'-' ? 1 : 0;
    const bool negative = i == 1;
    qint64 whole = 0;
    int digits = 0;
    int decimals = -1; // -1: no point yet
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'.') {
            if (decimals >= 0 || digits == 0)
                return std::nullopt;
            decimals = 0;
            continue;
        }
        if (c < u'0' || c > u'9' || ++digits > 15)
            return std::nullopt;
        whole = whole * 10 + (c - u'0');
        if (decimals >= 0)
            ++decimals;
    }
    if (digits == 0 || decimals == 0)
        return std::nullopt;
    const double value = double(whole) / powers[std::max(decimals, 0)];
    return negative ? -value : value;
}

} // namespace

std::optional<double> numberText(QStringView text, DigitGroups groups)
{
    if (const std::optional<double> plain = plainDecimal(text))
        return plain;
    return numberText(text.toString(), groups);
}

std::optional<double> numberText(const QString &text, DigitGroups groups)
{
    if (const std::optional<double> plain = plainDecimal(text))
        return plain;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    // QString's own reading is the C locale without digit groups.
    const double value = groups == DigitGroups::Allowed ? QLocale::c().toDouble(trimmed, &ok)
                                                        : trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint16> roundedInt16(double value)
{
    // nearbyint follows the default rounding mode: halves go to the even number.
    const double rounded = std::nearbyint(value);
    // Written so that a NaN fails as well.
    if (!(rounded >= std::numeric_limits<qint16>::min()
          && rounded <= std::numeric_limits<qint16>::max()))
        return std::nullopt;
    return static_cast<qint16>(rounded);
}

qint16 roundToInt16(double value)
{
    const std::optional<qint16> rounded = roundedInt16(value);
    if (!rounded)
        overflow();
    return *rounded;
}

std::optional<qint16> numberTextInt16(const QString &text, DigitGroups groups)
{
    const std::optional<double> value = numberText(text, groups);
    return value ? roundedInt16(*value) : std::nullopt;
}

qint16 numberTextToInt16(const QString &text, DigitGroups groups)
{
    return numberTextToInt16(QStringView(text), groups);
}

qint16 numberTextToInt16(QStringView text, DigitGroups groups)
{
    const std::optional<double> value = numberText(text, groups);
    if (!value)
        typeMismatch();
    return roundToInt16(*value);
}

qint64 wholeNumberIn(const QString &text, qint64 low, qint64 high, const Failure &outOfRange)
{
    const std::optional<qint64> value = wholeNumberWithin(text, low, high);
    if (!value)
        throw outOfRange;
    return *value;
}

qint64 wholeNumber64(const QString &text)
{
    return wholeNumberOf<qint64>(text);
}

qint32 wholeNumber32(const QString &text)
{
    return wholeNumberOf<qint32>(text);
}

qint16 wholeNumber16(const QString &text)
{
    return wholeNumberOf<qint16>(text);
}

bool isNumberText(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    return number.match(text).hasMatch();
}

} // namespace vxt
