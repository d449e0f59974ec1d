#pragma once

namespace vxt {

// Chooses Qt's own event dispatcher over the GLib one for the application object made after
// this call. The manager wakes a few hundred times a second, for replies, bus timers and
// database waits, and the GLib loop costs more work per wake. A QT_NO_GLIB already set is
// kept.
void useQtEventLoop();

} // namespace vxt
