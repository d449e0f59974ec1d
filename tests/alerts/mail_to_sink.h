#pragma once

#include "alerts/alarm_mail_record.h"
#include "alerts/u_mail.h"
#include "foundation/date_text.h"
#include "platform/clock.h"

#include <QString>

namespace vxt::test {

// The mail object on that database and cache, its timer ticking fast, sending through a
// server on loopback with no POP3 step; the caller names the port and any login.
inline void openMailOnLoopback(U_Mail &mail, const QString &connection, const QString &cache)
{
    mail.toOpenConn(connection, QStringLiteral("P"));
    mail.setSMTPCache(cache);
    mail.setControlInterval(20);
    mail.setSMTPSer(QStringLiteral("127.0.0.1"));
    mail.setPOP3Ser(QStringLiteral("0"));
    mail.setPOP3Port(QStringLiteral("0"));
    mail.setUserEmail(QStringLiteral("vxt@corvane.test"));
}

// Queues a mail of that title, a second after the one before on the fixed clock, so the queue
// has an order; the path of its file.
inline QString queueMailTitled(U_Mail &mail, const QString &title)
{
    Clock::advance(1000);
    AlarmMailRecord record;
    record.DATETIME = DateToText(Clock::now(), 0);
    record.TO = QStringLiteral("ops@corvane.test");
    record.TITLE = title;
    record.BODY = title;
    return mail.toOutputMailFile(alarmMailRecordText(record));
}

} // namespace vxt::test
