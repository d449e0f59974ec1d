/*
 * Puts QT_NO_GLIB=1 in the process environment unless the variable exists, even empty.
 */
#include "platform/event_loop.h"

#include <QByteArray>
#include <QtGlobal>

namespace vxt {

void useQtEventLoop()
{
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", QByteArrayLiteral("1"));
}

} // namespace vxt
