#pragma once

#include <QString>

namespace vxt {

// The two-digit sub-address of a part of an EC box inside the box's command frames: "MF" 1 is
// "01", inside sensors 0..9 are "02".."11", outside sensors 0 and 1 are "12" and "13"; any
// other kind or index is "00".
QString GetMFSubAddress(const QString &kind, int index);

} // namespace vxt
