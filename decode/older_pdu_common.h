#pragma once

#include "alerts/manager_objects.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vxt::older_pdu {

// Field i of a cut frame; IndexOutOfRange when the frame has no such field.
const QString &frameField(const QStringList &fields, int i);
QString &frameField(QStringList &fields, int i);

// The PDU a frame speaks for: header field 2, two ASCII digits, 0-based. A field that holds
// no number throws.
qint16 framePDUNumber(const QStringList &fields);

// Code followed by box, unit and (when given) item, each as two 0-based digits.
QString pduEventKey(const QString &code, int box, int unit, int item = -1);

// The event row of a key, and the alarm mail of a key (the composer decides whether one is due).
void writeDeviceEvent(ManagerObjects &objects, qint16 group, const QString &key,
                      const QString &requester = QString(), qint16 flag = 1);
void queueAlarmMail(ManagerObjects &objects, qint16 group, const QString &key);

// When the completion key is the key of this setting: frees the slot and writes the
// confirmation event, with setFlag when the slot was still taken and 0 when it was free.
void confirmSetting(ManagerObjects &objects, qint16 group, const QString &completionKey,
                    const QString &key, QString &slot, const QString &requester,
                    qint16 setFlag = 1);

// A read or setting of the PDU queued by the decoders themselves: no process id, requester,
// scan flag or completion key.
QString pduFollowUpEntry(const QString &commandKey, int box, int unit,
                         const QString &value = QString());

} // namespace vxt::older_pdu
