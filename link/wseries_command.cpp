#include "link/wseries_command.h"

#include "link/clock_token.h"
#include "link/frame_arguments.h"
#include "link/request_envelope.h"

namespace vxt {

namespace {

struct WSeriesFrame
{
    QString code; // empty: unknown key, no unit and no code
    QString body;
};

// The item written back as its decimal text without leading zeros ("03" becomes "3").
QString itemNumber(const QString &item)
{
    return QString::number(frameArgumentNumber(item));
}

WSeriesFrame commandFrame(const QString &key, const QString &item, const QString &value)
{
    const QString i = frameLiteral(item);
    const QString v = frameLiteral(value);
    if (key == u"0x01W")
        return {QStringLiteral("<02>"), i + v};
    if (key == u"0x02W")
        return {QStringLiteral("<03>"), frameDeviceText16(value)};
    if (key == u"0x03W")
        return {QStringLiteral("<04>"), i + frameDeviceText16(value)};
    if (key == u"0x04W")
        return {QStringLiteral("<05>"), itemNumber(item) + v};
    // The PDU takes the four-digit year: "20" in front of the clock's two.
    if (key == u"0x06W")
        return {QStringLiteral("<07>"), QStringLiteral("20") + SystemClockToken()};
    if (key == u"0x12W")
        return {QStringLiteral("<0F>"), frameDeviceText16(value)};
    if (key == u"0x23W")
        return {QStringLiteral("<30>"), itemNumber(item) + v};
    if (key == u"0x24W")
        return {QStringLiteral("<32>"), itemNumber(item) + v};
    if (key == u"0x29W")
        return {QStringLiteral("<39>"), itemNumber(item)};
    if (key == u"0x31W")
        return {QStringLiteral("<3E>"), i};
    if (key == u"0x32W")
        return {QStringLiteral("<3F>"), i + v};
    if (key == u"0x35W")
        return {QStringLiteral("<42>"), itemNumber(item)};
    // The new group label.
    if (key == u"0x36W")
        return {QStringLiteral("<43>"), frameDeviceText(value)};
    if (key == u"0x41W")
        return {QStringLiteral("<48>"), i + v};
    if (key == u"0x44W")
        return {QStringLiteral("<4B>"), i};
    if (key == u"0x45W")
        return {QStringLiteral("<4C>"), itemNumber(item) + frameDeviceText16(value)};
    if (key == u"0x52W")
        return {QStringLiteral("<55>"), itemNumber(item)};
    if (key == u"0x60W")
        return {QStringLiteral("<68>"), QString()};
    if (key == u"0x61W")
        return {QStringLiteral("<69>"), QString()};
    if (key == u"0x62W")
        return {QStringLiteral("<67>"), QString()};
    // The schedule value is the handler's own notation: its outlet-mask digits come as
    // tokens, one byte each.
    if (key == u"0x63W")
        return {QStringLiteral("<5B>"), i + value};
    if (key == u"0x59W")
        return {QStringLiteral("<6A>"), v};
    return {};
}

} // namespace

QString BuildWSeriesCommand(const QString &key, const QString &unit, const QString &item,
                            const QString &value, qint16 wait, qint16 withLength)
{
    const WSeriesFrame command = commandFrame(key, item, value);
    QString frame = QStringLiteral("<06><50><48>");
    if (!command.code.isEmpty())
        frame += frameLiteral(unit) + command.code + command.body;
    frame += QStringLiteral("<47><0D><0A>");
    const qint16 frameWait = key == u"0x01W" ? qint16(15) : wait;
    return buildEnvelope(frameWait, withLength, frame, PDUClockBytes);
}

} // namespace vxt
