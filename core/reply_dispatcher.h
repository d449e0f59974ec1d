#pragma once

#include "alerts/manager_objects.h"

#include <QString>
#include <QtGlobal>

namespace vxt {

// The body of the main window's handler of the link objects' reply event: one finished request
// entry of a group's EC box, PDU or fan unit, with the device's reply in pure frame notation or
// "-" when none came. It picks the device branch by the letter in the command key, hands the
// reply to its decoder or to the device's no-reply handling, queues the follow-up reads and at
// the end deletes the entry's tb_Process row. A failure is logged under
// "ERROR_U_IPD_EventToReturnDeviceData" with the step reached; the process row then stays.
void dispatchDeviceReply(ManagerObjects &objects, qint16 group, const QString &entry,
                         const QString &reply);

} // namespace vxt
