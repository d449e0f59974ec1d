#include "link/fan_command.h"

#include "link/clock_token.h"
#include "link/frame_arguments.h"
#include "link/request_envelope.h"

namespace vxt {

namespace {

struct FanFrame
{
    QString code; // empty: unknown key, no unit and no code
    QString body;
    qint16 ownWait = -1; // -1: the wait taken from mode
};

// In the variant layout the fans from 3 on sit three numbers higher ("03" is sent as "06").
QString variantFanItem(const QString &item)
{
    bool ok = false;
    const int fan = item.left(2).toInt(&ok);
    if (!ok || fan < 3)
        return item;
    return QStringLiteral("%1").arg(fan + 3, 2, 10, QChar(u'0'));
}

FanFrame commandFrame(const QString &key, const QString &item, const QString &value, bool variant)
{
    const QString v = frameLiteral(value);
    if (key == u"0x01F")
        return {QStringLiteral("<0A>"), SystemClockToken()};
    if (key == u"0x10F")
        return {QStringLiteral("<03>"), v, 40};
    if (key == u"0x11F")
        return {QStringLiteral("<04>"), frameDeviceText16(value)};
    if (key == u"0x12F")
        return {QStringLiteral("<05>"), frameDeviceText16(value)};
    if (key == u"0x16F")
        return {QStringLiteral("<09>"), v + QStringLiteral("100")};
    if (key == u"0x17F")
        return {QStringLiteral("<10>"), frameDeviceText16(value)};
    if (key == u"0x18F")
        return {QStringLiteral("<11>"), v};
    if (key == u"0x19F") {
        const QString fan = frameLiteral(variant ? variantFanItem(item) : item);
        return {QStringLiteral("<12>"), fan + v + QStringLiteral("003"), 40};
    }
    if (key == u"0x22F")
        return {QStringLiteral("<22>"), QString()};
    if (key == u"0x24F")
        return {QStringLiteral("<24>"), QString()};
    if (key == u"0x25F")
        return {QStringLiteral("<25>"), QString()};
    if (key == u"0x28F")
        return {QStringLiteral("<28>"), QString()};
    if (key == u"0x29F")
        return {QStringLiteral("<29>"), QString()};
    if (key == u"0x31F")
        return {QStringLiteral("<2A>"), QString()};
    return {};
}

} // namespace

QString BuildFanCommand(const QString &key, const QString &unit, const QString &item,
                        const QString &value, qint16 mode, qint16 withLength)
{
    const bool variant = mode == FanVariantMode;
    const FanFrame command = commandFrame(key, item, value, variant);
    QString frame = QStringLiteral("<06><46><41>");
    if (!command.code.isEmpty())
        frame += frameLiteral(unit) + command.code + command.body;
    frame += QStringLiteral("<47><0D><0A>");
    const qint16 wait = command.ownWait >= 0 ? command.ownWait : variant ? qint16(0) : mode;
    return buildEnvelope(wait, withLength, frame, FanClockBytes);
}

} // namespace vxt
