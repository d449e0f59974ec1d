/*
 * Text conversions for digests, debug output and hexadecimal numbers, none of which keeps state
 * between calls.
 */
#include "foundation/encryption.h"

#include "foundation/md5.h"

#include <algorithm>

namespace vxt {

QString DoubleMD5Hex(const QString &text)
{
    C_MD5 md5;
    QString reversed = md5.DigestStrToHexStr(text);
    // Turns round the characters of the hexadecimal text, not the digest's bytes; the second
    // digest is taken over that text.
    std::reverse(reversed.begin(), reversed.end());
    return md5.DigestStrToHexStr(reversed);
}

QString BytesToDisplayText(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<uchar>(c);
        // Space and "!" lie below 34 and appear as "<20>" and "<21>".
        if (byte >= 34 && byte <= 126)
            text += QLatin1Char(static_cast<char>(byte));
        else
            text += QStringLiteral("<%1>").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    }
    return text;
}

qint16 HexCharToValue(const QString &text)
{
    if (text.size() != 1)
        return -1;
    const char16_t c = text.front().unicode();
    if (c >= u'0' && c <= u'9')
        return static_cast<qint16>(c - u'0');
    if (c >= u'A' && c <= u'F')
        return static_cast<qint16>(c - u'A' + 10);
    return -1;
}

QString HexTextToNumberText(const QString &text)
{
    // "1F" gives 15 + 1 * 16 = "31", and an empty text "0". A double is exact up to 2^53, so long
    // inputs can be rounded.
    double value = 0;
    double weight = 1;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        value += HexCharToValue(text.at(i)) * weight;
        weight *= 16;
    }
    return QString::number(value, 'f', 0);
}

} // namespace vxt
