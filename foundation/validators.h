#pragma once

#include <QString>
#include <QtGlobal>

namespace vxt {

// Checks of texts typed by users. None of them raises or logs.

// A folder path: starts with "/" (the root must answer the free-space query), ends with "/",
// no "//", none of the characters : \ * ? < > | . and the double quote. Blanks at both ends
// are ignored.
bool IsValidPathText(const QString &text);
// A dotted IPv4 address, four parts of decimal digits from 0 to 255.
bool IsValidIPAddress(const QString &text);
bool IsValidMailAddress(const QString &text);
// Account characters (codes 32 to 126 without " # & ' ; \), 4 to 16 of them.
bool IsValidAccountText(const QString &text);
// Account characters, 8 to 16.
bool IsValidDBPasswordText(const QString &text);
// A 32-bit whole number from low to high, both included.
bool IsNumberInRange(const QString &text, qint32 low, qint32 high);
// Account characters, 4 to 256.
bool IsValidNameText(const QString &text);
// Account characters, 0 to 16.
bool IsValidPasswordText(const QString &text);
// A typed installation folder made usable: forbidden characters left out, "//" collapsed, a
// closing "/" added; "/" when nothing usable is left or the root cannot be queried.
QString ToValidInstallPath(const QString &text);

} // namespace vxt
