/*
 * Gives the older PDU decoders range-checked access to frame fields and builds the event keys,
 * event rows, alarm mails and follow-up requests they share. Keys from pduEventKey have the form
 * that confirmSetting compares and writeDeviceEvent turns into text.
 */
#include "decode/older_pdu_common.h"

#include "alerts/alarm_mail.h"
#include "alerts/device_event_text.h"
#include "foundation/frame_notation.h"
#include "foundation/model_values.h"
#include "link/device_request_entry.h"
#include "platform/failure.h"
#include "store/device_table.h"

namespace vxt::older_pdu {

const QString &frameField(const QStringList &fields, int i)
{
    // Tested here because QStringList checks an index only by assertion; a short frame thus ends
    // in an exception instead of undefined behaviour.
    if (i < 0 || i >= fields.size())
        throw IndexOutOfRange();
    return fields.at(i);
}

QString &frameField(QStringList &fields, int i)
{
    if (i < 0 || i >= fields.size())
        throw IndexOutOfRange();
    return fields[i];
}

qint16 framePDUNumber(const QStringList &fields)
{
    return levelToInt16(ConvMixBytes(MixModeChar, frameField(fields, 2), MixFilterText));
}

QString pduEventKey(const QString &code, int box, int unit, int item)
{
    // Box 2, unit 0 and item 5 append "020005" to the code; a negative item leaves the last two
    // digits out.
    QString key = code + levelText(box) + levelText(unit);
    if (item >= 0)
        key += levelText(item);
    return key;
}

void writeDeviceEvent(ManagerObjects &objects, qint16 group, const QString &key,
                      const QString &requester, qint16 flag)
{
    objects.database().ToSET_DeviceEvent(group, GetDeviceEventText(group, key, requester, flag));
}

void queueAlarmMail(ManagerObjects &objects, qint16 group, const QString &key)
{
    objects.mail().toOutputMailFile(ComposeAlarmMail(group, key));
}

void confirmSetting(ManagerObjects &objects, qint16 group, const QString &completionKey,
                    const QString &key, QString &slot, const QString &requester, qint16 setFlag)
{
    if (completionKey != key)
        return;
    qint16 flag = 0;
    // The old slot value decides the flag, so it must be tested before the slot is freed.
    if (slot != noValueText()) {
        slot = noValueText();
        flag = setFlag;
    }
    writeDeviceEvent(objects, group, key, requester, flag);
}

QString pduFollowUpEntry(const QString &commandKey, int box, int unit, const QString &value)
{
    return joinRequestEntry({QString(), QString(), commandKey, levelText(box), levelText(unit),
                             QString(), value, QString(), QString()});
}

} // namespace vxt::older_pdu
