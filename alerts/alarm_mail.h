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

// After a login that found another dongle on a group's address, the model knows none of the
// new devices' texts until each device's own text replies are read. The alarm mails of a box
// (every code but the dongle group's own) wait meanwhile for the box's texts, and a mail that
// names a PDU or a fan unit (with its circuits, outlets, fans and sensors) also for that
// unit's: ComposeAlarmMail keeps their event keys and gives "". A hold ends for good 60 s
// after the login (takeReleasedAlarmMails), whatever has been read by then; a second login
// within it starts it again.
void holdDeviceAlarmMails(qint16 group);
// An outlet's mail also waits, at most 60 s from its composing, until the outlet's number and
// circuit are known or its PDU told its texts: three outlets of one PDU would otherwise be
// mailed alike.

enum class MailDevice { Box, PDU, FanUnit };
// Which of a device's texts a reply told. A box and a PDU tell them all in one reply; a fan
// unit its location and its sensor's location in replies of their own. All also stands for a
// unit found absent or silent: nothing more will come from it.
enum class MailTexts : quint8 { Location = 1, SensorLocations = 2, All = 3 };
// The texts have been read since the login (unit is ignored for a box).
void alarmMailTextsRead(qint16 group, qint16 box, MailDevice device, qint16 unit,
                        MailTexts texts = MailTexts::All);
// The event keys of the group that wait no more, oldest first, for the caller to compose now
// with composeReleasedAlarmMail: those whose devices' texts are read, the holds begun before
// the moment (they then end) and the outlet mails held before it. A mail composed after
// another of its device that still waits stays behind it.
QStringList takeReleasedAlarmMails(qint16 group, const QDateTime &holdsBegunBefore);
// ComposeAlarmMail for a key that takeReleasedAlarmMails gave: it waits no more, and names
// what is known ("-" for what is not).
QString composeReleasedAlarmMail(qint16 group, const QString &eventKey);
// The event keys of the group that still wait.
QStringList heldAlarmMailKeys(qint16 group);
// A hold is in force on the group, or a mail of it waits: the reply road and the
// once-a-second end of holds ask this first.
bool alarmMailHoldIn(qint16 group);
// No hold (tests).
void resetHeldAlarmMails();

// The configured recipient addresses, rows 0 to 4 in order, joined by the unit separator; ""
// when none is set.
QString GetAlarmRecipientList();

} // namespace vxt
