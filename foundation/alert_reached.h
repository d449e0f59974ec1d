#pragma once

#include <QString>
#include <QtGlobal>

namespace vxt {

// True (-1) when both texts are numbers and the reading, as a 16-bit whole number (halves to
// even), is at least the alert threshold converted the same way; False (0) otherwise, also
// for a number beyond 16 bits. It logs nothing and changes nothing.
qint16 ToCHECK_AlertReached(const QString &reading, const QString &alert);

} // namespace vxt
