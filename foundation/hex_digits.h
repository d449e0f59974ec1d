#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace vxt {

// Hexadecimal digits are 0-9 and A-F only: a lower-case letter is never a digit in a frame.

// True when the text is not empty and every character is a hexadecimal digit.
bool IsHexDigitsText(const QString &text);

// True when the text is not empty and its first character is a hexadecimal digit.
bool IsHexDigitChar(const QString &text);

// The leading hexadecimal number of the text (digits of either case, reading stops at the
// first other character); 0 without a leading digit or for a value above 32767.
qint16 HexTextToInt16(const QString &text);

// One to four digits as their value; nothing for any other text.
std::optional<int> ShortHexValue(QStringView digits);

// One to four digits to their bits, four per digit, most significant first ("A5" gives
// "10100101"); "0" for anything else.
QString HexDigitsToBinText(const QString &text);

// "0000" to "1111" to the digit "0" to "F"; "0" for anything else.
QString BinNibbleToHexDigit(const QString &text);

namespace hex {

// The value of an upper-case hexadecimal digit, or -1.
constexpr int digitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

constexpr char upperDigit(int value)
{
    return "0123456789ABCDEF"[value & 0xF];
}

} // namespace hex

} // namespace vxt
