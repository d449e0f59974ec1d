#include "link/mf_command.h"

#include "foundation/mf_sub_address.h"
#include "link/frame_arguments.h"
#include "link/request_envelope.h"

namespace vxt {

namespace {

// The four command letters as tokens, "MFCT" as "<4D><46><43><54>".
QString commandWord(const char *letters)
{
    QString result;
    for (const char *c = letters; *c != '\0'; ++c)
        result += QStringLiteral("<%1>").arg(int(*c), 2, 16, QChar(u'0')).toUpper();
    return result;
}

QString textRecord(const char *kind, const QString &unit)
{
    return GetMFSubAddress(QString::fromLatin1(kind), frameArgumentInt16(unit));
}

// What follows the header for a key; empty for "0x10M" and unknown keys.
QString commandBody(const QString &key, const QString &box, const QString &unit,
                    const QString &value)
{
    const QString b = frameLiteral(box);
    if (key == u"0x01M")
        return b + commandWord("MFCT") + frameLiteral(unit) + frameLiteral(value);
    if (key == u"0x02M")
        return b + commandWord("MFGC");
    if (key == u"0x03M")
        return b + commandWord("MFGN");
    if (key == u"0x04M")
        return b + commandWord("MFGO") + frameLiteral(unit);
    if (key == u"0x05M")
        return b + commandWord("MFGS");
    if (key == u"0x06M")
        return b + commandWord("MFGT") + QStringLiteral("0014");
    if (key == u"0x07M")
        return b + commandWord("MFIO");
    if (key == u"0x08M")
        return b + commandWord("MFSA") + QString::number(frameArgumentInt16(unit))
            + frameLiteral(value);
    if (key == u"0x09M")
        return b + commandWord("MFSO") + frameLiteral(unit) + frameLiteral(value);
    // A relay's value is the inner builder's own notation and goes in unchanged.
    if (key == u"0x11M")
        return b + QStringLiteral("MFLK64") + value;
    if (key == u"0x12M")
        return b + QStringLiteral("MFLK65") + value;
    if (key == u"0x13M")
        return b + commandWord("MFST") + textRecord("MF", unit) + frameDeviceText16(value);
    if (key == u"0x14M")
        return b + commandWord("MFST") + textRecord("ISensor", unit) + frameDeviceText16(value);
    if (key == u"0x15M")
        return b + commandWord("MFST") + textRecord("OSensor", unit) + frameDeviceText16(value);
    if (key == u"0x16M")
        return b + commandWord("MFBB") + frameLiteral(unit) + frameLiteral(value);
    // Record "14" holds the enable masks, which are not a user's text.
    if (key == u"0x17M")
        return b + commandWord("MFST") + frameLiteral(unit) + frameText16(value);
    return QString();
}

} // namespace

QString BuildMFCommand(const QString &key, const QString &box, const QString &unit,
                       const QString &value, qint16 wait)
{
    QString result = envelopeWaitDigits(wait) + QStringLiteral("<06><4D><46>")
        + commandBody(key, box, unit, value);
    if (key != u"0x11M" && key != u"0x12M")
        result += QStringLiteral("<47><0D><0A>");
    return result;
}

} // namespace vxt
