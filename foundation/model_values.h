#pragma once

#include <QString>

namespace vxt {

// "-": a model field that holds no value yet (or an empty one); a free pending-setting slot.
inline QString noValueText()
{
    return QStringLiteral("-");
}

// Seconds between two periodic log rows of a device until its row says otherwise.
inline QString defaultLogInterval()
{
    return QStringLiteral("600");
}

} // namespace vxt
