#pragma once

#include "alerts/alarm_mail.h"
#include "alerts/manager_objects.h"
#include "foundation/model_text.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vxt {

// One reply event as the frame has prepared it for the device branches.
struct DeviceReplyEvent
{
    ManagerObjects &objects;
    qint16 group;
    QString entry;
    QStringList fields; // at least nine
    QString reply;
    QString eventTime; // "YYYY/MM/DD HH:NN:SS", taken once when the event started
    qint16 &step;
    qint16 box = 0;
    qint16 unit = 0;

    const QString &field(int n) const { return fields.at(n); }
    U_IPD &link() const { return objects.link(group); }
};

// The device branches. Each returns to the frame's common end.
void dispatchBoxReply(DeviceReplyEvent &event);
void dispatchPDUReply(DeviceReplyEvent &event);
void dispatchFanUnitReply(DeviceReplyEvent &event);
// The newer protocol's replies (code "<73>") of a PDU, after the common PDU steps.
void dispatchW3Reply(DeviceReplyEvent &event);
// A PDU completion that no reply rule accepted.
void handlePDUNoReply(DeviceReplyEvent &event);

// A box or unit level field as an index below bound: a field that is no number or an index
// outside 0..bound-1 is a failure.
qint16 levelIndex(const QString &field, int bound);

// An entry of nine fields.
QString makeEntry(const QString &process, const QString &requester, const QString &key,
                  const QString &box, const QString &unit, const QString &item,
                  const QString &value, const QString &scan, const QString &completion);

// A re-read that shows the web front end its own tb_Process row: draws a free id with the
// prefix, puts it in field 0 of the entry, queues the entry in front of the box's request list
// and inserts the row with the group's and the box's levels.
void queueProcessEntry(DeviceReplyEvent &event, const QString &prefix, QStringList entryFields);

// The absolute difference in seconds between two time-stamp texts; a text that holds no time
// stamp is a failure.
qint64 secondsApart(const QString &earlier, const QString &later);

// Frees the pending-setting mark named by the completion key, when there is one.
void releaseCompletionKey(const DeviceReplyEvent &event);

// The disconnection event (written only while the previous-state value is True, which it
// clears) and the alarm mail (asked for every time).
void reportDisconnection(DeviceReplyEvent &event, qint16 &previousState, const QString &key);

// A line of the disconnection debug log of the event's box.
void disconnectDebugLine(const DeviceReplyEvent &event, const QString &text);

// What puts a completed loop entry back.
enum class LoopEntry {
    KeepsItemAndValue,
    EmptiesItemAndValue, // fan units
};
// A completed loop entry (scan flag "0") back on the box's loop list, with its process id,
// requester and completion key emptied.
void requeueLoopEntry(DeviceReplyEvent &event, LoopEntry loopEntry);

// How a PDU or a fan unit is found silent, as its family has it.
struct UnitSilence
{
    const char *level; // the unit's part of a debug line, after the box's
    const char *searching; // debug line tail while the unit is still searching
    const char *disconnected; // debug line tail of a disconnection
    const char *eventCode;
    const char *keyLetter; // of the entries removed
    MailDevice mailDevice; // whose held alarm mails a silence lets go
    qint64 interval; // seconds without a reply
    void (U_IPD::*markDisconnected)(qint16 level, qint16 unit, qint16 flag);
    qint16 (*clearReadings)(ManagerObjects &objects, qint16 group, qint16 box, qint16 unit);
};
// The unit's state that the test reads and moves.
struct SilentUnit
{
    ModelText &searchStatus;
    ModelText &lastReplyTime;
    qint16 &prevState;
};
// A completion of the unit that no reply rule accepted, after its completion key was freed: a
// unit still searching counts as silent at once, any other once it has not answered for the
// interval. A silent unit gets its event and mail, its disconnected mark, loses its queued and
// polling entries and its readings, and the probe goes on the box's loop list. Its alarm mails
// wait no more for its texts after a dongle swap.
void handleUnitSilence(DeviceReplyEvent &event, const UnitSilence &silence, SilentUnit unit,
                       const QString &probe);

} // namespace vxt
