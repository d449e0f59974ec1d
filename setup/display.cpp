/*
 * Decides from environment variables alone, with no attempt to connect, whether windows can be
 * shown.
 */
#include "setup/display.h"

#include <QByteArray>
#include <QtGlobal>

namespace vxt::loader {

bool displayAvailable()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // The prefix tests also match a platform name that is followed by options after a colon.
    if (platform.startsWith("offscreen") || platform.startsWith("minimal"))
        return false;
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
        return true; // another window layer that needs no display variable
    return !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace vxt::loader
