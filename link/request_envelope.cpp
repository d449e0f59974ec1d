#include "link/request_envelope.h"

#include "foundation/hex_digits.h"
#include "link/clock_token.h"

namespace vxt {

QString envelopeWaitDigits(qint16 wait)
{
    return (QStringLiteral("00000") + QString::number(wait)).right(5);
}

QString envelopeLengthDigits(int length)
{
    return (QStringLiteral("000") + QString::number(length)).right(3);
}

int frameByteCount(const QString &frame, int clockBytes)
{
    const QString &token = SystemClockToken();
    const qsizetype size = frame.size();
    int bytes = 0;
    qsizetype i = 0;
    while (i < size) {
        // Same token rule as the conversion that turns the text into bytes.
        if (frame[i] == u'<' && i + 3 < size && frame[i + 3] == u'>'
            && hex::digitValue(frame[i + 1].unicode()) >= 0
            && hex::digitValue(frame[i + 2].unicode()) >= 0) {
            bytes += 1;
            i += 4;
        } else if (frame[i] == u'#' && QStringView(frame).mid(i).startsWith(token)) {
            bytes += clockBytes;
            i += token.size();
        } else {
            bytes += 1;
            i += 1;
        }
    }
    return bytes;
}

QString buildEnvelope(qint16 wait, qint16 withLength, const QString &frame, int clockBytes)
{
    QString result = envelopeWaitDigits(wait);
    if (withLength != 0)
        result += envelopeLengthDigits(frameByteCount(frame, clockBytes));
    result += frame;
    return result;
}

} // namespace vxt
