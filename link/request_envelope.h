#pragma once

#include <QString>
#include <QtGlobal>

namespace vxt {

// Every frame builder returns an envelope: the device's wait after the frame as 5 decimal
// digits (tenths of a second), for PDU and fan unit frames optionally the frame's byte length
// as 3 decimal digits, then the frame in the mixed frame notation. So the frame begins at
// character 6 without the length and at character 9 with it.

// The 5 wait digits: the last 5 characters of "00000" and the wait's decimal text.
QString envelopeWaitDigits(qint16 wait);

// The 3 length digits: the last 3 characters of "000" and the length's decimal text.
QString envelopeLengthDigits(int length);

// The bytes a frame text stands for on the wire: a token "<XX>" is one byte, the clock token
// counts as the clockBytes of its replacement, every other character is one byte.
int frameByteCount(const QString &frame, int clockBytes);

// wait digits, then (withLength not 0) the frame's byte length, then the frame.
QString buildEnvelope(qint16 wait, qint16 withLength, const QString &frame, int clockBytes);

} // namespace vxt
