#pragma once

#include "foundation/request_record.h"
#include "foundation/two_digits.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vxt {

struct ManagerObjects;

// A field read as a 16-bit whole number: blanks around it and a sign are allowed. Throws
// (13, "Type mismatch") or (6, "Overflow").
qint16 requestNumber(const QString &field);

// The system event of a settings request: its text from the user event key, appended to
// tb_SystemEvent. A database failure reaches the handler.
void appendSystemEvent(ManagerObjects &objects, const QString &eventKey, const QString &userId,
                       const QString &detail, qint16 flag);

// A device event of a group, appended to the group's event table.
void appendDeviceEvent(ManagerObjects &objects, qint16 group, const QString &eventKey,
                       const QString &userId, qint16 flag);

} // namespace vxt
