#include "foundation/frame_notation.h"

#include "foundation/blank_trim.h"
#include "foundation/hex_digits.h"
#include "platform/failure.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace vxt {

namespace {

// The value of each character below 128 as an upper-case hexadecimal digit, or -1.
constexpr std::array<signed char, 128> HexValue = [] {
    std::array<signed char, 128> values {};
    for (int c = 0; c < 128; ++c)
        values[c] = static_cast<signed char>(hex::digitValue(char16_t(c)));
    return values;
}();

// Four characters: a token's text, or one word as they lie in memory.
using Quad = std::array<char16_t, 4>;
constexpr std::uint64_t quadWord(Quad characters)
{
    return std::bit_cast<std::uint64_t>(characters);
}

// The byte of the whole token at p[0..4), or -1. The brackets and the range of the digits are
// checked on the four characters at once.
inline int wholeTokenAt(const QChar *p)
{
    constexpr std::uint64_t Brackets = quadWord({0xFFFF, 0, 0, 0xFFFF});
    constexpr std::uint64_t Token = quadWord({u'<', 0, 0, u'>'});
    constexpr std::uint64_t BeyondAscii = quadWord({0, 0xFF80, 0xFF80, 0});
    const std::uint64_t word = tokenWordAt(reinterpret_cast<const char16_t *>(p));
    if ((word & Brackets) != Token || (word & BeyondAscii) != 0)
        return -1;
    const char16_t high = p[1].unicode();
    const char16_t low = p[2].unicode();
    const int h = HexValue[high];
    const int l = HexValue[low];
    return (h | l) < 0 ? -1 : h * 16 + l;
}

// The byte of the token that begins at p[i], or -1. Reads only inside p[0..n).
inline int tokenAt(const QChar *p, qsizetype n, qsizetype i)
{
    return i + 3 >= n ? -1 : wholeTokenAt(p + i);
}

inline bool tooLong(qsizetype size)
{
    return size >= kMixTextLimit;
}

// The four characters of each byte's token, copied whole: every reply taken is written so.
constexpr std::array<Quad, 256> TokenTexts = [] {
    std::array<Quad, 256> texts {};
    for (int value = 0; value < 256; ++value)
        texts[value]
            = {u'<', char16_t(hex::upperDigit(value >> 4)), char16_t(hex::upperDigit(value)), u'>'};
    return texts;
}();

inline void appendToken(QChar *&out, int value)
{
    std::memcpy(static_cast<void *>(out), TokenTexts[value & 0xFF].data(), sizeof(Quad));
    out += 4;
}

constexpr bool dropped(int value, qint16 filter)
{
    const bool outside = value < 32 || value > 126;
    switch (filter) {
    case MixFilterPrintable:
        return outside;
    case MixFilterReserved:
        return isReservedChar(value);
    case MixFilterText:
        return outside || isReservedChar(value);
    default:
        return false;
    }
}

inline bool knownMode(qint16 mode)
{
    return mode >= MixModeChar && mode <= MixModeList;
}

// The most characters one byte gives in a mode: eight bits, or three digits and a comma.
inline qsizetype widestConversion(qint16 mode)
{
    return mode == MixModeBits ? 8 : 4;
}

// The pieces of a field: its length over four rounded half to even; a last piece shorter than
// four characters converts to nothing but still counts.
qsizetype pieceCount(qsizetype n)
{
    qsizetype pieces = n / 4;
    const qsizetype rest = n % 4;
    if (rest > 2 || (rest == 2 && pieces % 2 == 1))
        ++pieces;
    return pieces;
}

// For each byte, whether mode 0 keeps its character under a filter (an unknown filter keeps
// every byte).
using KeptBytes = std::array<unsigned char, 256>;
constexpr KeptBytes keptBytesOf(qint16 filter)
{
    KeptBytes kept {};
    for (int value = 0; value < 256; ++value)
        kept[value] = !dropped(value, filter);
    return kept;
}

const KeptBytes &keptBytes(qint16 filter)
{
    static constexpr KeptBytes none = keptBytesOf(MixFilterNone);
    static constexpr KeptBytes printable = keptBytesOf(MixFilterPrintable);
    static constexpr KeptBytes reserved = keptBytesOf(MixFilterReserved);
    static constexpr KeptBytes text = keptBytesOf(MixFilterText);
    switch (filter) {
    case MixFilterPrintable:
        return printable;
    case MixFilterReserved:
        return reserved;
    case MixFilterText:
        return text;
    default:
        return none;
    }
}

// What one byte gives in modes 1 to 4, written at out; out moves past it.
inline void appendDecimal(char16_t *&out, int value)
{
    if (value >= 100)
        *out++ = char16_t(u'0' + value / 100);
    if (value >= 10)
        *out++ = char16_t(u'0' + value / 10 % 10);
    *out++ = char16_t(u'0' + value % 10);
}

inline void appendBits(char16_t *&out, int value)
{
    for (int bit = 7; bit >= 0; --bit)
        *out++ = (value >> bit) & 1 ? u'1' : u'0';
}

// The token's own two digits.
inline void appendDigits(char16_t *&out, const QChar *token)
{
    *out++ = token[1].unicode();
    *out++ = token[2].unicode();
}

// Writes the converted pieces at out, which holds pieceCount * widestConversion characters,
// blanks trimmed as ConvMixBytes trims them; returns the length. One loop a mode: every field
// of every reply goes through here. A short last piece converts to nothing; in mode 4 it still
// takes its comma.
qsizetype convertPieces(char16_t *out, qint16 mode, const QString &field, qint16 filter)
{
    const qsizetype whole = field.size() / 4;
    const QChar *p = field.constData();
    char16_t *const begin = out;
    // Calls append(value, token) for each whole piece that is a token.
    const auto eachToken = [&](auto append) {
        for (qsizetype k = 0; k < whole; ++k, p += 4) {
            const int value = wholeTokenAt(p);
            if (value >= 0)
                append(value, p);
        }
    };
    switch (mode) {
    case MixModeChar: {
        const KeptBytes &kept = keptBytes(filter);
        eachToken([&](int value, const QChar *) {
            *out = char16_t(value);
            out += kept[value];
        });
        break;
    }
    case MixModeDecimal:
        eachToken([&](int value, const QChar *) { appendDecimal(out, value); });
        break;
    case MixModeBits:
        eachToken([&](int value, const QChar *) { appendBits(out, value); });
        break;
    case MixModeDigits:
        eachToken([&](int, const QChar *token) { appendDigits(out, token); });
        break;
    case MixModeList: {
        const qsizetype pieces = pieceCount(field.size());
        for (qsizetype k = 0; k < pieces; ++k, p += 4) {
            if (k > 0)
                *out++ = u',';
            const int value = k < whole ? wholeTokenAt(p) : -1;
            if (value >= 0)
                appendDecimal(out, value);
        }
        return out - begin;
    }
    default:
        break;
    }
    // The characters move only when the field begins with a blank.
    const QStringView kept = trimBlanks(QStringView(begin, out));
    if (kept.utf16() != begin)
        std::memmove(begin, kept.utf16(), size_t(kept.size()) * sizeof(char16_t));
    return kept.size();
}

bool convertible(qint16 mode, const QString &field)
{
    return !field.isEmpty() && !tooLong(field.size()) && knownMode(mode);
}

} // namespace

QString ConvMixByte(qint16 mode, const QString &piece, qint16 filter)
{
    if (piece.size() != 4 || !knownMode(mode))
        return QString();
    const int value = wholeTokenAt(piece.constData());
    if (value < 0)
        return QString();
    char16_t text[8];
    char16_t *out = text;
    switch (mode) {
    case MixModeChar:
        if (keptBytes(filter)[value])
            *out++ = char16_t(value);
        break;
    case MixModeDecimal:
    case MixModeList:
        appendDecimal(out, value);
        break;
    case MixModeBits:
        appendBits(out, value);
        break;
    case MixModeDigits:
        appendDigits(out, piece.constData());
        break;
    }
    return QStringView(text, out - text).toString();
}

QString ConvMixBytes(qint16 mode, const QString &field, qint16 filter)
{
    if (!convertible(mode, field))
        return QString();
    QString result(pieceCount(field.size()) * widestConversion(mode), Qt::Uninitialized);
    // QString holds its characters as char16_t.
    result.truncate(
        convertPieces(reinterpret_cast<char16_t *>(result.data()), mode, field, filter));
    return result;
}

qsizetype ConvMixBytesInto(char16_t *out, qsizetype capacity, qint16 mode, const QString &field,
                           qint16 filter)
{
    if (!convertible(mode, field) || pieceCount(field.size()) * widestConversion(mode) > capacity)
        return -1;
    return convertPieces(out, mode, field, filter);
}

QString MixTextToPlainText(const QString &text)
{
    const qsizetype n = text.size();
    if (n == 0 || tooLong(n))
        return QString();
    const QChar *p = text.constData();
    QString result(n, Qt::Uninitialized);
    QChar *out = result.data();
    for (qsizetype i = 0; i < n;) {
        const int value = tokenAt(p, n, i);
        if (value >= 0) {
            *out++ = QChar(value);
            i += 4;
        } else {
            *out++ = p[i++];
        }
    }
    result.truncate(out - result.constData());
    return result;
}

QString BytesToMixText(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    if (tooLong(n))
        throw Failure(QStringLiteral("6"), QStringLiteral("Overflow"));
    QString result(n * 4, Qt::Uninitialized);
    QChar *out = result.data();
    for (char byte : bytes)
        appendToken(out, static_cast<unsigned char>(byte));
    return result;
}

QString CMixXXtoPureXX(const QString &text)
{
    const qsizetype n = text.size();
    if (tooLong(n)) {
        return QStringLiteral("<45><52><52><4F><52><48><41><4E><44><4C><45><52><5F><43><4D><69>"
                              "<78><58><58><74><6F><50><75><72><65><58><58>");
    }
    const QChar *p = text.constData();
    QString result(n * 4, Qt::Uninitialized);
    QChar *out = result.data();
    for (qsizetype i = 0; i < n;) {
        if (tokenAt(p, n, i) >= 0) {
            for (int j = 0; j < 4; ++j)
                *out++ = p[i++];
        } else {
            // A character outside the 8-bit range has no byte; it goes as "?", as it would
            // be sent.
            const char16_t code = p[i++].unicode();
            appendToken(out, code > 255 ? '?' : code);
        }
    }
    result.truncate(out - result.constData());
    return result;
}

QString CPureXXtoMixXX(const QString &text)
{
    const qsizetype n = text.size();
    if (tooLong(n))
        return QStringLiteral("ERRORHANDLER_CPureXXtoMixXX");
    const QChar *p = text.constData();
    QString result(n, Qt::Uninitialized);
    QChar *out = result.data();
    for (qsizetype i = 0; i < n;) {
        const int value = tokenAt(p, n, i);
        if (value >= 33 && value <= 126) {
            *out++ = QChar(value);
            i += 4;
        } else if (value >= 0) {
            for (int j = 0; j < 4; ++j)
                *out++ = p[i++];
        } else {
            *out++ = p[i++];
        }
    }
    result.truncate(out - result.constData());
    return result;
}

QString CMixXXtoMixXX(const QString &text)
{
    return CPureXXtoMixXX(CMixXXtoPureXX(text));
}

QString KeepPrintableChars(const QString &text)
{
    const qsizetype n = text.size();
    if (n == 0 || tooLong(n))
        return QString();
    QString kept;
    kept.reserve(n);
    for (QChar c : text) {
        const char16_t code = c.unicode();
        if (code >= 32 && code <= 126 && !isReservedChar(code))
            kept.append(c);
    }
    return trimBlanks(kept);
}

} // namespace vxt
