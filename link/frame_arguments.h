#pragma once

#include <QString>
#include <QtGlobal>

namespace vxt {

// How the arguments of a request entry enter a frame text. An argument is plain bytes: it is
// never read as frame notation, so a text holding "<03>" or the clock token cannot end, forge
// or stretch a frame. Names, locations and labels that a user or a device supplied also pass
// their filter first (KeepPrintableChars), which removes control bytes and the reserved
// characters.

// The argument's characters as bytes: "<" and "#" become tokens, everything else stays.
QString frameLiteral(const QString &text);

// A name, location or label: filtered, then as bytes.
QString frameDeviceText(const QString &text);

// A name, location or label in a 16-byte field: filtered, padded with blanks, cut to 16.
QString frameDeviceText16(const QString &text);

// Any other text in a 16-byte field: padded with blanks, cut to 16, as bytes.
QString frameText16(const QString &text);

// An argument read as a whole number, as the request handlers write them ("03" is 3).
// Throws vxt::Failure (type mismatch) for a text that is not one, or (overflow) for one
// beyond 32 bits.
qint32 frameArgumentNumber(const QString &text);

// The same for a 16-bit argument; a number beyond 16 bits is an overflow.
qint16 frameArgumentInt16(const QString &text);

} // namespace vxt
