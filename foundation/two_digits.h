#pragma once

#include <QString>

namespace vxt {

// The two-digit texts of levels, indexes and table names.

// A number with at least two digits: 7 gives "07"; 123 and -5 stay as they are.
QString twoDigits(int number);

// The last two characters of "00" followed by the text: "7" and "07" give "07", "123" gives
// "23". The form of a level shown or sent in a field of two characters.
QString lastTwoDigits(const QString &text);

// The same for a number's decimal text: 7 gives "07", 123 gives "23".
QString levelText(int level);

// A 0-based position as its 1-based level text, cut the same way: 0 gives "01".
QString twoDigitLevel(int position);

} // namespace vxt
