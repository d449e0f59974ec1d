/*
 * Turns model texts into values for binding and reads level texts as numbers, leaving the parsing
 * itself to the shared number text functions.
 */
#include "store/device_table.h"

#include "foundation/number_text.h"

namespace vxt {

QVariant bindable(const QString &text)
{
    // A null QString would be bound as SQL NULL.
    return QVariant(text.isNull() ? QStringLiteral("") : text);
}

QVariant bindable(const ModelText &text)
{
    return QVariant(text.isEmpty() ? QStringLiteral("") : text.toString());
}

bool isNumericText(const QString &text)
{
    return numberText(text).has_value();
}

bool isNumericText(QStringView text)
{
    return numberText(text).has_value();
}

qint16 levelToInt16(const QString &text)
{
    return numberTextToInt16(text);
}

} // namespace vxt
