/*
 * Reads request fields as numbers and appends events for the request handlers. Both append
 * functions build the whole text before they touch the database, so a text that fails to build
 * stores nothing, and neither catches a failure: it travels up to the calling handler.
 */
#include "requests/request_fields.h"

#include "alerts/device_event_text.h"
#include "alerts/manager_objects.h"
#include "alerts/user_event_text.h"
#include "foundation/number_text.h"
#include "platform/failure.h"

#include <QChar>

namespace vxt {

qint16 requestNumber(const QString &field)
{
    return wholeNumber16(field);
}

void appendSystemEvent(ManagerObjects &objects, const QString &eventKey, const QString &userId,
                       const QString &detail, qint16 flag)
{
    const QString text = GetUserEventText(eventKey, userId, detail, flag);
    objects.database().ToSET_SystemEvent(text);
}

void appendDeviceEvent(ManagerObjects &objects, qint16 group, const QString &eventKey,
                       const QString &userId, qint16 flag)
{
    const QString text = GetDeviceEventText(group, eventKey, userId, flag);
    objects.database().ToSET_DeviceEvent(group, text);
}

} // namespace vxt
