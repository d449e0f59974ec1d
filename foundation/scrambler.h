#pragma once

#include <QString>
#include <QtGlobal>

namespace vxt {

// Passwords kept in Config.ini are stored scrambled, not as typed. The digit text (each
// character code as three digits, a "1" appended when the count is odd) is cut into two-digit
// pairs; each pair plus the offset becomes one character (mode 1) or two upper-case
// hexadecimal digits (mode 2). Mode 0 passes the text through.

// The same in the manager and the loader: a file is only restored with the value that wrote
// it. From 40 on, the character form holds no blank or quote that the INI reader would strip.
constexpr int ScramblePairOffset = 40;

// The scrambled form; the empty text for a mode other than 0, 1 or 2. A character above code
// 255 throws vxt::Failure.
QString ScrambleText(const QString &text, qint16 mode);

// The text restored from its scrambled form, or the empty text when the form does not
// restore (a code below 0 or above 255, a group that is not a number) or the mode is unknown.
QString ScrambleText2(const QString &form, qint16 mode);

} // namespace vxt
