#pragma once

#include <QString>
#include <QtGlobal>

namespace vxt {

// Frees the pending-setting slot that a completion key names, for a dongle group (0-49), when
// the device confirmed the change or the request was dropped. A key it does not know, a field
// that holds no number or an index out of bounds frees nothing and is not reported.
void ClearPendingSetting(qint16 group, const QString &key);

} // namespace vxt
