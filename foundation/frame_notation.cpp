#include "foundation/frame_notation.h"

#include "foundation/blank_trim.h"
#include "foundation/hex_digits.h"
#include "platform/failure.h"

#include <cstring>

namespace vxt {

namespace {

// The byte of the token that begins at p[i], or -1. Reads only inside p[0..n).
inline int tokenAt(const QChar *p, qsizetype n, qsizetype i)
{
    if (i + 3 >= n || p[i] != u'<' || p[i + 3] != u'>')
        return -1;
    const int high = hex::digitValue(p[i + 1].unicode());
    const int low = hex::digitValue(p[i + 2].unicode());
    if (high < 0 || low < 0)
        return -1;
    return high * 16 + low;
}

inline bool tooLong(qsizetype size)
{
    return size >= kMixTextLimit;
}

inline void appendToken(QChar *&out, int value)
{
    *out++ = u'<';
    *out++ = QChar(hex::upperDigit(value >> 4));
    *out++ = QChar(hex::upperDigit(value));
    *out++ = u'>';
}

inline bool dropped(int value, qint16 filter)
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

// Writes what one byte gives in a known mode at out, and moves out past it; `token` points at
// its four characters. Written in place: every field of every reply goes through here.
inline void appendConverted(QChar *&out, qint16 mode, int value, const QChar *token, qint16 filter)
{
    switch (mode) {
    case MixModeChar:
        if (!dropped(value, filter))
            *out++ = QChar(value);
        break;
    case MixModeDecimal:
    case MixModeList:
        if (value >= 100)
            *out++ = QChar(u'0' + value / 100);
        if (value >= 10)
            *out++ = QChar(u'0' + value / 10 % 10);
        *out++ = QChar(u'0' + value % 10);
        break;
    case MixModeBits:
        for (int bit = 7; bit >= 0; --bit)
            *out++ = QChar((value >> bit) & 1 ? u'1' : u'0');
        break;
    case MixModeDigits:
        *out++ = token[1];
        *out++ = token[2];
        break;
    default:
        break;
    }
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

// Writes the converted pieces at out, which holds pieceCount * widestConversion characters,
// blanks trimmed as ConvMixBytes trims them; returns the length.
qsizetype convertPieces(QChar *out, qint16 mode, const QString &field, qint16 filter)
{
    const qsizetype n = field.size();
    const qsizetype pieces = pieceCount(n);
    const QChar *p = field.constData();
    QChar *const begin = out;
    for (qsizetype k = 0; k < pieces; ++k) {
        const qsizetype start = 4 * k;
        if (mode == MixModeList && k > 0)
            *out++ = u',';
        if (n - start < 4)
            continue;
        const int value = tokenAt(p, n, start);
        if (value >= 0)
            appendConverted(out, mode, value, p + start, filter);
    }
    if (mode == MixModeList)
        return out - begin;
    const QStringView kept = trimBlanks(QStringView(begin, out));
    std::memmove(begin, kept.data(), size_t(kept.size()) * sizeof(QChar));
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
    const int value = tokenAt(piece.constData(), 4, 0);
    if (value < 0)
        return QString();
    QChar text[8];
    QChar *out = text;
    appendConverted(out, mode, value, piece.constData(), filter);
    return QString(text, out - text);
}

QString ConvMixBytes(qint16 mode, const QString &field, qint16 filter)
{
    if (!convertible(mode, field))
        return QString();
    QString result(pieceCount(field.size()) * widestConversion(mode), Qt::Uninitialized);
    result.truncate(convertPieces(result.data(), mode, field, filter));
    return result;
}

qsizetype ConvMixBytesInto(QChar *out, qsizetype capacity, qint16 mode, const QString &field,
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

QString BytesToMixText(const QByteArray &bytes)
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
