#pragma once

#include <QDateTime>
#include <QString>
#include <array>

namespace vxt {

// The key of every log and event row: 25 characters.
inline constexpr int LogIdxLength = 25;

// The key for a moment and three draws 0 <= r < 1: the moment as "YYYYMMDDHHNNSS", each draw
// as r x 100 rounded half to even (0 to 100, no leading zeros), then "0" up to 25 characters.
// The key thus always begins with the row's own date and time.
QString logIdxOf(const QDateTime &moment, const std::array<double, 3> &draws);

// A key for the moment with three draws from the program's random sequence. Not unique by
// itself: the writers draw again while a row holds it.
QString ToMake_LogIdx(const QDateTime &moment);

} // namespace vxt
