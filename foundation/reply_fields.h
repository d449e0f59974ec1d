#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace vxt {

// Extractors of reply fields. A field is part of a reply text in pure form, one token per
// byte. Its "characters" are ConvMixBytes mode 0 with filter 3, its "digit text" mode 3 (the
// field as one big-endian hexadecimal number), its bit text mode 2. Bit 0 is the least
// significant bit of the field's last byte. Every function returns its failure value instead
// of failing, and none reads past the end of its input.

// The first `count` characters of the field.
QString MixBytesToText(const QString &field, qint16 count);
// "192.168.0.10"; a piece that is not a token gives an empty part.
QString MixBytesToIPAddress(const QString &field);
// "00:1A:2B:3C:4D:5E", the digits of six tokens copied unchecked.
QString MixBytesToMACText(const QString &field);
// The field as a number 0 to 32767 in decimal; a larger value gives "0".
QString MixBytesToWordText(const QString &field);
// Characters YYYYMMDDhhmmss to "YYYY/MM/DD HH:NN:SS", digits untested.
QString MixTextToDateTime(const QString &field);
// "<2D>" gives "-"; flag 0: characters YYMMDDhhmmss to "20YY/MM/DD HH:NN:SS"; any other
// flag: the characters from the 14th on.
QString MixDigitsToDateTime(const QString &field, qint16 flag);

// The same two readings into a buffer of the reader's, for the decoders that compare most
// fields with the model: a text is made only for a field that changed. A view lasts as long as
// its reader.

// ConvMixBytes(mode, field, filter).
class ConvertedField
{
public:
    ConvertedField(qint16 mode, const QString &field, qint16 filter);
    QStringView view() const
    {
        return size_ < 0 ? QStringView(long_) : QStringView(buffer_, size_);
    }

private:
    static constexpr qsizetype Capacity = 256;
    char16_t buffer_[Capacity]; // left unset: a QChar array would be cleared for every field
    qsizetype size_;
    QString long_; // a field too long for the buffer
};

// The characters of a field.
class FieldCharacters : public ConvertedField
{
public:
    explicit FieldCharacters(const QString &field);
    // MixBytesToText(field, count).
    QStringView left(qint16 count) const { return count < 0 ? QStringView() : view().left(count); }
};

// MixDigitsToDateTime(field, flag) for every flag from one conversion: the older PDUs' peak
// and energy fields hold a value and its date, and the decoders read both.
class FieldDigitsDateTime
{
public:
    explicit FieldDigitsDateTime(const QString &field);
    FieldDigitsDateTime(const FieldDigitsDateTime &) = delete;
    FieldDigitsDateTime &operator=(const FieldDigitsDateTime &) = delete;
    QStringView view(qint16 flag) const { return flag == 0 ? date_ : value_; }

private:
    std::optional<FieldCharacters> characters_;
    char16_t dateText_[19]; // "20YY/MM/DD HH:NN:SS"
    QStringView date_; // into dateText_ or the no-value text
    QStringView value_; // into characters_ or the no-value text
};

// Pair n of the low four bits of a one- or two-byte field: 0 is bits 3-2, 1 bits 1-0, as
// "0" to "3".
QString MixBitPair(const QString &field, qint16 pair);
// As MixBitPair, with "0" for the no-value field.
QString MixBitPairDashZero(const QString &field, qint16 pair);
// Pair 0 as MixBitPair; other pairs as the two bits read in decimal ("10" stays "10").
QString MixBitPairOrBits(const QString &field, qint16 pair);
// The four low bits of each byte, bit 3 first.
QString MixLowNibbleBits(const QString &field);
// The four low bits of each byte, bit 0 first.
QString MixLowNibbleBitsReversed(const QString &field);

// The character of token n (from 0); "" when filtered, a blank or beyond the text.
QString MixCharAt(const QString &text, qint16 token);
// MixCharAt with "2" to "0" and "3" to "1".
QString MixCharAtTo01(const QString &text, qint16 token);
// MixCharAt with "0"/"1" to "0" and "2"/"3" to "1".
QString MixCharAtToFlag(const QString &text, qint16 token);

// `length` characters from position `start` (from 1) of the bit text of a one- or two-byte
// field.
QString MixBitsMid(const QString &field, qint32 start, qint32 length);
// Bits 3-2 of a one-byte field as "1" to "3", or "00".
QString MixBitPair5(const QString &field);
// Bit n of the field, "" beyond it.
QString MixBitAt(const QString &field, qint32 bit);
// A pair of nibble `item` of a ten-byte field (item 0 is the low nibble of the last byte).
QString MixNibbleBitPair(const QString &field, qint32 item, qint32 pair);
// "0" stays "0"; anything else gives "1".
QString FlagText01(const QString &text);

// A bit text to frame digits: each group of four bits (first counts 1, fourth 8) of value v
// becomes the token "<3v>" (characters "0" to "?").
QString BitsToMixDigits(const QString &bits);

} // namespace vxt
