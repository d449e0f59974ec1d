#include "store/device_table.h"

#include <QLocale>
#include <cmath>
#include <optional>

namespace vxt {

namespace {

std::optional<double> numberOf(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

bool isNumericText(const QString &text)
{
    return numberOf(text).has_value();
}

qint16 levelToInt16(const QString &text)
{
    const std::optional<double> value = numberOf(text);
    if (!value)
        throw Failure(QStringLiteral("13"), QStringLiteral("Type mismatch"));
    const double rounded = std::nearbyint(*value);
    if (rounded < -32768.0 || rounded > 32767.0)
        throw Failure(QStringLiteral("6"), QStringLiteral("Overflow"));
    return qint16(rounded);
}

} // namespace vxt
