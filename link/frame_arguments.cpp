#include "link/frame_arguments.h"

#include "foundation/frame_notation.h"
#include "foundation/number_text.h"

namespace vxt {

namespace {

QString fixed16(const QString &text)
{
    return (text + QString(16, u' ')).left(16);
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
    return wholeNumber32(text);
}

qint16 frameArgumentInt16(const QString &text)
{
    return wholeNumber16(text);
}

} // namespace vxt
