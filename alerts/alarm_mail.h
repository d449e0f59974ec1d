#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vxt {

// The alarm mail record of a device event of a dongle group (0-49), or "" when no mail is due:
// alarm mail off, no recipient, an alarm within the mail interval of its device and kind, or a
// code that sends no mail. A mailed alarm stamps its last-mail time with now; a return to normal
// sets it a day back, so the next alarm goes out at once. A key field that holds no number, an
// interval that is no whole number, an index out of bounds or a last-mail time that holds no
// time throws (the caller logs it); the model is then left unchanged.
QString ComposeAlarmMail(qint16 group, const QString &eventKey);

// After a login that found another dongle on a group's address, the model holds what the
// previous dongle's rows told until each device's own text replies are read. The alarm mails
// of a box (every code but the dongle group's own) wait meanwhile for the box's texts, and a
// mail that names a PDU or a fan unit (with its circuits, outlets, fans and sensors) also for
// that unit's: ComposeAlarmMail keeps their event keys and gives "". A hold ends for good 60 s
// after the login (takeReleasedAlarmMails), whatever has been read by then.
void holdDeviceAlarmMails(qint16 group);

enum class MailDevice { Box, PDU, FanUnit };
// Which of a device's texts a reply told. A box and a PDU tell them all in one reply; a fan
// unit its location and its sensor's location in replies of their own. All also stands for a
// unit found absent or silent: nothing better will come from it.
enum class MailTexts : quint8 { Location = 1, SensorLocations = 2, All = 3 };
// The texts have been read since the login (unit is ignored for a box).
void alarmMailTextsRead(qint16 group, qint16 box, MailDevice device, qint16 unit,
                        MailTexts texts = MailTexts::All);
// The event keys of the group that wait no more, oldest first for each box, for the caller to
// compose now: those whose devices' texts are read, and all of a box whose hold began before
// the moment (that hold then ends).
QStringList takeReleasedAlarmMails(qint16 group, const QDateTime &holdsBegunBefore);
// The event keys of the group that still wait.
QStringList heldAlarmMailKeys(qint16 group);
// A hold is in force on the group: the reply road and the once-a-second end of holds ask
// this first.
bool alarmMailHoldIn(qint16 group);
// No hold (tests).
void resetHeldAlarmMails();

// The configured recipient addresses, rows 0 to 4 in order, joined by the unit separator; ""
// when none is set.
QString GetAlarmRecipientList();

} // namespace vxt
