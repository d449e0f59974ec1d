#pragma once

#include "alerts/manager_objects.h"

#include <QString>
#include <QtGlobal>

namespace vxt {

// The reply to the identity read "3T18W" (register "0030"): the PDU's hardware configuration,
// which makes it a PDU of the newer protocol. -1 decoded, 0 not decoded or failed.
qint16 toUpdateData_H73PDUSingleField(ManagerObjects &objects, qint16 group, qint16 box,
                                      const QString &entry, const QString &reply);

} // namespace vxt
