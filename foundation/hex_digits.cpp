/*
 * Converts between short hexadecimal texts, integers and bit texts. Digits are judged by
 * hex::digitValue, which knows upper-case letters only; HexTextToInt16 folds the case first and so
 * also takes lower-case ones. HexDigitsToBinText leaves its checks to ShortHexValue, and a text
 * that does not convert gives a fallback value, not an exception.
 */
#include "foundation/hex_digits.h"

namespace vxt {

bool IsHexDigitsText(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (hex::digitValue(c.unicode()) < 0)
            return false;
    }
    return true;
}

bool IsHexDigitChar(const QString &text)
{
    return !text.isEmpty() && hex::digitValue(text.front().unicode()) >= 0;
}

qint16 HexTextToInt16(const QString &text)
{
    int value = 0;
    for (QChar c : text) {
        char16_t u = c.unicode();
        // Either case here: the value may come from a typed or stored text.
        if (u >= u'a' && u <= u'f')
            u = u - u'a' + u'A';
        const int digit = hex::digitValue(u);
        if (digit < 0)
            break;
        value = value * 16 + digit;
        // Checked after each digit, so value is at most 32767 before the next multiplication and
        // cannot overflow, however long the text: "7FFF" gives 32767, "8000" gives 0.
        if (value > 32767)
            return 0;
    }
    return static_cast<qint16>(value);
}

std::optional<int> ShortHexValue(QStringView digits)
{
    if (digits.size() < 1 || digits.size() > 4)
        return std::nullopt;
    int value = 0;
    for (QChar c : digits) {
        const int digit = hex::digitValue(c.unicode());
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

QString HexDigitsToBinText(const QString &text)
{
    const std::optional<int> value = ShortHexValue(text);
    if (!value)
        return QStringLiteral("0");
    // The width follows the text, not the value, so leading zeros keep their bits: "0A" gives
    // "00001010".
    const qsizetype n = 4 * text.size();
    QString bits(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        bits[i] = QChar((*value >> (n - 1 - i)) & 1 ? u'1' : u'0');
    return bits;
}

QString BinNibbleToHexDigit(const QString &text)
{
    if (text.size() != 4)
        return QStringLiteral("0");
    int value = 0;
    for (QChar c : text) {
        if (c != u'0' && c != u'1')
            return QStringLiteral("0");
        // "1011" runs through 1, 2, 5 and 11, which is "B".
        value = value * 2 + (c == u'1');
    }
    return QString(QChar(hex::upperDigit(value)));
}

} // namespace vxt
