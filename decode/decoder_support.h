#pragma once

#include "alerts/manager_objects.h"
#include "decode/column_changes.h"
#include "link/device_request_entry.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>

namespace vxt {

// What the reply decoders of every device family share: the answered entry, the checked reply
// fields, the reply address, event keys, follow-up entries, confirmations of requested
// settings, events and alarm mails.

// The two fields of the answered entry that decoders read.
struct AnsweredEntry
{
    QString requester;
    QString completionKey;
};

// What an entry of fewer than nine fields does.
enum class ShortEntry {
    Fails, // IndexOutOfRange
    ReadsEmpty, // the missing fields read as empty texts
};
AnsweredEntry readAnsweredEntry(const QString &entry, ShortEntry shortEntry = ShortEntry::Fails);

// Field n of a cut reply; IndexOutOfRange when the reply was cut into fewer fields.
const QString &replyField(const QStringList &fields, int n);
QString &replyField(QStringList &fields, int n);
// Field n of a reply, or record n of a section, cut into views, the same way.
QStringView replyField(const QList<QStringView> &fields, int n);

// A piece cut from a reply, put into the text of the piece before it where that fits and no
// one else holds it: the loops over many records cut without a new text per piece. The piece
// ends as view.toString() would give it (a null view gives the null text).
void assignPieceText(QString &piece, QStringView view);

// The box, unit or PDU address of a reply (field 2, two ASCII digits) as a number; "Type
// mismatch" when it is no number. The range is checked where the model record is taken.
qint16 replyAddress(const QStringList &fields);

// levelText (foundation/two_digits.h) gives the two-digit texts of levels and indexes.

// An event or completion key: the code followed by box, unit and (when given) item, each as
// two digits.
QString deviceKey(const QString &code, int box, int unit, int item = -1);

// A read or setting queued by a decoder itself: no process id or requester, the box and unit
// as two digits.
QString followUpEntry(const QString &commandKey, int box, int unit,
                      const QString &value = QString(), const QString &scanFlag = QString(),
                      const QString &completionKey = QString());

// Whether a matching reply confirms a setting whose slot is already free.
enum class FreeSlot {
    Confirms, // the confirmation event is written with flag 0
    Ignored, // nothing is written
};

// When the answered entry's completion key is key: frees the slot and writes the confirmation
// event for the requester, with setFlag when the slot was still taken; a free slot is handled
// as freeSlot says.
void confirmSetting(ManagerObjects &objects, qint16 group, const AnsweredEntry &entry,
                    const QString &key, ModelText &slot, qint16 setFlag = 1,
                    FreeSlot freeSlot = FreeSlot::Confirms);
// A setting key of a device part as deviceKey spells it, made into text only when the answered
// entry names a setting at all: the decoders confirm several settings of every record they read.
struct DeviceSettingKey
{
    const char16_t *code;
    int box;
    int unit;
    int item = -1;
};
void confirmSetting(ManagerObjects &objects, qint16 group, const AnsweredEntry &entry,
                    const DeviceSettingKey &key, ModelText &slot, qint16 setFlag = 1,
                    FreeSlot freeSlot = FreeSlot::Confirms);
// The same with the slot's state as it was before the decoder had to reset it.
void confirmSetting(ManagerObjects &objects, qint16 group, const AnsweredEntry &entry,
                    const QString &key, bool slotWasSet, qint16 setFlag = 1,
                    FreeSlot freeSlot = FreeSlot::Confirms);

// A device event row for the key.
void writeDeviceEvent(ManagerObjects &objects, qint16 group, const QString &key,
                      const QString &requester = QString(), qint16 flag = 1);
// The alarm mail of the key, when the composer finds one due.
void sendAlarmMail(ManagerObjects &objects, qint16 group, const QString &key);
// Both, the event row first.
void writeEventAndMail(ManagerObjects &objects, qint16 group, const QString &key);

// The sensor edges of the EC box and fan unit replies.

// A connection state ("1" connected, "0" lost) against the sensor's previous state: the return
// event with its mail after a loss, the loss event once, and while lossMailDue the loss mail on
// every reply that finds it lost.
void connectionEvents(ManagerObjects &objects, qint16 group, const QString &status,
                      qint16 &prevState, bool lossMailDue, const QString &lossKey,
                      const QString &returnKey);

// The event codes of an alarm state: codes[0] for the return to "0", codes[n] for the alarm
// level n ("1" to "3"); a level without a code raises nothing. Each key is its code followed
// by box, unit and (when given) item, as deviceKey spells them.
struct AlarmCodes
{
    std::array<const char16_t *, 4> codes;
    int box;
    int unit;
    int item = -1;

    QString key(int level) const;
    // The level of a state text that has a code, else 0.
    int levelOf(QStringView state) const;
    int levelOf(const ModelText &state) const;
};

// What a device family adds to the rule.
struct AlarmRule
{
    // False: the change is taken without any event (its mails still go out while it lasts).
    bool eventsDue = true;
    // Set a day back with the event of a new alarm level, so that its first mail goes out at
    // once.
    ModelText *mailTime = nullptr;
};

// A reported alarm state into its field. When it differs: back to "0" from a known state
// writes the return event with its mail, a change to a level with a code writes that level's
// event, and the field takes the state with its column listed.
void alarmStateChange(ManagerObjects &objects, qint16 group, ModelText &state, QStringView reported,
                      const QString &column, ColumnChanges &changed, const AlarmCodes &codes,
                      const AlarmRule &rule = {});
// While the state is a level with a code, that level's mail goes out on every reply.
void alarmStateMail(ManagerObjects &objects, qint16 group, const ModelText &state,
                    const AlarmCodes &codes);
// Both, the change first.
void alarmStateEvents(ManagerObjects &objects, qint16 group, ModelText &state, QStringView reported,
                      const QString &column, ColumnChanges &changed, const AlarmCodes &codes,
                      const AlarmRule &rule = {});

} // namespace vxt
