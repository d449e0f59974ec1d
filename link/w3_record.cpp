#include "link/w3_record.h"

#include "link/clock_token.h"
#include "link/frame_arguments.h"
#include "link/request_envelope.h"

namespace vxt {

namespace {

int registerStride(int base)
{
    if (base >= 256 && base <= 466)
        return 32;
    if (base >= 512 && base <= 2047)
        return 32;
    if (base >= 2048 && base <= 2175)
        return 16;
    return 0;
}

} // namespace

QString BuildW3Record(qint16 &length, const QString &reg, const QString &function,
                      const QString &data, qint16 byteCount, qint16 single)
{
    const int dataBytes = byteCount > 0 ? byteCount : frameByteCount(data, PDUClockBytes);
    const QString record = function + reg
        + (QStringLiteral("0000") + QString::number(dataBytes)).right(4) + data
        + QStringLiteral("<1F>");
    const int recordBytes = frameByteCount(function + reg, PDUClockBytes) + 4 + dataBytes + 1;
    if (single == 0) {
        length = static_cast<qint16>(recordBytes);
        return record;
    }
    length = static_cast<qint16>(W3FrameEnvelopeBytes + 4 + recordBytes);
    return QStringLiteral("0001") + record;
}

QString W3RegisterText(qint16 base, const QString &index)
{
    const int stride = registerStride(base);
    int value = base;
    if (stride != 0)
        value += stride * (index.isEmpty() ? 1 : frameArgumentNumber(index));
    return QStringLiteral("%1").arg(value & 0xFFFF, 4, 16, QChar(u'0')).toUpper();
}

} // namespace vxt
