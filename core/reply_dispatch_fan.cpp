/*
 * Handles one event of a fan unit, whose reply is either text or "-" for none. The level fields
 * become indexes first, because the record lookup and the queue calls use them. A polling entry
 * then goes back on the loop list, and the reply's code is looked up among the reads and then the
 * settings. A read goes to its decoder, while a setting queues a re-read that fetches the new
 * value. A refused reply ends in the same silence handling as a missing one.
 */
#include "core/reply_dispatch_branches.h"

#include "alerts/alarm_mail.h"
#include "decode/fan_unit_status_reply.h"
#include "decode/fan_unit_text_replies.h"
#include "decode/silent_devices.h"
#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "link/device_request_entry.h"
#include "link/fan_reply_tables.h"

#include <optional>

namespace vxt {

namespace {

using FanDecoder
    = qint16 (*)(ManagerObjects &, qint16, qint16, const QString &, const QStringList &);

// A row ties a reply code to the one key it may answer. Decoders report success as -1; another
// result makes the reply count as refused.
struct FanRead
{
    const char16_t *code;
    const char16_t *key;
    FanDecoder decoder;
    std::optional<MailTexts> texts = {}; // what the alarm mails name of the unit
};

// The code "<25>" has no row here because its decoder also hands back a flag that can start the
// follow-up reads.
const FanRead fanReads[] = {
    {u"<22>", u"0x22F", toAnalyzeData_F22FAGM},
    {u"<24>", u"0x24F", toAnalyzeData_F24FAGP},
    {u"<28>", u"0x28F", toAnalyzeData_F28FALL, MailTexts::Location},
    {u"<29>", u"0x29F", toAnalyzeData_F29FAGT, MailTexts::SensorLocations},
    {u"<2A>", u"0x31F", toAnalyzeData_F2AFAGI},
};

// Codes and keys are matched as two separate sets, not pair by pair: in the last row "<03>" is
// accepted for the key "0x19F" too.
struct FanSetting
{
    QStringList codes;
    QStringList keys;
    const char *prefix;
    const char *reread;
};

// The row is not range checked, so it must lie in 0..fanSettingRows-1.
const FanSetting &fanSetting(int row)
{
    static const FanSetting rows[] = {
        {{QStringLiteral("<04>")}, {QStringLiteral("0x11F")}, "Fan001", "0x28F"},
        {{QStringLiteral("<05>")}, {QStringLiteral("0x12F")}, "Fan002", "0x24F"},
        {{QStringLiteral("<10>")}, {QStringLiteral("0x17F")}, "Fan003", "0x29F"},
        {{QStringLiteral("<03>"), QStringLiteral("<09>"), QStringLiteral("<11>"),
          QStringLiteral("<12>")},
         {QStringLiteral("0x10F"), QStringLiteral("0x16F"), QStringLiteral("0x18F"),
          QStringLiteral("0x19F")},
         "Fan003",
         "0x25F"},
    };
    return rows[row];
}
// Must equal the number of rows in fanSetting(): a smaller count leaves rows unreached, a larger
// one reads past the array.
constexpr int fanSettingRows = 4;

// The entries carry no process id, so they have no table row to remove when they finish. Only
// "0x25F" gets scan flag "0", which makes requeueLoopEntry put it on the loop list after it
// completes; the other reads run once.
void queueFollowUps(DeviceReplyEvent &event)
{
    for (const char *key : {"0x01F", "0x22F", "0x24F", "0x28F", "0x29F", "0x31F", "0x25F"}) {
        const QString scan = qstrcmp(key, "0x25F") == 0 ? QStringLiteral("0") : QString();
        event.link().ToSETRequestList(event.box,
                                      makeEntry(QString(), QString(), QString::fromLatin1(key),
                                                event.field(EntryBox), event.field(EntryUnit),
                                                QString(), QString(), scan, QString()));
    }
}

bool acceptFanReply(DeviceReplyEvent &event)
{
    // A reply too short to hold a code gives an empty or partial text, which matches no row and is
    // refused.
    const QString code = event.reply.mid(20, 4);
    const QString &key = event.field(EntryKey);

    if (code == u"<25>") {
        if (key != u"0x25F")
            return false;
        QStringList cut;
        GetFanReplyLength(key, event.reply, cut);
        QString recreated;
        if (toAnalyzeData_F25FAGR(event.objects, event.group, event.box, event.entry, cut,
                                  recreated)
            != -1)
            return false;
        // Scan flag "1" is what the probe of a silent unit carries. Its first accepted answer
        // therefore brings all follow-up reads, and with them the polling entry.
        if (event.field(EntryScanFlag) == u"1" || recreated == u"1")
            queueFollowUps(event);
        return true;
    }
    for (const FanRead &read : fanReads) {
        if (code != QStringView(read.code))
            continue;
        if (key != QStringView(read.key))
            return false;
        QStringList cut;
        GetFanReplyLength(key, event.reply, cut);
        if (read.decoder(event.objects, event.group, event.box, event.entry, cut) != -1)
            return false;
        if (read.texts)
            alarmMailTextsRead(event.group, event.box, MailDevice::FanUnit, event.unit,
                               *read.texts);
        return true;
    }
    // The clock setting was taken.
    if (code == u"<0A>")
        return key == u"0x01F";

    for (int row = 0; row < fanSettingRows; ++row) {
        const FanSetting &setting = fanSetting(row);
        if (!setting.codes.contains(code))
            continue;
        if (!setting.keys.contains(key))
            return false;
        // The completion key moves on to the re-read instead of being freed here. If the re-read
        // is refused or unanswered, handleFanUnitNoReply frees it.
        queueProcessEntry(event, QString::fromLatin1(setting.prefix),
                          {QString(), event.field(EntryRequester),
                           QString::fromLatin1(setting.reread), event.field(EntryBox),
                           event.field(EntryUnit), QString(), QString(), QString(),
                           event.field(EntryCompletionKey)});
        return true;
    }
    return false;
}

void handleFanUnitNoReply(DeviceReplyEvent &event)
{
    // Comes first because handleUnitSilence may return early, and the pending mark must go in that
    // case as well.
    releaseCompletionKey(event);

    FanUnitRecord &unit = fanUnitRecord(event.group, event.box, event.unit);
    // Fan units have no interval setting of their own.
    const UnitSilence silence {"-FAN Level ",
                               " SearchStatus is  1 (Disc_033)",
                               " is disconnected (Disc_030)",
                               "FU001",
                               "F",
                               MailDevice::FanUnit,
                               60,
                               &U_IPD::ToSET_FanUnitDisconnected,
                               toAnalyzeData_F00FA00};
    handleUnitSilence(event, silence, {unit.SearchStatus, unit.LastReplyTime, unit.PrevState},
                      makeEntry(QString(), QString(), QStringLiteral("0x25F"),
                                event.field(EntryBox), event.field(EntryUnit),
                                event.field(EntryItem), event.field(EntryValue),
                                QStringLiteral("1"), QString()));
}

} // namespace

void dispatchFanUnitReply(DeviceReplyEvent &event)
{
    event.box = levelIndex(event.field(EntryBox), BoxCount);
    event.unit = levelIndex(event.field(EntryUnit), UnitCount);
    const FanUnitRecord &unit = fanUnitRecord(event.group, event.box, event.unit);
    // Leaving before the requeue ends the polling of a unit that is absent or disabled.
    if (unit.FanUnitID == u"-" || unit.Enable == u"0")
        return;
    // Must precede the silence handling, which removes the unit's loop entries: requeued
    // afterwards, the normal poll would run beside the probe.
    requeueLoopEntry(event, LoopEntry::EmptiesItemAndValue);
    if (event.reply != u"-") {
        event.link().ToSET_FanUnitDisconnected(event.box, event.unit, 0);
        if (acceptFanReply(event))
            return;
    }
    handleFanUnitNoReply(event);
}

} // namespace vxt
