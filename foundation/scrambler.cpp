#include "foundation/scrambler.h"

#include "foundation/encryption.h"
#include "platform/failure.h"
#include "platform/single_byte.h"

#include <QStringList>

namespace vxt {

namespace {

// A number written with at least two digits, the sign before them ("-01").
QString twoDigits(int number)
{
    const QString digits = QStringLiteral("%1").arg(qAbs(number), 2, 10, QLatin1Char('0'));
    return number < 0 ? QLatin1Char('-') + digits : digits;
}

// A three-character group as a character code; anything but an optional minus and digits is
// not a number.
int groupNumber(const QString &group)
{
    bool ok = false;
    const int number = group.toInt(&ok, 10);
    if (!ok || group.contains(QLatin1Char('+')) || group.trimmed() != group)
        throw Failure(QStringLiteral("13"), QStringLiteral("Type mismatch"));
    return number;
}

} // namespace

QString ScrambleText(const QString &text, qint16 mode)
{
    if (mode == 0)
        return text;
    if (mode != 1 && mode != 2)
        return QString();
    const QByteArray bytes = toSingleByte(text);
    QString digits;
    digits.reserve(bytes.size() * 3 + 1);
    for (const char c : bytes)
        digits += QStringLiteral("%1").arg(static_cast<uchar>(c), 3, 10, QLatin1Char('0'));
    if (digits.size() % 2 != 0)
        digits += QLatin1Char('1');
    QString form;
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        const int value = digits.mid(i, 2).toInt() + ScramblePairOffset;
        if (mode == 1)
            form += QChar(value);
        else
            form += QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
    }
    return form;
}

QString ScrambleText2(const QString &form, qint16 mode)
{
    if (mode == 0)
        return form;
    if (mode != 1 && mode != 2)
        return QString();
    try {
        QString digits;
        if (mode == 1) {
            for (const QChar c : form)
                digits += twoDigits(c.unicode() - ScramblePairOffset);
        } else {
            for (qsizetype i = 0; i < form.size(); i += 2) {
                const int value = HexTextToNumberText(form.mid(i, 2)).toInt();
                digits += twoDigits(value - ScramblePairOffset);
            }
        }
        QString text;
        for (qsizetype i = 0; i + 3 <= digits.size(); i += 3) {
            const int code = groupNumber(digits.mid(i, 3));
            if (code < 0 || code > 255)
                throw Failure(QStringLiteral("5"),
                              QStringLiteral("Invalid procedure call or argument"));
            text += QChar(code);
        }
        return text;
    } catch (const Failure &) {
        return QString();
    }
}

} // namespace vxt
