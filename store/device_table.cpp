#include "store/device_table.h"

#include "foundation/number_text.h"

namespace vxt {

bool isNumericText(const QString &text)
{
    return numberText(text).has_value();
}

qint16 levelToInt16(const QString &text)
{
    return numberTextToInt16(text);
}

} // namespace vxt
