#pragma once

namespace vxt {

// Lets the event loop handle what is pending once, so polling, requests and mail go on while
// a backup or a report runs.
void yieldToEventLoop();

} // namespace vxt
