#pragma once

#include "alerts/manager_objects.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vxt::box_fan {

// What the EC box and fan unit decoders share: the answered entry, the checked reply fields,
// the confirmations of requested settings, events and alarm mails.

// The two fields of the answered entry that decoders read. An entry of fewer than nine
// fields is a failure (IndexOutOfRange).
struct AnsweredEntry
{
    QString requester;
    QString completionKey;
};
AnsweredEntry readAnsweredEntry(const QString &entry);

// Field n of a cut reply; IndexOutOfRange when the reply was cut into fewer fields.
const QString &replyField(const QStringList &fields, int n);
QString &replyField(QStringList &fields, int n);

// The box or unit address of a reply (field 2, two ASCII digits) as a number; "Type mismatch"
// when it is no number. The range is checked where the model record is taken.
qint16 replyAddress(const QStringList &fields);

// "00" to "99".
QString twoDigits(int number);

// When the answered entry's completion key is key: frees the slot (flag 1 when it was set, 0
// when it was already free) and writes the confirmation event, whatever else the reply does.
void confirmSetting(ManagerObjects &objects, qint16 group, const AnsweredEntry &entry,
                    const QString &key, QString &slot);
// The same with the slot's state as it was before the decoder had to reset it.
void confirmSetting(ManagerObjects &objects, qint16 group, const AnsweredEntry &entry,
                    const QString &key, bool slotWasSet);

// A device event row for the key, without requester.
void writeDeviceEvent(ManagerObjects &objects, qint16 group, const QString &key);
// The alarm mail of the key, when the composer finds one due.
void sendAlarmMail(ManagerObjects &objects, qint16 group, const QString &key);
// Both, the event row first.
void writeEventAndMail(ManagerObjects &objects, qint16 group, const QString &key);

} // namespace vxt::box_fan
