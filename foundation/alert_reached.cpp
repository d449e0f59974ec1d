#include "foundation/alert_reached.h"

#include "foundation/number_text.h"

#include <optional>

namespace vxt {

qint16 ToCHECK_AlertReached(const QString &reading, const QString &alert)
{
    // Read as the stored texts are; a text that is no 16-bit number never reaches.
    const std::optional<qint16> value = numberTextInt16(reading);
    const std::optional<qint16> threshold = numberTextInt16(alert);
    if (!value || !threshold)
        return 0;
    return *value >= *threshold ? -1 : 0;
}

} // namespace vxt
