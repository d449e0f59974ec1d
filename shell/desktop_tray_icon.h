#pragma once

#include "platform/tray_icon.h"

#include <memory>

namespace vxt {

// The desktop's notification area through Qt, where the program runs as a widget
// application and a notification area exists; otherwise the log-only stand-in.
std::unique_ptr<TrayIcon> makeDesktopTrayIcon();

} // namespace vxt
