#pragma once

#include <QString>

namespace vxt {

// The prefix followed by count groups of three digits, each a number 0 to 100 drawn from the
// program's random sequence. A count below 1 gives the prefix unchanged. Not unique by
// itself: callers draw again while the candidate is already taken.
QString AppendRandomDigits(qint16 count, const QString &prefix);

// One group for a draw 0 <= r < 1: r x 100 rounded half to even, at least three digits.
QString randomDigitGroup(double r);

} // namespace vxt
