#pragma once

#include <QString>
#include <QtGlobal>

namespace vxt {

// One record of a newer-protocol PDU frame: the function digit, the register as 4 hexadecimal
// digits, the data length as 4 decimal digits, the data and "<1F>". data is frame text; its
// length counts its bytes (the clock token as its 13-byte replacement), or byteCount when that
// is greater than 0. single -1 puts the count "0001" in front, a whole one-record payload, and
// sets length to the frame's length (12 + the payload's bytes); single 0 gives the bare record
// and sets length to its own bytes.
QString BuildW3Record(qint16 &length, const QString &reg, const QString &function,
                      const QString &data, qint16 byteCount, qint16 single);

// Register base + stride x index as 4 upper-case hexadecimal digits. The stride follows from
// the base: 256-466 circuits (32), 512-2047 outlets (32), 2048-2175 PDU sensors (16), any
// other base 0. An empty index counts as one stride; a stride-0 register ignores the index.
// A non-empty index that is not a number throws vxt::Failure.
QString W3RegisterText(qint16 base, const QString &index);

// Bytes of a newer-protocol frame around its payload: "<06>PH", the unit, "<73><02>" and
// "00<03><0D><0A>".
inline constexpr int W3FrameEnvelopeBytes = 12;

} // namespace vxt
