#pragma once

#include "alerts/manager_objects.h"

#include <QString>
#include <QtGlobal>

namespace vxt {

// After a failed probe of the newer protocol: drops the PDU's entries and queues the older
// protocol's status read as a first scan, in front of the box's requests.
void ToSwitch_PDUCommand(ManagerObjects &objects, qint16 group, qint16 box, qint16 pdu,
                         const QString &entry);

} // namespace vxt
