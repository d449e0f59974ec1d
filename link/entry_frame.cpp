#include "link/entry_frame.h"

#include "foundation/frame_notation.h"
#include "link/clock_token.h"
#include "link/device_request_entry.h"
#include "link/fan_command.h"
#include "link/mf_command.h"
#include "link/relay_frame.h"
#include "link/w3_command.h"
#include "link/wseries_command.h"
#include "platform/clock.h"

namespace vxt {

QString buildEntryFrame(const QStringList &fields, bool fanVariant)
{
    const QString key = entryField(fields, EntryKey);
    const QString box = entryField(fields, EntryBox);
    const QString unit = entryField(fields, EntryUnit);
    const QString item = entryField(fields, EntryItem);
    const QString value = entryField(fields, EntryValue);
    if (key.contains(u'M'))
        return BuildMFCommand(key, box, unit, value, 0);
    QString r;
    if (key.contains(u'W')) {
        const QString inner = key.contains(u'T')
            ? BuildW3Command(key, unit, item, value, 0, 1)
            : BuildWSeriesCommand(key, unit, item, value, 0, 1);
        r = buildRelayFrame(QStringLiteral("0x11M"), box, unit, inner);
        r.replace(SystemClockToken(), pduClockText(Clock::now()));
    } else {
        const qint16 mode = fanVariant ? FanVariantMode : qint16(0);
        const QString inner = BuildFanCommand(key, unit, item, value, mode, 1);
        r = buildRelayFrame(QStringLiteral("0x12M"), box, unit, inner);
        r.replace(SystemClockToken(), fanClockText(Clock::now()));
    }
    return r;
}

QByteArray entryFrameBytes(const QString &envelope)
{
    return MixTextToPlainText(envelope.mid(5)).toLatin1();
}

} // namespace vxt
