#pragma once

#include "alerts/manager_objects.h"

#include <QString>

namespace vxt {

// Name (POS03) and power-up delay (POS04) of one outlet. Record: [2] group, [3] box, [4] PDU,
// [5] outlet, all 1-based, and [6] the new name or the delay 1..10. The name goes out filtered
// to printable characters; the delay goes out one lower, as the PDU counts it from 0 to 9.
void ToChange_POName(ManagerObjects &objects, const QString &requestId, const QString &userId,
                     const QString &record, const QString &requestCode);
void ToChange_POPowerUpDelay(ManagerObjects &objects, const QString &requestId,
                             const QString &userId, const QString &record,
                             const QString &requestCode);

} // namespace vxt
