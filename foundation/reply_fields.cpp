#include "foundation/reply_fields.h"

#include "foundation/frame_notation.h"
#include "foundation/hex_digits.h"

#include <algorithm>
#include <cmath>

namespace vxt {

namespace {

QString characters(const QString &field)
{
    return ConvMixBytes(MixModeChar, field, MixFilterText);
}

QString digitText(const QString &field)
{
    return ConvMixBytes(MixModeDigits, field, MixFilterNone);
}

// The bits of a one- or two-byte field; "0" for any other field.
QString shortFieldBits(const QString &field)
{
    return HexDigitsToBinText(digitText(field));
}

// Groups in a bit text of `length` characters, `per` to a group: length / per - 1 rounded
// half to even, plus 1. Whole bytes and groups give every one of them.
qsizetype groupCount(qsizetype length, int per)
{
    return static_cast<qsizetype>(std::nearbyint(double(length) / per - 1.0)) + 1;
}

// The texts of two bits read as a code ("0" to "3") or as a decimal number ("10", "11").
const QString &twoBitsText(int value, bool asDecimal)
{
    static const QString codes[]
        = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    static const QString decimals[]
        = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("11")};
    return (asDecimal ? decimals : codes)[value & 3];
}

// "00" to "11" as "0" to "3"; anything else unchanged.
QString pairCode(QStringView pair)
{
    if (pair.size() == 2 && (pair[0] == u'0' || pair[0] == u'1')
        && (pair[1] == u'0' || pair[1] == u'1'))
        return twoBitsText(2 * (pair[0] == u'1') + (pair[1] == u'1'), false);
    return pair.toString();
}

// The low four bits of a one- or two-byte field, or nothing for any other field (whose bits
// read as "0"). Read in place: the status readers take two of them for every outlet.
std::optional<int> lowNibble(const QString &field)
{
    char16_t buffer[8];
    const qsizetype n = ConvMixBytesInto(buffer, 8, MixModeDigits, field, MixFilterNone);
    const QString longer = n < 0 ? digitText(field) : QString();
    const QStringView digits = n < 0 ? QStringView(longer) : QStringView(buffer, n);
    const std::optional<int> value = ShortHexValue(digits);
    return value ? std::optional(*value & 0xF) : std::nullopt;
}

QString lowNibbles(const QString &field, bool reversed)
{
    const ConvertedField fieldBits(MixModeBits, field, MixFilterNone);
    const QStringView bits = fieldBits.view();
    const qsizetype count = groupCount(bits.size(), 8);
    QString result;
    result.reserve(count * 4);
    for (qsizetype i = 0; i < count; ++i) {
        QString nibble = bits.mid(8 * i + 4, 4).toString();
        if (reversed)
            std::reverse(nibble.begin(), nibble.end());
        result.append(nibble);
    }
    return result;
}

} // namespace

ConvertedField::ConvertedField(qint16 mode, const QString &field, qint16 filter)
    : size_(ConvMixBytesInto(buffer_, Capacity, mode, field, filter))
{
    if (size_ < 0)
        long_ = ConvMixBytes(mode, field, filter);
}

FieldCharacters::FieldCharacters(const QString &field)
    : ConvertedField(MixModeChar, field, MixFilterText)
{ }

FieldDigitsDateTime::FieldDigitsDateTime(const QString &field)
{
    static const QString dash = QStringLiteral("-");
    if (field == noValueField()) {
        date_ = dash;
        value_ = dash;
        return;
    }
    const QStringView c = characters_.emplace(field).view();
    value_ = c.mid(13);
    // "20YY/MM/DD HH:NN:SS" from YYMMDDhhmmss; a shorter text leaves its missing characters
    // out, as the pieces of it would.
    const qsizetype n = c.size();
    if (n >= 12) {
        // Every peak and energy field of every outlet has its whole date: written in one go.
        const char16_t *d = c.utf16();
        const char16_t whole[19] = {u'2', u'0', d[0], d[1], u'/', d[2], d[3], u'/',  d[4], d[5],
                                    u' ', d[6], d[7], u':', d[8], d[9], u':', d[10], d[11]};
        std::copy_n(whole, 19, dateText_);
        date_ = QStringView(dateText_, 19);
        return;
    }
    static constexpr char16_t separators[] = u" // ::";
    qsizetype size = 0;
    dateText_[size++] = u'2';
    dateText_[size++] = u'0';
    for (int k = 0; k < 6; ++k) {
        if (k > 0)
            dateText_[size++] = separators[k];
        for (qsizetype i = 2 * k; i < std::min<qsizetype>(2 * k + 2, n); ++i)
            dateText_[size++] = c[i].unicode();
    }
    date_ = QStringView(dateText_, size);
}

QString MixBytesToText(const QString &field, qint16 count)
{
    return FieldCharacters(field).left(count).toString();
}

QString MixBytesToIPAddress(const QString &field)
{
    QString result;
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            result.append(u'.');
        result.append(ConvMixByte(MixModeDecimal, field.mid(4 * i, 4), MixFilterNone));
    }
    return result;
}

QString MixBytesToMACText(const QString &field)
{
    QString result;
    for (int i = 0; i < 6; ++i) {
        if (i > 0)
            result.append(u':');
        result.append(field.mid(4 * i + 1, 2));
    }
    return result;
}

QString MixBytesToWordText(const QString &field)
{
    return QString::number(HexTextToInt16(digitText(field)));
}

QString MixTextToDateTime(const QString &field)
{
    // Built in one text from views: every fan unit status reply carries its clock.
    const QString text = characters(field);
    const QStringView c(text);
    QString stamp;
    stamp.reserve(19);
    stamp.append(c.mid(0, 4)).append(u'/').append(c.mid(4, 2)).append(u'/').append(c.mid(6, 2));
    stamp.append(u' ').append(c.mid(8, 2)).append(u':').append(c.mid(10, 2)).append(u':');
    stamp.append(c.mid(12, 2));
    return stamp;
}

QString MixDigitsToDateTime(const QString &field, qint16 flag)
{
    return FieldDigitsDateTime(field).view(flag).toString();
}

// Pair 0 is bits 3-2 of the low nibble, pair 1 bits 1-0; a field that is no short field has
// the one bit "0", which is pair 0 and leaves pair 1 empty.
QString MixBitPair(const QString &field, qint16 pair)
{
    if (pair < 0 || pair > 1)
        return QString();
    const std::optional<int> low = lowNibble(field);
    if (!low)
        return pair == 0 ? twoBitsText(0, false) : QString();
    return twoBitsText(pair == 0 ? *low >> 2 : *low, false);
}

QString MixBitPairDashZero(const QString &field, qint16 pair)
{
    if (field == noValueField())
        return QStringLiteral("0");
    return MixBitPair(field, pair);
}

QString MixBitPairOrBits(const QString &field, qint16 pair)
{
    if (pair != 1)
        return MixBitPair(field, pair);
    const std::optional<int> low = lowNibble(field);
    // The two bits read as a decimal number: "01" is 1, "10" stays 10.
    return low ? twoBitsText(*low, true) : QString();
}

QString MixLowNibbleBits(const QString &field)
{
    return lowNibbles(field, false);
}

QString MixLowNibbleBitsReversed(const QString &field)
{
    return lowNibbles(field, true);
}

QString MixCharAt(const QString &text, qint16 token)
{
    if (token < 0)
        return QString();
    return characters(text.mid(4 * qsizetype(token), 4));
}

QString MixCharAtTo01(const QString &text, qint16 token)
{
    const QString c = MixCharAt(text, token);
    if (c == u'2')
        return QStringLiteral("0");
    if (c == u'3')
        return QStringLiteral("1");
    return c;
}

QString MixCharAtToFlag(const QString &text, qint16 token)
{
    if (token < 0)
        return QStringLiteral("0");
    const QString c = MixCharAt(text, token);
    if (c == u'0' || c == u'1')
        return QStringLiteral("0");
    if (c == u'2' || c == u'3')
        return QStringLiteral("1");
    return c;
}

QString MixBitsMid(const QString &field, qint32 start, qint32 length)
{
    if (start < 1 || length < 0)
        return QString();
    return shortFieldBits(field).mid(start - 1, length);
}

QString MixBitPair5(const QString &field)
{
    const QString bits = MixBitsMid(field, 5, 2);
    // "00" stays two characters: the fan unit's CFM value has always been stored so.
    return bits == u"00" ? bits : pairCode(bits);
}

QString MixBitAt(const QString &field, qint32 bit)
{
    if (bit < 0)
        return QString();
    const ConvertedField fieldBits(MixModeBits, field, MixFilterNone);
    const QStringView bits = fieldBits.view();
    if (bit >= bits.size())
        return QString();
    return bits[bits.size() - 1 - bit] == u'1' ? QStringLiteral("1") : QStringLiteral("0");
}

QString MixNibbleBitPair(const QString &field, qint32 item, qint32 pair)
{
    // The positions are those of a ten-byte field, whatever the field's length.
    const qint64 start = 77 - 4 * qint64(item);
    if (start < 1)
        return QStringLiteral("0");
    // The nibble's four bits are those of one hexadecimal digit of the field (each byte that
    // is a token gives two digits and eight bits): every fan unit reply reads twelve of them.
    char16_t digits[64];
    const qsizetype digitCount = ConvMixBytesInto(digits, 64, MixModeDigits, field, MixFilterNone);
    char16_t nibbleBits[4];
    std::optional<ConvertedField> fieldBits; // a field too long for the digits
    QStringView nibble;
    if (digitCount >= 0) {
        const qint64 digit = (start - 1) / 4;
        if (digit < digitCount) {
            const int value = hex::digitValue(digits[digit]);
            for (int b = 0; b < 4; ++b)
                nibbleBits[b] = (value >> (3 - b)) & 1 ? u'1' : u'0';
            nibble = QStringView(nibbleBits, 4);
        }
    } else {
        nibble = fieldBits.emplace(MixModeBits, field, MixFilterNone).view().mid(start - 1, 4);
    }
    if (pair != 0)
        return pairCode(nibble.mid(2, 2));
    const QStringView high = nibble.left(2);
    if (high == u"00")
        return QStringLiteral("0");
    if (high == u"01" || high == u"10" || high == u"11")
        return QStringLiteral("1");
    return high.toString();
}

QString FlagText01(const QString &text)
{
    return text == u'0' ? QStringLiteral("0") : QStringLiteral("1");
}

QString BitsToMixDigits(const QString &bits)
{
    const qsizetype count = groupCount(bits.size(), 4);
    QString result;
    result.reserve(count * 4);
    for (qsizetype g = 0; g < count; ++g) {
        int value = 0;
        for (int j = 0; j < 4; ++j) {
            const qsizetype at = 4 * g + j;
            if (at < bits.size() && bits[at] == u'1')
                value += 1 << j;
        }
        result.append(u"<3");
        result.append(QChar(hex::upperDigit(value)));
        result.append(u'>');
    }
    return result;
}

} // namespace vxt
