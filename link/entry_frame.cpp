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

#include <QHash>

namespace vxt {

using namespace Qt::StringLiterals;

namespace {

// An entry's frame as its builder made it, and the time text that replaces the clock token
// at each send: none for an MF command or a frame without the token.
struct BuiltFrame
{
    QString frame;
    QString (*clockText)(const QDateTime &) = nullptr;
};

BuiltFrame buildFrame(const QStringList &fields, bool fanVariant)
{
    const QString key = entryField(fields, EntryKey);
    const QString box = entryField(fields, EntryBox);
    const QString unit = entryField(fields, EntryUnit);
    const QString item = entryField(fields, EntryItem);
    const QString value = entryField(fields, EntryValue);
    if (key.contains(u'M'))
        return {BuildMFCommand(key, box, unit, value, 0)};
    BuiltFrame built;
    if (key.contains(u'W')) {
        const QString inner = key.contains(u'T')
            ? BuildW3Command(key, unit, item, value, 0, 1)
            : BuildWSeriesCommand(key, unit, item, value, 0, 1);
        built = {buildRelayFrame(QStringLiteral("0x11M"), box, unit, inner), pduClockText};
    } else {
        const qint16 mode = fanVariant ? FanVariantMode : qint16(0);
        const QString inner = BuildFanCommand(key, unit, item, value, mode, 1);
        built = {buildRelayFrame(QStringLiteral("0x12M"), box, unit, inner), fanClockText};
    }
    if (!built.frame.contains(SystemClockToken()))
        built.clockText = nullptr;
    return built;
}

// The builders depend on these fields alone, and the poll loop sends the same entries every
// cycle; a site's loop entries number a few thousand.
constexpr qsizetype FramesKept = 16384;

} // namespace

QString buildEntryFrame(const QStringList &fields, bool fanVariant)
{
    static thread_local QHash<QStringList, BuiltFrame> framesBuilt;
    const QStringList memoKey {entryField(fields, EntryKey),   entryField(fields, EntryBox),
                               entryField(fields, EntryUnit),  entryField(fields, EntryItem),
                               entryField(fields, EntryValue), fanVariant ? u"1"_s : u"0"_s};
    auto built = framesBuilt.constFind(memoKey);
    if (built == framesBuilt.cend()) {
        if (framesBuilt.size() >= FramesKept)
            framesBuilt.clear();
        built = framesBuilt.insert(memoKey, buildFrame(fields, fanVariant));
    }
    QString r = built->frame;
    // The time of this send goes in.
    if (built->clockText)
        r.replace(SystemClockToken(), built->clockText(Clock::now()));
    return r;
}

QByteArray entryFrameBytes(const QString &envelope)
{
    return MixTextToPlainText(envelope.mid(5)).toLatin1();
}

} // namespace vxt
