/*
 * Flattens a composed mail into one text in which an unset field still keeps its place.
 */
#include "alerts/alarm_mail_record.h"

#include "foundation/system_state.h"

namespace vxt {

QString alarmMailRecordText(const AlarmMailRecord &record)
{
    const QString &rs = systemState().RS;
    return record.DATETIME + rs + record.TO + rs + record.CC + rs + record.BCC + rs + record.TITLE
        + rs + record.BODY + rs + record.ATT;
}

} // namespace vxt
