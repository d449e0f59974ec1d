#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace vxt {

// The password digest kept for users and devices, shared with the web front end: the MD5
// digest of the text's MD5 digest written backwards. A character above code 255 throws.
QString DoubleMD5Hex(const QString &text);

// Received bytes for a debug line: 34 to 126 as their characters, every other byte as "<XX>".
// Every byte is shown, the last one included.
QString BytesToDisplayText(const QByteArray &bytes);

// "0" to "9" and "A" to "F" (exact case, one character) to 0 to 15; anything else -1.
qint16 HexCharToValue(const QString &text);

// The hexadecimal digits as a decimal number text; a character that is not an upper-case
// digit counts -1 at its place ("G1" gives "-15").
QString HexTextToNumberText(const QString &text);

} // namespace vxt
