#pragma once

namespace vxt::loader {

// True when windows can be seen: a display is named and Qt is not told to draw off screen.
bool displayAvailable();

} // namespace vxt::loader
