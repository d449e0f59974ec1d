/*
 * Takes a finished request entry with its reply, splits it into fields and routes it to the box,
 * PDU or fan unit branch by a letter in its key. The rest are helpers the branches share: building
 * and queueing entries, renewing polling entries, freeing pending marks and reporting a silent
 * unit. The branches work on one event object that holds references to the managers and to the
 * step number, so a failure logged deep in a helper still shows the phase reached.
 */
#include "core/reply_dispatcher.h"

#include "alerts/alarm_mail.h"
#include "alerts/device_event_text.h"
#include "alerts/pending_setting_release.h"
#include "core/reply_dispatch_branches.h"
#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/logs.h"
#include "foundation/procedure_boundary.h"
#include "link/device_request_entry.h"
#include "platform/failure.h"
#include "store/device_table.h"
#include "store/process_id.h"

#include <QDateTime>

namespace vxt {

namespace {

const QString &dispatcherSource()
{
    static const QString source = procedureSource(u"U_IPD_EventToReturnDeviceData");
    return source;
}

} // namespace

void dispatchDeviceReply(ManagerObjects &objects, qint16 group, const QString &entry,
                         const QString &reply)
{
    runProcedure(dispatcherSource(), [&](qint16 &step) {
        step = 99;
        const QStringList fields = splitRequestEntry(entry);
        // More than nine fields are allowed, and requeueLoopEntry drops the surplus; with fewer,
        // the field lookups would run out of range.
        if (fields.size() < EntryFieldCount)
            throw IndexOutOfRange();
        step = 1;
        DeviceReplyEvent event {objects, group, entry, fields, reply, nowText(), step};

        step = 2;
        const QString &key = event.field(EntryKey);
        // The first matching letter wins, so a key holding both W and F goes to the PDU branch. A
        // key with none of the three reaches no branch, yet its process row is still removed
        // below.
        if (key.contains(u'M'))
            dispatchBoxReply(event);
        else if (key.contains(u'W'))
            dispatchPDUReply(event);
        else if (key.contains(u'F'))
            dispatchFanUnitReply(event);

        // The finished command's row goes whatever the outcome; re-reads have rows of their own.
        const QString &process = event.field(EntryProcessId);
        if (!process.isEmpty() && process != u"-") {
            objects.database().ToDEL_ProcessIndex(process);
            event.link().forgetProcessId(process);
        }
    });
}

// With a bound of 8, "7" passes and "8" fails. The unit branches call this before touching a list
// or record, so a bad level changes nothing there.
qint16 levelIndex(const QString &field, int bound)
{
    return qint16(checkedIndex(levelToInt16(field), bound));
}

// The argument order is the field order of an entry, which the Entry... indexes rely on when it is
// split again.
QString makeEntry(const QString &process, const QString &requester, const QString &key,
                  const QString &box, const QString &unit, const QString &item,
                  const QString &value, const QString &scan, const QString &completion)
{
    return joinRequestEntry({process, requester, key, box, unit, item, value, scan, completion});
}

void queueProcessEntry(DeviceReplyEvent &event, const QString &prefix, QStringList entryFields)
{
    U_Database &store = event.objects.database();
    // The draws are bounded: while the database fails every id reads as taken.
    const QString id = drawProcessId(store, prefix, 4);
    // Without an id the re-read is still queued, so the new value is fetched, but no row is
    // inserted for it.
    if (id.isEmpty())
        logFailureMessage(dispatcherSource(), event.step,
                          QStringLiteral("0, No free process id for ") + prefix);
    entryFields[EntryProcessId] = id;
    event.link().ToSETRequestList(event.box, joinRequestEntry(entryFields), false);
    if (!id.isEmpty())
        store.ToSET_Process(id, ipdGroupRecord(event.group).GroupLevel,
                            mfRecord(event.group, event.box).MFLevel, QStringLiteral("-"));
}

// The sign is dropped, so 12:00:00 and 12:01:00 give 60 in either order, even if the clock was set
// back in between.
qint64 secondsApart(const QString &earlier, const QString &later)
{
    const QDateTime from = readStamp(earlier);
    const QDateTime to = readStamp(later);
    // Qt gives 0 seconds for an invalid time, which would look like a unit that has just answered,
    // so this fails instead.
    if (!from.isValid() || !to.isValid())
        throw Failure(QStringLiteral("13"), QStringLiteral("Type mismatch"));
    return qAbs(from.secsTo(to));
}

void releaseCompletionKey(const DeviceReplyEvent &event)
{
    const QString &key = event.field(EntryCompletionKey);
    if (!key.isEmpty() && key != u"-")
        ClearPendingSetting(event.group, key);
}

void reportDisconnection(DeviceReplyEvent &event, qint16 &previousState, const QString &key)
{
    // -1 stands for True. Clearing it limits the event to one per disconnection: later silences
    // skip it until the state is set to -1 again.
    if (previousState == -1) {
        previousState = 0;
        event.objects.database().ToSET_DeviceEvent(
            event.group, GetDeviceEventText(event.group, key, QString(), 1));
    }
    // The composer spaces the mails; an empty text queues nothing.
    event.objects.mail().toOutputMailFile(ComposeAlarmMail(event.group, key));
}

void disconnectDebugLine(const DeviceReplyEvent &event, const QString &text)
{
    LogDisconnectDebug(QStringLiteral("G%1_M%2").arg(event.group).arg(event.box),
                       nowText() + QStringLiteral(" F_VXT.U_IPD_EventToReturnDeviceData = ")
                           + text);
}

void requeueLoopEntry(DeviceReplyEvent &event, LoopEntry loopEntry)
{
    // Entries with other flags, such as the probe's "1", are not renewed here.
    if (event.field(EntryScanFlag) != u"0")
        return;
    // Works on a copy, because the branches still read the completion key from the event after
    // this call.
    QStringList loop = event.fields.mid(0, EntryFieldCount);
    loop[EntryProcessId].clear();
    loop[EntryRequester].clear();
    loop[EntryCompletionKey].clear();
    if (loopEntry == LoopEntry::EmptiesItemAndValue) {
        loop[EntryItem].clear();
        loop[EntryValue].clear();
    }
    event.link().ToSETLoopList(event.box, joinRequestEntry(loop));
}

void handleUnitSilence(DeviceReplyEvent &event, const UnitSilence &silence, SilentUnit unit,
                       const QString &probe)
{
    auto debugLine = [&](const char *tail) {
        disconnectDebugLine(event,
                            QStringLiteral("MF Level ") + QString::number(event.box)
                                + QLatin1String(silence.level) + QString::number(event.unit)
                                + QLatin1String(tail));
    };
    // Moving the last reply to yesterday makes the interval test below pass at once for a
    // searching unit.
    if (unit.searchStatus == u"1") {
        debugLine(silence.searching);
        unit.lastReplyTime = yesterdayText();
    }
    // With an interval of 60, a last reply 59 seconds ago returns here and one 60 seconds ago
    // counts as silence.
    if (secondsApart(unit.lastReplyTime, event.eventTime) < silence.interval)
        return;

    debugLine(silence.disconnected);
    // Found silent: its texts will not come, so its held mails go, naming what it told since
    // the swap ("-" for the rest).
    alarmMailTextsRead(event.group, event.box, silence.mailDevice, event.unit);
    reportDisconnection(event, unit.prevState,
                        QLatin1String(silence.eventCode) + levelText(event.box)
                            + levelText(event.unit));
    U_IPD &link = event.link();
    (link.*silence.markDisconnected)(event.box, event.unit, -1);
    const QString letter = QLatin1String(silence.keyLetter);
    // Both removals must come before the probe is queued. Its key holds the same letter, so a
    // later removal would take the probe away and nothing would notice the unit's return.
    link.ToDELRequestList(event.box, event.unit, letter);
    link.ToDELLoopList(event.box, event.unit, letter);
    // Keeps the unit silent: the next unanswered probe passes the interval test at once and is put
    // back on the loop list.
    unit.lastReplyTime = yesterdayText();
    silence.clearReadings(event.objects, event.group, event.box, event.unit);
    link.ToSETLoopList(event.box, probe);
}

} // namespace vxt
