#include "foundation/alert_reached.h"

#include <QLocale>
#include <cmath>
#include <optional>

namespace vxt {

namespace {

// Blanks around the number are allowed, as in the numeric test of the stored texts.
std::optional<qint16> wholeNumber16(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    const double rounded = std::nearbyint(value);
    if (rounded < -32768.0 || rounded > 32767.0)
        return std::nullopt;
    return static_cast<qint16>(rounded);
}

} // namespace

qint16 ToCHECK_AlertReached(const QString &reading, const QString &alert)
{
    const std::optional<qint16> value = wholeNumber16(reading);
    const std::optional<qint16> threshold = wholeNumber16(alert);
    if (!value || !threshold)
        return 0;
    return *value >= *threshold ? -1 : 0;
}

} // namespace vxt
