#include "decode/decoder_support.h"

#include "alerts/alarm_mail.h"
#include "alerts/device_event_text.h"
#include "foundation/frame_notation.h"
#include "foundation/model_values.h"
#include "link/device_request_entry.h"
#include "platform/failure.h"
#include "store/device_table.h"

namespace vxt::box_fan {

AnsweredEntry readAnsweredEntry(const QString &entry)
{
    const QStringList fields = splitRequestEntry(entry);
    if (fields.size() < EntryFieldCount)
        throw IndexOutOfRange();
    return {fields.at(EntryRequester), fields.at(EntryCompletionKey)};
}

const QString &replyField(const QStringList &fields, int n)
{
    if (n < 0 || n >= fields.size())
        throw IndexOutOfRange();
    return fields.at(n);
}

QString &replyField(QStringList &fields, int n)
{
    if (n < 0 || n >= fields.size())
        throw IndexOutOfRange();
    return fields[n];
}

qint16 replyAddress(const QStringList &fields)
{
    return levelToInt16(ConvMixBytes(MixModeChar, replyField(fields, 2), MixFilterText));
}

QString twoDigits(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

void confirmSetting(ManagerObjects &objects, qint16 group, const AnsweredEntry &entry,
                    const QString &key, QString &slot)
{
    if (entry.completionKey != key)
        return;
    const bool wasSet = slot != noValueText();
    if (wasSet)
        slot = noValueText();
    confirmSetting(objects, group, entry, key, wasSet);
}

void confirmSetting(ManagerObjects &objects, qint16 group, const AnsweredEntry &entry,
                    const QString &key, bool slotWasSet)
{
    if (entry.completionKey != key)
        return;
    objects.database().ToSET_DeviceEvent(
        group, GetDeviceEventText(group, key, entry.requester, slotWasSet ? 1 : 0));
}

void writeDeviceEvent(ManagerObjects &objects, qint16 group, const QString &key)
{
    objects.database().ToSET_DeviceEvent(group, GetDeviceEventText(group, key, QString(), 1));
}

void sendAlarmMail(ManagerObjects &objects, qint16 group, const QString &key)
{
    objects.mail().toOutputMailFile(ComposeAlarmMail(group, key));
}

void writeEventAndMail(ManagerObjects &objects, qint16 group, const QString &key)
{
    writeDeviceEvent(objects, group, key);
    sendAlarmMail(objects, group, key);
}

} // namespace vxt::box_fan
