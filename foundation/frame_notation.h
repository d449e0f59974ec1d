#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>

namespace vxt {

// The mixed frame notation MixXX: a text of plain characters (one byte each, Latin-1) and
// tokens "<XX>" (two upper-case hexadecimal digits) each standing for one byte. A reply is
// held in pure form, one token per byte, so byte n sits at characters 4n+1 to 4n+4. The
// display form writes bytes 33 to 126 as characters and every other byte as a token.
//
// Positions are counted as 16-bit values, so texts (and byte arrays) of kMixTextLimit
// characters or more give the failure value of each conversion.

inline constexpr int kMixTextLimit = 32767;

// Modes of ConvMixByte and ConvMixBytes.
enum : qint16 {
    MixModeChar = 0, // the character of the byte, through the filter
    MixModeDecimal = 1, // "0" to "255"
    MixModeBits = 2, // eight "0"/"1", most significant first
    MixModeDigits = 3, // the token's two digits
    MixModeList = 4, // decimal; ConvMixBytes joins the values with ","
};

// Filters of mode 0.
enum : qint16 {
    MixFilterNone = 0,
    MixFilterPrintable = 1, // drops bytes below 32 and above 126
    MixFilterReserved = 2, // drops the reserved characters " # & ' ; backslash
    MixFilterText = 3, // both
};

// True for the six reserved characters: double quote, #, &, single quote, ; and backslash.
constexpr bool isReservedChar(int code)
{
    return code == 34 || code == 35 || code == 38 || code == 39 || code == 59 || code == 92;
}

// One four-character token through the mode (and, in mode 0, the filter); "" when the
// piece is not a token or the mode is unknown.
QString ConvMixByte(qint16 mode, const QString &piece, qint16 filter);

// A field in pure form, piece by piece through ConvMixByte. Mode 4 joins the pieces with
// ","; every other mode joins them with nothing and trims the blanks at both ends.
QString ConvMixBytes(qint16 mode, const QString &field, qint16 filter);
// The same text written to out, which holds capacity characters: its length, or -1 when it is
// not written there (too long for out, or no conversion: ConvMixBytes then tells). For readers
// that take the text apart at once.
qsizetype ConvMixBytesInto(char16_t *out, qsizetype capacity, qint16 mode, const QString &field,
                           qint16 filter);

// A command text to the characters sent, one per byte: tokens become their characters,
// everything else is copied.
QString MixTextToPlainText(const QString &text);

// Received bytes to a reply text in pure form. Throws vxt::Failure for an array beyond
// the length limit.
QString BytesToMixText(QByteArrayView bytes);

// Any notation text to the pure form.
QString CMixXXtoPureXX(const QString &text);

// Tokens of bytes 33 to 126 to their characters; everything else copied.
QString CPureXXtoMixXX(const QString &text);

// Any notation text to the display form, for debug lines of sent frames.
QString CMixXXtoMixXX(const QString &text);

// A user's name or location to what a device frame may carry: codes 32 to 126 without the
// reserved characters, blanks at both ends removed.
QString KeepPrintableChars(const QString &text);

// The four characters at `at`, a token's length, as one word as they lie in memory: the
// searches over whole replies compare a token at a time.
inline std::uint64_t tokenWordAt(const char16_t *at)
{
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The field of a device that has no value: the single byte "-".
inline const QString &noValueField()
{
    static const QString field = QStringLiteral("<2D>");
    return field;
}

} // namespace vxt
