#include "link/frame_arguments.h"

#include "foundation/frame_notation.h"
#include "platform/failure.h"

#include <limits>

namespace vxt {

namespace {

QString fixed16(const QString &text)
{
    return (text + QString(16, u' ')).left(16);
}

[[noreturn]] void overflow()
{
    throw Failure(QStringLiteral("6"), QStringLiteral("Overflow"));
}

} // namespace

QString frameLiteral(const QString &text)
{
    // Only "<" can open a token and only "#" the clock token; once both are tokens
    // themselves, no run of the argument's characters is read as notation.
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'<')
            result += QStringLiteral("<3C>");
        else if (c == u'#')
            result += QStringLiteral("<23>");
        else
            result += c;
    }
    return result;
}

QString frameDeviceText(const QString &text)
{
    return frameLiteral(KeepPrintableChars(text));
}

QString frameDeviceText16(const QString &text)
{
    return frameLiteral(fixed16(KeepPrintableChars(text)));
}

QString frameText16(const QString &text)
{
    return frameLiteral(fixed16(text));
}

qint32 frameArgumentNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    qsizetype i = 0;
    if (i < trimmed.size() && (trimmed[i] == u'+' || trimmed[i] == u'-'))
        ++i;
    if (i == trimmed.size())
        throw Failure(QStringLiteral("13"), QStringLiteral("Type mismatch"));
    for (qsizetype k = i; k < trimmed.size(); ++k) {
        if (trimmed[k] < u'0' || trimmed[k] > u'9')
            throw Failure(QStringLiteral("13"), QStringLiteral("Type mismatch"));
    }
    bool ok = false;
    const qlonglong value = trimmed.toLongLong(&ok);
    if (!ok || value < std::numeric_limits<qint32>::min()
        || value > std::numeric_limits<qint32>::max())
        overflow();
    return static_cast<qint32>(value);
}

qint16 frameArgumentInt16(const QString &text)
{
    const qint32 value = frameArgumentNumber(text);
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        overflow();
    return static_cast<qint16>(value);
}

} // namespace vxt
