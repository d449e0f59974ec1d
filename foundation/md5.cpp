#include "foundation/md5.h"

#include "platform/failure.h"
#include "platform/single_byte.h"

#include <QFile>
#include <cstring>
#include <limits>

namespace vxt {

namespace {

[[noreturn]] void overflow()
{
    throw Failure(QStringLiteral("6"), QStringLiteral("Overflow"));
}

constexpr quint32 rotl(quint32 x, int n)
{
    return (x << n) | (x >> (32 - n));
}

constexpr quint32 F(quint32 x, quint32 y, quint32 z)
{
    return (x & y) | (~x & z);
}
constexpr quint32 G(quint32 x, quint32 y, quint32 z)
{
    return (x & z) | (y & ~z);
}
constexpr quint32 H(quint32 x, quint32 y, quint32 z)
{
    return x ^ y ^ z;
}
constexpr quint32 I(quint32 x, quint32 y, quint32 z)
{
    return y ^ (x | ~z);
}

template<quint32 (*Round)(quint32, quint32, quint32)>
void step(quint32 &a, quint32 b, quint32 c, quint32 d, quint32 x, int s, quint32 ac)
{
    a = rotl(a + Round(b, c, d) + x + ac, s) + b;
}

QString wordHex(quint32 word)
{
    QString text;
    for (int i = 0; i < 4; ++i)
        text += QStringLiteral("%1").arg((word >> (8 * i)) & 0xFF, 2, 16, QLatin1Char('0'));
    return text.toUpper();
}

} // namespace

QString C_MD5::RegisterA() const
{
    return QString::number(static_cast<qint32>(a_));
}
QString C_MD5::RegisterB() const
{
    return QString::number(static_cast<qint32>(b_));
}
QString C_MD5::RegisterC() const
{
    return QString::number(static_cast<qint32>(c_));
}
QString C_MD5::RegisterD() const
{
    return QString::number(static_cast<qint32>(d_));
}

QString C_MD5::DigestStrToHexStr(const QString &text)
{
    MD5Init();
    const QByteArray bytes = toSingleByte(text);
    if (bytes.size() > std::numeric_limits<qint32>::max())
        overflow();
    MD5Update(static_cast<qint32>(bytes.size()), bytes);
    MD5Final();
    return GetValues();
}

QString C_MD5::DigestFileToHexStr(const QString &path)
{
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        MD5Init();
        for (;;) {
            const QByteArray chunk = file.read(64 * 1024);
            if (file.error() != QFileDevice::NoError)
                return QString();
            if (chunk.isEmpty())
                break;
            MD5Update(static_cast<qint32>(chunk.size()), chunk);
        }
        file.close();
        MD5Final();
        return GetValues();
    } catch (const Failure &) {
        return QString();
    }
}

QString C_MD5::GetValues() const
{
    return wordHex(a_) + wordHex(b_) + wordHex(c_) + wordHex(d_);
}

void C_MD5::MD5Init()
{
    a_ = 0x67452301;
    b_ = 0xEFCDAB89;
    c_ = 0x98BADCFE;
    d_ = 0x10325476;
    byteCount_ = 0;
    std::memset(buffer_, 0, sizeof buffer_);
}

void C_MD5::MD5Update(qint32 length, const QByteArray &bytes)
{
    if (length < 0 || length > bytes.size())
        throw Failure(QStringLiteral("9"), QStringLiteral("Subscript out of range"));
    if (byteCount_ > std::numeric_limits<qint32>::max() - length)
        overflow();
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qint32 index = byteCount_ % 64;
    const qint32 room = 64 - index;
    byteCount_ += length;
    qint32 done = 0;
    if (length >= room) {
        std::memcpy(buffer_ + index, data, room);
        transform(buffer_);
        for (done = room; done + 64 <= length; done += 64)
            transform(data + done);
        std::memcpy(buffer_, data + done, length - done);
    } else {
        std::memcpy(buffer_ + index, data, length);
    }
}

void C_MD5::MD5Final()
{
    if (byteCount_ > std::numeric_limits<qint32>::max() / 8)
        overflow();
    const quint32 bits = static_cast<quint32>(byteCount_) * 8;
    const qint32 index = byteCount_ % 64;
    const qint32 padLength = index < 56 ? 56 - index : 120 - index;
    QByteArray padding(padLength, '\0');
    padding[0] = static_cast<char>(0x80);
    MD5Update(padLength, padding);
    QByteArray length(8, '\0');
    for (int i = 0; i < 4; ++i)
        length[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    MD5Update(8, length);
}

qint32 C_MD5::LongLeftRotate(qint32 &word, qint32 bits)
{
    if (bits < 0)
        return word;
    const int n = bits % 32;
    if (n != 0)
        word = static_cast<qint32>(rotl(static_cast<quint32>(word), n));
    return word;
}

void C_MD5::transform(const uchar *block)
{
    quint32 x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = quint32(block[4 * i]) | quint32(block[4 * i + 1]) << 8
            | quint32(block[4 * i + 2]) << 16 | quint32(block[4 * i + 3]) << 24;
    quint32 a = a_, b = b_, c = c_, d = d_;

    step<F>(a, b, c, d, x[0], 7, 0xd76aa478);
    step<F>(d, a, b, c, x[1], 12, 0xe8c7b756);
    step<F>(c, d, a, b, x[2], 17, 0x242070db);
    step<F>(b, c, d, a, x[3], 22, 0xc1bdceee);
    step<F>(a, b, c, d, x[4], 7, 0xf57c0faf);
    step<F>(d, a, b, c, x[5], 12, 0x4787c62a);
    step<F>(c, d, a, b, x[6], 17, 0xa8304613);
    step<F>(b, c, d, a, x[7], 22, 0xfd469501);
    step<F>(a, b, c, d, x[8], 7, 0x698098d8);
    step<F>(d, a, b, c, x[9], 12, 0x8b44f7af);
    step<F>(c, d, a, b, x[10], 17, 0xffff5bb1);
    step<F>(b, c, d, a, x[11], 22, 0x895cd7be);
    step<F>(a, b, c, d, x[12], 7, 0x6b901122);
    step<F>(d, a, b, c, x[13], 12, 0xfd987193);
    step<F>(c, d, a, b, x[14], 17, 0xa679438e);
    step<F>(b, c, d, a, x[15], 22, 0x49b40821);

    step<G>(a, b, c, d, x[1], 5, 0xf61e2562);
    step<G>(d, a, b, c, x[6], 9, 0xc040b340);
    step<G>(c, d, a, b, x[11], 14, 0x265e5a51);
    step<G>(b, c, d, a, x[0], 20, 0xe9b6c7aa);
    step<G>(a, b, c, d, x[5], 5, 0xd62f105d);
    step<G>(d, a, b, c, x[10], 9, 0x02441453);
    step<G>(c, d, a, b, x[15], 14, 0xd8a1e681);
    step<G>(b, c, d, a, x[4], 20, 0xe7d3fbc8);
    step<G>(a, b, c, d, x[9], 5, 0x21e1cde6);
    step<G>(d, a, b, c, x[14], 9, 0xc33707d6);
    step<G>(c, d, a, b, x[3], 14, 0xf4d50d87);
    step<G>(b, c, d, a, x[8], 20, 0x455a14ed);
    step<G>(a, b, c, d, x[13], 5, 0xa9e3e905);
    step<G>(d, a, b, c, x[2], 9, 0xfcefa3f8);
    step<G>(c, d, a, b, x[7], 14, 0x676f02d9);
    step<G>(b, c, d, a, x[12], 20, 0x8d2a4c8a);

    step<H>(a, b, c, d, x[5], 4, 0xfffa3942);
    step<H>(d, a, b, c, x[8], 11, 0x8771f681);
    step<H>(c, d, a, b, x[11], 16, 0x6d9d6122);
    step<H>(b, c, d, a, x[14], 23, 0xfde5380c);
    step<H>(a, b, c, d, x[1], 4, 0xa4beea44);
    step<H>(d, a, b, c, x[4], 11, 0x4bdecfa9);
    step<H>(c, d, a, b, x[7], 16, 0xf6bb4b60);
    step<H>(b, c, d, a, x[10], 23, 0xbebfbc70);
    step<H>(a, b, c, d, x[13], 4, 0x289b7ec6);
    step<H>(d, a, b, c, x[0], 11, 0xeaa127fa);
    step<H>(c, d, a, b, x[3], 16, 0xd4ef3085);
    step<H>(b, c, d, a, x[6], 23, 0x04881d05);
    step<H>(a, b, c, d, x[9], 4, 0xd9d4d039);
    step<H>(d, a, b, c, x[12], 11, 0xe6db99e5);
    step<H>(c, d, a, b, x[15], 16, 0x1fa27cf8);
    step<H>(b, c, d, a, x[2], 23, 0xc4ac5665);

    step<I>(a, b, c, d, x[0], 6, 0xf4292244);
    step<I>(d, a, b, c, x[7], 10, 0x432aff97);
    step<I>(c, d, a, b, x[14], 15, 0xab9423a7);
    step<I>(b, c, d, a, x[5], 21, 0xfc93a039);
    step<I>(a, b, c, d, x[12], 6, 0x655b59c3);
    step<I>(d, a, b, c, x[3], 10, 0x8f0ccc92);
    step<I>(c, d, a, b, x[10], 15, 0xffeff47d);
    step<I>(b, c, d, a, x[1], 21, 0x85845dd1);
    step<I>(a, b, c, d, x[8], 6, 0x6fa87e4f);
    step<I>(d, a, b, c, x[15], 10, 0xfe2ce6e0);
    step<I>(c, d, a, b, x[6], 15, 0xa3014314);
    step<I>(b, c, d, a, x[13], 21, 0x4e0811a1);
    step<I>(a, b, c, d, x[4], 6, 0xf7537e82);
    step<I>(d, a, b, c, x[11], 10, 0xbd3af235);
    step<I>(c, d, a, b, x[2], 15, 0x2ad7d2bb);
    step<I>(b, c, d, a, x[9], 21, 0xeb86d391);

    a_ += a;
    b_ += b;
    c_ += c;
    d_ += d;
}

} // namespace vxt
