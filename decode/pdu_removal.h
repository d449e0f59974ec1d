#pragma once

#include "alerts/manager_objects.h"

#include <QtGlobal>

namespace vxt {

// Takes a PDU off its box: drops its queued and polling entries, deletes its rows and stores it
// again as a disabled PDU that holds only its identity.
void ToRemove_PDU(ManagerObjects &objects, qint16 group, qint16 box, qint16 pdu);

// A silent PDU: its readings become "-" and its statuses "0", with those of its circuits,
// sensors and outlets, each record written on its own. -1 when done, 0 after a failure.
qint16 toAnalyzeData_H00PH00(ManagerObjects &objects, qint16 group, qint16 box, qint16 pdu);

} // namespace vxt
