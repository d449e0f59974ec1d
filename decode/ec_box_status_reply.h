#pragma once

#include "alerts/manager_objects.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vxt {

// The EC box's status poll ("0x07M", cut into its 36 fields): box search and status, the
// ten inside sensors and five outside points, their events and alarm mails, and the box's
// threshold read when a TH reading first turns up. -1 when the reply is dealt with (also for a
// box that is not configured), 0 after a failure, which is logged.
qint16 toAnalyzeData_HxxMFIO(ManagerObjects &objects, qint16 group, const QString &entry,
                             const QStringList &fields);

} // namespace vxt
