#pragma once

#include <QString>
#include <QtGlobal>

namespace vxt {

// The alarm mail record of a device event of a dongle group (0-49), or "" when no mail is due:
// alarm mail off, no recipient, an alarm within the mail interval of its device and kind, or a
// code that sends no mail. A mailed alarm stamps its last-mail time with now; a return to normal
// sets it a day back, so the next alarm goes out at once. A key field that holds no number, an
// interval that is no whole number, an index out of bounds or a last-mail time that holds no
// time throws (the caller logs it); the model is then left unchanged.
QString ComposeAlarmMail(qint16 group, const QString &eventKey);

// The configured recipient addresses, rows 0 to 4 in order, joined by the unit separator; ""
// when none is set.
QString GetAlarmRecipientList();

} // namespace vxt
