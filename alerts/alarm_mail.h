#pragma once

#include <QDateTime>
#include <QList>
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
// previous dongle's rows told until each box's own replies are read. The alarm mails of a box
// (every code but the dongle group's own) wait meanwhile: ComposeAlarmMail keeps their event
// keys and gives "".
void holdBoxAlarmMails(qint16 group);
// The box's texts are read, or will not come: the event keys that waited, oldest first, for
// the caller to compose now.
QStringList releaseBoxAlarmMails(qint16 group, qint16 box);
// The boxes of the group whose mails have waited since before the moment.
QList<qint16> boxAlarmMailsHeldBefore(qint16 group, const QDateTime &moment);
bool boxAlarmMailsHeld(qint16 group, qint16 box);
bool anyAlarmMailsHeld();
// No box waits (tests).
void resetHeldAlarmMails();

// The configured recipient addresses, rows 0 to 4 in order, joined by the unit separator; ""
// when none is set.
QString GetAlarmRecipientList();

} // namespace vxt
