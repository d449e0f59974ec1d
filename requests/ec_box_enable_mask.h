#pragma once

#include <QString>

namespace vxt {

struct ManagerObjects;
class RequestCoreServices;

// Which of the 16 box positions of a group the manager watches: field 3 is a mask of 16 "0"
// or "1". A box switched off leaves the link and loses its device rows and records; a box
// switched on gets its first scan queued.
void PSET08(ManagerObjects &objects, RequestCoreServices &core, const QString &RequestID,
            const QString &UserID, const QString &RequestItem, const QString &RequestCode);

} // namespace vxt
