#pragma once

#include <QString>
#include <QtGlobal>
#include <array>

namespace vxt {

// The link limits of the Control section, converted, in the order the link objects take
// them: TCT, IDCT (ms), TR, UR, CR (counts), CT (ms), IBCSO (x 5).
inline constexpr int LinkLimitCount = 7;
using LinkLimits = std::array<qint32, LinkLimitCount>;

// An absent key takes its default; any other text counts by its leading number (0 for none),
// rounded half to even before the conversion. step is the 1-based key reached; a value beyond
// 32 bits throws the overflow failure.
LinkLimits readLinkLimits(const QString &configFilePath, qint16 &step);

} // namespace vxt
