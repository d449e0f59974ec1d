#pragma once

#include <QString>

namespace vxt {

// One alarm mail as composed: the texts as they are (the mail body is escaped for HTML where
// the mail object builds it). Field names are the keys of the queued mail file.
struct AlarmMailRecord
{
    QString DATETIME; // time of composition, "YYYY/MM/DD HH:NN:SS"
    QString TO; // recipient addresses joined by the unit separator
    QString CC;
    QString BCC;
    QString TITLE; // the subject, its parts joined by " - "
    QString BODY; // lines joined by the unit separator
    QString ATT;
};

// The seven fields in the order above, joined by the record separator.
QString alarmMailRecordText(const AlarmMailRecord &record);

} // namespace vxt
