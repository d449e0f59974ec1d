#pragma once

#include <QString>

namespace vxt::loader {

// The loader on a desktop: the start-up of the program folder with the set-up window and real
// boxes, run in the widget application's event loop until its last window has closed. True
// when the start-up completed; failureLine gets the error line of one that did not.
bool runWindowedStartup(const QString &programFolder, QString &failureLine);

} // namespace vxt::loader
